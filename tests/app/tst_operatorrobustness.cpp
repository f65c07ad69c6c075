#include <memory>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QTableView>
#include <QTest>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "app/u_wZubAwbMenu.h"
#include "common/u_mFilterDs.h"
#include "documents/u_wAwbMultiDoc.h"
#include "documents/u_wAwbUnDoc.h"
#include "login/ApplicationTitle.h"
#include "login/u_mLogin.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/ui/Form.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "shipment/u_wAwbTrimite.h"
#include "tests/app/ClosingServer.h"
#include "tests/documents/GridRows.h"
#include "tests/fakes/FakeHttpServer.h"
#include "tests/support/FindControl.h"
#include "tests/support/QuietPlatform.h"
#include "tests/support/RecordingOpener.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SqlLiterals.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFixture.h"
#include "tests/support/TestHome.h"
#include "tools/courier-sandbox/SandboxServer.h"

// The program as a hurried operator uses it: logged in on the demo company, with every window,
// every button pressed at the wrong moment, nonsense typed into the forms, courier services that
// fail in every way and a database that goes away. Each step must end in a message or in
// nothing at all, never in a crash or a window left half-way, and a normal issue works after.
class OperatorRobustnessTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    std::unique_ptr<TestDatabases> db;
    std::unique_ptr<SandboxServer> sandbox;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<RecordingOpener> opener;
    std::unique_ptr<FakeHttpServer> broken;
    std::unique_ptr<ClosingServer> closing;
    QString sandboxHost;
    QStringList demoAwbs;

    enum class Courier { Refused, Garbage, Empty, Html, Error500, Closes };
    static QList<QPair<const char *, Courier>> courierFailures()
    {
        return {{"refused", Courier::Refused}, {"garbage", Courier::Garbage}, {"empty", Courier::Empty},
                {"html", Courier::Html},       {"500", Courier::Error500},    {"closes", Courier::Closes}};
    }

    QTableView *grid(QWidget *window, const char *name) { return findControl<QTableView>(window, name); }
    void press(QWidget *window, const char *button) { findControl<QAbstractButton>(window, button)->click(); }

    // Closes whatever modal window the last step left open, as the operator does with Escape.
    void escapeEverything()
    {
        for (int round = 0; round < 4; ++round) {
            bool any = false;
            for (QObject *instance : ApplicationInstances::instances()) {
                auto *form = qobject_cast<Form *>(instance);
                if (!form || !form->isVisible() || form == wAwbUnDoc || form == wAwbMultiDoc || static_cast<QObject *>(form) == wZubAwbMenu)
                    continue;
                QTest::keyClick(form, Qt::Key_Escape);
                QCoreApplication::processEvents();
                if (form->isVisible())
                    form->reject();
                any = true;
            }
            if (!any)
                return;
        }
    }
    // Closes every modal window but the one the operator is working in.
    void escapeAllBut(Form *keep)
    {
        for (QObject *instance : ApplicationInstances::instances()) {
            auto *form = qobject_cast<Form *>(instance);
            if (form && form != keep && form->isVisible() && form->isModal() && form != wAwbUnDoc && form != wAwbMultiDoc)
                form->reject();
        }
    }
    // The server's own words for a statement the program got wrong, among the errors shown.
    QString rawStatementErrors() const
    {
        QStringList raw;
        for (const QString &error : std::as_const(dialogs->errors))
            for (const char *words : {"syntax", "does not exist", "violates", "invalid input"})
                if (error.contains(QLatin1String(words)))
                    raw << error;
        return raw.join(u'\n');
    }
    QStringList visibleForms() const
    {
        QStringList names;
        for (QObject *instance : ApplicationInstances::instances())
            if (auto *form = qobject_cast<Form *>(instance); form && form->isVisible())
                names << form->objectName();
        return names;
    }

    void pointCouriersAt(const QString &protocol, const QString &host)
    {
        db->execCompany(QStringLiteral("UPDATE firma_servicii_web SET protocol_transmisie = '%1', "
                                       "adresa_ip = regexp_replace(adresa_ip, '^[^/]*', '%2')")
                            .arg(protocol, host));
        DeploymentSettings settings = DeploymentSettings::current();
        settings.fanCourierBase = protocol + QStringLiteral("://") + host + QStringLiteral("/fancourier");
        DeploymentSettings::setCurrent(settings);
    }
    void couriersWork() { pointCouriersAt(QStringLiteral("https"), sandboxHost); }
    void couriersFail(Courier mode)
    {
        const auto answer = [this](const FakeReply &reply) {
            for (const QByteArray method : {"GET", "POST", "PUT", "DELETE"})
                broken->reply(method, QStringLiteral(".*"), reply);
        };
        QString host = QStringLiteral("127.0.0.1:%1").arg(broken->port());
        switch (mode) {
        case Courier::Refused:
            host = QStringLiteral("127.0.0.1:%1").arg(refusedPort());
            break;
        case Courier::Garbage:
            answer(FakeReply(200, "application/json", "\x01\xff{{[garbage"));
            break;
        case Courier::Empty:
            answer(FakeReply(200, "application/json", QByteArray()));
            break;
        case Courier::Html:
            answer(FakeReply(200, "text/html", "<html><body><h1>Bad Gateway</h1></body></html>"));
            break;
        case Courier::Error500:
            answer(FakeReply(500, "text/plain", "Internal Server Error"));
            break;
        case Courier::Closes:
            host = QStringLiteral("127.0.0.1:%1").arg(closing->port());
            break;
        }
        pointCouriersAt(QStringLiteral("http"), host);
    }

    void search(QWidget *list, const char *button, const QDate &from)
    {
        findControl<QDateEdit>(list, "DateEditDataIncep")->setDate(from);
        press(list, button);
    }
    // "Filter" pressed in an active list; the filter window takes the list over once it is active.
    void pressFilter(Form *list)
    {
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list));
        press(list, "ButtonFilter");
        QVERIFY2(QTest::qWaitForWindowActive(mFilterDs), qPrintable(dialogs->errors.join(u'\n')));
        // The window system says "active" before the window has heard of it: the operator's
        // first key comes after its activation has run.
        QCoreApplication::processEvents();
    }
    void showList(Form *list)
    {
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
    }

    // Opens a shipment form for a demo document from the single-document list.
    Form *openForm(const QString &button)
    {
        search(wAwbUnDoc, "Button1", QDate::currentDate().addDays(-1));
        if (!selectGridRow(grid(wAwbUnDoc, "Grid1"), QStringLiteral("nr_doc"), QStringLiteral("AV-1009")))
            return nullptr;
        wAwbUnDoc->findChild<QAbstractButton *>(button)->click();
        if (button == QLatin1String("ButtonEmiteAWB")) {
            if (!wAwbTrimite->isVisible())
                return nullptr;
            // Every position travels.
            QAbstractItemModel *positions = grid(wAwbTrimite, "Grid1")->model();
            for (int row = 0; row < positions->rowCount(); ++row)
                positions->setData(positions->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            press(wAwbTrimite, "Button1");
            return wAwbFanCourierTrimite->isVisible() ? wAwbFanCourierTrimite : nullptr;
        }
        for (Form *form : QList<Form *>{wAwbDpdTrimite, wAwbSamedayTrimite, wAwbNemoTrimite})
            if (form->isVisible())
                return form;
        return nullptr;
    }
    static const char *sendButton(Form *form)
    {
        if (form == wAwbDpdTrimite)
            return "ButtonTrimiteAwb";
        if (form == wAwbFanCourierTrimite)
            return "ButtonScrieAWB";
        return "ButtonScrieAwb";
    }
    // A courier's form as it opens, with its locality chosen where the courier's list asks for one.
    void pickLocality(Form *form)
    {
        for (const char *name : {"Grid3", "Grid1"}) {
            auto *localities = form->findChild<QTableView *>(QString::fromLatin1(name));
            if (form != wAwbFanCourierTrimite && localities && localities->model() && localities->model()->rowCount() > 0)
                localities->setCurrentIndex(localities->model()->index(0, 0));
        }
    }

    QStringList awbRows() const { return db->execCompany(QStringLiteral("SELECT awb FROM awb ORDER BY awb")); }

    void terminateProgramSessions() { db->terminateProgramSessions(); }

private slots:
    void initTestCase()
    {
        pinTestLocale();
        quietOffscreenWarnings();
        home = std::make_unique<TestHome>();
        for (const char *name : {"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"}) {
            QFile file(home->filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("ID3") == 3);
        }
        db = std::make_unique<TestDatabases>();
        db->loadDemo();
        db->execMob(QStringLiteral("insert into m_firma (nume_firma, ip, port, db_name) "
                                   "values ('Demo Distributie SRL', '127.0.0.1', %1, %2)")
                        .arg(db->port())
                        .arg(sqlText(db->companyDb())));
        // The demo's operator may use this program under the test's name too.
        db->execCompany(QStringLiteral("insert into aplicatie_mob (aplicatie_mob, activ) values (%1, true);"
                                       "insert into aplicatie_mob_emitent (aplicatie_mob, emitent, rol) "
                                       "values (%1, 'operator', 'expeditie')")
                            .arg(sqlText(applicationTitle())));
        dialogs = std::make_unique<ScriptedDialogs>();
        opener = std::make_unique<RecordingOpener>();

        const TestCertificates &certs = TestCertificates::instance();
        sandbox = std::make_unique<SandboxServer>();
        QVERIFY(sandbox->state().knowFromFile(QStringLiteral(WZUBAWB_SOURCE_DIR "/sql/company/demo/awbs-known.json")));
        QVERIFY2(sandbox->startHttps(certs.certFile(), certs.keyFile()), qPrintable(sandbox->errorString()));
        sandboxHost = QStringLiteral("127.0.0.1:%1").arg(sandbox->httpsPort());
        broken = std::make_unique<FakeHttpServer>();
        closing = std::make_unique<ClosingServer>();
        DeploymentSettings settings = db->settings();
        settings.caBundle = certs.caFile();
        DeploymentSettings::setCurrent(settings);
        couriersWork();

        demoAwbs = awbRows();
        createApplicationInstances();
        wZubAwbMenu->show();
        QVERIFY(QTest::qWaitForWindowExposed(wZubAwbMenu));
        press(wZubAwbMenu, "ButtonLogin");
        findControl<QLineEdit>(mLogin, "Edit1")->setText(QStringLiteral("Demo Distributie SRL"));
        findControl<QLineEdit>(mLogin, "Edit2")->setText(QStringLiteral("operator"));
        findControl<QLineEdit>(mLogin, "Edit3")->setText(QStringLiteral("demo123"));
        press(mLogin, "Button1");
        QVERIFY2(!mLogin->isVisible() && dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
    }
    void init()
    {
        dialogs->clear();
        opener->opened.clear();
        couriersWork();
    }
    void cleanup()
    {
        escapeEverything();
        QStringList left = visibleForms();
        left.removeAll(QStringLiteral("wAwbUnDoc"));
        left.removeAll(QStringLiteral("wAwbMultiDoc"));
        QCOMPARE(left, QStringList());
        // The demo's AWBs as they were: what a step issued or cancelled is undone.
        if (awbRows() != demoAwbs) {
            db->execCompany(QStringLiteral("DELETE FROM awb_colete; DELETE FROM awb; UPDATE doc_poz SET awb = NULL, firma_curier = NULL"));
            db->loadFile(db->companyDb(), QStringLiteral("sql/company/demo/040_awb.sql"));
        }
    }
    void cleanupTestCase()
    {
        ApplicationInstances::destroyAll();
        sandbox.reset();
        db.reset();
    }

    // Every button of both lists, in every state of the list: nothing escapes the handlers and
    // whatever opens can be closed again.
    void listButtonsInEveryState_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("daysBack");  // -1: no search; 0 and less: a search that finds nothing
        QTest::addColumn<bool>("selectRow");
        for (const QString list : {"wAwbUnDoc", "wAwbMultiDoc"}) {
            QTest::addRow("%s before any search", qPrintable(list)) << list << -1 << false;
            QTest::addRow("%s after an empty search", qPrintable(list)) << list << -30 << false;
            QTest::addRow("%s after a search, no row", qPrintable(list)) << list << 30 << false;
            QTest::addRow("%s after a search, a row", qPrintable(list)) << list << 30 << true;
        }
    }
    void listButtonsInEveryState()
    {
        QFETCH(QString, list);
        QFETCH(int, daysBack);
        QFETCH(bool, selectRow);
        const bool single = list == QLatin1String("wAwbUnDoc");
        Form *window = single ? static_cast<Form *>(wAwbUnDoc) : wAwbMultiDoc;
        showList(window);
        const char *cauta = single ? "Button1" : "ButtonCauta";
        if (daysBack != -1)
            search(window, cauta, QDate::currentDate().addDays(-daysBack));
        QTableView *documents = grid(window, "Grid1");
        if (selectRow && documents->model()->rowCount() > 0)
            documents->setCurrentIndex(documents->model()->index(documents->model()->rowCount() - 1, 1));
        else
            documents->clearSelection();

        QStringList buttons;
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
            if (button->isVisible() && button->objectName() != QLatin1String(cauta))
                buttons << button->objectName();
        buttons << QString::fromLatin1(cauta);
        for (const QString &name : buttons) {
            for (int twice = 0; twice < 2; ++twice) {
                dialogs->answers = {false};
                window->findChild<QAbstractButton *>(name)->click();
                QCoreApplication::processEvents();
                QVERIFY2(rawStatementErrors().isEmpty(), qPrintable(name + ": " + rawStatementErrors()));
                escapeEverything();
                QVERIFY2(window->isVisible(), qPrintable(name));
            }
        }
        window->hide();
    }

    // The shipment forms with their fields emptied or filled with nonsense: "Scrie AWB" answers
    // with a message and the form stays usable; no AWB is recorded.
    void formsWithNonsense_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        const QStringList buttons{"ButtonEmiteAWB", "ButtonEmiteAwbDpd", "ButtonEmiteAwbSameDay", "ButtonEmiteAwbNemo"};
        for (const QString &button : buttons)
            for (const QString typed : {"", "abc", "99999999999999999999999", "-5", "1,23456789012", ",", ".", "1e308",
                                        "'; drop table awb; --"})
                QTest::addRow("%s '%s'", qPrintable(button), qPrintable(typed)) << button << typed;
    }
    void formsWithNonsense()
    {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        showList(wAwbUnDoc);
        const QStringList before = awbRows();
        Form *form = openForm(button);
        QVERIFY2(form, qPrintable(dialogs->errors.join(u'\n') + dialogs->messages.join(u'\n')));
        pickLocality(form);
        QMap<QComboBox *, int> chosen;
        for (QComboBox *combo : form->findChildren<QComboBox *>())
            chosen.insert(combo, combo->currentIndex());
        for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
            if (!edit->isVisible() || edit->isReadOnly() || edit->objectName().startsWith(QLatin1String("EditFilter")))
                continue;
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, typed);
            emit edit->editingFinished();
        }
        press(form, sendButton(form));
        QCoreApplication::processEvents();
        // Either refused with a message or, where the nonsense was only in free text, sent.
        if (form->isVisible()) {
            QVERIFY2(!(dialogs->errors + dialogs->messages).isEmpty(), "the form neither sent nor said why");
            QCOMPARE(awbRows(), before);
            press(form, sendButton(form));  // again, at once
        }
        escapeEverything();
        QVERIFY(!form->isVisible());
        // A typed service or payer stays for the next showing, as typed text does: the
        // operator picks from the list again.
        for (auto it = chosen.cbegin(); it != chosen.cend(); ++it) {
            it.key()->setCurrentIndex(-1);
            it.key()->setCurrentIndex(it.value());
        }
    }

    // Courier services that fail in every way: "Scrie AWB" says so and records nothing, the
    // form stays open; Escape closes it and it opens again.
    void formsWithBrokenCourier_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mode");
        for (const char *button : {"ButtonEmiteAWB", "ButtonEmiteAwbDpd", "ButtonEmiteAwbSameDay", "ButtonEmiteAwbNemo"})
            for (const auto &mode : courierFailures())
                QTest::addRow("%s %s", button, mode.first) << QString::fromLatin1(button) << int(mode.second);
    }
    void formsWithBrokenCourier()
    {
        QFETCH(QString, button);
        QFETCH(int, mode);
        showList(wAwbUnDoc);
        const QStringList before = awbRows();
        couriersFail(Courier(mode));
        Form *form = openForm(button);
        if (!form) {
            // The form asks the courier for its lists as it opens: a message, and nothing left open.
            QVERIFY(!(dialogs->errors + dialogs->messages).isEmpty());
            return;
        }
        pickLocality(form);
        press(form, sendButton(form));
        QCoreApplication::processEvents();
        QVERIFY2(!(dialogs->errors + dialogs->messages).isEmpty(), "a failed courier was not reported");
        QCOMPARE(awbRows(), before);
        // Mid-way: Escape, then the same form again, with the courier back.
        escapeEverything();
        couriersWork();
        dialogs->clear();
        QVERIFY(openForm(button) == form);
        escapeEverything();
    }

    // Printing, asking the status and cancelling AWBs whose courier fails, answering No and Yes.
    void awbActionsWithBrokenCourier_data()
    {
        QTest::addColumn<QString>("nrDoc");
        QTest::addColumn<int>("mode");
        for (const char *nrDoc : {"AV-1001", "FC-2001", "AV-1005", "FC-2007"})
            for (const auto &mode : courierFailures())
                QTest::addRow("%s %s", nrDoc, mode.first) << QString::fromLatin1(nrDoc) << int(mode.second);
    }
    void awbActionsWithBrokenCourier()
    {
        QFETCH(QString, nrDoc);
        QFETCH(int, mode);
        showList(wAwbUnDoc);
        couriersFail(Courier(mode));
        search(wAwbUnDoc, "Button1", QDate::currentDate().addDays(-30));
        QVERIFY(selectGridRow(grid(wAwbUnDoc, "Grid1"), QStringLiteral("nr_doc"), nrDoc));
        QVERIFY(grid(wAwbUnDoc, "Grid2")->model()->rowCount() > 0);
        const QStringList before = awbRows();
        dialogs->answers = {false, true};
        for (const char *button : {"ButtonPrintAwbPDF", "ButtonPrintAwbHTML", "ButtonAwbGetStatus", "ButtonDeleteAwb",
                                   "ButtonDeleteAwb"}) {
            press(wAwbUnDoc, button);
            QCoreApplication::processEvents();
        }
        // A reply that is no answer at all keeps the AWB; a 200 reply that DPD or NemoExpres do
        // not word as a refusal cancels it, as those couriers' cancellations are read.
        const bool answered200 = mode == int(Courier::Garbage) || mode == int(Courier::Empty) || mode == int(Courier::Html);
        if (!answered200 || nrDoc == QLatin1String("AV-1001") || nrDoc == QLatin1String("FC-2001"))
            QCOMPARE(awbRows(), before);
        QVERIFY(!(dialogs->errors + dialogs->messages).isEmpty());
        if (!answered200)
            QVERIFY2(opener->opened.isEmpty(), qPrintable(opener->opened.join(u' ')));
    }

    // The filter window handed from one list to the other, with every column kind and texts
    // that mean something to a filter expression; the list closed under it.
    void filterWindow_data()
    {
        QTest::addColumn<QString>("typed");
        for (const QString &typed : QStringList{"'", "\"", "%", "_", "\\", "a'b\"c%d\\e", "' or 1=1 --", QString(5000, u'x'),
                                    "ţ€😀", "(", "2026-13-45", "  "})
            QTest::addRow("%s", qPrintable(typed.left(20))) << typed;
    }
    void filterWindow()
    {
        QFETCH(QString, typed);
        showList(wAwbUnDoc);
        search(wAwbUnDoc, "Button1", QDate::currentDate().addDays(-30));
        showList(wAwbMultiDoc);
        search(wAwbMultiDoc, "ButtonCauta", QDate::currentDate().addDays(-30));
        auto *combo = findControl<QComboBox>(mFilterDs, "ComboBoxFilter");
        auto *edit = findControl<QLineEdit>(mFilterDs, "EditFilter");
        for (Form *list : QList<Form *>{wAwbUnDoc, wAwbMultiDoc, wAwbUnDoc}) {
            pressFilter(list);
            for (int column = 0; column < combo->count(); ++column) {
                combo->setCurrentIndex(column);
                if (edit->isVisible()) {
                    edit->setFocus();
                    if (typed.left(200) == QString::fromLatin1(typed.left(200).toLatin1()))
                        QTest::keyClicks(edit, typed.left(200));
                    edit->setText(typed);
                }
                // A date column: a day long past picked in the calendar; no document matches it.
                if (auto *date = findControl<QDateEdit>(mFilterDs, "DateEditFilter"); date->isVisible()) {
                    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
                    QCalendarWidget *calendar = date->calendarWidget();
                    QTRY_VERIFY(calendar->isVisible());
                    calendar->setSelectedDate(QDate(1900, 1, 1));
                    QTest::keyClick(calendar->findChild<QTableView *>(), Qt::Key_Return);
                    QTRY_VERIFY(!calendar->isVisible());
                    QCOMPARE(rawStatementErrors(), QString());
                }
                for (const char *name : {"ButtonTrue", "ButtonFalse", "ButtonIsNull", "ButtonIsNotNull"})
                    if (auto *button = mFilterDs->findChild<QAbstractButton *>(QString::fromLatin1(name)); button->isVisible())
                        button->click();
                press(mFilterDs, "ButtonFilterClear");
            }
            edit->setText(typed);
        }
        // The list goes while the filter window is open on it; the filter window stays harmless.
        wAwbUnDoc->hide();
        combo->setCurrentIndex(combo->count() - 1);
        edit->setText(typed);
        press(mFilterDs, "ButtonFilterClear");
        mFilterDs->hide();
        wAwbMultiDoc->hide();
        showList(wAwbUnDoc);
        search(wAwbUnDoc, "Button1", QDate::currentDate().addDays(-1));
        QVERIFY(grid(wAwbUnDoc, "Grid1")->model()->rowCount() > 0);
    }

    // The FanCourier form's lookups opened, filtered and cancelled: the form keeps its values.
    void fanLookups_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("select");
        QTest::newRow("nonsense, Select on nothing") << "zz'%\\" << true;
        QTest::newRow("nonsense, Escape") << "zz'%\\" << false;
        QTest::newRow("nothing, Select") << "" << true;
    }
    void fanLookups()
    {
        QFETCH(QString, typed);
        QFETCH(bool, select);
        showList(wAwbUnDoc);
        Form *form = openForm(QStringLiteral("ButtonEmiteAWB"));
        QVERIFY2(form, qPrintable(dialogs->errors.join(u'\n')));
        for (int i = 1; i <= 6; ++i) {
            const QString name = QStringLiteral("EllipsesEditButton%1").arg(i);
            form->findChild<QAbstractButton *>(name)->click();
            QCoreApplication::processEvents();
            for (QObject *instance : ApplicationInstances::instances()) {
                auto *lookup = qobject_cast<Form *>(instance);
                if (!lookup || !lookup->isVisible() || lookup == form || lookup == wAwbUnDoc || lookup == mFilterDs
                    || static_cast<QObject *>(lookup) == wZubAwbMenu)
                    continue;
                // The lookup's own filter window, the text typed into its first text column.
                if (lookup->findChild<QAbstractButton *>(QStringLiteral("ButtonFilter"))) {
                    pressFilter(lookup);
                    auto *combo = findControl<QComboBox>(mFilterDs, "ComboBoxFilter");
                    auto *edit = findControl<QLineEdit>(mFilterDs, "EditFilter");
                    for (int column = 0; column < combo->count() && !edit->isVisible(); ++column)
                        combo->setCurrentIndex(column);
                    edit->setText(typed);
                    QVERIFY(wAwbUnDoc->dsDoc.filterText().isEmpty());
                    mFilterDs->hide();
                }
                if (select)
                    press(lookup, "Button1");
                else
                    QTest::keyClick(lookup, Qt::Key_Escape);
                QCoreApplication::processEvents();
                escapeAllBut(form);
                QVERIFY2(!lookup->isVisible(), qPrintable(lookup->objectName()));
                QCOMPARE(rawStatementErrors(), QString());
            }
            QVERIFY2(form->isVisible(), qPrintable(name));
        }
        // Every lookup's filter goes again, as the operator clears it.
        for (int i = 1; i <= 6; ++i) {
            form->findChild<QAbstractButton *>(QStringLiteral("EllipsesEditButton%1").arg(i))->click();
            for (QObject *instance : ApplicationInstances::instances())
                if (auto *lookup = qobject_cast<Form *>(instance); lookup && lookup->isVisible() && lookup != form
                    && lookup != wAwbUnDoc && lookup != mFilterDs && static_cast<QObject *>(lookup) != wZubAwbMenu) {
                    if (lookup->findChild<QAbstractButton *>(QStringLiteral("ButtonFilter"))) {
                        pressFilter(lookup);
                        press(mFilterDs, "ButtonFilterClear");
                        mFilterDs->hide();
                    }
                    lookup->reject();
                }
        }
        escapeEverything();
    }

    // The program's database sessions end under it: "Cauta" says so, and works again once the
    // server is reachable.
    void databaseGoesAway()
    {
        showList(wAwbUnDoc);
        search(wAwbUnDoc, "Button1", QDate::currentDate().addDays(-1));
        QVERIFY(grid(wAwbUnDoc, "Grid1")->model()->rowCount() > 0);
        terminateProgramSessions();
        press(wAwbUnDoc, "Button1");
        QCoreApplication::processEvents();
        escapeEverything();
        const QStringList first = dialogs->errors;
        dialogs->clear();
        press(wAwbUnDoc, "Button1");
        escapeEverything();
        QVERIFY2(!first.isEmpty() || dialogs->errors.isEmpty(), "a lost session went unnoticed");
        QVERIFY2(dialogs->errors.isEmpty() && grid(wAwbUnDoc, "Grid1")->model()->rowCount() > 0,
                 qPrintable(first.join(u'\n') + " / " + dialogs->errors.join(u'\n')));
        // The server stops accepting the program for a while: told so, then working again.
        db->exec(db->mobDb(), QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(db->companyDb()));
        terminateProgramSessions();
        dialogs->clear();
        press(wAwbUnDoc, "Button1");
        press(wAwbUnDoc, "ButtonEmiteAwbDpd");
        escapeEverything();
        QVERIFY(!dialogs->errors.isEmpty());
        db->exec(db->mobDb(), QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(db->companyDb()));
        dialogs->clear();
        press(wAwbUnDoc, "Button1");
        QCOMPARE(dialogs->errors.join(u'\n'), QString());
        QVERIFY(grid(wAwbUnDoc, "Grid1")->model()->rowCount() > 0);
        // The same with the multi-document list and a shipment form's open.
        showList(wAwbMultiDoc);
        search(wAwbMultiDoc, "ButtonCauta", QDate::currentDate().addDays(-1));
        terminateProgramSessions();
        dialogs->clear();
        for (const char *button : {"ButtonGenAwbDPD", "ButtonCauta", "ButtonCauta"})
            press(wAwbMultiDoc, button);
        escapeEverything();
        dialogs->clear();
        press(wAwbMultiDoc, "ButtonCauta");
        QCOMPARE(dialogs->errors, QStringList());
        wAwbMultiDoc->hide();
        terminateProgramSessions();
        dialogs->clear();
        Form *form = openForm(QStringLiteral("ButtonEmiteAwbDpd"));
        escapeEverything();
        Q_UNUSED(form);
        dialogs->clear();
        form = openForm(QStringLiteral("ButtonEmiteAwbDpd"));
        QVERIFY2(form, qPrintable(dialogs->errors.join(u'\n')));
        terminateProgramSessions();
        press(form, sendButton(form));
        QCoreApplication::processEvents();
        const QStringList lost = dialogs->errors;
        if (form->isVisible()) {
            // Told once; "Scrie AWB" again works.
            QVERIFY(!lost.isEmpty());
            dialogs->clear();
            press(form, sendButton(form));
            QCoreApplication::processEvents();
        }
        QVERIFY2(!form->isVisible(), qPrintable(lost.join(u'\n') + " / " + dialogs->errors.join(u'\n')));
        // Each connection (the nomenclature's too, which the form reads as it opens) says so
        // once, at its next use; the showing after that is clean.
        openForm(QStringLiteral("ButtonEmiteAwbDpd"));
        escapeEverything();
        dialogs->clear();
        QVERIFY(openForm(QStringLiteral("ButtonEmiteAwbDpd")));
        QCOMPARE(dialogs->errors.join(u'\n'), QString());
    }

    // A filter that hides every document, then every button of the list; "Cauta" under a
    // filter; the grids sorted and double-clicked; a date far in the past or future.
    void listUnderFilterAndOddDates_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("wAwbUnDoc") << "wAwbUnDoc";
        QTest::newRow("wAwbMultiDoc") << "wAwbMultiDoc";
    }
    void listUnderFilterAndOddDates()
    {
        QFETCH(QString, list);
        const bool single = list == QLatin1String("wAwbUnDoc");
        Form *window = single ? static_cast<Form *>(wAwbUnDoc) : wAwbMultiDoc;
        const char *cauta = single ? "Button1" : "ButtonCauta";
        showList(window);
        search(window, cauta, QDate::currentDate().addDays(-30));
        pressFilter(window);
        auto *combo = findControl<QComboBox>(mFilterDs, "ComboBoxFilter");
        auto *edit = findControl<QLineEdit>(mFilterDs, "EditFilter");
        for (int column = 0; column < combo->count() && !edit->isVisible(); ++column)
            combo->setCurrentIndex(column);
        edit->setText(QStringLiteral("nimic-nu-se-potriveste'%"));
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            dialogs->answers = {true};
            if (button->isVisible() && button->objectName() != QLatin1String("ButtonFilter"))
                button->click();
            QCoreApplication::processEvents();
            // A hidden document is no document: at most a message, never a raw statement error.
            QVERIFY2(rawStatementErrors().isEmpty(), qPrintable(button->objectName() + ": " + rawStatementErrors()));
            dialogs->clear();
            escapeEverything();
        }
        QCOMPARE(awbRows(), demoAwbs);
        press(mFilterDs, "ButtonFilterClear");
        mFilterDs->hide();
        for (const char *name : {"Grid1", "Grid2"}) {
            QTableView *view = window->findChild<QTableView *>(QString::fromLatin1(name));
            if (!view || !view->model())
                continue;
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                view->sortByColumn(column, Qt::DescendingOrder);
                if (view->model()->rowCount() > 0) {
                    const QModelIndex cell = view->model()->index(0, column);
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
                    QTest::keyClick(view, Qt::Key_Space);
                    QTest::keyClick(view, Qt::Key_Delete);
                    QTest::keyClick(view, Qt::Key_Insert);
                    QTest::keyClick(view, Qt::Key_Down);
                    QTest::keyClick(view, Qt::Key_End);
                }
                escapeEverything();
            }
        }
        QCOMPARE(awbRows(), demoAwbs);
        for (const QDate &date : {QDate(1752, 9, 14), QDate(100, 1, 1), QDate(9999, 12, 31), QDate()}) {
            findControl<QDateEdit>(window, "DateEditDataIncep")->setDate(date);
            press(window, cauta);
            QCoreApplication::processEvents();
        }
        search(window, cauta, QDate::currentDate().addDays(-1));
        QVERIFY(grid(window, "Grid1")->model()->rowCount() > 0);
        window->hide();
    }

    // The locality lists of the DPD, SameDay and NemoExpres forms filtered with nonsense and
    // "Select" pressed on nothing; Enter pressed in every box.
    void localityFiltersAndEnter_data()
    {
        QTest::addColumn<QString>("button");
        for (const char *button : {"ButtonEmiteAWB", "ButtonEmiteAwbDpd", "ButtonEmiteAwbSameDay", "ButtonEmiteAwbNemo"})
            QTest::newRow(button) << QString::fromLatin1(button);
    }
    void localityFiltersAndEnter()
    {
        QFETCH(QString, button);
        showList(wAwbUnDoc);
        couriersFail(Courier::Refused);
        Form *form = openForm(button);
        QVERIFY2(form, qPrintable(dialogs->errors.join(u'\n') + dialogs->messages.join(u'\n') + wAwbUnDoc->dsDoc.filterText()));
        for (const QString typed : {"zz'%\\_", "", "a"}) {
            for (QLineEdit *edit : form->findChildren<QLineEdit *>())
                if (edit->isVisible() && edit->objectName().startsWith(QLatin1String("EditFilter"))) {
                    edit->setText(typed);
                    emit edit->returnPressed();
                }
            for (const char *select : {"ButtonSelect", "ButtonLocalitSelect"})
                if (auto *b = form->findChild<QAbstractButton *>(QString::fromLatin1(select)))
                    b->click();
        }
        for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
            if (!form->isVisible())
                break;
            if (edit->isVisible()) {
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_Return);
                QCoreApplication::processEvents();
                escapeAllBut(form);
            }
        }
        QCOMPARE(awbRows(), demoAwbs);
        // The locality filter stays for the next showing, as it should: the operator clears it.
        for (QLineEdit *edit : form->findChildren<QLineEdit *>())
            if (edit->objectName().startsWith(QLatin1String("EditFilter")))
                edit->clear();
        escapeEverything();
    }

    // Login pressed again while logged in: a wrong password, then cancelled; the lists still work.
    void loginAgain()
    {
        press(wZubAwbMenu, "ButtonLogin");
        QVERIFY(mLogin->isVisible());
        findControl<QLineEdit>(mLogin, "Edit3")->setText(QStringLiteral("gresit"));
        press(mLogin, "Button1");
        QCoreApplication::processEvents();
        QTest::keyClick(mLogin, Qt::Key_Escape);
        QVERIFY(!mLogin->isVisible());
        dialogs->clear();
        showList(wAwbUnDoc);
        search(wAwbUnDoc, "Button1", QDate::currentDate().addDays(-1));
        QCOMPARE(dialogs->errors.join(u'\n'), QString());
        QVERIFY(grid(wAwbUnDoc, "Grid1")->model()->rowCount() > 0);
    }

    // Two documents ticked in the multi-document list and issued with a courier that fails:
    // a message, nothing recorded, the ticks and the list as they were; then, with the courier
    // back, the same issue works and the documents leave the list.
    void multiDocumentWithBrokenCourier_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mode");
        for (const char *button : {"ButtonGenAWB", "ButtonGenAwbDPD", "ButtonGenAwbSMD", "ButtonGenAwbNEMO"})
            for (const auto &mode : courierFailures())
                QTest::addRow("%s %s", button, mode.first) << QString::fromLatin1(button) << int(mode.second);
    }
    void multiDocumentWithBrokenCourier()
    {
        QFETCH(QString, button);
        QFETCH(int, mode);
        showList(wAwbMultiDoc);
        search(wAwbMultiDoc, "ButtonCauta", QDate::currentDate().addDays(-1));
        QAbstractItemModel *documents = grid(wAwbMultiDoc, "Grid1")->model();
        const int shown = documents->rowCount();
        // Two delivery notes; the list also offers FC-2008, an invoice made from a delivery
        // note, which the document checks keep from any AWB.
        const QStringList numbers = gridColumn(grid(wAwbMultiDoc, "Grid1"), QStringLiteral("nr_doc"));
        const QList<int> ticked{int(numbers.indexOf(QStringLiteral("AV-1008"))), int(numbers.indexOf(QStringLiteral("AV-1009")))};
        QVERIFY2(!ticked.contains(-1), qPrintable(numbers.join(u',')));
        for (int row : ticked)
            QVERIFY(documents->setData(documents->index(row, 0), Qt::Checked, Qt::CheckStateRole));
        couriersFail(Courier(mode));
        press(wAwbMultiDoc, qPrintable(button));
        Form *form = nullptr;
        for (Form *candidate : QList<Form *>{wAwbFanCourierTrimite, wAwbDpdTrimite, wAwbSamedayTrimite, wAwbNemoTrimite})
            if (candidate->isVisible())
                form = candidate;
        if (form) {
            pickLocality(form);
            press(form, sendButton(form));
            QCoreApplication::processEvents();
            QVERIFY2(!(dialogs->errors + dialogs->messages).isEmpty(), "a failed courier was not reported");
        }
        QCOMPARE(rawStatementErrors(), QString());
        QCOMPARE(awbRows(), demoAwbs);
        escapeEverything();
        QCOMPARE(documents->rowCount(), shown);
        for (int row : ticked)
            QCOMPARE(documents->data(documents->index(row, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));

        if (mode != int(Courier::Refused))
            return;
        couriersWork();
        dialogs->clear();
        press(wAwbMultiDoc, qPrintable(button));
        QVERIFY2(form && form->isVisible(), qPrintable(dialogs->errors.join(u'\n')));
        pickLocality(form);
        if (auto *contact = form->findChild<QLineEdit *>(QStringLiteral("EditPersContactDestinatar")); contact->text().isEmpty())
            contact->setText(QStringLiteral("Maria Pop"));
        press(form, sendButton(form));
        QCOMPARE(dialogs->errors.join(u'\n'), QString());
        const QStringList issued = awbRows();
        QCOMPARE(QSet<QString>(issued.cbegin(), issued.cend()).size(), demoAwbs.size() + 1);
        escapeEverything();
        QCOMPARE(documents->rowCount(), shown - 2);
        wAwbMultiDoc->hide();
    }

    // After all of it, the README's issue still works: AV-1009 with DPD at the sandbox.
    void zzNormalIssueStillWorks()
    {
        showList(wAwbUnDoc);
        const QStringList before = awbRows();
        Form *form = openForm(QStringLiteral("ButtonEmiteAwbDpd"));
        QVERIFY2(form, qPrintable(dialogs->errors.join(u'\n')));
        press(form, sendButton(form));
        QVERIFY2(!form->isVisible(), qPrintable(dialogs->errors.join(u'\n')));
        QCOMPARE(dialogs->errors.join(u'\n'), QString());
        QCOMPARE(awbRows().size(), before.size() + 1);
        QVERIFY(gridColumn(grid(wAwbUnDoc, "Grid2"), QStringLiteral("awb")).size() >= 1);
    }
};

QTEST_MAIN(OperatorRobustnessTest)
#include "tst_operatorrobustness.moc"
