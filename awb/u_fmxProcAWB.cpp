#include "awb/u_fmxProcAWB.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "awb/u_dmAWB.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/core/HomeFolder.h"

TfmxProcAWB *fmxProcAWB = nullptr;

namespace
{
    // Characters that draw like a slash or a backslash without being one.
    bool slashLookAlike(char32_t c)
    {
        switch (c) {
        case 0x2044:  // fraction slash
        case 0x2215:  // division slash
        case 0x2216:  // set minus
        case 0x29F5:  // reverse solidus operator
        case 0x29F8:  // big solidus
        case 0x29F9:  // big reverse solidus
        case 0xFE68:  // small reverse solidus
        case 0xFF0F:  // fullwidth solidus
        case 0xFF3C:  // fullwidth reverse solidus
            return true;
        default:
            return false;
        }
    }

    // Control and format characters (U+202E turns the rest of a name around, U+200B hides).
    bool invisible(char32_t c)
    {
        const QChar::Category category = QChar::category(c);
        return category == QChar::Other_Control || category == QChar::Other_Format;
    }

    // A character that would make a file name lie about itself.
    bool misleading(char32_t c)
    {
        return invisible(c) || slashLookAlike(c);
    }

    // A name part that could leave the folder it is joined to, or make its name lie.
    bool unsafeInFileName(const QString &part)
    {
        if (part.contains(u'/') || part.contains(u'\\') || part.contains(QLatin1String("..")))
            return true;
        const QList<uint> codePoints = part.toUcs4();
        return std::any_of(codePoints.cbegin(), codePoints.cend(), misleading);
    }

    // The text with the characters that would hide or mislead made visible, for a message.
    QString shownInMessage(const QString &text)
    {
        QString shown;
        for (const uint c : text.toUcs4()) {
            if (misleading(c))
                shown += QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
            else
                shown += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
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
    dsFirmaServiciiWeb.setSql(QStringLiteral("select * from firma_servicii_web where firma = :pFirma limit 1;"));
    for (const char *name : {"firma", "client_id", "user_name"})
        dsFirmaServiciiWeb.setFieldRequired(QString::fromLatin1(name), true);

    dsAwbColeteAgg.setObjectName(QStringLiteral("dsAwbColeteAgg"));
    dsAwbColeteAgg.setConnection(conZub);
    dsAwbColeteAgg.setSql(QStringLiteral("select string_agg(nr_colet, '|') as agg_colete from awb_colete where awb = :pAwb"));
    dsAwbColeteAgg.setFieldReadOnly(QStringLiteral("agg_colete"), true);
}

void TfmxProcAWB::prepareRest(const QString &baseUrl, const QString &resource, RestMethod method)
{
    RESTClient1.setBaseUrl(baseUrl);
    RESTRequest1.setResource(resource);
    RESTRequest1.setMethod(method);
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
    const QString why = QStringLiteral("(contine un separator de cale sau un semn care il imita, \"..\", ori un caracter "
                                       "de control sau invizibil).");
    if (awb.isEmpty() || unsafeInFileName(awb))
        throw AppError(QStringLiteral("Numarul AWB \"%1\" nu poate fi folosit in numele fisierului etichetei ").arg(shownInMessage(awb))
                       + why);
    if (type.isEmpty() || unsafeInFileName(type))
        throw AppError(QStringLiteral("Tipul etichetei \"%1\" nu poate fi folosit in numele fisierului ").arg(shownInMessage(type))
                       + why);
    const QString path = homeFilePath(QStringLiteral("Awb_") + awb + u'.' + type);
    // the checks above keep the file in the home folder; this says so where it matters
    if (QFileInfo(path).absolutePath() != QDir(homeFolder()).absolutePath())
        throw AppError(QStringLiteral("Eticheta AWB %1 ar fi scrisa in afara dosarului programului.").arg(shownInMessage(awb)));
    return path;
}

QString TfmxProcAWB::replyForMessage(const QString &reply, long statusCode)
{
    if (!reply.isEmpty())
        return reply;
    return QStringLiteral("raspunsul curierului a fost gol (StatusCode = %1)").arg(statusCode);
}
