#include "login/u_mLogin.h"

#include <QFile>
#include <QShowEvent>

#include "login/ApplicationTitle.h"
#include "login/u_dmCon.h"
#include "platform/core/AppError.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/core/HomeFolder.h"
#include "platform/net/HttpFileGet.h"
#include "platform/ui/ControlFieldLink.h"
#include "platform/ui/HandlerGuard.h"
#include "ui_u_mLogin.h"

TmLogin *mLogin = nullptr;

namespace
{
    const QString kRememberedFile = QStringLiteral("zubmob.json");
    const char *const kSoundFiles[] = {"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"};
    // The title of a sibling application of the same product line, whose users need a role.
    const QString kRoleCheckedTitle = QStringLiteral("xTelQorvan");
}

TmLogin::TmLogin(QWidget *parent)
    : Form(parent)
    , ui(new Ui::TmLogin)
{
    ui->setupUi(this);
    setButtonModalResult(ui->Button1, mrCancel);

    dsLogin.setObjectName(QStringLiteral("dsLogin"));
    dsLogin.addColumn(QStringLiteral("company"), QMetaType::QString, 200);
    dsLogin.addColumn(QStringLiteral("userName"), QMetaType::QString, 200);
    LinkControlToField1 = new ControlFieldLink(ui->Edit1, &dsLogin, QStringLiteral("company"), this);
    LinkControlToField2 = new ControlFieldLink(ui->Edit2, &dsLogin, QStringLiteral("userName"), this);

    dsZubMobil.setObjectName(QStringLiteral("dsZubMobil"));
    dsZubMobil.setSql(QStringLiteral("select * from m_firma where nume_firma = :pNumeFirma;"));
    dsZubMobil.setFieldRequired(QStringLiteral("nume_firma"), true);

    connectButton(ui->Button1, this, &TmLogin::Button1Click);
}

TmLogin::~TmLogin()
{
    delete ui;
}

void TmLogin::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    if (event->spontaneous())
        return;
    ui->Edit3->setFocus();
    runGuarded([this] { FormShow(); });
}

void TmLogin::FormShow()
{
    // Open before anything can fail, so that what the operator types is remembered even when
    // this showing stops at a sound file or an unreadable zubmob.json.
    dsLogin.open();
    fetchMissingSounds();
    const QString remembered = homeFilePath(kRememberedFile);
    if (QFile::exists(remembered))
        dsLogin.loadFromFile(remembered);
    LinkControlToField1->refreshControl();
    LinkControlToField2->refreshControl();
}

void TmLogin::fetchMissingSounds()
{
    for (const char *name : kSoundFiles) {
        const QString fileName = QString::fromLatin1(name);
        const QString path = homeFilePath(fileName);
        if (QFile::exists(path))
            continue;
        // read only when a file is missing: with all three present the host is never needed
        const QString host = DeploymentSettings::current().soundHost.value();
        httpGetToFile(QStringLiteral("https://") + host + QStringLiteral("/zubSounds/") + fileName, path);
    }
}

void TmLogin::Button1Click()
{
    // Whatever the operator typed last counts, even if the edit has not been left yet.
    LinkControlToField1->writeField();
    LinkControlToField2->writeField();
    dsLogin.saveToFile(homeFilePath(kRememberedFile));

    // The connections' settings are first used here: a bad entry in the settings file stops
    // the login with a message that names it, before any connection is tried.
    dmCon->requireDesignTimeSettings();
    // Every connection must be encrypted; with the database servers' CA named, the server must
    // also prove that it is the host the connection names, before any password goes out.
    const QString dbCa = DeploymentSettings::current().dbCaBundle.value();
    const QString sslMode = dbCa.isEmpty() ? QStringLiteral("require") : QStringLiteral("verify-full");
    for (PgConnection *connection : {&dmCon->conZubMob, &dmCon->conZubGen, &dmCon->conZub}) {
        connection->setSslMode(sslMode);
        connection->setSslRootCert(dbCa);
    }

    dmCon->glNumeFirma = ui->Edit1->text();
    dsZubMobil.setConnection(&dmCon->conZubMob);
    dsZubMobil.close();
    dsZubMobil.setParam(QStringLiteral("pNumeFirma"), ui->Edit1->text());
    try {
        dsZubMobil.open();
        runLogin();
    } catch (...) {
        endStep();
        throw;
    }
    endStep();
}

void TmLogin::runLogin()
{
    TdmCon &dm = *dmCon;
    if (dsZubMobil.isEmpty())
        throw AppError(QStringLiteral("Companie inexistenta"));

    dm.conZub.setServer(dsZubMobil.field(QStringLiteral("ip")).asString());
    dm.conZub.setPort(dsZubMobil.field(QStringLiteral("port")).asInteger());
    dm.conZub.setDatabase(dsZubMobil.field(QStringLiteral("db_name")).asString());

    dm.dsEmitent.close();
    dm.dsEmitent.setParam(QStringLiteral("pEmitent"), ui->Edit2->text());
    dm.dsEmitent.setParam(QStringLiteral("pP"), ui->Edit3->text());
    dm.dsEmitent.open();
    if (dm.dsEmitent.isEmpty())
        throw AppError(QStringLiteral("User, Password eronate"));

    dm.glEuPL = dm.dsEmitent.field(QStringLiteral("eu_punct_lucru")).asString();
    dm.glEuPOS = dm.dsEmitent.field(QStringLiteral("cod_casier_pos")).asString();
    dm.glEuDaNuModifDataListare = dm.dsEmitent.field(QStringLiteral("da_nu_modif_data_listare")).asBoolean();
    dm.glEuMagSursaDefault = dm.dsEmitent.field(QStringLiteral("magazie_sursa_default")).asString();
    dm.glDaNuEmisCalculator = dm.dsEmitent.field(QStringLiteral("da_nu_fact_pe_calc")).asBoolean();

    // The application must be registered and active in the company database.
    dm.dsAplicatieMob.close();
    dm.dsAplicatieMob.setParam(QStringLiteral("pAplicatieMob"), applicationTitle());
    dm.dsAplicatieMob.open();
    if (dm.dsAplicatieMob.isEmpty())
        throw AppError(QStringLiteral("Aplicatia ") + applicationTitle() + QStringLiteral(" nu este activa."));

    dm.dsAplicatieMobEmitent.close();
    dm.dsAplicatieMobEmitent.setParam(QStringLiteral("pAplicatieMob"), applicationTitle());
    dm.dsAplicatieMobEmitent.setParam(QStringLiteral("pEmitent"), ui->Edit2->text());
    dm.dsAplicatieMobEmitent.open();
    dm.glUserRol = dm.dsAplicatieMobEmitent.isEmpty() ? QString() : dm.dsAplicatieMobEmitent.field(QStringLiteral("rol")).asString();
    dm.dsAplicatieMobEmitent.close();

    if (applicationTitle().toLower() == kRoleCheckedTitle.toLower() && dm.glUserRol.isEmpty())
        throw AppError(QStringLiteral("Aplicatia ") + applicationTitle() + QStringLiteral(", emitent ") + ui->Edit2->text()
                       + QStringLiteral(", nu are rol definit."));

    dm.glDakun_company = dsZubMobil.field(QStringLiteral("nume_firma")).asString();
    dm.glDakun_userName = ui->Edit2->text();
    dm.glUser = ui->Edit2->text();
    dm.glUserPass = ui->Edit3->text();

    dm.dsEu.openOrRefresh();
    dm.glJasIP = dm.dsEu.field(QStringLiteral("jas_ip")).asString();
    dm.glJasProtocol = dm.glJasIP.contains(QStringLiteral("8080")) ? QStringLiteral("http") : QStringLiteral("https");

    dm.dsSuperLoginLogApl.open();
    dm.dsSuperLoginLogApl.append();
    dm.dsSuperLoginLogApl.field(QStringLiteral("utiliz")).setValue(dm.glUser);
    dm.dsSuperLoginLogApl.field(QStringLiteral("aplic")).setValue(applicationTitle());
    dm.dsSuperLoginLogApl.field(QStringLiteral("actiune")).setValue(QStringLiteral("in"));
    try {
        dm.dsSuperLoginLogApl.post();
    } catch (...) {
        // A failed insert leaves nothing pending for the next attempt.
        dm.dsSuperLoginLogApl.cancel();
        dm.dsSuperLoginLogApl.close();
        throw;
    }
    dm.dsSuperLoginLogApl.close();

    ui->Edit3->clear();
    setButtonModalResult(ui->Button1, mrOk);
}

void TmLogin::endStep()
{
    TdmCon &dm = *dmCon;
    if (dm.dsAplicatieMob.isActive())
        dm.dsAplicatieMob.close();
    if (dm.dsEmitent.isActive())
        dm.dsEmitent.close();
    dsZubMobil.close();
    dm.dsEu.close();
}
