#pragma once

#include "platform/db/PgQuery.h"
#include "shipment/LookupForm.h"

// FanCourier's localities with their counties, from the nomenclature database.
class TwLocalitatiFan : public LookupForm
{
    Q_OBJECT

public:
    explicit TwLocalitatiFan(QWidget *parent = nullptr);

    PgQuery dsLocalitatiFan;

    void FormShow() override;
};

extern TwLocalitatiFan *wLocalitatiFan;
