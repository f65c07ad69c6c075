/*
 * Only AppError and std::exception are caught; any other exception type passes through unchanged.
 */
#include "platform/ui/HandlerGuard.h"

#include <exception>

#include "platform/core/AppError.h"
#include "platform/ui/DialogService.h"

bool runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const AppError &e) {
        // AppError is caught first so its own message is shown.
        DialogService::instance()->showError(e.message());
    } catch (const std::exception &e) {
        DialogService::instance()->showError(QString::fromUtf8(e.what()));
    }
    return false;
}
