/*
 * Runs a MariaDB server private to one test through bash scripts, which receive the server's base
 * folder and port in environment variables. start picks a free loopback port and calls startAgain;
 * stop first wakes the server, then runs the stop script. signal sends a signal to the pid in the
 * server's pid file, and for SIGSTOP it waits until every thread is stopped. FrozenServer holds
 * the server stopped until a waker thread sends SIGCONT. PrivateServerTest starts the server,
 * recreates a database, opens a connection with the Vincite table, and stops and purges everything
 * in TearDown.
 */
#include "platform/db/tests/PrivateMariaDb.h"

#include "tests/support/TempDirTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <csignal>

bool PrivateMariaDb::start(const QString& folder)
{
    {
        // The probe binds any free loopback port and closes when this block ends, so the server
        // can then bind that port.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) {
            ADD_FAILURE() << "no free loopback port";
            return false;
        }
        server.port = probe.serverPort();
    }
    server.host = QStringLiteral("127.0.0.1");
    server.user = QStringLiteral("brx");
    server.password = QStringLiteral("brx");
    m_folder = folder;
    // The server runs as mysql when the tests run as root: it must reach its folder.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther);
    return startAgain();
}

bool PrivateMariaDb::startAgain()
{
    m_started = script(QStringLiteral("mariadb-start.sh"));
    return m_started;
}

bool PrivateMariaDb::stop(bool purge)
{
    // Before any start there is no server to stop, so this counts as stopped.
    if (m_folder.isEmpty())
        return true;
    // A frozen server is woken first so that it can shut down.
    signal(SIGCONT);
    const bool stopped = script(QStringLiteral("mariadb-stop.sh"), purge ? QStringList{QStringLiteral("--purge")} : QStringList());
    m_started = !stopped;
    return stopped;
}

bool PrivateMariaDb::signal(int number) const
{
    QFile pidFile(m_folder + QStringLiteral("/mariadb/mysqld.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return false;
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    // A missing pid file, an unreadable or non-positive pid, or a failed kill all return false.
    if (pid <= 0 || ::kill(pid_t(pid), number) != 0)
        return false;
    // Only SIGSTOP waits for the signal to take hold.
    if (number != SIGSTOP)
        return true;
    // The signal is delivered to each of the server's threads in turn: frozen
    // once every one of them shows it is stopped.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        bool all = true;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks.filePath(task) + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            // In each /proc task stat, the state letter comes right after the last ')' and a
            // space: 'T' means stopped and 't' means stopped by tracing. Tasks whose stat cannot
            // be opened are skipped.
            const qsizetype close = text.lastIndexOf(')');
            if (close >= 0 && text.size() > close + 2 && text.at(close + 2) != 'T' && text.at(close + 2) != 't')
                all = false;
        }
        if (all)
            return true;
        QThread::msleep(10);
    }
    // Returns false when 10 seconds pass with some thread still running.
    return false;
}

bool PrivateMariaDb::script(const QString& name, const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRX_MARIADB_BASE"), m_folder + QStringLiteral("/mariadb"));
    environment.insert(QStringLiteral("BRX_MARIADB_PORT"), QString::number(server.port));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), QStringList{testSourceDir() + QStringLiteral("/scripts/") + name} + arguments);
    // The script fails when it takes over 60 seconds, crashes or exits nonzero. Output is merged
    // so the failure message includes its errors.
    const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << name.toStdString() << ": " << process.readAll().toStdString();
    return ok;
}

FrozenServer::FrozenServer(PrivateMariaDb& mariaDb, int wakeAfterMs) : m_mariaDb(mariaDb)
{
    EXPECT_TRUE(m_mariaDb.signal(SIGSTOP));
    // The waker sends SIGCONT after the delay. The destructor joins it, so leaving the scope early
    // still waits out the whole delay.
    m_waker = std::thread([this, wakeAfterMs] {
        QThread::msleep(static_cast<unsigned long>(wakeAfterMs));
        m_mariaDb.signal(SIGCONT);
    });
}

FrozenServer::~FrozenServer()
{
    m_waker.join();
    m_mariaDb.signal(SIGCONT);
}

void PrivateServerTest::startWith(const QString& database, const QString& options)
{
    // The ASSERT returns from startWith on failure, leaving db unset, which TearDown checks.
    ASSERT_TRUE(mariaDb.start(path()));
    ASSERT_TRUE(mariaDb.server.recreateDatabase(database));
    db = platform::db::Connection::open(mariaDb.server.connectionString(database) + options);
    db->execute(QStringLiteral("create table Vincite (id counter primary key, Nome text(30))"));
}

void PrivateServerTest::TearDown()
{
    mariaDb.signal(SIGCONT); // a test that froze it may have stopped half-way
    if (db)
        db->close();
    // purge set to true drops the server's data along with the process.
    mariaDb.stop(true);
}

void PrivateServerTest::save(const QString& name) const
{
    platform::db::Transaction transaction(*db);
    db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {name});
    transaction.commit();
}

QStringList PrivateServerTest::names() const
{
    QStringList out;
    // Each row is a list of columns; column 0 is Nome, in id order.
    for (const QVariantList& row : db->prepare(QStringLiteral("select Nome from Vincite order by id")).rows())
        out << row.at(0).toString();
    return out;
}
