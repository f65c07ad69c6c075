#pragma once

#include <QDate>
#include <QStringList>

#include "tests/procawb/ProcAwbFixture.h"
#include "tests/support/RecordingOpener.h"

class QAbstractButton;
class QTableView;

// The single-document list against a fresh company database and the fake courier services,
// with the filter window, the register and the courier procedures it calls, a scripted
// operator and a recording "open" action. Documents are dated from `day` on.
class UnDocFixture
{
public:
    UnDocFixture();
    ~UnDocFixture();

    // Empties everything, points every courier account at its fake service and forgets the
    // previous search (the window keeps its state, as the one instance of a run does).
    void reset();

    // Closes the picker and any shipment form an issue button left open.
    void closeForms();
    // An AWB recorded for a document, issued from the courier's account of that name (every
    // courier has a "Turda" account besides the register fixture's own).
    void addAwb(const DocKey &key, const QString &awb, const QString &courier, const QString &account = QStringLiteral("Turda"),
                const QStringList &parcels = {});
    // "awb|courier|status" of every register row of a document, in the grid's order.
    QStringList awbRows(const DocKey &key) const;

    // Through the window's widgets.
    void search(const QDate &from);
    void click(const QString &button);
    // Moves Grid1 to the document; false when the list does not show it.
    bool selectDocument(const DocKey &key);
    // Moves Grid2 to the AWB; false when the list does not show it.
    bool selectAwb(const QString &awb);
    QStringList column(const QString &grid, const QString &member) const;
    QTableView *grid(const QString &name) const;

    ProcAwbFixture f;
    RecordingOpener opener;
    const QDate day{2026, 12, 1};
};
