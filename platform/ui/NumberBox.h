#pragma once

#include <QLineEdit>

// A number box: an edit that holds one number within a range, either whole or with two
// decimals. Whenever its text is set, by the program (setText, clear) or by the operator
// leaving the box (focus out, Enter), the box reads the text with the process locale's
// settings, rounds it to a whole number or to two decimals (the number taken at 15
// significant digits, a half to the even neighbour: "2,675" shows "2,68", "0,005" "0,00"),
// keeps it within its range and shows it again: a decimal box with exactly two decimals
// and the locale's decimal separator, never a thousands separator. An emptied box shows its
// minimum; a text that is no number, NaN or an infinity keeps the previous value. While the
// operator types, the text stays as typed.
//
// In a .ui file it is a custom widget: class NumberBox, extends QLineEdit, header
// "platform/ui/NumberBox.h"; set the range and kind in the window's constructor:
//     ui->NumberBoxRamburs->setRange(0, 9999999999);
//     ui->NumberBoxRamburs->setDecimal(true);
class NumberBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberBox(QWidget *parent = nullptr);

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    // The range; the shown value is brought into it at once.
    void setRange(double minimum, double maximum);
    // Two decimals (true) or a whole number (false, the default).
    bool isDecimal() const { return m_decimal; }
    void setDecimal(bool decimal);

    // The number the box holds (the one its text shows once it has been read).
    double value() const { return m_value; }
    void setValue(double value);

    // Reads text the operator typed and has not yet left, as leaving the box would: a
    // form's button calls it before its handler, so a click always sends the shown text.
    void applyTypedText();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void textSet();
    void readText();
    double bounded(double value) const;
    void display(double value);

    double m_minimum = 0;
    double m_maximum = 100;
    bool m_decimal = false;
    double m_value = 0;
    bool m_typed = false;  // the last change was the operator's typing
    bool m_unread = false;  // typed text not read yet
    bool m_showing = false;
};
