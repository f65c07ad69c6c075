#pragma once

#include "platform/db/PgQuery.h"
#include "shipment/LookupForm.h"

// The FanCourier payer choices (who pays the shipment or the cash-on-delivery transport).
class TwTipPlata : public LookupForm
{
    Q_OBJECT

public:
    explicit TwTipPlata(QWidget *parent = nullptr);

    PgQuery dsFcTipPlata;

    void FormShow() override;
};

extern TwTipPlata *wTipPlata;
