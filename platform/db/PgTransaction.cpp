/*
 * Brackets a callable between begin and commit; because the commit sits inside the try, a failing
 * commit is also rolled back and rethrown.
 */
#include "platform/db/PgTransaction.h"

#include "platform/db/PgConnection.h"

void runInTransaction(PgConnection &connection, const std::function<void()> &work)
{
    connection.beginTransaction();
    try {
        work();
        connection.commitTransaction();
    } catch (...) {
        connection.rollbackTransaction();
        throw;
    }
}
