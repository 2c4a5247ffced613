/*
 * Sets up the updater tests: each test gets a fresh copy of the installation in a temp folder, its
 * own settings folder and a default box title. state.endProgram records exit codes in endedWith
 * instead of ending the process. Helpers open cached connections to the three copied databases to
 * add operators, companies and sessions and to read the run table. holdSystemLock starts a shell
 * that holds a shared lock until TearDown kills it. later and passTheGate depend on a zero-delay
 * timer firing inside the modal loop that the next call opens.
 */
#include "updater/app/tests/TidewellFixture.h"

#include "platform/db/Recordset.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageService.h"
#include "updater/app/FrmAggiornamento.h"
#include "updater/app/FrmElencoUtenti.h"
#include "updater/app/Module2.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

// An empty optional becomes a null QVariant, so the column gets NULL rather than an empty string.
QVariant orNull(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

void TidewellTest::SetUp()
{
    TempDirTest::SetUp();
    folder = path(QStringLiteral("inst")) + QLatin1Char('/');
    ASSERT_NO_FATAL_FAILURE(hosttest::copyInstallation(folder));
    // The copy starts without Licenza.mdb.lock, so a lock held in one test cannot carry into the
    // next.
    QFile::remove(folder + QStringLiteral("Licenza.mdb.lock"));
    // Each test stores settings under its own temp folder, so stored values do not leak between
    // tests.
    platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
    platform::ui::setDefaultTitle(QStringLiteral("Tidewell"));
    state.percorso = folder;
    state.endProgram = [this](int code) { endedWith << code; };
}

void TidewellTest::TearDown()
{
    // Holder processes still running are killed and given up to 10 s to exit before they are
    // deleted.
    for (QProcess* process : m_processes) {
        endProcess(process);
        delete process;
    }
}

void TidewellTest::openDatabases()
{
    ASSERT_TRUE(tidewell::ApriDatabase(state)) << boxLines(*boxes).join(QLatin1Char('\n')).toStdString();
}

platform::db::ConnectionPtr TidewellTest::sistema()
{
    // Opened on first use and cached, so repeated calls share one connection per database.
    if (!m_sistema)
        m_sistema = hosttest::openAccess(folder + QStringLiteral("Licenza.mdb"));
    return m_sistema;
}

platform::db::ConnectionPtr TidewellTest::suite()
{
    if (!m_suite)
        m_suite = hosttest::openAccess(folder + QStringLiteral("Parametri/Brixola.mdb"));
    return m_suite;
}

platform::db::ConnectionPtr TidewellTest::demo()
{
    if (!m_demo)
        m_demo = hosttest::openAccess(folder + QStringLiteral("database/Demo.mdb"));
    return m_demo;
}

// The operator goes into both the suite and the Demo databases. A missing password or admin flag
// is stored as NULL.
void TidewellTest::addOperator(const QString& code, const std::optional<QString>& password,
                               const std::optional<bool>& amministratore)
{
    suite()->execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {code});
    demo()->execute(QStringLiteral("insert into operatori (CodiceUtente, Password, Amministratore) values (?, ?, ?)"),
                    {code, orNull(password), amministratore ? QVariant(*amministratore) : QVariant()});
}

void TidewellTest::addCompany(const QString& code, const QString& connectionString)
{
    // The code also serves as the long company name; the second connection, the database and
    // AddPath are left empty or false.
    suite()->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, "
                                    "connessione2, AddPath) values (?, ?, ?, ?, ?, ?)"),
                     {code, code, connectionString, QString(), QString(), false});
}

void TidewellTest::addSession(const std::optional<QString>& kind, bool active, const std::optional<QString>& user)
{
    sistema()->execute(QStringLiteral("insert into Connessioni (NomePc, NomeUtente, IndirizzoIp, MacAddress, "
                                      "dataInizio, oraInizio, oraFine, attiva) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {QStringLiteral("cassa1"), orNull(user), QStringLiteral("10.0.0.7"), QVariant(),
                        QDateTime(QDate(2025, 6, 9), QTime(13, 50)), QStringLiteral("DEMO"), orNull(kind), active});
}

QStringList TidewellTest::runRows()
{
    QStringList rows;
    // Returns the run table's descrizione values in id order.
    const auto run = sistema()->openRecordset(QStringLiteral("select * from Tidewell order by id"));
    for (run->moveFirst(); !run->eof(); run->moveNext())
        rows << run->text(QStringLiteral("descrizione"));
    return rows;
}

QProcess* TidewellTest::holdSystemLock()
{
    auto* holder = new QProcess;
    m_processes << holder;
    // flock -s on the shell's own descriptor, then the shell becomes `sleep`: the
    // process started here is the one holder, and ending it drops the lock at once.
    holder->start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                         QStringLiteral("exec 9>>\"$1\" && flock -s 9 && echo held && exec sleep 60"),
                                         QStringLiteral("sh"), folder + QStringLiteral("Licenza.mdb.lock")});
    EXPECT_TRUE(holder->waitForStarted(10000));
    // "held" is echoed only after flock succeeds, so the lock is in place when this returns. The
    // fixture keeps ownership of the process.
    EXPECT_TRUE(holder->waitForReadyRead(10000) && holder->readAll().startsWith("held")) << "the lock is not held";
    return holder;
}

void TidewellTest::endProcess(QProcess* process)
{
    // Only a running process is killed and waited on; a finished one is left as is.
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(10000);
    }
}

void TidewellTest::later(std::function<void()> action)
{
    // A zero-delay single shot runs on the next pass of whichever event loop is running, which
    // includes a modal dialog opened right after this call.
    QTimer::singleShot(0, std::move(action));
}

void TidewellTest::passTheGate(tidewell::FrmAggiornamento& wizard)
{
    bool gateShown = false;
    later([&] {
        auto* gate = qobject_cast<tidewell::FrmElencoUtenti*>(QApplication::activeModalWidget());
        gateShown = gate != nullptr;
        if (!gate)
            return;
        // A single timer tick is expected to close the gate. If it stays visible, the test fails
        // and clicks Next so the modal loop ends and the click below can return.
        gate->Timer1_Timer();
        if (gate->isVisible()) {
            ADD_FAILURE() << "the gate did not close";
            gate->CmdAvanti_Click();
        }
    });
    wizard.CmdAvanti_Click();
    EXPECT_TRUE(gateShown);
}

// Only box items are kept, each as "title|text"; an empty title is shown as the default title set
// in SetUp.
QStringList boxLines(const platform::ui::ScriptedMessageService& boxes)
{
    QStringList lines;
    for (const platform::ui::ShownItem& item : boxes.shown()) {
        if (item.kind == platform::ui::ShownItem::Box)
            lines << (item.message.title.isEmpty() ? platform::ui::defaultTitle() : item.message.title)
                         + QLatin1Char('|') + item.message.text;
    }
    return lines;
}
