/*
 * Shows modal message boxes parented to the active window and titled with the application name.
 * instance() returns an installed replacement when there is one, otherwise a function-local
 * default, so a subclass that overrides the virtuals can answer in place of the operator.
 */
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QMessageBox>

namespace
{
    DialogService *g_service = nullptr;

    QWidget *dialogParent()
    {
        // nullptr when the application has no active window, and the box then has no parent.
        return QApplication::activeWindow();
    }
}

void DialogService::showMessage(const QString &text)
{
    QMessageBox::information(dialogParent(), QApplication::applicationName(), text);
}

bool DialogService::askYesNo(const QString &text)
{
    return QMessageBox::question(dialogParent(), QApplication::applicationName(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void DialogService::showError(const QString &text)
{
    QMessageBox::critical(dialogParent(), QApplication::applicationName(), text);
}

DialogService *DialogService::instance()
{
    static DialogService defaultService;
    // The installed service is not owned and must outlive its use here.
    return g_service ? g_service : &defaultService;
}

void DialogService::setInstance(DialogService *service)
{
    g_service = service;
}
