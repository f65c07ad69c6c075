#pragma once

#include <QLineEdit>

// A number box: whole or two decimals, within a range; an emptied box shows its minimum.
class SmdNemoNumberBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit SmdNemoNumberBox(QWidget *parent = nullptr);
    void setDecimalDigits(int digits) { m_digits = digits; }
    void setRange(double minimum, double maximum);
    // Reads the text with the locale's settings and shows the kept number.
    void setValueText(const QString &text);
    double value() const { return m_value; }

private:
    int m_digits = 0;
    double m_min = 0, m_max = 100, m_value = 0;
};
