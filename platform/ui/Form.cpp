#include "platform/ui/Form.h"

#include <QAbstractButton>
#include <QEvent>

#include "platform/ui/HandlerGuard.h"

namespace
{
    const char kModalResultProperty[] = "modalResult";
}

Form::Form(QWidget *parent)
    : QDialog(parent)
{
}

void Form::showNonModal()
{
    show();
    raise();
    activateWindow();
}

void Form::setModalResult(int result)
{
    m_modalResult = result;
    if (result != mrNone && isVisible())
        done(result);
}

void Form::done(int result)
{
    // Closing by the close box (Rejected) counts as Cancel.
    m_modalResult = result == QDialog::Rejected ? mrCancel : result;
    QDialog::done(m_modalResult);
}

void Form::setButtonModalResult(QAbstractButton *button, int result)
{
    button->setProperty(kModalResultProperty, result);
}

int Form::buttonModalResult(QAbstractButton *button) const
{
    return button->property(kModalResultProperty).toInt();
}

void Form::connectButtonHandler(QAbstractButton *button, std::function<void()> handler)
{
    connect(button, &QAbstractButton::clicked, this, [this, button, handler] {
        if (runGuarded(handler)) {
            const int result = buttonModalResult(button);
            if (result != mrNone)
                setModalResult(result);
        }
    });
}

bool Form::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        emit activated();
    else if (event->type() == QEvent::WindowDeactivate)
        emit deactivated();
    return QDialog::event(event);
}
