#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What a sandbox label shows.
struct LabelContent
{
    QString courier;
    QString awb;
    QStringList lines; // recipient, locality, parcels ...
};

// Widths of alternating bars and gaps (bar first) drawn for a code: a start mark, then every
// character's bits as wide or narrow bars, then a stop mark. It looks like a bar code and
// differs for every AWB number.
QList<int> barWidths(const QString &code);

QByteArray labelPdf(const LabelContent &label);
// A self-contained page: inline style and an inline SVG bar code.
QByteArray labelHtml(const LabelContent &label);
QByteArray barCodePng(const QString &code);
QByteArray logoPng();

struct SandboxAwb;
// The label of an issued AWB: recipient, locality and its parcels.
LabelContent labelFor(const SandboxAwb &awb);
