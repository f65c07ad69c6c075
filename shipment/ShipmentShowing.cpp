#include "shipment/ShipmentShowing.h"

#include "platform/core/AppError.h"

void ShipmentShowing::prepare(const std::function<void()> &formShow)
{
    m_prepared = false;
    formShow();
    m_prepared = true;
}

void ShipmentShowing::requirePrepared() const
{
    if (!m_prepared)
        throw AppError(QStringLiteral("Formularul nu a fost pregatit. Inchideti-l si deschideti-l din nou."));
}
