#pragma once

#include "platform/db/PgQuery.h"
#include "shipment/LookupForm.h"

// The stock remarks that the FanCourier form appends to its remarks.
class TwObservatii : public LookupForm
{
    Q_OBJECT

public:
    explicit TwObservatii(QWidget *parent = nullptr);

    PgQuery dsFcObservatii;

    void FormShow() override;
};

extern TwObservatii *wObservatii;
