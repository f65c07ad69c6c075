/*
 * Keeps a QLineEdit's text normalised to a number. Every finished edit and every range change
 * passes the text back through setValueText, which stores the clamped, rounded value and rewrites
 * the text from it.
 */
#include "shipment/SmdNemoNumberBox.h"

#include <cmath>

#include <QLocale>

SmdNemoNumberBox::SmdNemoNumberBox(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, [this] { setValueText(text()); });
    setValueText(QString());
}

void SmdNemoNumberBox::setRange(double minimum, double maximum)
{
    m_min = minimum;
    m_max = maximum;
    setValueText(text());
}

void SmdNemoNumberBox::setValueText(const QString &text)
{
    bool ok = false;
    // Unparsable or empty text becomes the minimum. Whole mode rounds before clamping and
    // two-decimal mode after: with range 0..100, 3.456 gives 3.46.
    double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        v = m_min;
    if (m_digits == 0)
        v = std::nearbyint(v);
    v = std::clamp(v, m_min, m_max);
    m_value = m_digits == 0 ? v : std::round(v * 100) / 100;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLineEdit::setText(locale.toString(m_value, 'f', m_digits));
}
