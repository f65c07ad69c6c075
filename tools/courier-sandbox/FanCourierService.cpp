/*
 * Fakes a courier's form-based HTTP API. A CSV import issues one AWB per valid row; labels come as
 * an HTML page or a PDF; tracking lists status lines up to the AWB's reported step; and delete
 * cancels an AWB. Every reply has status 200 and a plain body, with errors given as fixed
 * sentences, and each POST route first checks three non-empty credentials. Shipments live in
 * SandboxState under the courier key, so the label and tracking routes answer only for AWBs the
 * import issued and that are not cancelled. The static routes serve the logo, style sheet and bar
 * code that the HTML label links to.
 */
#include "tools/courier-sandbox/CourierServices.h"
#include "tools/courier-sandbox/LabelContent.h"
#include "tools/courier-sandbox/SandboxHttp.h"
#include "tools/courier-sandbox/SandboxState.h"

#include <QStringDecoder>

#include <cmath>

namespace
{
    const QString courier = QStringLiteral("FanCourier");
    // This one reply serves the label, tracking and delete routes whenever the AWB is unknown or
    // cancelled.
    const QByteArray unknownAwb = "Error awb number.";

    // The array index is the step number, and each line carries its 1-based code before the comma.
    const char *const statusLines[] = {
        "1,AWB-ul a fost inregistrat de catre clientul expeditor.",
        "2,Expeditia a fost preluata de curier.",
        "3,Expeditia este in tranzit spre depozitul de destinatie.",
        "4,Expeditia este in livrare.",
        "5,Livrat.",
    };
    // This is the highest step index, 4, which is passed to the state as the final tracking step.
    constexpr int lastStep = int(std::size(statusLines)) - 1;

    // Columns of the import file (1-based) that the service requires, with its refusal text.
    const QList<QPair<int, QString>> requiredColumns{
        {1, QStringLiteral("lipsa tip serviciu")},      {14, QStringLiteral("lipsa nume destinatar")},
        {16, QStringLiteral("lipsa telefon destinatar")}, {19, QStringLiteral("lipsa judet destinatar")},
        {20, QStringLiteral("lipsa localitate destinatar")}, {21, QStringLiteral("lipsa strada destinatar")},
    };

    // The bytes are read as UTF-8 if they decode with no error. Otherwise windows-1250 is tried,
    // if this Qt build offers that codec, and Latin-1 is the last fallback, which accepts any
    // bytes.
    QString decodeCsv(const QByteArray &bytes)
    {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        if (!utf8.hasError())
            return text;
        QStringDecoder cp1250("windows-1250");
        if (cp1250.isValid())
            return cp1250(bytes);
        return QString::fromLatin1(bytes);
    }

    // Rows of a CSV text; quoted fields may hold commas, doubled quotes and line breaks.
    QList<QStringList> parseCsv(const QString &text)
    {
        // `quoted` means the parser is inside quotes. `rowStarted` records that the current line
        // has content, so a line holding only "" or a comma still makes a row, while a blank line
        // makes none.
        QList<QStringList> rows;
        QStringList row;
        QString field;
        bool quoted = false, rowStarted = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (quoted) {
                // A doubled quote inside quotes adds one literal quote to the field and skips the
                // second one.
                if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                    field += c;
                    ++i;
                } else if (c == u'"') {
                    // A closing quote ends quoting but not the field, so characters after it are
                    // still appended to the same field.
                    quoted = false;
                } else {
                    field += c;
                }
                continue;
            }
            // A quote opens quoting anywhere in a field, not only at its start.
            if (c == u'"') {
                quoted = rowStarted = true;
            } else if (c == u',') {
                row << field;
                field.clear();
                rowStarted = true;
            } else if (c == u'\r' || c == u'\n') {
                // A CRLF pair yields one row: at the LF, the field is empty and rowStarted is
                // already false. So "a,b\r\n" gives the single row [a, b].
                if (rowStarted || !field.isEmpty())
                    rows << (row << field);
                row.clear();
                field.clear();
                rowStarted = false;
            } else {
                field += c;
                rowStarted = true;
            }
        }
        // This adds the last row when the text does not end with a line break.
        if (rowStarted || !field.isEmpty())
            rows << (row << field);
        return rows;
    }

    // Columns are numbered from 1, and a column beyond the row's end reads as an empty string.
    QString column(const QStringList &row, int number) { return row.value(number - 1); }

    // Envelopes and parcels are counted apart; either may be 0 or left empty, but not both.
    std::optional<int> pieceCount(const QString &text)
    {
        const QString t = text.trimmed();
        // An empty text or "0" counts as zero pieces; any other text is left to parcelCount.
        return t.isEmpty() || t == u"0" ? 0 : parcelCount(t);
    }

    double shipmentCost(const QStringList &row)
    {
        const double weight = lenientNumber(column(row, 6), 1);
        const double cod = lenientNumber(column(row, 8));
        // The cost is 15, plus 2 for each started kilogram beyond the first, plus 2 when the
        // cash-on-delivery column (8) is positive. It carries no VAT. A weight of 3.2 rounds up to
        // 4 kg, giving 15 + 6 = 21, or 23 with cash on delivery.
        return 15 + 2 * qMax(0.0, std::ceil(weight) - 1) + (cod > 0 ? 2 : 0);
    }

    QByteArray importRow(SandboxState &state, int number, const QStringList &row)
    {
        // Each result line starts with the row number, counted from 1 after the header. A 1
        // follows with the AWB and its cost, or a 0 follows with the refusal text.
        const QByteArray mark = QByteArray::number(number);
        for (const auto &[col, refusal] : requiredColumns)
            if (column(row, col).trimmed().isEmpty())
                return mark + ",0," + refusal.toUtf8();
        // Column 4 holds the envelopes and column 5 the parcels. If both are zero, the row is
        // refused as having an invalid parcel count.
        const std::optional<int> envelopes = pieceCount(column(row, 4)), parcels = pieceCount(column(row, 5));
        if (!envelopes)
            return mark + ",0,numar de plicuri invalid";
        if (!parcels || *envelopes + *parcels == 0)
            return mark + ",0,numar de colete invalid";
        if (!positiveWeight(column(row, 6)))
            return mark + ",0,greutate invalida";
        // The piece count is the larger of envelopes and parcels, not their sum. The recipient
        // name is taken from column 14 and the locality from column 20.
        const SandboxAwb a = state.issue(courier, qMax(*envelopes, *parcels), column(row, 14), column(row, 20), shipmentCost(row));
        return mark + ",1," + a.awb.toUtf8() + ',' + costText(a.cost).toUtf8();
    }

    bool authorised(const httplib::Request &req)
    {
        return !requestField(req, "username").isEmpty() && !requestField(req, "user_pass").isEmpty()
               && !requestField(req, "client_id").isEmpty();
    }

    std::optional<SandboxAwb> liveAwb(SandboxState &state, const QString &awb)
    {
        const auto a = state.find(courier, awb);
        // A cancelled AWB is treated as if it did not exist.
        return a && !a->cancelled ? a : std::nullopt;
    }

    QByteArray htmlLabel(const SandboxAwb &a)
    {
        // Images, style and bar code are linked relatively, as the service's own page does.
        const QByteArray awb = a.awb.toUtf8();
        // The AWB appears in the title, in the heading, in the bar code URL and between asterisks
        // as text. The label lines that follow are HTML-escaped.
        QByteArray html = "<html><head><title>AWB " + awb + "</title>\n"
                          "<link rel=\"stylesheet\" type=\"text/css\" href=\"/css/awb.css\">\n</head><body>\n"
                          "<div class=\"awb\">\n<img src=\"img/logo.png\" alt=\"FAN Courier\" class=\"logo\">\n"
                          "<h1>AWB " + awb + "</h1>\n"
                          "<img src=\"bar_code_integrat.php?awb=" + awb + "\" alt=\"" + awb + "\" class=\"barcode\">\n"
                          "<p class=\"cod\">*" + awb + "*</p>\n";
        for (const QString &line : labelFor(a).lines)
            html += "<p>" + line.toHtmlEscaped().toUtf8() + "</p>\n";
        return html + "<img src=\"/img/semnatura.png\" alt=\"\" class=\"semnatura\">\n</div></body></html>\n";
    }

    const char *const styleSheet = ".awb{border:2px solid #039;width:105mm;padding:4mm;font-family:sans-serif}\n"
                                   ".logo{height:40px}.barcode{width:100%;height:60px}\n"
                                   ".cod{font-family:monospace;text-align:center}\n";

    void registerStatic(httplib::Server &server, const std::string &prefix)
    {
        // A slash followed by "+" accepts repeated slashes. Any image name returns the logo PNG,
        // including the signature image.
        server.Get(prefix + R"(/+img/+[^/]+)", [](const httplib::Request &, httplib::Response &res) {
            replyText(res, 200, logoPng(), "image/png");
        });
        server.Get(prefix + R"(/+css/+awb\.css)", [](const httplib::Request &, httplib::Response &res) {
            replyText(res, 200, styleSheet, "text/css");
        });
        server.Get(prefix + R"(/+bar_code_integrat\.php)", [](const httplib::Request &req, httplib::Response &res) {
            QString code = requestField(req, "awb");
            // When no "awb" field is given, the bar code uses the value of the first entry in the
            // request's parameter map, whatever its name.
            if (code.isEmpty() && !req.params.empty())
                code = QString::fromStdString(req.params.begin()->second);
            replyText(res, 200, barCodePng(code), "image/png");
        });
    }
}

void registerFanCourier(httplib::Server &server, SandboxState &state)
{
    server.Post(sandboxRoute("fancourier", R"(import_awb_integrat\.php)"),
                [&state](const httplib::Request &req, httplib::Response &res) {
        if (!authorised(req))
            return replyText(res, 200, "Eroare autentificare.");
        if (!req.has_file("fisier"))
            return replyText(res, 200, "Nu a fost trimis fisierul.");
        QList<QStringList> rows = parseCsv(decodeCsv(QByteArray::fromStdString(req.get_file_value("fisier").content)));
        // The first row is dropped as the header, so a file with only a header is refused as
        // holding no AWB.
        if (!rows.isEmpty())
            rows.removeFirst(); // the header line
        if (rows.isEmpty())
            return replyText(res, 200, "Fisierul nu contine nici un AWB.");
        QList<QByteArray> lines;
        // Each row is handled on its own, so a refused row does not stop the rows after it. The
        // result lines are joined with newlines, in file order.
        for (qsizetype i = 0; i < rows.size(); ++i)
            lines << importRow(state, int(i + 1), rows[i]);
        replyText(res, 200, lines.join('\n'));
    });

    // This makes one handler for each format: the same credentials check and AWB lookup, then a
    // PDF or an HTML reply.
    const auto label = [&state](bool pdf) {
        return [&state, pdf](const httplib::Request &req, httplib::Response &res) {
            if (!authorised(req))
                return replyText(res, 200, "Eroare autentificare.");
            const auto a = liveAwb(state, requestField(req, "nr"));
            if (!a)
                return replyText(res, 200, unknownAwb);
            if (pdf)
                replyText(res, 200, labelPdf(labelFor(*a)), "application/pdf");
            else
                replyText(res, 200, htmlLabel(*a), "text/html; charset=utf-8");
        };
    };
    server.Post(sandboxRoute("fancourier", R"(view_awb_integrat\.php)"), label(false));
    server.Post(sandboxRoute("fancourier", R"(view_awb_integrat_pdf\.php)"), label(true));

    server.Post(sandboxRoute("fancourier", R"(awb_tracking_integrat\.php)"),
                [&state](const httplib::Request &req, httplib::Response &res) {
        if (!authorised(req))
            return replyText(res, 200, "Eroare autentificare.");
        const QString awb = requestField(req, "AWB");
        if (!liveAwb(state, awb))
            return replyText(res, 200, unknownAwb);
        // The reply lists every status line from step 0 through the step that SandboxState reports
        // for this AWB, inclusive.
        const auto a = state.queryStatus(courier, awb, lastStep);
        QList<QByteArray> lines;
        for (int step = 0; step <= SandboxState::reportedStep(*a, lastStep); ++step)
            lines << statusLines[step];
        replyText(res, 200, lines.join('\n'));
    });

    server.Post(sandboxRoute("fancourier", R"(delete_awb_integrat\.php)"),
                [&state](const httplib::Request &req, httplib::Response &res) {
        if (!authorised(req))
            return replyText(res, 200, "Eroare autentificare.");
        const QString awb = requestField(req, "AWB");
        // Any result other than Done, including an AWB that was already cancelled, gets the
        // unknown-AWB reply.
        if (state.cancel(courier, awb) != SandboxState::CancelResult::Done)
            return replyText(res, 200, unknownAwb);
        replyText(res, 200, awb.toUtf8() + " DELETED");
    });

    // The static routes are registered both under the prefix and at the root. This lets the page's
    // relative links (img/…, bar_code_integrat.php) and its absolute ones (/css/…, /img/…) all
    // resolve.
    registerStatic(server, "/+fancourier");
    registerStatic(server, "");
}
