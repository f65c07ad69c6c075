/*
 * Accumulates the positions picked for a FanCourier AWB and rounds their weight and
 * cash-on-delivery sums for declaring.
 */
#include "documents/FanCourierTotals.h"

#include <cmath>

#include "platform/core/NumberText.h"

void FanCourierPositions::add(qlonglong scv, double weight, double cashOnDelivery, const QString &shortName)
{
    ++count;
    greutate += weight;
    ramburs += cashOnDelivery;
    // The separator goes in only from the second position on: scv 3 then scv 7 gives "3, 7".
    if (count > 1) {
        secvente += QStringLiteral(", ");
        continut += QStringLiteral(", ");
    }
    secvente += QString::number(scv);
    continut += shortName;
}

double fanCourierWeight(double weightSum)
{
    // 2.0004 kg becomes 2.000 and declares 2, while 2.001 declares 3.
    return std::ceil(std::round(weightSum * 1000.0) / 1000.0);
}

double fanCourierCashOnDelivery(double sum)
{
    const double cents = significant15(significant15(sum) * 100.0);
    const double rounded = std::trunc(cents < 0 ? cents - 0.5 : cents + 0.5);
    return rounded / 100.0;
}
