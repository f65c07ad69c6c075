#include "shipment/ShipmentShowing.h"

#include <exception>

#include "platform/core/AppError.h"

ShipmentShowing::Preparing::Preparing(ShipmentShowing &showing)
    : m_showing(showing)
    , m_exceptionsAtStart(std::uncaught_exceptions())
{
    m_showing.m_prepared = false;
}

ShipmentShowing::Preparing::~Preparing()
{
    // Unwinding from an exception that started inside the showing: it did not finish.
    m_showing.m_prepared = std::uncaught_exceptions() == m_exceptionsAtStart;
}

void ShipmentShowing::requirePrepared() const
{
    if (!m_prepared)
        throw AppError(QStringLiteral("Formularul nu a fost pregatit. Inchideti-l si deschideti-l din nou."));
}
