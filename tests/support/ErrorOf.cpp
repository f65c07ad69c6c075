/*
 * Returns the message of an AppError the call throws; other exceptions propagate.
 */
#include "tests/support/ErrorOf.h"

#include "platform/core/AppError.h"

QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}
