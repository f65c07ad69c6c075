#pragma once

#include "platform/db/PgQuery.h"
#include "shipment/LookupForm.h"

// The company's bank accounts that the logged-in operator may use.
class TwEuBanca : public LookupForm
{
    Q_OBJECT

public:
    explicit TwEuBanca(QWidget *parent = nullptr);

    PgQuery dsEuBanca;

    void FormShow() override;
};

extern TwEuBanca *wEuBanca;
