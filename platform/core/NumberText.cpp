#include "platform/core/NumberText.h"

#include <cmath>

#include <QLocale>

namespace
{
    // The largest decimal of 15 significant digits that a double holds: the largest double
    // itself rounds to 1.79769313486232e308, which lies beyond it.
    constexpr double largest15 = 1.79769313486231e308;

    // A finite value whose 15 digits would round past the largest double, as that decimal.
    double within15(double value)
    {
        return std::isfinite(value) && std::fabs(value) > largest15 ? std::copysign(largest15, value) : value;
    }
}

QString generalNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // A negative zero is written as zero.
    if (value == 0.0)
        value = 0.0;
    return locale.toString(within15(value), 'g', 15);
}

double significant15(double value)
{
    return QString::number(within15(value), 'g', 15).toDouble();
}

double roundHalfEven15(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    value = within15(value);
    // "d.dddddddddddddde±x": the 15 significant digits and the power of ten of the first
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    const int exponent = scientific.mid(e + 1).toInt();
    const QString digits = scientific.left(e).remove(u'.');
    // how many of the digits lie before the rounding place
    const qsizetype kept = exponent + 1 + decimals;
    if (kept >= digits.size())
        return std::copysign(scientific.toDouble(), value);
    if (kept < 0)
        return std::copysign(0.0, value);
    qint64 units = kept > 0 ? digits.left(kept).toLongLong() : 0;
    const QChar first = digits.at(kept);
    const QString after = digits.mid(kept + 1);
    const bool exactHalf = first == u'5' && after.count(u'0') == after.size();
    if (first > u'5' || (first == u'5' && !exactHalf) || (exactHalf && units % 2 == 1))
        ++units;
    // the rounded decimal number, read as the double nearest to it
    return std::copysign(QStringLiteral("%1e%2").arg(units).arg(-decimals).toDouble(), value);
}
