#pragma once

#include <QDialog>

class QAbstractButton;

// Modal results as the windows use them.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The base of every window but the main one: shown non-modally with show(), or modally
// through showModal() with a completion callback that receives its modal result.
class Form : public QDialog
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);

    int modalResult() const { return m_modalResult; }
    // Shows the window non-modally and makes it the active window, also when it is
    // already visible behind another one.
    void showNonModal();
    // Closes a modally shown window with this result.
    void setModalResult(int result);

    // A button that carries a modal result: the window closes with it exactly when the
    // button's handler ends without an exception (mrNone: the button closes nothing).
    void setButtonModalResult(QAbstractButton *button, int result);
    int buttonModalResult(QAbstractButton *button) const;

    // Connects a button's click to a handler run through the guard; when the handler ends
    // without an exception and the button's modal result is set, the window closes with it.
    template<typename Receiver>
    void connectButton(QAbstractButton *button, Receiver *receiver, void (Receiver::*handler)())
    {
        connectButtonHandler(button, [receiver, handler] { (receiver->*handler)(); });
    }

signals:
    void activated();
    void deactivated();

protected:
    void connectButtonHandler(QAbstractButton *button, std::function<void()> handler);
    bool event(QEvent *event) override;
    void done(int result) override;

private:
    int m_modalResult = mrNone;
};
