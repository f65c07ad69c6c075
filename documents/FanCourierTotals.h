#pragma once

#include <QString>

// The totals of the positions picked for a one-document FanCourier AWB.
struct FanCourierPositions
{
    int count = 0;
    double greutate = 0;  // weight sum
    double ramburs = 0;  // cash-on-delivery sum
    QString secvente;  // position numbers, ", " between them
    QString continut;  // short article names, ", " between them

    // Adds one picked position (a null weight or value adds nothing).
    void add(qlonglong scv, double weight, double cashOnDelivery, const QString &shortName);
};

// The whole kilograms to declare: the sum is taken to thousandths first, so that float noise
// (100 x 0.07) does not push it to the next kilogram.
double fanCourierWeight(double weightSum);

// The cash-on-delivery value: two decimals, halves away from zero, of the sum taken at 15
// significant digits (3 x 1.005 gives 3.02, not 3.01).
double fanCourierCashOnDelivery(double sum);
