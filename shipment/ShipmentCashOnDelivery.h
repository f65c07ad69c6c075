#pragma once

class QAbstractButton;
class QLineEdit;

// The cash-on-delivery tick box of a shipment form (CheckBoxRamburs) beside its amount control
// (EditRamburs in the FanCourier form, the number box NumberBoxRamburs in the others).
//
// How a form uses it:
//   constructor:  connectGuarded(ui->CheckBoxRamburs, &QCheckBox::toggled, this, &Form::CheckBoxRambursChange);
//   CheckBoxRambursChange():  cashOnDeliveryChanged(ui->CheckBoxRamburs, ui->NumberBoxRamburs, paramRamburs);

// Ticked: the amount := paramRamburs as general number text; unticked: the amount is emptied
// (a number box then shows its minimum, zero).
void cashOnDeliveryChanged(const QAbstractButton *CheckBoxRamburs, QLineEdit *amount, double paramRamburs);
