#pragma once

#include <QString>

// Message boxes and questions go through this service so that data code never shows a
// dialog itself and tests can answer for the operator.
class DialogService
{
public:
    virtual ~DialogService() = default;

    // An information message box.
    virtual void showMessage(const QString &text);
    // A Yes/No question, No being the default button; true for Yes.
    virtual bool askYesNo(const QString &text);
    // The application's default exception display.
    virtual void showError(const QString &text);

    static DialogService *instance();
    // Replaces the service (not owned); nullptr restores the message boxes.
    static void setInstance(DialogService *service);
};
