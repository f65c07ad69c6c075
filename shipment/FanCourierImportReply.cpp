#include "shipment/FanCourierImportReply.h"

#include <QStringList>

#include "platform/core/AppError.h"

namespace
{
    // Without blanks and control characters at either end.
    QString trimmedField(const QString &field)
    {
        qsizetype begin = 0;
        qsizetype end = field.size();
        while (begin < end && field.at(begin).unicode() <= 0x20)
            ++begin;
        while (end > begin && field.at(end - 1).unicode() <= 0x20)
            --end;
        return field.mid(begin, end - begin);
    }

    [[noreturn]] void wrongReply(const QString &reply)
    {
        throw AppError(QStringLiteral("Raspuns eronat= ") + reply);
    }
}

FanCourierImportReply readFanCourierImportReply(const QString &reply)
{
    if (reply.isEmpty())
        wrongReply(QString());
    const QStringList fields = reply.split(QLatin1Char(','));
    const QString lineMark = trimmedField(fields.at(0));
    if (lineMark != QLatin1String("1")) {
        // A reply that is all blanks (no-break spaces included) would otherwise give an
        // empty message.
        if (lineMark.trimmed().isEmpty())
            wrongReply(reply);
        throw AppError(lineMark);
    }
    if (fields.size() < 3)
        wrongReply(reply);
    const QString status = trimmedField(fields.at(1));
    if (status == QLatin1String("0"))
        // FanCourier's refusal text is shown exactly as it came.
        throw AppError(QStringLiteral("Mesaj FanCourier (scriereAWB): ") + fields.at(2));
    if (status != QLatin1String("1") || fields.size() < 4)
        wrongReply(reply);
    const QString awb = trimmedField(fields.at(2));
    // An acceptance without an AWB number cannot be recorded or printed.
    if (awb.isEmpty())
        wrongReply(reply);
    return {awb, trimmedField(fields.at(3))};
}
