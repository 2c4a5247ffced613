/*
 * Builds each session test's program folder from the build's installation and gives tests ways to
 * start the host, log in, read and change its databases and wait on stub programs. SetUp copies
 * Licenza.mdb and the data subfolders into folder, leaves bin empty, points per-user settings at
 * the test folder and records each program end in endings. TearDown deletes leftover windows, then
 * clears the end handler and the stub variable. logIn hands the login window the state that
 * startProgram fills. Every database helper goes through openAccess, which resolves its file under
 * folder.
 */
#include "shell/tests/SessionFixture.h"

#include "platform/db/Recordset.h"
#include "platform/host/impl/Applicazione.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageService.h"
#include "shell/src/ProgramWindows.h"
#include "shell/src/FrmMainMenu.h"
#include "shell/src/frmLogin.h"
#include "tests/support/StubRuns.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <QThread>
#include <QWidget>

void SessionTest::copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The target keeps the source's place below from: from "/a" and source "/a/x/y.mdb" give
        // to + "/x/y.mdb".
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        // Folders are listed too (QDir::Dirs), so empty subfolders are recreated as well.
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else {
            // QFile::copy does not overwrite an existing file, so the old copy is removed first.
            QFile::remove(target);
            // A failed ASSERT only returns from copyTree; callers wrap it in
            // ASSERT_NO_FATAL_FAILURE to stop the test.
            ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
        }
    }
}

void SessionTest::SetUp()
{
    // Runs first so that path() resolves inside this test's temporary folder.
    TempDirTest::SetUp();
    // The trailing "/" lets relative names be appended directly: folder + "Licenza.mdb".
    folder = path(QStringLiteral("inst")) + QLatin1Char('/');
    bin = folder + QStringLiteral("bin");
    const QString installed = testInstallationDir();
    // Checked before copying, so a missing installation fails with this message rather than a bare
    // copy failure.
    ASSERT_TRUE(QFileInfo::exists(installed + QStringLiteral("/Licenza.mdb")))
        << "the build's installation is missing: " << installed.toStdString();
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::copy(installed + QStringLiteral("/Licenza.mdb"), folder + QStringLiteral("Licenza.mdb")));
    // Only the data folders are copied; bin stays empty until the test installs programs into it.
    for (const char* sub : {"Parametri", "database", "Stampe", "temp", "Documenti", "export"})
        ASSERT_NO_FATAL_FAILURE(copyTree(installed + QLatin1Char('/') + QLatin1String(sub), folder + QLatin1String(sub)));

    platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
    platform::ui::setDefaultTitle(QStringLiteral("Varello"));
    argsFile = path(QStringLiteral("args.txt"));
    // waitForRuns reads the runs back from this same file.
    qputenv("BRX_STUB_ARGS_FILE", argsFile.toLocal8Bit());
    // The handler captures this, so TearDown clears it before the fixture goes away.
    varello::setEndProgramHandler([this](int code) { endings << code; });
}

void SessionTest::TearDown()
{
    // Windows the test left open go before the state they point at.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only parentless windows are deleted; their child widgets go with them.
        if (!window->parent())
            window->deleteLater();
    }
    // deleteLater only queues the deletion; sending the queued DeferredDelete events here destroys
    // the windows now, while the fixture's members still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    varello::setEndProgramHandler({});
    qunsetenv("BRX_STUB_ARGS_FILE");
}

void SessionTest::startProgram()
{
    auto host = std::make_unique<brixoapplicazione::Applicazione>();
    // The raw pointer is taken before the move; hostObject owns the host and state.host keeps
    // pointing at it.
    state.host = host.get();
    state.hostObject = std::move(host);
    state.percorso = folder;
    state.host->setPercorso(folder);
    state.host->setUser(QString());
    state.host->Connetti();
    state.host->setNomePc(QStringLiteral("PC-PROVA"));
    state.host->setLocalIP(QStringLiteral("10.0.0.7"));
    state.sistema = openAccess(QStringLiteral("Licenza.mdb"));
    // The operator list is opened through the host only after Connetti.
    state.operatori = state.host->OpenRecordSetBrixola(QStringLiteral("select * from operatori"));
    state.scratchFolder = path(QStringLiteral("scratch"));
    QDir().mkpath(state.scratchFolder);
}

varello::FrmMainMenu* SessionTest::logIn(const QString& password)
{
    // The login window lives only for this call, so its main window is fetched before it is
    // destroyed.
    varello::frmLogin login(state);
    auto* users = login.findChild<QComboBox*>(QStringLiteral("txtUserName"));
    auto* companies = login.findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
    // findText gives -1 for a missing name, which leaves the combo box with no selection.
    users->setCurrentIndex(users->findText(QStringLiteral("ADMIN")));
    companies->setCurrentIndex(companies->findText(QStringLiteral("DEMO")));
    login.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
    // The OK handler is called directly rather than through a button click.
    login.cmdOK_Click();
    return login.mainWindow();
}

platform::db::ConnectionPtr SessionTest::openAccess(const QString& relativeFile) const
{
    // The file resolves under folder: "database/Demo.mdb" opens "<test>/inst/database/Demo.mdb",
    // with user Admin and an empty password.
    return platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;Uid=Admin;Pwd=;")
                                              .arg(folder + relativeFile));
}

QStringList SessionTest::accessLog(platform::db::Connection& company) const
{
    QStringList rows;
    auto log = company.openRecordset(QStringLiteral("select * from LogAccesso order by id"));
    // Each row becomes "utentelogin|azione|null" or "utentelogin|azione|SET", depending on whether
    // txtPassword is Null.
    for (; !log->eof(); log->moveNext())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(log->text(QStringLiteral("utentelogin")), log->text(QStringLiteral("azione")),
                         log->value(QStringLiteral("txtPassword")).isNull() ? QStringLiteral("null")
                                                                            : QStringLiteral("SET"));
    return rows;
}

void SessionTest::setMenuRow(const QString& codice, int esecuzione, const QString& programma,
                             const std::optional<QString>& parametri)
{
    auto db = menu();
    // Deleting first leaves exactly one estensioni row for the code after the insert.
    db->execute(QStringLiteral("delete * from estensioni where codice=?"), {codice});
    // codicestampe and codiceesportazioni both take the code itself; a parametri of nullopt writes
    // Null.
    db->execute(QStringLiteral("insert into estensioni (codice, esecuzione, programma, codicestampe, "
                               "codiceesportazioni, Parametri) values (?, ?, ?, ?, ?, ?)"),
                {codice, esecuzione, programma, codice, codice, parametri ? QVariant(*parametri) : QVariant()});
}

void SessionTest::installStub(const QString& name)
{
    const QString target = bin + QLatin1Char('/') + name;
    // Removed first because QFile::copy will not overwrite.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRX_STUB_PROGRAM), target));
    // Owner execute permission is added so the copied stub can be run.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
}

QList<QStringList> SessionTest::waitForRuns(int count, int timeoutMs) const
{
    return waitForStubRuns(argsFile, count, timeoutMs);
}

void SessionTest::processEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        // Each pass handles events for at most 5 ms; the loop may overrun milliseconds by about
        // one pass.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The short sleep keeps the loop from spinning when no events are pending.
        QThread::msleep(1);
    }
}
