// The hand-over from the document list to the position picker and the shipment forms.
#include "documents/u_wAwbUnDoc.h"

#include "documents/FanCourierTotals.h"
#include "platform/core/AppError.h"

namespace
{
    [[noreturn]] void notAvailable(const QString &courier)
    {
        throw AppError(QStringLiteral("Emiterea AWB %1 nu este disponibila inca in aceasta versiune.").arg(courier));
    }
}

void TwAwbUnDoc::showFanPicker()
{
    notAvailable(QStringLiteral("Fan Courier"));
}

void TwAwbUnDoc::showFanForm(const FanCourierPositions &picked)
{
    Q_UNUSED(picked);
    notAvailable(QStringLiteral("Fan Courier"));
}

void TwAwbUnDoc::showDpdForm(const ShipmentTotals &totals)
{
    Q_UNUSED(totals);
    notAvailable(QStringLiteral("DPD"));
}

void TwAwbUnDoc::showSameDayForm(const ShipmentTotals &totals)
{
    Q_UNUSED(totals);
    notAvailable(QStringLiteral("SameDay"));
}

void TwAwbUnDoc::showNemoForm(const ShipmentTotals &totals)
{
    Q_UNUSED(totals);
    notAvailable(QStringLiteral("NemoExpres"));
}
