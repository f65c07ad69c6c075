/*
 * Drives the login window and the main menu end to end against test databases, a fake HTTPS sound
 * host and small fake PostgreSQL ports, with every message captured by ScriptedDialogs instead of
 * shown. initTestCase seeds the directory and company rows, points the deployment settings at the
 * fakes and then creates the application instances. The slots run in declaration order and share
 * that state, so later ones depend on the rows, files and connection settings that earlier ones
 * leave behind. Each attempt types into controls found by name, then checks the recorded messages,
 * the connection settings, the global fields and the login-log row count.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <thread>

#include "app/ApplicationInstances.h"
#include "app/startup.h"
#include "app/u_wZubAwbMenu.h"
#include "login/ApplicationTitle.h"
#include "login/u_dmCon.h"
#include "login/u_mLogin.h"
#include "platform/core/DeploymentSettings.h"
#include "platform/ui/ShowModal.h"
#include "tests/fakes/FakeHttpServer.h"
#include "tests/login/TlsPostgresPort.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FindControl.h"
#include "tests/support/FolderContents.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestHome.h"

namespace
{
    // A PostgreSQL port that refuses encryption: it answers the driver's SSL request with 'N'.
    class NoSslServer
    {
    public:
        // Listens on a free loopback port and serves a single client: once the full 8-byte request
        // has arrived it answers 'N', then reads until the peer closes.
        NoSslServer()
        {
            m_fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
            socklen_t len = sizeof addr;
            getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
            m_port = ntohs(addr.sin_port);
            listen(m_fd, 4);
            // The thread accepts only one connection, so each test needs its own instance.
            m_thread = std::thread([this] {
                const int client = accept(m_fd, nullptr, nullptr);
                if (client < 0)
                    return;
                char request[8];
                if (recv(client, request, sizeof request, MSG_WAITALL) == sizeof request)
                    (void)!send(client, "N", 1, 0);
                char rest[256];
                // Draining until recv returns zero or fails keeps the connection open until the
                // client closes it after the refusal.
                while (recv(client, rest, sizeof rest, 0) > 0) {
                }
                close(client);
            });
        }
        // Shutting the listening socket down first makes a blocked accept return an error, so the
        // join also ends when no client ever connected.
        ~NoSslServer()
        {
            shutdown(m_fd, SHUT_RDWR);
            close(m_fd);
            m_thread.join();
        }
        int port() const { return m_port; }

    private:
        int m_fd = -1;
        int m_port = 0;
        std::thread m_thread;
    };

    // This matches the directory row seeded in initTestCase, which is inserted with activ false.
    const QString kCompany = QStringLiteral("Firma Test SRL");

    // The controls of a login window and of the main window, found by their names.
    struct LoginControls
    {
        // Aggregate-initialised with only the window. The other members then run their default
        // initialisers in declaration order, each looking its control up under that window, so
        // window must stay the first member.
        const QWidget *window;
        QLabel *Label1 = findControl<QLabel>(window, "Label1"), *Label2 = findControl<QLabel>(window, "Label2");
        QLineEdit *Edit1 = findControl<QLineEdit>(window, "Edit1"), *Edit2 = findControl<QLineEdit>(window, "Edit2");
        QLineEdit *Edit3 = findControl<QLineEdit>(window, "Edit3");
        QPushButton *Button1 = findControl<QPushButton>(window, "Button1");
    };
    struct MenuControls
    {
        // The same rule as in LoginControls: window is declared first so that the lookups after it
        // can use it.
        const QWidget *window;
        QWidget *Layout1 = findControl<QWidget>(window, "Layout1"), *Layout2 = findControl<QWidget>(window, "Layout2");
        QLabel *Label1 = findControl<QLabel>(window, "Label1"), *Label2 = findControl<QLabel>(window, "Label2");
        QPushButton *ButtonLogin = findControl<QPushButton>(window, "ButtonLogin");
        QTreeWidget *TreeView1 = findControl<QTreeWidget>(window, "TreeView1");
    };
}

class LoginTest : public QObject
{
    Q_OBJECT

private:
    // The folder where the login window keeps the sound files and zubmob.json; the tests read and
    // write those files there.
    TestHome m_home;
    // Collects the messages the program would have shown. Each step clears it first, so a
    // comparison sees only that step's messages.
    ScriptedDialogs m_dialogs;
    // Created in initTestCase rather than at construction, so the databases exist only while the
    // test case runs.
    std::unique_ptr<TestDatabases> m_db;
    // The sound host: "/zubSounds/<name>" over HTTPS; a name can be made to answer another status.
    std::unique_ptr<FakeHttpServer> m_sounds;
    // Guards m_soundStatus. The route lambda reads it on the server's thread while setSoundStatus
    // writes it from the test thread.
    std::mutex m_soundMutex;
    QHash<QString, int> m_soundStatus;

    // Returns the paths of the requests the sound host recorded since the last clearRequests,
    // decoded as Latin-1.
    QStringList soundPaths() const
    {
        QStringList paths;
        for (const RecordedRequest &request : m_sounds->requests())
            paths << QString::fromLatin1(request.path);
        return paths;
    }

    void setSoundStatus(const QString &name, int status)
    {
        std::lock_guard lock(m_soundMutex);
        m_soundStatus.insert(name, status);
    }
    // Set in initTestCase only when the title, ignoring case, is xtelqorvan. userWithoutRole
    // expects the role check only then.
    bool m_roleChecked = false;

    // The controls are looked up again on every call, so the result always refers to the current
    // mLogin.
    static LoginControls loginUi() { return LoginControls{mLogin}; }

    // Every showing is also a check: the window must be visible and the password edit must have
    // the focus.
    void showLogin()
    {
        m_dialogs.clear();
        showModal(mLogin, [](int) {});
        QVERIFY(mLogin->isVisible());
        QCOMPARE(mLogin->focusWidget(), loginUi().Edit3);
    }

    // Types into the login window as the operator would and presses "Login".
    // Types into the login window as the operator would and presses "Login" (or Enter in the
    // password edit).
    void attempt(const QString &company, const QString &user, const QString &password, bool pressEnter = false)
    {
        // The window is shown only when it is hidden. A failed attempt leaves it open, so the next
        // attempt simply types over the fields.
        if (!mLogin->isVisible())
            showLogin();
        // Cleared after any showing, so that a message raised while showing is not counted as a
        // result of this attempt.
        m_dialogs.clear();
        loginUi().Edit1->setText(company);
        loginUi().Edit2->setText(user);
        loginUi().Edit3->setText(password);
        if (pressEnter)
            QTest::keyClick(loginUi().Edit3, Qt::Key_Return);
        else
            QTest::mouseClick(loginUi().Button1, Qt::LeftButton);
    }

    // Counts the rows in the company database's login log. A refused attempt must leave this count
    // unchanged, and a successful one adds one row.
    int logRows()
    {
        return m_db->execCompany(QStringLiteral("select count(*) from super_login_log_apl")).value(0).toInt();
    }

    // Called after both refused and successful attempts: no dataset used by the login may stay
    // open.
    void verifyDatasetsClosed()
    {
        QVERIFY(!mLogin->dsZubMobil.isActive());
        QVERIFY(!dmCon->dsEmitent.isActive());
        QVERIFY(!dmCon->dsAplicatieMob.isActive());
        QVERIFY(!dmCon->dsAplicatieMobEmitent.isActive());
        QVERIFY(!dmCon->dsEu.isActive());
        QVERIFY(!dmCon->dsSuperLoginLogApl.isActive());
    }

    // The rectangle relative to the parent; for a window, only its client area's size.
    static void verifyGeometry(QWidget *widget, const QRect &expected)
    {
        // On failure, the message gives the widget's name and the rectangle it actually has.
        const QRect actual = widget->isWindow() ? QRect(QPoint(0, 0), widget->size()) : widget->geometry();
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1: %2,%3 %4x%5").arg(widget->objectName()).arg(actual.x())
                                                     .arg(actual.y()).arg(actual.width()).arg(actual.height())));
    }

    // Used for two labels: Label2 on the first layout and Label1 on the second. ensurePolished
    // applies the style before the font and the palette are read.
    static void verifyVersionLabel(QLabel *label)
    {
        label->ensurePolished();
        QCOMPARE(label->text(), QStringLiteral("zubAwb v.2022-06-09"));
        QCOMPARE(label->font().pointSize(), 13);
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(label->palette().color(label->foregroundRole()), QColor(QStringLiteral("tomato")));
    }

    // Runs the step with the sound host pointing at a port where nothing listens.
    static void withUnreachableSoundHost(const std::function<void()> &step)
    {
        // Nothing listens on port 1 on loopback, so the fetch fails at once. A QVERIFY inside the
        // step returns only from the step, so the saved settings are still restored.
        const DeploymentSettings saved = DeploymentSettings::current();
        DeploymentSettings unreachable = saved;
        unreachable.soundHost = QStringLiteral("127.0.0.1:1");
        DeploymentSettings::setCurrent(unreachable);
        step();
        DeploymentSettings::setCurrent(saved);
    }

    // These are the three names that every showing fetches when they are missing.
    void removeSounds()
    {
        for (const char *name : {"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"})
            QFile::remove(m_home.filePath(QString::fromLatin1(name)));
    }

private slots:
    void initTestCase()
    {
        // The role check is expected only for this one title.
        m_roleChecked = applicationTitle().toLower() == QStringLiteral("xtelqorvan");
        m_db = std::make_unique<TestDatabases>();
        const TestCertificates &certs = TestCertificates::instance();
        // The body contains the requested name, so a test can compare a stored file with the name
        // it was fetched under. A name with no status set answers 200.
        m_sounds = std::make_unique<FakeHttpServer>(FakeHttpServer::Scheme::Https);
        m_sounds->route("GET", QStringLiteral("/zubSounds/(.*)"), [this](const RecordedRequest &, const QRegularExpressionMatch &match) {
            const QString name = match.captured(1);
            std::lock_guard lock(m_soundMutex);
            const int status = m_soundStatus.value(name, 200);
            return FakeReply(status, "audio/mpeg", status == 200 ? "ID3-sound-" + name.toLatin1() : QByteArray("not found"));
        });

        // The directory row points the company at the company database on the same test server and
        // port.
        m_db->execMob(QStringLiteral("insert into m_firma (nume_firma, ip, port, db_name, activ) values ('%1', '127.0.0.1', %2, '%3', false)")
                          .arg(kCompany).arg(m_db->port()).arg(m_db->companyDb()));
        // The first operator has every field filled in. Its password holds a blank and a quote,
        // doubled in the SQL, which tests quoting on the way in. The second operator has nulls and
        // no role. The single eu row starts with an empty jas_ip.
        m_db->execCompany(QStringLiteral(
            "insert into emitent (emitent, operator_parola, eu_punct_lucru, cod_casier_pos, da_nu_modif_data_listare, "
            "magazie_sursa_default, da_nu_fact_pe_calc) values "
            "('ana', 'pa ss''1', 'Sediu', 'POS7', true, 'M01', true), ('ion', 'ion2', 'Depozit', null, false, null, false);"
            "insert into eu (eu, denumire, jas_ip) values ('T', 'Firma Test', '');"));
        // The title is registered in upper case: the lookup ignores case.
        m_db->execCompany(QStringLiteral("insert into aplicatie_mob (aplicatie_mob, activ) values ('%1', true);"
                                         "insert into aplicatie_mob_emitent (aplicatie_mob, emitent, rol) values ('%1', 'ana', 'expeditie');")
                              .arg(applicationTitle().toUpper()));

        // The settings are complete before the instances are created: sounds from the fake host
        // and HTTPS verified against the test CA.
        DeploymentSettings settings = m_db->settings();
        settings.soundHost = QStringLiteral("127.0.0.1:%1").arg(m_sounds->port());
        settings.caBundle = certs.caFile();
        DeploymentSettings::setCurrent(settings);
        createApplicationInstances();
    }

    // Closes any window left open and the three connections before the instances are destroyed.
    void cleanupTestCase()
    {
        if (mLogin->isVisible())
            mLogin->reject();
        dmCon->conZub.close();
        dmCon->conZubMob.close();
        dmCon->conZubGen.close();
        ApplicationInstances::destroyAll();
    }

    // Checks the design-time state before any login: default user, default company database, no
    // SSL mode, nothing connected and every login field empty.
    void loginFieldsBeforeLogin()
    {
        QCOMPARE(dmCon->glUser, QStringLiteral("B2B"));
        QCOMPARE(dmCon->glUserPass, QStringLiteral("k7q905"));
        QVERIFY(dmCon->glUserRol.isEmpty());
        QVERIFY(dmCon->glJasProtocol.isEmpty());
        QVERIFY(!dmCon->glEuDaNuModifDataListare);
        QCOMPARE(dmCon->conZub.database(), QStringLiteral("zub1"));
        QVERIFY(!dmCon->conZub.isConnected() && !dmCon->conZubMob.isConnected() && !dmCon->conZubGen.isConnected());
        for (const PgConnection *connection : {&dmCon->conZub, &dmCon->conZubMob, &dmCon->conZubGen})
            QVERIFY(connection->sslMode().isEmpty());
        for (const QString *field : {&dmCon->glNumeFirma, &dmCon->glEuPL, &dmCon->glEuPOS, &dmCon->glJasIP, &dmCon->glDakun_company,
                                     &dmCon->glDakun_userName, &dmCon->glEuMagSursaDefault})
            QVERIFY(field->isEmpty());
        QVERIFY(!dmCon->glDaNuEmisCalculator);
        QVERIFY(!wZubAwbMenu->isVisible() && !mLogin->isVisible());
    }

    // At this point in the run no sound files and no remembered names exist. The first showing
    // must fetch the three files in this order and store each body as it was received.
    void soundFilesFetchedOnlyWhenMissing()
    {
        removeSounds();
        m_sounds->clearRequests();
        showLogin();
        QCOMPARE(soundPaths(),
                 QStringList({"/zubSounds/beepERR.mp3", "/zubSounds/beepOK.mp3", "/zubSounds/beepGata.mp3"}));
        // Nothing has been remembered yet, so the company and user edits start empty.
        QVERIFY(loginUi().Edit1->text().isEmpty() && loginUi().Edit2->text().isEmpty());
        QFile ok(m_home.filePath(QStringLiteral("beepOK.mp3")));
        QVERIFY(ok.open(QIODevice::ReadOnly));
        QCOMPARE(ok.readAll(), QByteArray("ID3-sound-beepOK.mp3"));
        mLogin->reject();

        // Present files, even an empty one, are never fetched again.
        QFile::remove(m_home.filePath(QStringLiteral("beepGata.mp3")));
        QFile empty(m_home.filePath(QStringLiteral("beepGata.mp3")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        m_sounds->clearRequests();
        showLogin();
        QVERIFY(soundPaths().isEmpty());
        QVERIFY(m_dialogs.errors.isEmpty());
        verifyGeometry(mLogin, QRect(0, 0, 415, 196));
        mLogin->reject();
    }

    // A 404 for one file keeps that file out of the folder while the other two are stored. The
    // status stays in m_soundStatus until it is set back to 200, which the second half does so
    // later tests get sounds again.
    void failedSoundFetchKeepsNothing()
    {
        removeSounds();
        setSoundStatus(QStringLiteral("beepOK.mp3"), 404);
        m_sounds->clearRequests();
        showLogin();
        mLogin->reject();
        QVERIFY(QFile::exists(m_home.filePath(QStringLiteral("beepERR.mp3"))));
        QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("beepOK.mp3"))));
        QVERIFY(QFile::exists(m_home.filePath(QStringLiteral("beepGata.mp3"))));

        // The next showing asks again for the one that failed, and only for it.
        setSoundStatus(QStringLiteral("beepOK.mp3"), 200);
        m_sounds->clearRequests();
        showLogin();
        mLogin->reject();
        QCOMPARE(soundPaths(), QStringList({"/zubSounds/beepOK.mp3"}));
        QVERIFY(QFile::exists(m_home.filePath(QStringLiteral("beepOK.mp3"))));
    }

    // The failure comes before anything is stored: not even the first file exists afterwards, and
    // exactly one message names the host.
    void unreachableSoundHostStopsTheShowing()
    {
        removeSounds();
        withUnreachableSoundHost([this] { showLogin(); });
        QCOMPARE(m_dialogs.errors.size(), 1);
        QVERIFY2(m_dialogs.errors.first().contains(QStringLiteral("127.0.0.1")), qPrintable(m_dialogs.errors.first()));
        QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("beepERR.mp3"))));
        mLogin->reject();
    }

    // Company and user are matched exactly, so a change of case or a trailing blank fails. The
    // repointed column says whether the company was found, which moves conZub to its database
    // before the operator check fails.
    void failedAttempts_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("repointed");
        QTest::newRow("unknown company") << "Alta Firma" << "ana" << "pa ss'1" << "Companie inexistenta" << false;
        QTest::newRow("company in other case") << kCompany.toUpper() << "ana" << "pa ss'1" << "Companie inexistenta" << false;
        QTest::newRow("company with blank") << kCompany + " " << "ana" << "pa ss'1" << "Companie inexistenta" << false;
        QTest::newRow("wrong password") << kCompany << "ana" << "pa ss'2" << "User, Password eronate" << true;
        QTest::newRow("unknown user") << kCompany << "maria" << "x" << "User, Password eronate" << true;
        QTest::newRow("user in other case") << kCompany << "ANA" << "pa ss'1" << "User, Password eronate" << true;
    }

    void failedAttempts()
    {
        QFETCH(QString, company);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(bool, repointed);

        // Start from the design-time company database each time.
        dmCon->conZub.setDatabase(QStringLiteral("zub1"));
        const int before = logRows();
        attempt(company, user, password);

        // Exactly one message per refused attempt.
        QCOMPARE(m_dialogs.errors, QStringList{message});
        QVERIFY(mLogin->isVisible());
        // The window stays open with no modal result, and the button's own modal result stays
        // mrCancel.
        QCOMPARE(mLogin->modalResult(), int(mrNone));
        QCOMPARE(mLogin->buttonModalResult(loginUi().Button1), int(mrCancel));
        // The password is left in its edit after a refusal.
        QCOMPARE(loginUi().Edit3->text(), password);
        // glNumeFirma takes the typed company even when no company is found.
        QCOMPARE(dmCon->glNumeFirma, company);
        QCOMPARE(dmCon->conZub.database(), repointed ? m_db->companyDb() : QStringLiteral("zub1"));
        // the settings name the test server's CA: every connection verifies it
        QCOMPARE(dmCon->conZubMob.sslMode(), QStringLiteral("verify-full"));
        QCOMPARE(dmCon->conZubGen.sslMode(), QStringLiteral("verify-full"));
        QCOMPARE(dmCon->conZub.sslMode(), QStringLiteral("verify-full"));
        // The user stays at its default; glUser changes only when a login succeeds.
        QCOMPARE(dmCon->glUser, QStringLiteral("B2B"));
        QCOMPARE(logRows(), before);
        verifyDatasetsClosed();
    }

    // A refused attempt on the first company leaves conZub on that company's database. The attempt
    // on the second company must then move it to the other database before any operator check.
    // Since that database has no operator table, the message is the server's own.
    void nextCompanyRepointedBeforeTheOperatorCheck()
    {
        // A directory row whose database has no operators: the check then fails there.
        m_db->execMob(QStringLiteral("insert into m_firma (nume_firma, ip, port, db_name, activ) values ('Firma Doi', '127.0.0.1', %1, '%2', true)")
                          .arg(m_db->port()).arg(m_db->genDb()));
        attempt(kCompany, QStringLiteral("ana"), QStringLiteral("gresit"));
        QCOMPARE(m_dialogs.errors, QStringList{"User, Password eronate"});
        QCOMPARE(dmCon->conZub.database(), m_db->companyDb());
        attempt(QStringLiteral("Firma Doi"), QStringLiteral("ana"), QStringLiteral("pa ss'1"));
        QCOMPARE(m_dialogs.errors, QStringList{"relation \"emitent\" does not exist"});
        QCOMPARE(dmCon->conZub.database(), m_db->genDb());
        QCOMPARE(dmCon->glNumeFirma, QStringLiteral("Firma Doi"));
        verifyDatasetsClosed();
        mLogin->reject();
        // The extra row is deleted so that later lookups see only the rows from initTestCase.
        m_db->execMob(QStringLiteral("delete from m_firma where nume_firma = 'Firma Doi'"));
    }

    // A listing of the home folder. Comparing two listings shows that a refused write left no
    // extra file behind.
    QStringList homeEntries() const { return folderEntries(m_home.path()); }

    // A disk that refuses the remembered names (here a file-size limit) stops the attempt with
    // the system's reason; the file keeps the names saved before, and the next showing reads them.
    void refusedSaveKeepsTheRememberedNames()
    {
        // Even an unknown company saves the typed names, so the file now holds these ones.
        attempt(QStringLiteral("Firma Unu"), QStringLiteral("unu"), QStringLiteral("x"));
        QCOMPARE(m_dialogs.errors, QStringList{"Companie inexistenta"});
        mLogin->reject();
        const QString file = m_home.filePath(QStringLiteral("zubmob.json"));
        const QByteArray saved = fileBytes(file);
        const QStringList before = homeEntries();
        {
            // The limit lasts only for this block, so the reject and the checks after it run
            // without it.
            const FileSizeLimit full(8);
            attempt(QStringLiteral("Firma Doi"), QStringLiteral("doi"), QStringLiteral("x"));
        }
        // The message names the file and gives the system's reason.
        QCOMPARE(m_dialogs.errors, QStringList{QStringLiteral("Cannot write file %1: File too large").arg(file)});
        QCOMPARE(fileBytes(file), saved);
        QCOMPARE(homeEntries(), before);
        mLogin->reject();

        // The edits are cleared so that the next showing has to fill them from the file.
        loginUi().Edit1->clear();
        loginUi().Edit2->clear();
        showLogin();
        QVERIFY(m_dialogs.errors.isEmpty());
        QCOMPARE(loginUi().Edit1->text(), QStringLiteral("Firma Unu"));
        QCOMPARE(loginUi().Edit2->text(), QStringLiteral("unu"));
        mLogin->reject();
    }

    // A sound file the disk refuses stops the showing with the reason and leaves nothing under
    // its name, so the next showing fetches it again.
    void refusedSoundWriteKeepsNothing()
    {
        // showModal is called directly, without showLogin's checks of visibility and focus,
        // because this showing is expected to stop at the first sound file.
        removeSounds();
        const QStringList before = homeEntries();
        m_sounds->clearRequests();
        m_dialogs.clear();
        {
            const FileSizeLimit full(8);
            showModal(mLogin, [](int) {});
        }
        QCOMPARE(m_dialogs.errors.size(), 1);
        const QString expected = QStringLiteral("Cannot write file %1: File too large").arg(m_home.filePath(QStringLiteral("beepERR.mp3")));
        // endsWith is used because the message only has to end with the file and the reason.
        QVERIFY2(m_dialogs.errors.first().endsWith(expected), qPrintable(m_dialogs.errors.first()));
        QCOMPARE(homeEntries(), before);
        mLogin->reject();

        m_sounds->clearRequests();
        showLogin();
        mLogin->reject();
        // Nothing was left under any name, so all three files are fetched again, and the first one
        // now holds the full body.
        QCOMPARE(soundPaths(), QStringList({"/zubSounds/beepERR.mp3", "/zubSounds/beepOK.mp3", "/zubSounds/beepGata.mp3"}));
        QCOMPARE(fileBytes(m_home.filePath(QStringLiteral("beepERR.mp3"))), QByteArray("ID3-sound-beepERR.mp3"));
    }

    // The file holds JSON that breaks off midway. The showing reports one message naming the file
    // and leaves what is already typed in the company edit.
    void unreadableRememberedFileStopsTheShowing()
    {
        QFile file(m_home.filePath(QStringLiteral("zubmob.json")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{\"rows\": [{\"company\": \"Firma Noua\"");
        file.close();
        loginUi().Edit1->setText(QStringLiteral("tastat"));

        showLogin();
        QCOMPARE(m_dialogs.errors.size(), 1);
        QVERIFY2(m_dialogs.errors.first().contains(QStringLiteral("zubmob.json")), qPrintable(m_dialogs.errors.first()));
        QCOMPARE(loginUi().Edit1->text(), QStringLiteral("tastat"));

        // The next attempt writes the file anew, and the showing after it reads it.
        attempt(QStringLiteral("Firma Noua"), QStringLiteral("nou"), QStringLiteral("x"));
        mLogin->reject();
        loginUi().Edit1->clear();
        showLogin();
        QVERIFY(m_dialogs.errors.isEmpty());
        QCOMPARE(loginUi().Edit1->text(), QStringLiteral("Firma Noua"));
        QCOMPARE(loginUi().Edit2->text(), QStringLiteral("nou"));
        mLogin->reject();
    }

    // The remembered names as a pipe that no one writes into: the showing goes on at once
    // with the message for a file that cannot be read, and the pipe is left as it is.
    void rememberedNamesAsAPipeAreRefused()
    {
        // The fifo replaces the remembered file. lstat checks the path itself, so it proves the
        // pipe was neither replaced nor followed.
        const QString remembered = m_home.filePath(QStringLiteral("zubmob.json"));
        QFile::remove(remembered);
        QCOMPARE(::mkfifo(QFile::encodeName(remembered).constData(), 0600), 0);

        showLogin();
        // The messages are copied before the reject, and the pipe is removed before the
        // comparisons, so a failing check cannot leave the fifo behind for later slots.
        const QStringList errors = m_dialogs.errors;
        mLogin->reject();
        struct stat st{};
        const bool stillAPipe = ::lstat(QFile::encodeName(remembered).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
        QFile::remove(remembered);

        QCOMPARE(errors, QStringList{QStringLiteral("Cannot open file %1: it is a named pipe, not a regular file").arg(remembered)});
        QVERIFY(stillAPipe);
    }

    // A first showing that stopped at the sound files still lets the window remember what
    // the operator then types.
    void namesRememberedAfterAStoppedShowing()
    {
        // Uses a separate TmLogin with no sound files and no remembered names. Its first showing
        // fails on the sounds with one message, yet typing and pressing the button afterwards
        // still saves the names, without the password.
        removeSounds();
        QFile::remove(m_home.filePath(QStringLiteral("zubmob.json")));
        m_dialogs.clear();
        TmLogin firstRun;
        withUnreachableSoundHost([&firstRun] { firstRun.show(); });
        QCOMPARE(m_dialogs.errors.size(), 1);

        m_dialogs.clear();
        const LoginControls first{&firstRun};
        first.Edit1->setText(QStringLiteral("Firma Trei"));
        first.Edit2->setText(QStringLiteral("trei"));
        first.Edit3->setText(QStringLiteral("parola3"));
        QTest::mouseClick(first.Button1, Qt::LeftButton);
        QCOMPARE(m_dialogs.errors, QStringList{"Companie inexistenta"});
        firstRun.reject();

        QFile file(m_home.filePath(QStringLiteral("zubmob.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        QVERIFY(stored.contains("Firma Trei"));
        QVERIFY(stored.contains("trei"));
        QVERIFY(!stored.contains("parola3"));
    }

    void namesRememberedWithoutPassword()
    {
        // The company name holds non-ASCII letters, to check how they are stored and read back.
        attempt(QStringLiteral("Firma Ţărână"), QStringLiteral("operatorul"), QStringLiteral("secretParola9"));
        QCOMPARE(m_dialogs.errors, QStringList{"Companie inexistenta"});
        mLogin->reject();

        QFile file(m_home.filePath(QStringLiteral("zubmob.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        // The stored file must be a JSON object, holding both names but not the password.
        QVERIFY(QJsonDocument::fromJson(stored).isObject());
        QVERIFY(stored.contains("Firma \xc5\xa2\xc4\x83r\xc3\xa2n\xc4\x83"));
        QVERIFY(stored.contains("operatorul"));
        QVERIFY(!stored.contains("secretParola9"));

        // The next showing, and a window of a later run, show the remembered names.
        loginUi().Edit1->clear();
        loginUi().Edit2->clear();
        showLogin();
        QCOMPARE(loginUi().Edit1->text(), QStringLiteral("Firma Ţărână"));
        QCOMPARE(loginUi().Edit2->text(), QStringLiteral("operatorul"));
        mLogin->reject();

        // A new window reads the same file, while the password edit stays empty.
        TmLogin laterRun;
        laterRun.show();
        const LoginControls later{&laterRun};
        QCOMPARE(later.Edit1->text(), QStringLiteral("Firma Ţărână"));
        QCOMPARE(later.Edit2->text(), QStringLiteral("operatorul"));
        QVERIFY(later.Edit3->text().isEmpty());
        laterRun.reject();
    }

    void serverWithoutSslRefusesTheLogin()
    {
        // conZubMob is pointed at the refusing port only for the attempt. The port is restored
        // before any check, so a failed check cannot leave later tests facing this server.
        NoSslServer server;
        const int savedPort = dmCon->conZubMob.port();
        dmCon->conZubMob.setPort(server.port());
        attempt(kCompany, QStringLiteral("ana"), QStringLiteral("pa ss'1"));
        dmCon->conZubMob.setPort(savedPort);
        QCOMPARE(m_dialogs.errors.size(), 1);
        // The driver's own message is shown, which proves that the connection demanded SSL.
        QVERIFY2(m_dialogs.errors.first().contains(QStringLiteral("server does not support SSL, but SSL was required")),
                 qPrintable(m_dialogs.errors.first()));
        verifyDatasetsClosed();
        mLogin->reject();
    }

    // A database server that never answers (the directory's, or the company's from its directory
    // row) ends the attempt once the connection's time-out has passed, and the message names it.
    void silentServerEndsTheAttempt_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::newRow("directory server") << true;
        QTest::newRow("company server") << false;
    }
    // Both cases use a 300 ms time-out, which gives the "0.3 s" in the message. In the company
    // case a new directory row sends the company to the silent port. The port, the time-out and
    // the row are all restored before the checks. The time-out goes back to a default-constructed
    // PgConnection's value.
    void silentServerEndsTheAttempt()
    {
        QFETCH(bool, directory);
        const SilentServer silent;
        PgConnection &connection = directory ? dmCon->conZubMob : dmCon->conZub;
        const int savedPort = dmCon->conZubMob.port();
        connection.setConnectTimeout(std::chrono::milliseconds(300));
        QString company = kCompany;
        if (directory) {
            dmCon->conZubMob.setPort(silent.port());
        } else {
            company = QStringLiteral("Firma Tacuta");
            m_db->execMob(QStringLiteral("insert into m_firma (nume_firma, ip, port, db_name, activ) "
                                         "values ('%1', '127.0.0.1', %2, '%3', true)")
                              .arg(company).arg(silent.port()).arg(m_db->companyDb()));
        }
        attempt(company, QStringLiteral("ana"), QStringLiteral("pa ss'1"));
        dmCon->conZubMob.setPort(savedPort);
        connection.setConnectTimeout(PgConnection().connectTimeout());
        m_db->execMob(QStringLiteral("delete from m_firma where nume_firma = 'Firma Tacuta'"));
        // The message names the silent port and the database of the connection that waited: the
        // directory's in the first case, the company's in the second.
        QCOMPARE(m_dialogs.errors,
                 QStringList{QStringLiteral("The database server \"127.0.0.1\", port %1, database \"%2\" did not answer within 0.3 s")
                                 .arg(silent.port())
                                 .arg(directory ? m_db->mobDb() : m_db->companyDb())});
        QVERIFY(mLogin->isVisible());
        verifyDatasetsClosed();
        mLogin->reject();
    }

    // With the database CA named, a server that cannot prove to be the host the connection names
    // gets nothing: the driver's verification message, no user name, no password, no log row.
    void unverifiedServerRefusesTheLogin_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("error");
        QTest::newRow("real server, certificate from another CA") << "real" << "certificate verify failed";
        QTest::newRow("certificate from another CA") << "other CA" << "certificate verify failed";
        QTest::newRow("certificate for another host") << "other host"
                                                      << "does not match host name \"127.0.0.1\"";
    }

    // In "real" the real server is used, but the named CA is the test CA, which did not issue that
    // server's certificate. In "other CA" the fake presents a test-CA certificate while the
    // database's CA is named. In "other host" the certificate is from the named CA but issued for
    // another name. Settings and port are restored right after the attempt.
    void unverifiedServerRefusesTheLogin()
    {
        QFETCH(QString, server);
        QFETCH(QString, error);
        const TestCertificates &certs = TestCertificates::instance();
        // The test CA issued the fake's certificates; the real server's certificate comes from another.
        std::unique_ptr<TlsPostgresPort> fake;
        QString namedCa = certs.caFile();
        if (server == QLatin1String("other CA")) {
            fake = std::make_unique<TlsPostgresPort>(certs.certFile(), certs.keyFile());
            namedCa = m_db->caFile();
        } else if (server == QLatin1String("other host")) {
            const TestCertificates::Issued other = certs.issue(QStringLiteral("db-other"), QStringLiteral("DNS:db.example.ro"));
            fake = std::make_unique<TlsPostgresPort>(other.certFile, other.keyFile);
        }
        const DeploymentSettings saved = DeploymentSettings::current();
        DeploymentSettings named = saved;
        named.dbCaBundle = namedCa;
        DeploymentSettings::setCurrent(named);
        const int rows = logRows();
        const int savedPort = dmCon->conZubMob.port();
        if (fake)
            dmCon->conZubMob.setPort(fake->port());
        attempt(kCompany, QStringLiteral("ana"), QStringLiteral("pa ss'1"));
        dmCon->conZubMob.setPort(savedPort);
        DeploymentSettings::setCurrent(saved);

        QCOMPARE(m_dialogs.errors.size(), 1);
        QVERIFY2(m_dialogs.errors.first().contains(error), qPrintable(m_dialogs.errors.first()));
        QCOMPARE(dmCon->conZubMob.sslMode(), QStringLiteral("verify-full"));
        // With a fake in use, the handshake began but no byte arrived inside TLS, so neither the
        // user name nor the password went out.
        if (fake) {
            QVERIFY(fake->sslRequested());
            QCOMPARE(fake->received(), QByteArray());
        }
        QCOMPARE(logRows(), rows);
        QVERIFY(mLogin->isVisible());
        verifyDatasetsClosed();
        mLogin->reject();
    }

    void inactiveApplicationRefused()
    {
        // Every application row is made inactive only for this attempt and reactivated right away.
        m_db->execCompany(QStringLiteral("update aplicatie_mob set activ = false"));
        attempt(kCompany, QStringLiteral("ana"), QStringLiteral("pa ss'1"));
        m_db->execCompany(QStringLiteral("update aplicatie_mob set activ = true"));
        QCOMPARE(m_dialogs.errors, QStringList{QStringLiteral("Aplicatia ") + applicationTitle() + QStringLiteral(" nu este activa.")});
        QCOMPARE(dmCon->glEuPL, QStringLiteral("Sediu"));  // set before the application check
        verifyDatasetsClosed();
        mLogin->reject();
    }

    // The second operator has no role row. The refusal is expected only when m_roleChecked holds;
    // otherwise the login succeeds and leaves the role empty.
    void userWithoutRole()
    {
        attempt(kCompany, QStringLiteral("ion"), QStringLiteral("ion2"));
        if (m_roleChecked) {
            QCOMPARE(m_dialogs.errors, QStringList{QStringLiteral("Aplicatia ") + applicationTitle()
                                                   + QStringLiteral(", emitent ion, nu are rol definit.")});
            QVERIFY(mLogin->isVisible());
            verifyDatasetsClosed();
            mLogin->reject();
        } else {
            QVERIFY(m_dialogs.errors.isEmpty());
            QCOMPARE(mLogin->modalResult(), int(mrOk));
            QVERIFY(dmCon->glUserRol.isEmpty());
            QCOMPARE(dmCon->glUser, QStringLiteral("ion"));
        }
    }

    // The rows show that 8080 anywhere in jas_ip, even inside 18080, selects http. Anything else,
    // the empty text included, gives https.
    void jasProtocol_data()
    {
        QTest::addColumn<QString>("jasIp");
        QTest::addColumn<QString>("protocol");
        QTest::newRow("empty") << "" << "https";
        QTest::newRow("port 8080") << "10.0.0.5:8080" << "http";
        QTest::newRow("inside a number") << "192.168.180.80:18080" << "http";
        QTest::newRow("other port") << "10.0.0.5:8443" << "https";
        QTest::newRow("808 only") << "808.1" << "https";
    }

    void jasProtocol()
    {
        QFETCH(QString, jasIp);
        QFETCH(QString, protocol);
        // Updates the single eu row. Each row is a full successful login, which also adds a log
        // row.
        m_db->execCompany(QStringLiteral("update eu set jas_ip = '%1'").arg(jasIp));
        attempt(kCompany, QStringLiteral("ana"), QStringLiteral("pa ss'1"));
        QVERIFY2(m_dialogs.errors.isEmpty(), qPrintable(m_dialogs.errors.join(u'\n')));
        QCOMPARE(dmCon->glJasIP, jasIp);
        QCOMPARE(dmCon->glJasProtocol, protocol);
    }

    // With no database CA named, all three connections only require encryption and name no root
    // certificate. The settings are restored right after the attempt.
    void withoutDatabaseCaEncryptionIsRequiredOnly()
    {
        const DeploymentSettings saved = DeploymentSettings::current();
        DeploymentSettings unnamed = saved;
        unnamed.dbCaBundle = QString();
        DeploymentSettings::setCurrent(unnamed);
        attempt(kCompany, QStringLiteral("ana"), QStringLiteral("pa ss'1"));
        DeploymentSettings::setCurrent(saved);
        QVERIFY2(m_dialogs.errors.isEmpty(), qPrintable(m_dialogs.errors.join(u'\n')));
        for (const PgConnection *connection : {&dmCon->conZubMob, &dmCon->conZubGen, &dmCon->conZub}) {
            QCOMPARE(connection->sslMode(), QStringLiteral("require"));
            QVERIFY(connection->sslRootCert().isEmpty());
        }
    }

    void successfulLogin()
    {
        // The log is emptied first, so the final query returns exactly the row for this login.
        m_db->execCompany(QStringLiteral("delete from super_login_log_apl"));
        // This login presses Enter in the password edit instead of clicking the button.
        attempt(kCompany, QStringLiteral("ana"), QStringLiteral("pa ss'1"), true);
        QVERIFY2(m_dialogs.errors.isEmpty(), qPrintable(m_dialogs.errors.join(u'\n')));
        QVERIFY(!mLogin->isVisible());
        QCOMPARE(mLogin->modalResult(), int(mrOk));
        QCOMPARE(mLogin->buttonModalResult(loginUi().Button1), int(mrOk));
        // The password edit is cleared on success, unlike after a refusal.
        QVERIFY(loginUi().Edit3->text().isEmpty());

        // After a successful login conZub points at the company database and port from the
        // directory row, next to the directory and general databases.
        QCOMPARE(dmCon->conZub.database(), m_db->companyDb());
        QCOMPARE(dmCon->conZub.port(), m_db->port());
        QCOMPARE(dmCon->conZubMob.database(), m_db->mobDb());
        QCOMPARE(dmCon->conZubGen.database(), m_db->genDb());
        // the test server's certificate comes from the CA the settings name: verified
        QVERIFY(!m_db->caFile().isEmpty());
        for (const PgConnection *connection : {&dmCon->conZubMob, &dmCon->conZubGen, &dmCon->conZub}) {
            QCOMPARE(connection->sslMode(), QStringLiteral("verify-full"));
            QCOMPARE(connection->sslRootCert(), m_db->caFile());
        }
        // Every global field comes from the first operator's row and from its role row, as seeded
        // in initTestCase.
        QCOMPARE(dmCon->glNumeFirma, kCompany);
        QCOMPARE(dmCon->glDakun_company, kCompany);
        QCOMPARE(dmCon->glDakun_userName, QStringLiteral("ana"));
        QCOMPARE(dmCon->glUser, QStringLiteral("ana"));
        QCOMPARE(dmCon->glUserPass, QStringLiteral("pa ss'1"));
        QCOMPARE(dmCon->glUserRol, QStringLiteral("expeditie"));
        QCOMPARE(dmCon->glEuPL, QStringLiteral("Sediu"));
        QCOMPARE(dmCon->glEuPOS, QStringLiteral("POS7"));
        QCOMPARE(dmCon->glEuMagSursaDefault, QStringLiteral("M01"));
        QVERIFY(dmCon->glEuDaNuModifDataListare);
        QVERIFY(dmCon->glDaNuEmisCalculator);
        verifyDatasetsClosed();
        // Every login query is closed, so no connection is left open on the server.
        QTRY_COMPARE_WITH_TIMEOUT(m_db->programSessions(), 0, 5000);

        // The log row joins user, application title and action with '|', and the action is "in".
        QCOMPARE(m_db->execCompany(QStringLiteral("select utiliz || '|' || aplic || '|' || actiune from super_login_log_apl")),
                 QStringList{QStringLiteral("ana|") + applicationTitle() + QStringLiteral("|in")});
    }

    // The fields the login queries declare as required, read from the company database.
    void loginQueriesRequiredFields()
    {
        // Collects the names of the required fields, sorts them so the comparison does not depend
        // on column order, and closes the query so no session stays open.
        const auto required = [](PgQuery &query) {
            QStringList names;
            for (int c = 0; c < query.fieldCount(); ++c)
                if (query.fieldDef(c).required)
                    names << query.fieldDef(c).name;
            names.sort();
            query.close();
            return names;
        };
        // Runs on the connections that successfulLogin left pointing at the company database.
        dmCon->dsEmitent.setParam(QStringLiteral("pEmitent"), QStringLiteral("ana"));
        dmCon->dsEmitent.setParam(QStringLiteral("pP"), QStringLiteral("pa ss'1"));
        dmCon->dsEmitent.open();
        QCOMPARE(required(dmCon->dsEmitent), (QStringList{"da_nu_fact_pe_calc", "da_nu_modif_data_listare", "eu_punct_lucru"}));
        dmCon->dsAplicatieMobEmitent.setParam(QStringLiteral("pAplicatieMob"), applicationTitle());
        dmCon->dsAplicatieMobEmitent.setParam(QStringLiteral("pEmitent"), QStringLiteral("ana"));
        dmCon->dsAplicatieMobEmitent.open();
        QCOMPARE(required(dmCon->dsAplicatieMobEmitent), (QStringList{"aplicatie_mob", "emitent"}));
    }

    // Checks the main window's layout before and after a login. Label2 ends 4 pixels inside
    // Layout1: at 254 wide, its right edge is 254 - 1 - 4 = 249. After the login the tree starts
    // at y 25 below Label1, and 25 + 151 = 176, so it fills Layout2.
    void mainWindowStates()
    {
        wZubAwbMenu->show();
        const MenuControls menu{wZubAwbMenu};
        verifyGeometry(wZubAwbMenu, QRect(0, 0, 254, 176));
        verifyGeometry(menu.Layout1, QRect(0, 0, 254, 41));
        verifyGeometry(menu.ButtonLogin, QRect(0, 0, 80, 41));
        verifyVersionLabel(menu.Label2);
        QCOMPARE(menu.Label2->geometry().right(), menu.Layout1->width() - 1 - 4);
        QVERIFY(menu.Layout1->isVisible());
        QVERIFY(!menu.Layout2->isVisible());
        QCOMPARE(menu.ButtonLogin->text(), QStringLiteral("Login"));
        QCOMPARE(menu.Label2->text(), QStringLiteral("zubAwb v.2022-06-09"));

        // Closing the login window changes nothing.
        QTest::mouseClick(menu.ButtonLogin, Qt::LeftButton);
        // A click on the login button opens the login window.
        QVERIFY(mLogin->isVisible());
        mLogin->close();
        QVERIFY(!mLogin->isVisible());
        QVERIFY(menu.Layout1->isVisible());
        QVERIFY(!menu.Layout2->isVisible());

        // A successful login switches to the menu.
        QTest::mouseClick(menu.ButtonLogin, Qt::LeftButton);
        attempt(kCompany, QStringLiteral("ana"), QStringLiteral("pa ss'1"));
        QVERIFY2(m_dialogs.errors.isEmpty(), qPrintable(m_dialogs.errors.join(u'\n')));
        QVERIFY(!menu.Layout1->isVisible());
        QVERIFY(menu.Layout2->isVisible());
        QTreeWidget *tree = menu.TreeView1;
        verifyGeometry(menu.Layout2, QRect(0, 0, 254, 176));
        verifyGeometry(menu.Label1, QRect(0, 0, 254, 25));
        verifyVersionLabel(menu.Label1);
        verifyGeometry(tree, QRect(0, 25, 254, 151));
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Documente Livrabile"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Emite AWB MultiDocument"));
    }

    // Each name must occur exactly once in its window, and className must match exactly, so a
    // subclass would fail. The window titles, the label texts, the password echo and the default
    // button are checked too.
    void controlsNamedWithTheirClasses()
    {
        struct Expected { QWidget *window; const char *name; const char *className; };
        const Expected expected[] = {
            {wZubAwbMenu, "Layout1", "QWidget"}, {wZubAwbMenu, "ButtonLogin", "QPushButton"},
            {wZubAwbMenu, "Label2", "QLabel"}, {wZubAwbMenu, "Layout2", "QWidget"},
            {wZubAwbMenu, "Label1", "QLabel"}, {wZubAwbMenu, "TreeView1", "QTreeWidget"},
            {mLogin, "Label1", "QLabel"}, {mLogin, "Edit1", "QLineEdit"}, {mLogin, "Label2", "QLabel"},
            {mLogin, "Edit2", "QLineEdit"}, {mLogin, "Edit3", "QLineEdit"}, {mLogin, "Button1", "QPushButton"},
        };
        for (const Expected &e : expected) {
            const QList<QWidget *> found = e.window->findChildren<QWidget *>(QString::fromLatin1(e.name));
            QVERIFY2(found.size() == 1, e.name);
            QCOMPARE(found.first()->metaObject()->className(), e.className);
        }
        QCOMPARE(wZubAwbMenu->windowTitle(), QStringLiteral("wZubAwbMenu"));
        QCOMPARE(mLogin->windowTitle(), QStringLiteral("mLogin"));
        QCOMPARE(loginUi().Label1->text(), QStringLiteral("Company"));
        QCOMPARE(loginUi().Label2->text(), QStringLiteral("UserName"));
        QCOMPARE(loginUi().Button1->text(), QStringLiteral("Login"));
        QCOMPARE(loginUi().Edit3->echoMode(), QLineEdit::Password);
        QCOMPARE(loginUi().Edit3->placeholderText(), QStringLiteral("password"));
        QVERIFY(loginUi().Button1->isDefault());
    }
};

// QTEST_MAIN is used because this test creates widgets, unlike the title test, which runs without
// a GUI.
QTEST_MAIN(LoginTest)
#include "tst_login.moc"
