/*
 * Qt Test suite that opens the five lookup forms (global pointers such as wTipPlata) over
 * databases seeded by a FanFixture, and checks their frames, grid columns, rows, OK and close-box
 * results, and how they hand filtering to the shared mFilterDs window. initTestCase must run
 * before anything is shown: it sets the default locale, resets and seeds the fixture, and logs in
 * operator "ana". showLookup opens a form through showModal, whose callback stores the dialog
 * result in m_result, which the tests then read. cleanup rejects every visible Form after each
 * test function (and each data row), so each test opens its lookups from a closed state.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "common/u_mFilterDs.h"
#include "login/u_dmCon.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "platform/ui/ShowModal.h"
#include "shipment/u_wEuBanca.h"
#include "shipment/u_wLocalitateJudetTara.h"
#include "shipment/u_wLocalitatiFan.h"
#include "shipment/u_wObservatii.h"
#include "shipment/u_wTipPlata.h"
#include "tests/shipment/FanFixture.h"
#include "tests/support/FindControl.h"

namespace
{
    // Maps a data-row name to its form by objectName; qFatal ends the whole run on an unknown
    // name, so a misspelt row stops the suite instead of failing only itself.
    LookupForm *lookupNamed(const QString &name)
    {
        // Only these five forms can be named by the data rows; a new lookup has to be listed here
        // too.
        for (LookupForm *form : std::initializer_list<LookupForm *>{wTipPlata, wObservatii, wEuBanca, wLocalitatiFan,
                                                                   wLocalitateJudetTara})
            if (form->objectName() == name)
                return form;
        qFatal("no lookup %s", qPrintable(name));
    }

    // One column of the grid, as shown.
    QStringList column(LookupForm *form, int c)
    {
        QStringList shown;
        // Reads through the view's model rather than the query, so any filter applied to the bound
        // source shows up as missing rows.
        QAbstractItemModel *model = findControl<QTableView>(form, "Grid1")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, c).data().toString();
        return shown;
    }

    QStringList headers(LookupForm *form)
    {
        QStringList shown;
        QAbstractItemModel *model = findControl<QTableView>(form, "Grid1")->model();
        for (int c = 0; c < model->columnCount(); ++c)
            shown << model->headerData(c, Qt::Horizontal).toString() + QLatin1Char('/') +
                         QString::number(findControl<QTableView>(form, "Grid1")->columnWidth(c));
        return shown;
    }
}

// The FanCourier lookups: their lists, their OK and close box, and the filter hand-over.
class FanLookupsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FanFixture> f;
    // -1 means no result has come back yet; it is reset before every showing so a result left from
    // an earlier showing cannot satisfy a check.
    int m_result = -1;

    void showLookup(LookupForm *form)
    {
        m_result = -1;
        // The callback fires when the modal form finishes, whether by OK or by the close box.
        showModal(form, [this](int result) { m_result = result; });
        // A QVERIFY failure here only returns from this helper; the calling test goes on and fails
        // at its next check.
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

private slots:
    void initTestCase()
    {
        // Set before the fixture is built.
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        f = std::make_unique<FanFixture>();
        f->reset();
        f->seedLookups();
        // The default operator; bankAccountsOfTheLoggedInOperator switches it and puts it back.
        dmCon->glUser = QStringLiteral("ana");
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<Form *>(w); form && form->isVisible())
                form->reject();
    }
    void cleanupTestCase() { f.reset(); }

    void framesAndColumns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("hasFilter");
        QTest::addColumn<QStringList>("columns");
        // Per row: expected window size after showing, Label1 text, whether a filter button and
        // label exist, and each column's header/width.
        QTest::newRow("wTipPlata") << "wTipPlata" << QSize(275, 340) << "Tip plata" << false
                                   << QStringList{"tip_plata/250"};
        QTest::newRow("wObservatii") << "wObservatii" << QSize(367, 391) << "Observatii" << false
                                     << QStringList{"observatie/350"};
        QTest::newRow("wEuBanca") << "wEuBanca" << QSize(755, 481) << "Banci" << true
                                  << QStringList{"banca/250", "cont_banca/200", "moneda/80", "eu_punct_lucru/100",
                                                 "conts/80", "conta/80", "jurnal/80", "da_nu_implicit/80",
                                                 "da_nu_implicit_pos/90", "nr_zile_medie_an_default/150",
                                                 "zile_decalaj_dobinda_finala/150", "tip_cont_banca/100",
                                                 "partener_dividende/100", "discontinued/80"};
        QTest::newRow("wLocalitatiFan") << "wLocalitatiFan" << QSize(384, 517) << "Localitati Fan Courier" << true
                                        << QStringList{"localitate/200", "judet/150"};
        QTest::newRow("wLocalitateJudetTara")
            << "wLocalitateJudetTara" << QSize(597, 527) << "Localitate - Judet -Tara" << true
            << QStringList{"localitate/200", "judet/150", "codJudet/60", "codPostalLocalitate/100", "CodTara/60"};
    }
    void framesAndColumns()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QString, heading);
        QFETCH(bool, hasFilter);
        QFETCH(QStringList, columns);
        LookupForm *form = lookupNamed(name);
        // The window title is expected to equal the object name, not the heading.
        QCOMPARE(form->windowTitle(), name);
        // className() gives the most derived class, so a subclass of these controls would fail the
        // comparison.
        const struct { const char *name; const char *className; } controls[] = {
            {"Label1", "QLabel"}, {"Grid1", "QTableView"}, {"Button1", "QPushButton"}};
        for (const auto &c : controls) {
            QObject *found = form->findChild<QObject *>(QString::fromLatin1(c.name));
            QVERIFY2(found, c.name);
            QCOMPARE(found->metaObject()->className(), c.className);
        }
        // The filter button and its label are present exactly on the rows marked hasFilter, absent
        // on the others.
        QCOMPARE(form->findChild<QPushButton *>(QStringLiteral("ButtonFilter")) != nullptr, hasFilter);
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("LabelFilterF")) != nullptr, hasFilter);
        if (hasFilter) {
            QCOMPARE(findControl<QPushButton>(form, "ButtonFilter")->text(), QStringLiteral("Filter"));
            QCOMPARE(findControl<QLabel>(form, "LabelFilterF")->text(), QStringLiteral("No filtering..."));
        }
        QCOMPARE(findControl<QLabel>(form, "Label1")->text(), heading);
        QCOMPARE(findControl<QPushButton>(form, "Button1")->text(), QStringLiteral("OK"));
        // With no default or auto-default button, Enter in the dialog does not press any button.
        for (QPushButton *button : form->findChildren<QPushButton *>())
            QVERIFY(!button->autoDefault() && !button->isDefault());
        QCOMPARE(form->LinkGridToDataSourceBindSourceDB1->grid(), findControl<QTableView>(form, "Grid1"));
        // Size and column widths are read only after the form has been shown and exposed.
        showLookup(form);
        QCOMPARE(form->size(), size);
        QCOMPARE(headers(form), columns);
        // Screenshot stored under the form's name.
        FanFixture::shot(form, name);
    }

    void listsTheirRows()
    {
        showLookup(wTipPlata);
        // QStringList comparison is ordered, so the row order is part of what is checked.
        QCOMPARE(column(wTipPlata, 0), (QStringList{"Destinatar", "Expeditor"}));
        showLookup(wObservatii);
        QCOMPARE(column(wObservatii, 0), (QStringList{"A se livra dimineata", "Fragil"}));
        // The localities come from the nomenclature database (the company database has no such table).
        showLookup(wLocalitatiFan);
        QCOMPARE(column(wLocalitatiFan, 0), (QStringList{"Bucuresti", "Buzau", "Cluj-Napoca", "Oradea", "Turda"}));
        // The locality source runs on the conZubGen connection.
        QCOMPARE(wLocalitatiFan->dsLocalitatiFan.connection(), &dmCon->conZubGen);
        // County codes matched without regard to case; none for a county the table lacks.
        showLookup(wLocalitateJudetTara);
        QCOMPARE(column(wLocalitateJudetTara, 0), (QStringList{"Cluj-Napoca", "Oradea", "Turda"}));
        // Column 2 is codJudet; the lowercase judet values still resolve to "CJ" and "BH".
        QCOMPARE(column(wLocalitateJudetTara, 2), (QStringList{"CJ", "BH", "CJ"}));
    }

    // Forbidden accounts are left out for the operator they are forbidden to, and only for them.
    void bankAccountsOfTheLoggedInOperator()
    {
        dmCon->glUser = QStringLiteral("ana");
        showLookup(wEuBanca);
        QCOMPARE(column(wEuBanca, 0), (QStringList{"BCR", "BRD"}));
        // The form is closed before switching operator so the next showing queries again under
        // "dan", who also sees ING.
        wEuBanca->reject();
        dmCon->glUser = QStringLiteral("dan");
        showLookup(wEuBanca);
        QCOMPARE(column(wEuBanca, 0), (QStringList{"BCR", "BRD", "ING"}));
        // Restored so later tests run as "ana".
        dmCon->glUser = QStringLiteral("ana");
    }

    void okGivesOneAndTheCloseBoxAnother()
    {
        showLookup(wTipPlata);
        QTest::mouseClick(findControl<QPushButton>(wTipPlata, "Button1"), Qt::LeftButton);
        QCOMPARE(m_result, int(mrOk));
        showLookup(wTipPlata);
        wTipPlata->close();
        // The close box yields a result other than mrOk, yet the callback still runs, so m_result
        // is no longer -1.
        QVERIFY(m_result != int(mrOk) && m_result != -1);
    }

    // The filter window takes typing while the lookup is modal; the filter and its label stay
    // for the next showing.
    void filterHandOverWhileModal()
    {
        showLookup(wLocalitatiFan);
        QTest::mouseClick(findControl<QPushButton>(wLocalitatiFan, "ButtonFilter"), Qt::LeftButton);
        // The filter window opens while the lookup stays modal.
        QVERIFY(mFilterDs->isVisible());
        QCOMPARE(mFilterDs->windowTitle(), QStringLiteral("Filtru - Localitati Fan Courier"));
        // The filter window keeps the opening lookup's button, grid link and filter label, so one
        // mFilterDs serves every lookup.
        QCOMPARE(mFilterDs->b.data(), findControl<QPushButton>(wLocalitatiFan, "ButtonFilter"));
        QCOMPARE(mFilterDs->lk.data(), wLocalitatiFan->LinkGridToDataSourceBindSourceDB1);
        QCOMPARE(mFilterDs->LabelFilter.data(), findControl<QLabel>(wLocalitatiFan, "LabelFilterF"));
        // Activation comes through the window system after the click has ended.
        QTRY_COMPARE(QApplication::activeWindow(), mFilterDs);

        QLineEdit *edit = mFilterDs->findChild<QLineEdit *>(QStringLiteral("EditFilter"));
        edit->setFocus();
        // Keys go to the filter window's handle; the mixed-case "bU" still keeps Bucuresti and
        // Buzau, so the match ignores case.
        for (char c : {'b', 'U'})
            QTest::keyClick(mFilterDs->windowHandle(), c);
        QCOMPARE(edit->text(), QStringLiteral("bU"));
        QCOMPARE(column(wLocalitatiFan, 0), (QStringList{"Bucuresti", "Buzau"}));
        const QString label = findControl<QLabel>(wLocalitatiFan, "LabelFilterF")->text();
        QVERIFY2(label.contains(QLatin1String("bU")), qPrintable(label));

        QTest::mouseClick(findControl<QPushButton>(wLocalitatiFan, "Button1"), Qt::LeftButton);
        QCOMPARE(m_result, int(mrOk));
        // Hidden by hand; the OK click on the lookup does not close it here.
        mFilterDs->hide();
        // A new row that also matches: it appears on the next showing, so that showing re-reads
        // the table and keeps the same filter.
        f->db.genSql(QStringLiteral("INSERT INTO localitate_fan VALUES ('Bumbesti', 'Gorj')"));
        showLookup(wLocalitatiFan);
        QCOMPARE(column(wLocalitatiFan, 0), (QStringList{"Bucuresti", "Bumbesti", "Buzau"}));
        QCOMPARE(findControl<QLabel>(wLocalitatiFan, "LabelFilterF")->text(), label);
    }

    void filterTitles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        // The filter title does not always repeat the heading: wLocalitateJudetTara's heading is
        // "Localitate - Judet -Tara" but its title drops the dashes.
        QTest::newRow("wEuBanca") << "wEuBanca" << "Filtru - Banci";
        QTest::newRow("wLocalitateJudetTara") << "wLocalitateJudetTara" << "Filtru - Localitate Judet Tara";
    }
    void filterTitles()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        LookupForm *form = lookupNamed(name);
        showLookup(form);
        QTest::mouseClick(findControl<QPushButton>(form, "ButtonFilter"), Qt::LeftButton);
        QCOMPARE(mFilterDs->windowTitle(), title);
        QCOMPARE(mFilterDs->b.data(), findControl<QPushButton>(form, "ButtonFilter"));
        // Hidden so the next row opens it afresh.
        mFilterDs->hide();
    }

    void filterRefusedWhileTheListIsClosed()
    {
        // The fixture collects error messages in dialogs instead of showing them; cleared so only
        // this test's error is compared.
        f->dialogs.clear();
        mFilterDs->hide();
        // Sentinel title: if the filter window were prepared anyway, the title would change.
        mFilterDs->setWindowTitle(QStringLiteral("x"));
        // With the list closed, the filter button must refuse with the "Cauta" error.
        wEuBanca->dsEuBanca.close();
        // click() is used because the form is not shown at this point; a mouse click needs a
        // visible widget.
        findControl<QPushButton>(wEuBanca, "ButtonFilter")->click();
        QCOMPARE(f->dialogs.errors, QStringList{"Apasati butonul \"Cauta\""});
        QCOMPARE(mFilterDs->windowTitle(), QStringLiteral("x"));
        QVERIFY(!mFilterDs->isVisible());
    }

    void localityFilterIgnoresCase()
    {
        showLookup(wLocalitateJudetTara);
        PgQuery &list = wLocalitateJudetTara->dsLocalitateJudetTara;
        // Case-insensitivity is turned off explicitly, yet the lowercase pattern still keeps
        // Oradea's row, so this list's filter matches without regard to case.
        list.setFilterCaseInsensitive(false);
        list.setFilterText(QStringLiteral("judet = 'bih*'"));
        list.setFiltered(true);
        QCOMPARE(column(wLocalitateJudetTara, 0), QStringList{"Oradea"});
        // Filter removed so later showings list every row.
        list.setFiltered(false);
        list.setFilterText(QString());
    }
};

// Builds the QApplication and runs the test functions in declaration order; the .moc include is
// needed because the QObject class is declared in this .cpp.
QTEST_MAIN(FanLookupsTest)
#include "tst_fanlookups.moc"
