/*
 * Sets up four fake courier services, each a FakeHttpServer subclass whose constructor registers
 * its default routes. Fixed answers go through reply(); route() handlers build theirs from the
 * request (a form field, a path capture) or from a member read at request time. fakePdf supplies
 * the binary label bodies shared by all of them. Since later routes win, a test can override any
 * default after construction.
 */
#include "tests/fakes/FakeCouriers.h"

QByteArray dpdShipmentReply()
{
    return "{\"id\":\"80912345678\",\"parcels\":[{\"seqNo\":1,\"id\":\"80912345678\"},{\"seqNo\":2,\"id\":\"80912345679\"}],"
           "\"pickupDate\":\"2026-12-14\",\"deliveryDeadline\":\"2026-12-16T19:00:00+02:00\","
           "\"price\":{\"amount\":10.0,\"vat\":1.9,\"total\":11.9,\"currency\":\"RON\"}}";
}

QByteArray fakePdf(const QByteArray &label)
{
    // Built with an explicit length of sizeof minus one: the literal's terminating NUL is dropped
    // while the embedded NUL stays, which a conversion from a plain char pointer would cut at.
    static const char tail[] = "\n\x00\x01\xFF%%EOF\n";  // binary bytes, a NUL among them
    // The label lands in a PDF comment line, so each caller's document differs only there.
    return "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj<</Type/Catalog>>endobj\n% " + label + QByteArray(tail, sizeof tail - 1);
}

FakeFanCourier::FakeFanCourier(Scheme scheme)
    : FakeHttpServer(scheme)
{
    reply("POST", "/import_awb_integrat.php", {200, "text/html; charset=UTF-8", "1,1,2004900850011,15"});
    reply("POST", "/view_awb_integrat.php", {200, "text/html; charset=windows-1250", labelHtml()});
    reply("POST", "/view_awb_integrat_pdf.php", {200, "application/pdf", fakePdf("FanCourier")});
    reply("POST", "/awb_tracking_integrat.php",
          {200, "text/html; charset=UTF-8", "1,AWB-ul a fost inregistrat de catre clientul expeditor."});
    // The answer depends on the AWB field, which field() takes from a multipart part, an
    // urlencoded body or the query; a missing or empty one still gets status 200, with an error
    // text.
    route("POST", "/delete_awb_integrat.php", [](const RecordedRequest &r, const QRegularExpressionMatch &) {
        const QString awb = r.field(QStringLiteral("AWB"));
        if (awb.isEmpty())
            return FakeReply{200, "text/html", "Error awb number."};
        return FakeReply{200, "text/html", awb.toUtf8() + " DELETED"};
    });
}

// Image sources come in several forms: relative, root-relative, single-quoted, a relative script
// with a query, and an absolute URL; the paragraph's bytes are not valid UTF-8.
QByteArray FakeFanCourier::labelHtml()
{
    // windows-1250 bytes: "Ţară" has 0xDE 0x61 0x72 0xE3
    return "<html><head><link href=\"/css/awb.css\" rel=\"stylesheet\"></head><body>"
           "<img src=\"img/logo.png\"><img src=\"/img/fan.png\"><img src='img/single.png'>"
           "<img src=\"bar_code_integrat.php?awb=2004900850011\">"
           "<img src=\"https://old.example/bar_code_integrat.php?x=1\">"
           "<p>\xDE\x61r\xE3</p></body></html>";
}

FakeDpd::FakeDpd(Scheme scheme)
    : FakeHttpServer(scheme)
{
    reply("GET", "/shipment", {200, "application/json", dpdShipmentReply()});
    reply("GET", "/print", {200, "application/pdf", fakePdf("DPD")});
    reply("GET", "/shipment/cancel", {200, "application/json", "{}"});
}

FakeSameDay::FakeSameDay(Scheme scheme)
    : FakeHttpServer(scheme)
{
    // Captures this so the token member is read at each request: a test that changes token after
    // construction gets the new value in later authentication replies.
    route("POST", "/api/authenticate", [this](const RecordedRequest &, const QRegularExpressionMatch &) {
        return FakeReply{200, "application/json", "{\"token\":\"" + token + "\",\"expire_at\":\"2026-12-26 10:15\"}"};
    });
    // Capture 1 is the AWB number and capture 2 the format; the number is echoed into the PDF
    // label or the HTML, so the body shows which AWB was asked for.
    route("GET", "/api/awb/download/([^/]+)/A4/(pdf|html)/inline",
          [](const RecordedRequest &, const QRegularExpressionMatch &m) {
              if (m.captured(2) == QLatin1String("pdf"))
                  return FakeReply{200, "application/pdf", fakePdf("SameDay " + m.captured(1).toUtf8())};
              return FakeReply{200, "text/html", "<html>SameDay " + m.captured(1).toUtf8() + "</html>"};
          });
    // One fixed status body answers every AWB, as the pattern accepts any single path segment.
    reply("GET", "/api/client/awb/([^/]+)/status",
          {200, "application/json",
           "{\"expeditionSummary\":{},\"expeditionStatus\":{\"statusId\":1,\"status\":\"AWB Emis\","
           "\"statusLabel\":\"Emis\",\"statusState\":\"AWB Emis\",\"statusDate\":\"2026-12-12T09:37:28+0200\","
           "\"county\":\"Cluj\",\"reason\":\"\",\"transitLocation\":\"\"},\"parcelsStatus\":[],\"expeditionHistory\":[]}"});
    // With 204 and an empty body the server skips set_content, so this reply carries neither body
    // nor Content-Type.
    reply("DELETE", "/api/awb/([^/]+)", {204, "", ""});
    reply("POST", "/api/awb",
          {201, "application/json",
           "{\"awbNumber\":\"1SDY241067423\",\"awbCost\":12.34,\"parcels\":[{\"position\":1,"
           "\"awbNumber\":\"1SDY241067423001\"},{\"position\":2,\"awbNumber\":\"1SDY241067423002\"}],"
           "\"pdfLink\":\"https://sameday.example.ro/awb/1SDY241067423.pdf\"}"});
}

FakeNemo::FakeNemo(Scheme scheme)
    : FakeHttpServer(scheme)
{
    // For a GET without a form body field() reads the query, so pdf=true there selects the PDF;
    // any other value, or none, gives HTML.
    route("GET", "/print", [](const RecordedRequest &r, const QRegularExpressionMatch &) {
        if (r.field(QStringLiteral("pdf")) == QLatin1String("true"))
            return FakeReply{200, "application/pdf", fakePdf("NemoExpres")};
        return FakeReply{200, "text/html; charset=UTF-8", "<html><body>NemoExpres AWB</body></html>"};
    });
    reply("GET", "/get_status",
          {200, "application/json",
           "{\"status\":\"done\",\"data\":{\"no\":\"5001234567\",\"status\":\"livrat\",\"date\":1765530000,"
           "\"code\":\"\",\"location\":\"Cluj-Napoca\"}}"});
    reply("GET", "/change_status", {200, "application/json", "{\"status\":\"done\",\"message\":\"\",\"data\":null}"});
    reply("POST", "/create_awb",
          {200, "application/json", "{\"status\":\"done\",\"message\":\"\",\"data\":{\"no\":\"5001234567\"}}"});
}
