#pragma once

#include <memory>

#include <QDate>
#include <QString>
#include <QStringList>

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestHome.h"

class QAbstractItemModel;
class QPushButton;
class QTableView;

// The whole program as the operator meets it: every instance created in its order, an operator
// logged in through the main window against fresh databases, and "Emite AWB MultiDocument"
// opened from the menu. Documents are added with plain SQL; the list is driven by its widgets.
class MultiDocSession
{
public:
    MultiDocSession();
    ~MultiDocSession();

    TestDatabases &db() { return *m_db; }
    ScriptedDialogs dialogs;

    // Clicks "Emite AWB MultiDocument" in the main window's menu.
    void openFromMenu();
    // Empties documents and register and inserts articles, warehouses and partners.
    void resetDocuments();
    // A document with positions of article "S" (1.5 kg, 2 x 10 + 19% VAT) unless given.
    void addDoc(const QDate &date, const QString &tip, const QString &nr, const QString &partener,
                const QString &magazieSursa = QStringLiteral("M01"), int positions = 1);

    QPushButton *button(const QString &name) const;
    QTableView *grid() const;
    QAbstractItemModel *model() const;
    void setStartDate(const QDate &date);
    void click(const QString &buttonName);
    // The grid's row showing the document number; -1 when not shown.
    int rowOf(const QString &nrDoc) const;
    // Ticks or unticks a row by clicking its check box, as the operator does.
    void toggle(const QString &nrDoc);
    // The document numbers the grid shows, in its order, and those ticked.
    QStringList shownNumbers() const;
    QStringList tickedNumbers() const;
    // The grid's column of a header.
    int column(const QString &header) const;
    // Filters the list on its partner column through the filter window, as the operator
    // does, and closes the window; clearFilter() takes the filter off again.
    void filterPartner(const QString &text);
    void clearFilter();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<TestDatabases> m_db;
};
