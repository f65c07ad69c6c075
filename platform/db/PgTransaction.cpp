#include "platform/db/PgTransaction.h"

#include "platform/db/PgConnection.h"

void runInTransaction(PgConnection &connection, const std::function<void()> &work)
{
    connection.executeCommand(QStringLiteral("begin"));
    try {
        work();
        connection.executeCommand(QStringLiteral("commit"));
    } catch (...) {
        try {
            connection.executeCommand(QStringLiteral("rollback"));
        } catch (...) {
            // A connection that is gone has ended the transaction by itself.
        }
        throw;
    }
}
