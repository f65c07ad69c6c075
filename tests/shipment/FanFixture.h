#pragma once

#include <QString>

#include "tests/procawb/ProcAwbFixture.h"

class QWidget;

// The FanCourier windows (position picker, lookups, filter window) against a fresh company
// and nomenclature database and the fake FanCourier, with the data modules they use.
class FanFixture : public ProcAwbFixture
{
public:
    FanFixture();

    // The FanCourier choice lists, bank accounts (one forbidden to operator "ana"), operators
    // and the locality lists of both databases.
    void seedLookups();

    // Hands one document over to the FanCourier form (not several): its key, no key array.
    static void handOverDocument(const DocKey &key);

    // Saves a picture of the window under $WZUBAWB_SHOTS, when set, for a look by eye.
    static void shot(QWidget *window, const QString &name);
};
