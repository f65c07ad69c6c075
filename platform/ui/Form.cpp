#include "platform/ui/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QWindow>

#include "platform/ui/HandlerGuard.h"
#include "platform/ui/NumberBox.h"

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
    // A window shown non-modally from within a modal one (a lookup's filter window) must
    // still take input: the modal window blocks every window that is not its own, so this
    // one becomes its transient child for the showing. Without a modal window it stands alone.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == this)
        modal = nullptr;
    create();
    QWindow *window = windowHandle();
    QWindow *owner = modal ? modal->windowHandle() : nullptr;
    if (window && window->transientParent() != owner) {
        // Whether a window is blocked is settled when it is shown.
        if (isVisible())
            hide();
        window->setTransientParent(owner);
    }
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
        // Pressing a button takes the focus from a number box, which reads what was typed.
        for (NumberBox *box : findChildren<NumberBox *>())
            box->applyTypedText();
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
