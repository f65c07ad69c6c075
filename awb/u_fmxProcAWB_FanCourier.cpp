// FanCourier: AWB import, labels, status and cancellation.
#include "awb/u_fmxProcAWB.h"

#include <QDateTime>
#include <QThread>

#include "awb/FanCourierImportLine.h"
#include "awb/u_dmAWB.h"
#include "platform/core/AppError.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/core/HomeFolder.h"
#include "platform/core/TextFile.h"
#include "platform/core/WholeFile.h"
#include "platform/net/QpMultipartForm.h"
#include "platform/net/RestClient.h"
#include "platform/ui/DialogService.h"

namespace
{
    // Each call reads the address from DeploymentSettings::current(). The PDF label, the HTML
    // page's links, the Base64 label and the status request use this address where the rest of the
    // class uses the caller's URL.
    QString fanCourierBase()
    {
        return DeploymentSettings::current().fanCourierBase.value();
    }

    // Standard Base64 broken into lines of 76 characters separated by CR LF.
    QString base64Lines(const QByteArray &bytes)
    {
        const QByteArray encoded = bytes.toBase64();
        QByteArray out;
        // Trace: 100 input bytes encode to 4 × ceil(100 / 3) = 136 characters. That gives a line
        // of 76 and a line of 60 with one CR LF between them. No break follows the last line, and
        // empty input gives an empty string.
        for (qsizetype i = 0; i < encoded.size(); i += 76) {
            if (i > 0)
                out += "\r\n";
            out += encoded.mid(i, 76);
        }
        // Base64 output is plain ASCII, so reading it as Latin-1 keeps one character per byte.
        return QString::fromLatin1(out);
    }

    // The page's relative image, style and bar-code links made absolute under the fixed base.
    QString rewriteLabelLinks(QString page, const QString &base)
    {
        // The leading quote limits the match to attribute values that begin with the path. Both
        // "img/ and "/img/ end up as the same absolute form under base.
        page.replace(QStringLiteral("\"img/"), u'"' + base + QStringLiteral("/img/"));
        page.replace(QStringLiteral("\"/img/"), u'"' + base + QStringLiteral("/img/"));
        page.replace(QStringLiteral("\"/css/"), u'"' + base + QStringLiteral("/css/"));
        // The bar-code script name has no quote in its pattern, so every occurrence of the name in
        // the page gets the base put in front.
        page.replace(QStringLiteral("bar_code_integrat.php"), base + QStringLiteral("/bar_code_integrat.php"));
        return page;
    }

    // FanCourier's requests carry the same three account fields in two orders, each fixed
    // for its request: "username", "user_pass", "client_id" for the labels, the status and
    // the Base64 label; "username", "client_id", "user_pass" for the import and the
    // cancellation. Both orders are kept as they are; this is the one place that writes them.
    enum class AccountOrder { PassThenClient, ClientThenPass };

    // AddField is any callable taking a field name and a value. Callers pass either one that
    // appends a multipart text part or one that adds a form parameter to a REST request, so the
    // order rule lives only here.
    template<typename AddField>
    void addAccountFields(AddField add, AccountOrder order, const QString &clientId, const QString &userName,
                          const QString &userPass)
    {
        add(QStringLiteral("username"), userName);
        // Trace: ClientThenPass gives username, client_id, user_pass, and PassThenClient gives
        // username, user_pass, client_id. Only the position of client_id moves.
        if (order == AccountOrder::ClientThenPass)
            add(QStringLiteral("client_id"), clientId);
        add(QStringLiteral("user_pass"), userPass);
        if (order == AccountOrder::PassThenClient)
            add(QStringLiteral("client_id"), clientId);
    }

    // Adds text parts to a multipart body.
    auto textPartsOf(QpMultipartForm &form)
    {
        // The lambda captures the form by reference, so it must not outlive that form. Both users
        // call it while the form is still in scope.
        return [&form](const QString &name, const QString &value) { form.addText(name, value); };
    }

    // A multipart body that starts with the account fields in the given order.
    QpMultipartForm accountForm(AccountOrder order, const QString &clientId, const QString &userName, const QString &userPass)
    {
        QpMultipartForm form;
        addAccountFields(textPartsOf(form), order, clientId, userName, userPass);
        return form;
    }

    // The multipart body of both label requests: the AWB number, then the account.
    QpMultipartForm labelForm(const QString &clientId, const QString &userName, const QString &userPass, const QString &awb)
    {
        QpMultipartForm form;
        // The number goes in before the account fields, so both label bodies start with "nr".
        form.addText(QStringLiteral("nr"), awb);
        addAccountFields(textPartsOf(form), AccountOrder::PassThenClient, clientId, userName, userPass);
        return form;
    }

    // The account fields that open the form-encoded requests to the fixed address.
    void addAccountForm(RestRequest &request, const QString &clientId, const QString &userName, const QString &userPass)
    {
        // Each field becomes a RestParamKind::Form parameter of the shared request, always in
        // PassThenClient order. Callers add their own fields after this.
        addAccountFields([&request](const QString &name, const QString &value) { request.addParam(name, value, RestParamKind::Form); },
                         AccountOrder::PassThenClient, clientId, userName, userPass);
    }
}

QString TfmxProcAWB::fncZUBsirCSV(const QString &pSir)
{
    // Passes the text, together with the deployment's code page, to fanCourierCsvField. The import
    // lines in fncFanCourierScrieAWB are built with that same code page.
    return fanCourierCsvField(pSir, DeploymentSettings::current().codePage.value());
}

// Writes one shipment as a CSV import file in the home folder, posts that file with the account
// fields, and returns the reply's text.
QString TfmxProcAWB::fncFanCourierScrieAWB(
    const QString &pClientID, const QString &pUserName, const QString &pUserPass, const QString &pURL,
    const QString &pTipServiciu, const QString &pBanca, const QString &pIBAN, const QString &pNrPlicuri,
    const QString &pNrColete, const QString &pGreutate, const QString &pPlataExpeditie, const QString &pRamburs,
    const QString &pPlataRambursLa, const QString &pValoareDeclarata, const QString &pPersoanaContactExpeditor,
    const QString &pObservatii, const QString &pContinut, const QString &pNumeDestinatar,
    const QString &pPersoanContact, const QString &pTelefon, const QString &pFax, const QString &pEmail,
    const QString &pJudet, const QString &pLocalitatea, const QString &pStrada, const QString &pNr,
    const QString &pCodPostal, const QString &pBloc, const QString &pScara, const QString &pEtaj,
    const QString &pApartament, const QString &pInaltimePachet, const QString &pLatimePachet,
    const QString &pLungimePachet, const QString &pRestituire, const QString &pCentruCost, const QString &pOptiuni,
    const QString &pPacking, const QString &pDatePersonale)
{
    // The comparison is exact and case-sensitive. Only the county written "Bucuresti" forces the
    // locality to Bucuresti; any other spelling keeps pLocalitatea.
    const QString localitate = pJudet == QLatin1String("Bucuresti") ? QStringLiteral("Bucuresti") : pLocalitatea;

    // This list order is the order the fields are handed to fanCourierImportLines. It follows the
    // parameter order, with localitate in place of pLocalitatea, so a new field must be inserted
    // at its matching place.
    const QStringList fields{pTipServiciu, pBanca, pIBAN, pNrPlicuri, pNrColete, pGreutate, pPlataExpeditie,
                             pRamburs, pPlataRambursLa, pValoareDeclarata, pPersoanaContactExpeditor, pObservatii,
                             pContinut, pNumeDestinatar, pPersoanContact, pTelefon, pFax, pEmail, pJudet,
                             localitate, pStrada, pNr, pCodPostal, pBloc, pScara, pEtaj, pApartament,
                             pInaltimePachet, pLatimePachet, pLungimePachet, pRestituire, pCentruCost, pOptiuni,
                             pPacking, pDatePersonale};

    // A new file per call: two calls within one millisecond would otherwise share a name.
    QString fileName;
    do {
        // The name is "ruvek", then the local time down to milliseconds, then "awb.csv". It is
        // compared only with the last name this object used, and the 200 microsecond pause lets
        // the clock move on before the next try.
        fileName = QStringLiteral("ruvek") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))
                   + QStringLiteral("awb.csv");
        if (fileName == m_lastImportFile)
            QThread::usleep(200);
    } while (fileName == m_lastImportFile);
    // Kept on the object so that the next call compares against this name.
    m_lastImportFile = fileName;
    const QString filePath = homeFilePath(fileName);
    // The file is fully written before the form refers to it, because addFile reads it from this
    // same path.
    writeTextLines(filePath, fanCourierImportLines(fields, DeploymentSettings::current().codePage.value()));

    // The import uses the ClientThenPass order, and the "fisier" file part comes after the account
    // fields.
    QpMultipartForm form = accountForm(AccountOrder::ClientThenPass, pClientID, pUserName, pUserPass);
    form.addFile(QStringLiteral("fisier"), filePath, QpMultipartForm::contentTypeFor(fileName));
    return postMultipart(pURL, QStringLiteral("/import_awb_integrat.php"), form, httpTimeouts).text();
}

QString TfmxProcAWB::fncFanCourierPrintAWB_html(const QString &pClientID, const QString &pUserName,
                                                const QString &pUserPass, const QString &pURL, const QString &pNrAWB)
{
    // the fixed address is read before the request: a bad setting sends nothing
    const QString base = fanCourierBase();
    // The body is the same as for the PDF label; only the request path differs.
    const QpMultipartForm form = labelForm(pClientID, pUserName, pUserPass, pNrAWB);
    const HttpReply reply = postMultipart(pURL, QStringLiteral("/view_awb_integrat.php"), form, httpTimeouts);
    const QString page = reply.text();
    // a page of no text would be written as a lone line break
    requireLabel(page.size(), reply.status);
    // The name is fixed, so each HTML label overwrites the previous one in the home folder.
    const QString filePath = homeFilePath(QStringLiteral("awb.html"));
    // A character the code page lacks stays that character, as a character reference.
    writeTextLines(filePath, {rewriteLabelLinks(page, base)}, Unmappable::HtmlReference);
    // The caller gets the path of the written page, not the page text.
    return filePath;
}

QString TfmxProcAWB::fncFanCourierPrintAWB(const QString &pClientID, const QString &pUserName,
                                           const QString &pUserPass, const QString &pURL, const QString &pNrAWB)
{
    // The multipart body is the same as the HTML label's, posted to the caller's URL.
    const QpMultipartForm form = labelForm(pClientID, pUserName, pUserPass, pNrAWB);
    const HttpReply reply = postMultipart(pURL, QStringLiteral("/view_awb_integrat_pdf.php"), form, httpTimeouts);
    // The PDF body is checked and then written byte for byte, with no code-page conversion.
    requireLabel(reply.body.size(), reply.status);
    // The name is fixed, so each PDF label replaces the previous awb.pdf.
    const QString filePath = homeFilePath(QStringLiteral("awb.pdf"));
    writeWholeFile(filePath, reply.body);
    return filePath;
}

QString TfmxProcAWB::fncFanCourierPrintAWBb64(const QString &pClientID, const QString &pUserName,
                                              const QString &pUserPass, const QString &pURL, const QString &pNrAWB)
{
    // The caller's URL is not used; the request goes to fanCourierBase().
    Q_UNUSED(pURL);
    // prepareRest resets the shared RESTRequest1/RESTResponse1 pair, and every parameter is added
    // after it. This is why calls that use this pair cannot be interleaved.
    prepareRest(fanCourierBase(), QStringLiteral("view_awb_integrat_pdf.php"), RestMethod::Post);
    // Here the account fields come before "nr", the reverse of labelForm's order.
    addAccountForm(RESTRequest1, pClientID, pUserName, pUserPass);
    RESTRequest1.addParam(QStringLiteral("nr"), pNrAWB, RestParamKind::Form);
    // Only failures raised by execute are rewrapped with the FanCourier message. A reply with a
    // bad status is handled below.
    try {
        RESTRequest1.execute();
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("err. la preluare AWB de la FanCourier=") + e.message());
    }
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("Err: fncFanCourierPrintAWBb64 , StatusCode=%1").arg(RESTResponse1.statusCode()));
    // This request returns the PDF itself as Base64 lines instead of writing a file.
    return base64Lines(RESTResponse1.rawBytes());
}

QString TfmxProcAWB::fncFanCourierGetStatusAWB(const QString &pClientID, const QString &pUserName,
                                               const QString &pUserPass, const QString &pURL, const QString &pNrAWB)
{
    Q_UNUSED(pURL);
    // The status request also goes to the fixed address and ignores pURL.
    prepareRest(fanCourierBase(), QStringLiteral("awb_tracking_integrat.php"), RestMethod::Post);
    addAccountForm(RESTRequest1, pClientID, pUserName, pUserPass);
    RESTRequest1.addParam(QStringLiteral("AWB"), pNrAWB, RestParamKind::Form);
    RESTRequest1.addParam(QStringLiteral("display_mode"), QStringLiteral("3"), RestParamKind::Form);
    // Unlike the Base64 label, errors from execute propagate here as they are, without a
    // FanCourier prefix.
    RESTRequest1.execute();
    if (RESTResponse1.statusCode() != 200)
        throw AppError(QStringLiteral("Err: fncFanCourierGetStatusAWB , StatusCode=%1").arg(RESTResponse1.statusCode()));
    // the operator is shown this text: an empty reply says so
    return replyForMessage(RESTResponse1.content(), RESTResponse1.statusCode());
}

QString TfmxProcAWB::fncFanCourierStergeAWB(const QString &pClientID, const QString &pUserName,
                                            const QString &pUserPass, const QString &pURL, const QString &pNrAWB)
{
    // The cancellation uses the ClientThenPass order, with "AWB" added after the account fields.
    QpMultipartForm form = accountForm(AccountOrder::ClientThenPass, pClientID, pUserName, pUserPass);
    form.addText(QStringLiteral("AWB"), pNrAWB);
    const HttpReply answer = postMultipart(pURL, QStringLiteral("/delete_awb_integrat.php"), form, httpTimeouts);
    const QString reply = answer.text();
    // Success means the reply equals the number followed by " DELETED" exactly; for AWB 123 that
    // is "123 DELETED". Any other text counts as a failure, including extra whitespace or a
    // different case.
    if (reply == pNrAWB + QStringLiteral(" DELETED")) {
        // The register entry is removed only after this confirmation.
        removeFromRegister(pNrAWB, QStringLiteral("FanCourier"));
        return QStringLiteral("OK");
    }
    // Failure does not throw. The operator sees the server's text, and the caller gets an error
    // string instead of "OK", so callers must compare the result with "OK".
    DialogService::instance()->showMessage(QStringLiteral("Mesaj de la FanCourier la stergerea AWB=")
                                           + replyForMessage(reply, answer.status));
    return QStringLiteral("Eroare la stergere AWB = ") + pNrAWB;
}
