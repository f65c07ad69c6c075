/*
 * Builds the single-document list and the windows it calls on top of ProcAwbFixture f, whose
 * databases and fake courier servers it reuses. The constructor creates the instances in a fixed
 * order and only then runs LateLinks::linkAll. reset() closes leftover forms and the document
 * dataset, resets f, and points every courier account at its fake server. The helpers write AWBs
 * and parcels straight into the register and drive the list through its date edit, buttons and
 * grids, found by object name.
 */
#include "tests/documents/UnDocFixture.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QTableView>
#include <QUrl>

#include "app/ApplicationInstances.h"
#include "common/u_mFilterDs.h"
#include "documents/u_wAwbUnDoc.h"
#include "shipment/u_wAwbDpdTrimite.h"
#include "shipment/u_wAwbFanCourierTrimite.h"
#include "shipment/u_wAwbNemoTrimite.h"
#include "shipment/u_wAwbSamedayTrimite.h"
#include "shipment/u_wAwbTrimite.h"
#include "shipment/u_wEuBanca.h"
#include "shipment/u_wLocalitateJudetTara.h"
#include "shipment/u_wLocalitatiFan.h"
#include "shipment/u_wObservatii.h"
#include "shipment/u_wTipPlata.h"
#include "platform/ui/LateLinks.h"
#include "platform/ui/LinkGridToDataSource.h"
#include "tests/documents/GridRows.h"

UnDocFixture::UnDocFixture()
{
    // In the program's creation order (the base fixture's data modules come first here).
    ApplicationInstances::create(wAwbFanCourierTrimite);
    ApplicationInstances::create(wAwbUnDoc);
    ApplicationInstances::create(wAwbTrimite);
    ApplicationInstances::create(wLocalitateJudetTara);
    ApplicationInstances::create(wEuBanca);
    ApplicationInstances::create(wTipPlata);
    ApplicationInstances::create(wObservatii);
    ApplicationInstances::create(wAwbDpdTrimite);
    ApplicationInstances::create(mFilterDs);
    ApplicationInstances::create(wLocalitatiFan);
    ApplicationInstances::create(wAwbSamedayTrimite);
    ApplicationInstances::create(wAwbNemoTrimite);
    // Runs after every create above, so all these instances exist when it does.
    LateLinks::linkAll();
}

UnDocFixture::~UnDocFixture()
{
    // Runs in the destructor body, so the instances go before the members f and opener are
    // destroyed.
    ApplicationInstances::destroyAll();
}

void UnDocFixture::closeForms()
{
    // Each shipment form still open from an earlier step is rejected, so the next step starts with
    // none showing.
    for (Form *form : std::initializer_list<Form *>{wAwbTrimite, wAwbFanCourierTrimite, wAwbDpdTrimite, wAwbSamedayTrimite,
                                                    wAwbNemoTrimite})
        if (form->isVisible())
            form->reject();
}

void UnDocFixture::reset()
{
    closeForms();
    // Closing dsDoc drops the previous search's rows before f.reset() runs.
    wAwbUnDoc->dsDoc.close();
    mFilterDs->hide();
    f.reset();
    // A second account per courier, so that a request shows which account it used.
    f.db.sql(QStringLiteral(
        "INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
        "protocol_transmisie, eu_punct_lucru) VALUES "
        "('Fan Courier', '9990001', 'Turda', 'fan.turda', 'fan.turda.pass', '', 'https', 'Depozit'), "
        "('DPD', '400999', 'Turda', 'dpd.turda', 'dpd.turda.pass', '', 'https', 'Depozit'), "
        "('SameDay', 'SMD-2', 'Turda', 'smd.turda', 'smd.turda.pass', '', 'https', 'Depozit'), "
        "('NemoExpres', '3999', 'Turda', 'nemo.turda', 'nemo.turda.key', '', 'https', 'Depozit')"));
    const auto pointAt = [this](const QString &courier, const FakeHttpServer &fake) {
        f.db.sql(QStringLiteral("UPDATE firma_servicii_web SET protocol_transmisie = 'https', adresa_ip = '127.0.0.1:%1' "
                                "WHERE firma = '%2'")
                     .arg(QUrl(fake.baseUrl()).port())
                     .arg(courier));
    };
    pointAt(QStringLiteral("Fan Courier"), *f.fan);
    pointAt(QStringLiteral("DPD"), *f.dpd);
    pointAt(QStringLiteral("SameDay"), *f.sameDay);
    pointAt(QStringLiteral("NemoExpres"), *f.nemo);
    // The recording opener forgets earlier opens and is set to succeed again.
    opener.opened.clear();
    opener.succeeds = true;
}

void UnDocFixture::addAwb(const DocKey &key, const QString &awb, const QString &courier, const QString &account,
                          const QStringList &parcels)
{
    // The AWB is dated on the document's own date, since both use %3, and the account name goes
    // into loc_emitere_awb. Each parcel adds one awb_colete row; an empty list adds none.
    f.db.sql(QStringLiteral("INSERT INTO awb (awb, firma_curier, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb, "
                            "loc_emitere_awb) VALUES ('%1', '%2', '%3', '%4', '%5', '%3', 'trimitere', '%6')")
                 .arg(awb, courier, key.date.toString(Qt::ISODate), key.tip, key.nr, account));
    for (const QString &parcel : parcels)
        f.db.sql(QStringLiteral("INSERT INTO awb_colete (awb, nr_colet, firma_curier) VALUES ('%1', '%2', '%3')")
                     .arg(awb, parcel, courier));
}

QStringList UnDocFixture::awbRows(const DocKey &key) const
{
    // A null status becomes empty, so an AWB without a status reads like '80900000001|DPD|'.
    return f.db.sql(QStringLiteral("SELECT awb || '|' || firma_curier || '|' || coalesce(status, '') FROM awb WHERE %1 "
                                   "ORDER BY data_awb, firma_curier, awb")
                        .arg(AwbDbFixture::where(key)));
}

QTableView *UnDocFixture::grid(const QString &name) const
{
    return wAwbUnDoc->findChild<QTableView *>(name);
}

void UnDocFixture::search(const QDate &from)
{
    wAwbUnDoc->findChild<QDateEdit *>(QStringLiteral("DateEditDataIncep"))->setDate(from);
    // Button1 runs the search once the start date is set.
    click(QStringLiteral("Button1"));
}

void UnDocFixture::click(const QString &button)
{
    wAwbUnDoc->findChild<QAbstractButton *>(button)->click();
}

QStringList UnDocFixture::column(const QString &gridName, const QString &member) const
{
    return gridColumn(grid(gridName), member);
}

bool UnDocFixture::selectDocument(const DocKey &key)
{
    QTableView *view = grid(QStringLiteral("Grid1"));
    // The columns are read as parallel lists, so row r of both belongs to the same grid row. Only
    // type and number are compared, not the key's date, and the first matching row becomes current
    // at column 0.
    const QStringList tip = column(QStringLiteral("Grid1"), QStringLiteral("tip_doc"));
    const QStringList nr = column(QStringLiteral("Grid1"), QStringLiteral("nr_doc"));
    for (int r = 0; r < tip.size(); ++r) {
        if (tip[r] == key.tip && nr[r] == key.nr) {
            view->setCurrentIndex(view->model()->index(r, 0));
            return true;
        }
    }
    return false;
}

bool UnDocFixture::selectAwb(const QString &awb)
{
    return selectGridRow(grid(QStringLiteral("Grid2")), QStringLiteral("awb"), awb);
}
