#pragma once

#include <memory>

#include <QList>
#include <QPair>
#include <QStringList>

#include "tests/awbdb/AwbDbFixture.h"
#include "tests/fakes/FakeCouriers.h"
#include "tests/support/ScriptedDialogs.h"

class Form;
class QWidget;

// A shipment form's world: fresh company and nomenclature databases with dmCon, dmAWB and
// fmxProcAWB, the SameDay and two NemoExpres fake services (accounts "Cluj" and "Turda"),
// two partners (company "Alfa SRL", private person "Ion Pop"), the pinned test locale and a
// scripted operator.
class SmdNemoFixture
{
public:
    SmdNemoFixture();
    ~SmdNemoFixture();

    void reset();
    // A document of the partner from warehouse M01, its base a customer order "CMD" + nr.
    DocKey addDoc(const QString &tip, const QString &nr, const QString &partener = QStringLiteral("Alfa SRL"));

    // Shows the form modally; result() is its modal result once it closed (-1 while open).
    void show(Form *form);
    // Closes a form that a test left open, without the OK result.
    static void closeIfOpen(Form *form);
    int result() const { return m_result; }

    // "name=value" of every multipart part, in order.
    static QStringList parts(const RecordedRequest &request);
    // The requests a fake received for one path.
    static QList<RecordedRequest> requestsTo(const FakeHttpServer &server, const QByteArray &path);
    // "awb|tip_doc nr_doc|tip_awb|loc_emitere_awb" of every register row, ordered.
    QStringList registerRows() const;

    AwbDbFixture db;
    ScriptedDialogs dialogs;
    std::unique_ptr<FakeSameDay> sameDay;
    std::unique_ptr<FakeNemo> nemo;
    std::unique_ptr<FakeNemo> nemo2;

private:
    int m_result = -1;
};

// Every named control exists once and has its class (uic renames duplicates silently).
void verifyControls(const QWidget *window, const QList<QPair<const char *, const char *>> &controls);
// An editable choice: its items in order, the first one current, and a text typed and
// confirmed with Enter stays as typed without becoming a further item.
void verifyEditableChoice(class QComboBox *combo, const QStringList &items);
// A number typed into a box shows as `shown`; the box then gets its former text back, since
// the form keeps it for the tests that follow.
void verifyTypedNumber(class NumberBox *box, const QString &typed, const QString &shown);
// Every cell of the given columns fits its column's width.
void verifyColumnsShowWhole(class QTableView *grid, const QList<int> &columns);
// Saves the window as the operator sees it into $WZUBAWB_SCREENSHOTS, when that is set.
void saveScreenshot(QWidget *window, const QString &name);

// A field value typed as the operator does: focus, text, leave.
void typeInto(class QLineEdit *edit, const QString &text);
