#pragma once

#include "platform/db/PgQuery.h"
#include "shipment/LookupForm.h"

// Localities with their county and country codes.
class TwLocalitateJudetTara : public LookupForm
{
    Q_OBJECT

public:
    explicit TwLocalitateJudetTara(QWidget *parent = nullptr);

    PgQuery dsLocalitateJudetTara;

    void FormShow() override;
    // Filtering this list ignores case, whatever the filter window set.
    void dsLocalitateJudetTaraFilterRecord(PgQuery *DataSet, bool &Accept);
};

extern TwLocalitateJudetTara *wLocalitateJudetTara;
