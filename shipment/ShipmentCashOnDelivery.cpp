/*
 * Sets or empties the amount through setText, so a number box reads the new text at once as a
 * change made by the program.
 */
#include "shipment/ShipmentCashOnDelivery.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "platform/core/NumberText.h"

void cashOnDeliveryChanged(const QAbstractButton *CheckBoxRamburs, QLineEdit *amount, double paramRamburs)
{
    if (CheckBoxRamburs->isChecked())
        amount->setText(generalNumberText(paramRamburs));
    else
        amount->setText(QString());
}
