/*
 * Runs a database function whose parameters the caller has set. A DbError is rethrown with the
 * courier's name and raw reply added.
 */
#include "shipment/ShipmentRecording.h"

#include "platform/core/AppError.h"
#include "platform/db/PgSQL.h"

void recordIssuedAwb(PgStoredProc &function, const QString &courier, const QString &reply)
{
    try {
        function.execute();
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("AWB-ul emis de %1 nu s-a putut inregistra: %2\nRaspunsul %1: %3")
                          .arg(courier, e.message(), reply));
    }
}
