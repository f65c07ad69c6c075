#include "platform/ui/NumberBox.h"

#include <algorithm>
#include <cmath>

#include <QLocale>

#include "platform/core/NumberText.h"

NumberBox::NumberBox(QWidget *parent)
    : QLineEdit(parent)
{
    // textEdited comes before textChanged for the operator's typing only; any other change
    // of the text is the program's and is read at once.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_typed = true;
        m_unread = true;
    });
    connect(this, &QLineEdit::textChanged, this, &NumberBox::textSet);
    connect(this, &QLineEdit::editingFinished, this, &NumberBox::readText);
    display(m_minimum);
}

void NumberBox::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    display(bounded(m_value));
}

void NumberBox::setDecimal(bool decimal)
{
    m_decimal = decimal;
    display(bounded(m_value));
}

void NumberBox::setValue(double value)
{
    // NaN or an infinity is no number to show: the box keeps its value, as for a text that
    // reads as none.
    display(std::isfinite(value) ? bounded(value) : m_value);
}

void NumberBox::focusOutEvent(QFocusEvent *event)
{
    // Leaving the box reads what was typed, also when editingFinished does not come.
    readText();
    QLineEdit::focusOutEvent(event);
}

void NumberBox::textSet()
{
    if (m_showing)
        return;
    if (m_typed) {
        m_typed = false;
        return;
    }
    readText();
}

void NumberBox::applyTypedText()
{
    if (m_unread)
        readText();
}

void NumberBox::readText()
{
    m_typed = false;
    m_unread = false;
    const QString typed = text().trimmed();
    if (typed.isEmpty()) {
        display(m_minimum);
        return;
    }
    bool ok = false;
    const double number = QLocale().toDouble(typed, &ok);
    display(ok && std::isfinite(number) ? bounded(number) : m_value);
}

double NumberBox::bounded(double value) const
{
    // Rounded as the decimal number it stands for, not as the nearest double: "2,675" is a
    // half and goes to "2,68", though the double read from it lies just below.
    return std::clamp(roundHalfEven15(value, m_decimal ? 2 : 0), m_minimum, m_maximum);
}

void NumberBox::display(double value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QString shown = locale.toString(value, 'f', m_decimal ? 2 : 0);
    // The value is the number shown (a decimal box keeps two decimals), never "-0".
    m_value = locale.toDouble(shown) + 0.0;
    if (m_value == 0.0) {
        m_value = 0.0;
        shown = locale.toString(0.0, 'f', m_decimal ? 2 : 0);
    }
    if (shown == text())
        return;
    m_showing = true;
    setText(shown);
    m_showing = false;
}
