/*
 * Holds the courier procedures' shared machinery. The constructor binds two lookup queries to
 * conZub and ties RESTRequest1 to the client and response members. Private helpers reset the
 * shared REST request, remove a cancelled AWB from the register, write a courier status, and build
 * and check a label path before any courier is asked. The per-courier methods, such as the DPD
 * ones, build on these.
 */
#include "awb/u_fmxProcAWB.h"

#include <algorithm>

#include "awb/u_dmAWB.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/core/HomeFolder.h"

TfmxProcAWB *fmxProcAWB = nullptr;

namespace
{
    // The longest file name the file systems take, in bytes.
    constexpr qsizetype maxFileNameBytes = 255;

    // The couriers' AWB numbers and the label types are ASCII letters and digits: a name part
    // of these (and '-', '_') can neither leave the folder it is joined to nor draw like
    // another name.
    bool plainInFileName(char16_t c)
    {
        // Compares single UTF-16 units, so every non-ASCII unit is rejected, surrogate halves
        // included.
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
    }

    bool usableInFileName(const QString &part)
    {
        // An empty part is refused too, so a name never lacks its AWB number or type.
        return !part.isEmpty() && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return plainInFileName(c.unicode()); });
    }

    // The text for a message, every character but the plain ones shown as \uXXXX, so that it
    // can neither turn the message around nor hide; a lone surrogate is shown as itself.
    QString shownInMessage(const QString &text)
    {
        QString shown;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (plainInFileName(c.unicode())) {
                shown += c;
            } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                shown += QStringLiteral("\\u%1").arg(QChar::surrogateToUcs4(c, text.at(i + 1)), 4, 16, QLatin1Char('0'));
                // Skips the low surrogate already folded into the code point.
                ++i;
            } else {
                shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            }
        }
        return shown;
    }
}

TfmxProcAWB::TfmxProcAWB(QWidget *parent)
    : Form(parent)
    , RESTRequest1(&RESTClient1, &RESTResponse1)
{
    setObjectName(QStringLiteral("fmxProcAWB"));
    setWindowTitle(QStringLiteral("fmxProcAWB"));
    PgConnection *conZub = &dmCon->conZub;

    dsFirmaServiciiWeb.setObjectName(QStringLiteral("dsFirmaServiciiWeb"));
    dsFirmaServiciiWeb.setConnection(conZub);
    // At most one row per firm.
    dsFirmaServiciiWeb.setSql(QStringLiteral("select * from firma_servicii_web where firma = :pFirma limit 1;"));
    for (const char *name : {"firma", "client_id", "user_name"})
        dsFirmaServiciiWeb.setFieldRequired(QString::fromLatin1(name), true);

    dsAwbColeteAgg.setObjectName(QStringLiteral("dsAwbColeteAgg"));
    dsAwbColeteAgg.setConnection(conZub);
    // Joins the AWB's parcel numbers with '|'; parcels 101 and 102 give "101|102". fncDPDPrintAWB
    // sends this as DPD's parcels field, and an AWB without parcels yields NULL.
    dsAwbColeteAgg.setSql(QStringLiteral("select string_agg(nr_colet, '|') as agg_colete from awb_colete where awb = :pAwb"));
    dsAwbColeteAgg.setFieldReadOnly(QStringLiteral("agg_colete"), true);
}

void TfmxProcAWB::prepareRest(const QString &baseUrl, const QString &resource, RestMethod method)
{
    RESTClient1.setBaseUrl(baseUrl);
    RESTRequest1.setResource(resource);
    RESTRequest1.setMethod(method);
    // Clearing the parameters keeps those of a previous request out of the next one.
    RESTRequest1.clearParams();
}

void TfmxProcAWB::removeFromRegister(const QString &awb, const QString &courier)
{
    try {
        dmAWB->o_awb_sterge.setParam(QStringLiteral("pAwb"), awb);
        dmAWB->o_awb_sterge.execute();
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("AWB %1 a fost anulat la %2, dar a ramas in registru: %3").arg(awb, courier, e.message()));
    }
}

void TfmxProcAWB::writeStatus(const QString &status, const QVariant &statusDate, const QString &awb, const QString &courier)
{
    dmAWB->PgSQLScrieStatusAwb.setParam(QStringLiteral("pStatus"), status);
    dmAWB->PgSQLScrieStatusAwb.setParam(QStringLiteral("pDataStatus"), statusDate);
    dmAWB->PgSQLScrieStatusAwb.setParam(QStringLiteral("pAwb"), awb);
    dmAWB->PgSQLScrieStatusAwb.setParam(QStringLiteral("pFirmaCurier"), courier);
    dmAWB->PgSQLScrieStatusAwb.execute();
}

QString TfmxProcAWB::awbLabelPath(const QString &awb, const QString &type)
{
    // The same explanation follows either refusal.
    const QString why = QStringLiteral("(se admit doar litere si cifre ASCII, \"-\" si \"_\").");
    // The AWB number is checked before the type, so a message names only the first bad part.
    if (!usableInFileName(awb))
        throw AppError(QStringLiteral("Numarul AWB \"%1\" nu poate fi folosit in numele fisierului etichetei ").arg(shownInMessage(awb))
                       + why);
    if (!usableInFileName(type))
        throw AppError(QStringLiteral("Tipul etichetei \"%1\" nu poate fi folosit in numele fisierului ").arg(shownInMessage(type))
                       + why);
    // For "123456789" and "pdf" this gives "Awb_123456789.pdf", 17 units. Since only ASCII passes
    // the checks, units equal bytes. The limit is exceeded once the AWB number and type together
    // exceed 250 characters (255 minus "Awb_" and ".").
    const QString fileName = QStringLiteral("Awb_") + awb + u'.' + type;
    // Refused here, before the courier is asked, not when the label is written.
    if (fileName.size() > maxFileNameBytes)
        throw AppError(QStringLiteral("Numele fisierului etichetei AWB %1 ar avea %2 de octeti; sistemul de fisiere admite cel "
                                      "mult %3.")
                           .arg(awb)
                           .arg(fileName.size())
                           .arg(maxFileNameBytes));
    return homeFilePath(fileName);
}

QString TfmxProcAWB::replyForMessage(const QString &reply, long statusCode)
{
    // A non-empty reply is returned unchanged. An empty one with status 204 yields a message
    // naming StatusCode = 204.
    if (!reply.isEmpty())
        return reply;
    return QStringLiteral("raspunsul curierului a fost gol (StatusCode = %1)").arg(statusCode);
}

void TfmxProcAWB::requireLabel(qint64 bytes, long statusCode)
{
    // Only a zero-byte body is refused; any non-empty body counts as a label.
    if (bytes == 0)
        throw AppError(replyForMessage(QString(), statusCode));
}
