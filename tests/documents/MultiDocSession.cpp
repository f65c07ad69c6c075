/*
 * Starts the whole program against fresh test databases, logs an operator in through its own
 * windows, and then drives the multi-document list wAwbMultiDoc through its widgets. The
 * constructor seeds both databases, makes the deployment settings current and creates the
 * instances. It then clicks through the login, and resets the documents only once the login window
 * has closed with no error. Documents go in as SQL, while ticking, reading and filtering go
 * through the grid, its check boxes and the filter window, so the list's own handlers run. Columns
 * are found by header text and rows by the nr_doc column.
 */
#include "tests/documents/MultiDocSession.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "app/u_wZubAwbMenu.h"
#include "common/u_mFilterDs.h"
#include "documents/u_wAwbMultiDoc.h"
#include "login/ApplicationTitle.h"
#include "login/u_mLogin.h"
#include "tests/support/FindControl.h"
#include "tests/support/QuietPlatform.h"
#include "tests/support/SqlLiterals.h"
#include "tests/support/TestCertificates.h"

namespace
{
    // The same text names the company row in the registry and is typed into the login's first
    // field, so the login finds the company registered below.
    const QString kCompany = QStringLiteral("Firma Test SRL");
}

MultiDocSession::MultiDocSession()
    : m_home(std::make_unique<TestHome>())
    , m_db(std::make_unique<TestDatabases>())
{
    quietOffscreenWarnings();
    // The sound files are there already: the login fetches nothing.
    for (const char *name : {"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"}) {
        QFile file(m_home->filePath(QString::fromLatin1(name)));
        // A failed open or a write of fewer than three bytes aborts the run.
        if (!file.open(QIODevice::WriteOnly) || file.write("ID3") != 3)
            qFatal("cannot write %s", name);
    }
    m_db->execMob(QStringLiteral("insert into m_firma (nume_firma, ip, port, db_name) values (%1, '127.0.0.1', %2, %3)")
                      .arg(sqlText(kCompany)).arg(m_db->port()).arg(sqlText(m_db->companyDb())));
    // Operator 'ana' with password 'pw1' is the account typed in below, and the application row
    // and its link to 'ana' use the same applicationTitle().
    m_db->execCompany(QStringLiteral(
        "insert into emitent (emitent, operator_parola, eu_punct_lucru) values ('ana', 'pw1', 'Sediu');"
        "insert into eu (eu, denumire, jas_ip) values ('T', 'Firma Test', '');"
        "insert into aplicatie_mob (aplicatie_mob, activ) values (%1, true);"
        "insert into aplicatie_mob_emitent (aplicatie_mob, emitent, rol) values (%1, 'ana', 'expeditie');")
                          .arg(sqlText(applicationTitle())));
    // The settings of these databases, trusting the fake couriers' certificate authority.
    DeploymentSettings settings = m_db->settings();
    settings.caBundle = TestCertificates::instance().caFile();
    DeploymentSettings::setCurrent(settings);
    createApplicationInstances();

    wZubAwbMenu->show();
    // Clicks land only on an exposed window; a timeout aborts the run.
    if (!QTest::qWaitForWindowExposed(wZubAwbMenu))
        qFatal("main window not shown");
    QTest::mouseClick(findControl<QPushButton>(wZubAwbMenu, "ButtonLogin"), Qt::LeftButton);
    findControl<QLineEdit>(mLogin, "Edit1")->setText(kCompany);
    findControl<QLineEdit>(mLogin, "Edit2")->setText(QStringLiteral("ana"));
    findControl<QLineEdit>(mLogin, "Edit3")->setText(QStringLiteral("pw1"));
    QTest::mouseClick(findControl<QPushButton>(mLogin, "Button1"), Qt::LeftButton);
    // Success means the login window is hidden and no error dialog was recorded; otherwise the
    // recorded errors, one per line, go into the abort message.
    if (mLogin->isVisible() || !dialogs.errors.isEmpty())
        qFatal("login failed: %s", qPrintable(dialogs.errors.join(QLatin1Char('\n'))));
    resetDocuments();
}

MultiDocSession::~MultiDocSession()
{
    // Runs in the destructor body, so the instances are gone before m_db and m_home are destroyed
    // as members.
    ApplicationInstances::destroyAll();
}

void MultiDocSession::openFromMenu()
{
    auto *tree = findControl<QTreeWidget>(wZubAwbMenu, "TreeView1");
    // visualItemRect gives viewport coordinates, so the click at its centre goes to the viewport
    // and lands on the menu item.
    const QRect item = tree->visualItemRect(wZubAwbMenu->TreeViewEmiteAwb);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, item.center());
    if (!QTest::qWaitForWindowExposed(wAwbMultiDoc))
        qFatal("the multi-document list did not show");
}

void MultiDocSession::resetDocuments()
{
    // RESTART IDENTITY resets the sequences and CASCADE also empties tables that reference these.
    // Afterwards only article 'S' with gross weight 1.5 and warehouses M01 at 'Sediu' and M02 at
    // 'Depozit' remain.
    m_db->execCompany(QStringLiteral(
        "TRUNCATE awb_colete, awb, doc_creare, doc_adr_livrare, doc_poz, doc, articol, magazie, partener "
        "RESTART IDENTITY CASCADE;"
        "INSERT INTO articol (articol, den_scurta, da_nu_stocabil, da_nu_produs_finit, greutate_bruta) VALUES "
        "('S', 'Surub', true, false, 1.5);"
        "INSERT INTO magazie (magazie, denumire, eu_punct_lucru) VALUES "
        "('M01', 'Depozit central', 'Sediu'), ('M02', 'Depozit Turda', 'Depozit');"));
}

void MultiDocSession::addDoc(const QDate &date, const QString &tip, const QString &nr, const QString &partener,
                             const QString &magazieSursa, int positions)
{
    m_db->execCompany(QStringLiteral("INSERT INTO doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, magazie_sursa) "
                                     "VALUES (%1, %2, %3, %4, 'Sediu', %5)")
                          .arg(sqlDate(date), sqlText(tip), sqlText(nr), sqlText(partener), sqlText(magazieSursa)));
    // Positions are numbered by scv from 1: positions = 3 inserts scv 1, 2 and 3, and 0 leaves the
    // document without positions. The three-argument arg fills %1 to %3 and leaves %4 for the scv.
    for (int scv = 1; scv <= positions; ++scv)
        m_db->execCompany(QStringLiteral("INSERT INTO doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva) "
                                         "VALUES (%1, %2, %3, %4, 'S', 2, 10, 19)")
                              .arg(sqlDate(date), sqlText(tip), sqlText(nr))
                              .arg(scv));
}

QPushButton *MultiDocSession::button(const QString &name) const
{
    auto *found = wAwbMultiDoc->findChild<QPushButton *>(name);
    if (!found)
        qFatal("no button %s", qPrintable(name));
    return found;
}

QTableView *MultiDocSession::grid() const
{
    return wAwbMultiDoc->findChild<QTableView *>(QStringLiteral("Grid1"));
}

QAbstractItemModel *MultiDocSession::model() const
{
    return grid()->model();
}

void MultiDocSession::setStartDate(const QDate &date)
{
    wAwbMultiDoc->findChild<QDateEdit *>(QStringLiteral("DateEditDataIncep"))->setDate(date);
}

void MultiDocSession::click(const QString &buttonName)
{
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
}

int MultiDocSession::column(const QString &header) const
{
    // Exact match on the horizontal header text; the first matching column wins, and -1 means no
    // header matches.
    for (int c = 0; c < model()->columnCount(); ++c)
        if (model()->headerData(c, Qt::Horizontal).toString() == header)
            return c;
    return -1;
}

int MultiDocSession::rowOf(const QString &nrDoc) const
{
    // Positions in shownNumbers equal row numbers because it walks the model rows in order; a
    // repeated number gives its first row.
    return shownNumbers().indexOf(nrDoc);
}

void MultiDocSession::toggle(const QString &nrDoc)
{
    const int row = rowOf(nrDoc);
    if (row < 0)
        qFatal("document %s is not shown", qPrintable(nrDoc));
    QTableView *view = grid();
    // The click goes through the view and its delegate as an operator's would, so the list reacts
    // as it does to a real tick.
    const QModelIndex index = model()->index(row, column(QStringLiteral("selected")));
    view->scrollTo(index);
    // Where the style draws the cell's check box.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    // The option is filled as an item delegate fills it, with the check feature and the cell's
    // alignment, because the style places the indicator from these.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    if (alignment.isValid())
        option.displayAlignment = Qt::Alignment(alignment.toInt());
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
}

QStringList MultiDocSession::shownNumbers() const
{
    QStringList numbers;
    const int nr = column(QStringLiteral("nr_doc"));
    for (int r = 0; r < model()->rowCount(); ++r)
        numbers << model()->index(r, nr).data().toString();
    return numbers;
}

QStringList MultiDocSession::tickedNumbers() const
{
    QStringList numbers;
    const int nr = column(QStringLiteral("nr_doc"));
    const int selected = column(QStringLiteral("selected"));
    for (int r = 0; r < model()->rowCount(); ++r)
        if (model()->index(r, selected).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            numbers << model()->index(r, nr).data().toString();
    return numbers;
}

namespace
{
    void openFilterWindow()
    {
        // The list is activated, and the wait must confirm it before ButtonFilter is clicked; the
        // filter window must then become active, or the run aborts.
        wAwbMultiDoc->activateWindow();
        if (!QTest::qWaitForWindowActive(wAwbMultiDoc))
            qFatal("the multi-document list did not become active");
        QTest::mouseClick(wAwbMultiDoc->findChild<QPushButton *>(QStringLiteral("ButtonFilter")), Qt::LeftButton);
        if (!QTest::qWaitForWindowActive(mFilterDs))
            qFatal("the filter window did not open");
    }
}

void MultiDocSession::clearFilter()
{
    openFilterWindow();
    QTest::mouseClick(findControl<QPushButton>(mFilterDs, "ButtonFilterClear"), Qt::LeftButton);
    mFilterDs->hide();
}

void MultiDocSession::filterPartner(const QString &text)
{
    // Clearing first leaves the partner text as the only filter.
    clearFilter();
    openFilterWindow();
    auto *combo = findControl<QComboBox>(mFilterDs, "ComboBoxFilter");
    // The combo is set by its visible text; findText returns -1 when no item reads 'partener', and
    // index -1 leaves the combo with no selection.
    combo->setCurrentIndex(combo->findText(QStringLiteral("partener")));
    // keyClicks types one key at a time, so the edit gets key events as from a keyboard, unlike
    // setText.
    QTest::keyClicks(findControl<QLineEdit>(mFilterDs, "EditFilter"), text);
    mFilterDs->hide();
}
