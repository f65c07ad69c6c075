#pragma once

#include <QString>

// FanCourier's answer to the import of one shipment: one comma-separated line of a line mark
// ("1"), a status ("1" accepted, "0" refused), the AWB number or the refusal text, and the cost.
struct FanCourierImportReply
{
    QString awb;
    QString cost;
};

// Reads an accepted reply; any other reply raises an AppError whose text says why. Blanks and
// control characters around the line mark, the status, the AWB number and the cost are ignored,
// so " 1,1, 2004900850011,15\r\n" is AWB "2004900850011" at cost "15"; a refusal text is shown
// as it came. Fields are cut at every comma, without quoting.
FanCourierImportReply readFanCourierImportReply(const QString &reply);
