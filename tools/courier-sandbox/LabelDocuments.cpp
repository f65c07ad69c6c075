/*
 * Renders a LabelContent as a one-page PDF or as a self-contained HTML page, and builds that
 * content from an issued SandboxAwb. Both renderers take their bar pattern from barWidths and
 * paint only the even-indexed widths, which are bars; odd-indexed widths are gaps that only
 * advance the position. The PDF path writes a drawing stream with pageContent, then wraps it in
 * five numbered objects and a byte-offset cross-reference table, so object order and offsets must
 * stay in step. The HTML path draws the same pattern as SVG rectangles in unit coordinates and
 * lets the viewBox stretch it.
 */
#include "tools/courier-sandbox/LabelContent.h"
#include "tools/courier-sandbox/SandboxState.h"

namespace
{
    // Helvetica with its standard encoding shows Latin-1 text; Romanian letters lose their marks.
    QByteArray pdfString(const QString &text)
    {
        // Decomposing to form D splits an accented letter into its base letter and a non-spacing
        // mark. The mark is dropped, and anything still outside ASCII becomes '?', so "ă" prints
        // as "a".
        QString plain;
        for (const QChar c : text.normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                plain += c.unicode() < 0x80 ? c : QChar(u'?');
        QByteArray out = "(";
        // Parentheses and backslash delimit PDF literal strings, so each gets a backslash in
        // front: "a(b)" becomes "(a\(b\))".
        for (const char c : plain.toLatin1()) {
            if (c == '(' || c == ')' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + ')';
    }

    QByteArray text(double x, double y, int size, const QString &s)
    {
        // Each call is a complete text object: it selects font F1 at the given size, moves to (x,
        // y) in points from the bottom-left corner, and shows the string.
        return "BT /F1 " + QByteArray::number(size) + " Tf " + QByteArray::number(x) + ' ' + QByteArray::number(y)
               + " Td " + pdfString(s) + " Tj ET\n";
    }

    QByteArray pageContent(const LabelContent &label)
    {
        // Values are in points on the 298 by 420 page set as MediaBox in labelPdf. The bars span
        // 258 points between 20-point margins, and their bottom edge is at 280.
        const double pageWidth = 298, left = 20, barsWidth = pageWidth - 2 * left, barsBottom = 280, barsHeight = 60;
        // Thin stroked frame drawn 10 points inside every page edge.
        QByteArray c = "0.5 w 10 10 278 400 re S\n";
        c += text(left, 385, 16, label.courier);
        c += text(left, 360, 13, QStringLiteral("AWB ") + label.awb);
        const QList<int> widths = barWidths(label.awb);
        int units = 0;
        for (int w : widths)
            units += w;
        // Scales the pattern to fill barsWidth for any code length. units is never zero, because
        // the start and stop marks alone add 9. For the one-character code "0": 5 + 18 + 4 = 27
        // units, so one unit is about 9.56 points.
        const double unit = barsWidth / units;
        double x = left;
        c += "0 g\n";
        for (qsizetype i = 0; i < widths.size(); ++i) {
            // Even indices are bars and are filled; odd indices are gaps and only move x.
            if (i % 2 == 0)
                c += QByteArray::number(x, 'f', 2) + ' ' + QByteArray::number(barsBottom) + ' '
                     + QByteArray::number(widths[i] * unit, 'f', 2) + ' ' + QByteArray::number(barsHeight) + " re f\n";
            x += widths[i] * unit;
        }
        // Repeats the code under the bars, between asterisks, 60 points in from the left margin.
        c += text(left + 60, barsBottom - 16, 11, u'*' + label.awb + u'*');
        // Recipient lines start 44 points below the bars' bottom edge and step down 15 points
        // each.
        double y = barsBottom - 44;
        for (const QString &line : label.lines) {
            c += text(left, y, 10, line);
            y -= 15;
        }
        return c;
    }

    QByteArray htmlEscape(const QString &s)
    {
        return s.toHtmlEscaped().toUtf8();
    }
}

QByteArray labelPdf(const LabelContent &label)
{
    const QByteArray content = pageContent(label);
    // Objects are numbered by their position, starting at 1. The references inside them (2 0 R, 3
    // 0 R, 4 0 R, 5 0 R) depend on this order. /Length is the content's byte size.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 298 420] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each object's byte offset from the start of the file is recorded before the object is
        // appended; the xref table lists these offsets.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the required free-list head, so both the table and /Size count the objects plus
    // one. Each entry is exactly 20 bytes, with its offset zero-padded to 10 digits.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref holds the byte offset of the "xref" keyword, so a reader can find the table from
    // the end of the file.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray labelHtml(const LabelContent &label)
{
    const QList<int> widths = barWidths(label.awb);
    QByteArray bars;
    // Bars are placed in pattern units. x ends as the total width, which becomes the viewBox
    // width; preserveAspectRatio none then stretches the 30-unit-high pattern to the full box
    // width and a height of 60.
    int x = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (i % 2 == 0)
            bars += "<rect x=\"" + QByteArray::number(x) + "\" y=\"0\" width=\"" + QByteArray::number(widths[i])
                    + "\" height=\"30\"/>";
        x += widths[i];
    }
    // All label text goes through toHtmlEscaped, so markup characters in an AWB, courier or
    // recipient show as plain text.
    QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>AWB " + htmlEscape(label.awb)
                      + "</title>\n<style>body{font-family:sans-serif}.awb{border:1px solid #000;width:105mm;"
                        "padding:4mm}.cod{font-family:monospace;text-align:center}</style></head>\n"
                        "<body><div class=\"awb\">\n<h2>"
                      + htmlEscape(label.courier) + "</h2>\n<h1>AWB " + htmlEscape(label.awb) + "</h1>\n"
                      + "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" height=\"60\" viewBox=\"0 0 "
                      + QByteArray::number(x) + " 30\" preserveAspectRatio=\"none\">" + bars + "</svg>\n"
                      + "<p class=\"cod\">*" + htmlEscape(label.awb) + "*</p>\n";
    for (const QString &line : label.lines)
        html += "<p>" + htmlEscape(line) + "</p>\n";
    return html + "</div></body></html>\n";
}

LabelContent labelFor(const SandboxAwb &awb)
{
    // Lines are recipient, then locality, then one line per parcel, numbered from 1 with the
    // total. Two parcels give "Colet 1/2: …" and "Colet 2/2: …".
    LabelContent label{awb.courier, awb.awb, {}};
    label.lines << QStringLiteral("Destinatar: ") + awb.recipient << QStringLiteral("Localitate: ") + awb.locality;
    for (qsizetype k = 0; k < awb.parcels.size(); ++k)
        label.lines << QStringLiteral("Colet %1/%2: %3").arg(k + 1).arg(awb.parcels.size()).arg(awb.parcels[k]);
    return label;
}
