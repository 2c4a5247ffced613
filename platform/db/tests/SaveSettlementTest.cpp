// A save whose answer was lost is settled by the server that took it, as a
// hall runs: workstations whose clocks differ, a server that restarts, other
// workstations' sessions beside the lost one, a ROLLBACK a cluster node
// refuses. Each on a private MariaDB server of the test.
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/tests/PrivateMariaDb.h"
#include "platform/errors/Error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QThread>
#include <QUuid>
#include <csignal>
#include <thread>

using namespace platform::db;
using platform::Error;

namespace {

class SettlementTest : public PrivateServerTest {
protected:
    void SetUp() override
    {
        PrivateServerTest::SetUp();
        startWith(QStringLiteral("esito"));
        db->execute(QStringLiteral("create table Salvataggi (Segno text(50) not null primary key, Creato date)"));
        connectionString = mariaDb.server.connectionString(QStringLiteral("esito"));
        db = open(QStringLiteral("ReadTimeout=2;WriteTimeout=2;"));
        ASSERT_TRUE(db->keepsSaveMarks());
    }

    ConnectionPtr open(const QString& options = {}) const { return Connection::open(connectionString + options); }

    // One Save of the entry; the answer's text (empty: saved). frozenAtCommitMs:
    // the server stops answering at the commit for that long (below 0: until
    // the test wakes it).
    QString saveEntry(const SaveMark& mark, int frozenAtCommitMs = 0)
    {
        try {
            Transaction transaction(*db, Transaction::WriteLock::AtStart, mark);
            db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("vincita")});
            if (frozenAtCommitMs > 0) {
                FrozenServer frozen(mariaDb, frozenAtCommitMs);
                transaction.commit();
            } else if (frozenAtCommitMs < 0) {
                EXPECT_TRUE(mariaDb.signal(SIGSTOP));
            }
            transaction.commit();
            return {};
        } catch (const Error& e) {
            return e.number() == kAlreadySaved ? QStringLiteral("3022") : e.description();
        }
    }

    // Rows of that name, once every session that holds them has ended.
    int stored(const QString& name = QStringLiteral("vincita")) const
    {
        const ConnectionPtr reader = open();
        return reader
            ->prepareNative(QStringLiteral("select count(*) from Vincite where Nome = ? lock in share mode"))
            .rows({name})
            .value(0)
            .value(0)
            .toInt();
    }

    // What the first answer says agrees with what is stored.
    static void expectAnswerAgrees(const QString& answer, int storedNow)
    {
        if (answer.isEmpty())
            EXPECT_EQ(storedNow, 1) << "told saved";
        else if (answer.contains(QStringLiteral("nulla è stato salvato")))
            EXPECT_EQ(storedNow, 0) << "told not saved";
        else
            EXPECT_LE(storedNow, 1) << answer.toStdString();
    }

    QString connectionString;
};

// ------------------------------------------------------------ clocks

// The opener of a company with its clock where the case says: what a
// workstation does first (old marks are dropped then).
void openUnderClock(const QString& connectionString, const char* offset)
{
    QProcess opener;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/brx_db_open");
    if (qstrlen(offset) == 0)
        opener.start(program, {connectionString});
    else
        opener.start(QStringLiteral("faketime"), {QStringLiteral("-f"), QString::fromLatin1(offset), program, connectionString});
    ASSERT_TRUE(opener.waitForFinished(60000)) << "faketime is needed (package faketime)";
    ASSERT_EQ(opener.exitCode(), 0) << opener.readAllStandardError().toStdString();
}

struct ClockCase {
    const char* name;
    int saverDaysOff; // the saving workstation's clock against the server's
    const char* openerClock; // faketime's offset for the opener ("": the right clock)
    int frozenAtCommitMs;    // the first Save's answer lost
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }

const ClockCase kClockCases[] = {
    {"saver 40 days behind, a right clock opens", -40, "", 0},
    {"right saver, an opener 40 days ahead", 0, "+40d", 0},
    {"saver 40 days behind, answer lost, a right clock opens", -40, "", 3000},
    {"right saver, answer lost, an opener 40 days ahead", 0, "+40d", 3000},
};

class MarkClockTest : public SettlementTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(MarkClockTest, ASecondSaveIsRefusedWhateverTheWorkstationsClocks)
{
    const ClockCase& c = GetParam();
    // The mark as a workstation with that clock makes it.
    const SaveMark mark = SaveMark::fromText(
        QDateTime::currentDateTimeUtc().addDays(c.saverDaysOff).toString(QStringLiteral("yyyyMMddHHmmss"))
        + QUuid::createUuid().toString(QUuid::Id128));
    const QString first = saveEntry(mark, c.frozenAtCommitMs);
    expectAnswerAgrees(first, stored());
    openUnderClock(connectionString, c.openerClock);
    const QString second = saveEntry(mark);
    const int rows = stored();
    EXPECT_EQ(rows, 1) << "first: " << first.toStdString() << " second: " << second.toStdString();
    if (rows == 1 && first.isEmpty()) {
        EXPECT_EQ(second, QStringLiteral("3022"));
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, MarkClockTest, ::testing::ValuesIn(kClockCases));

// Marks are dropped a month after the server stored them, by its clock.
TEST_F(SettlementTest, MarksAgeByTheServersClock)
{
    for (const char* mark : {"vecchio", "recente"})
        ASSERT_TRUE(saveEntry(SaveMark::fromText(QString::fromLatin1(mark))).isEmpty());
    db->execute(QStringLiteral("update Salvataggi set Creato = Creato - interval 32 day where Segno = 'vecchio'"));
    db->execute(QStringLiteral("update Salvataggi set Creato = Creato - interval 30 day where Segno = 'recente'"));
    open()->close();
    const ConnectionPtr reader = open();
    EXPECT_EQ(reader->scalar(QStringLiteral("select count(*) from Salvataggi where Segno = 'vecchio'")).toInt(), 0);
    EXPECT_EQ(reader->scalar(QStringLiteral("select count(*) from Salvataggi where Segno = 'recente'")).toInt(), 1);
}

// ------------------------------------------------------------ whose session is ended

// The session a look-up is told was lost, against another workstation's live
// one (its save in flight) and the look-up's own server.
enum class Lost { ThisSessionOnARestartedServer, ThisIdOnAnotherServer, ThisIdFromAnotherClient, TheVerySession };

struct LostCase {
    const char* name;
    Lost lost;
    bool otherSurvives;
    std::optional<bool> answer;
};

void PrintTo(const LostCase& c, std::ostream* out) { *out << c.name; }

const LostCase kLostCases[] = {
    {"its id after a restart", Lost::ThisSessionOnARestartedServer, true, false},
    {"its id on another node", Lost::ThisIdOnAnotherServer, true, std::nullopt},
    {"its id from another client", Lost::ThisIdFromAnotherClient, true, false},
    {"the very session lost", Lost::TheVerySession, false, false},
};

class LostSessionTest : public SettlementTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostSessionTest, OnlyTheVerySessionLostIsEnded)
{
    const LostCase& c = GetParam();
    const ConnectionPtr other = open();
    const ServerSession live = other->serverSession();
    Transaction inFlight(*other, Transaction::WriteLock::AtStart, SaveMark::fresh());
    other->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("altra")});

    ServerSession lost = live;
    if (c.lost == Lost::ThisSessionOnARestartedServer)
        lost.started -= 100;
    else if (c.lost == Lost::ThisIdOnAnotherServer)
        lost.server += QStringLiteral("-altro");
    else if (c.lost == Lost::ThisIdFromAnotherClient)
        lost.client = QStringLiteral("10.0.0.9:40000");

    const ConnectionPtr settling = open();
    const std::optional<bool> answer =
        settling->dialect().saveMarkStored(*settling, QStringLiteral("non-salvato"), lost);
    EXPECT_EQ(answer, c.answer);
    if (c.otherSurvives) {
        EXPECT_NO_THROW(inFlight.commit()) << "another workstation's session was ended";
        EXPECT_EQ(open()->scalar(QStringLiteral("select count(*) from Vincite where Nome = 'altra'")).toInt(), 1);
    } else {
        EXPECT_ANY_THROW(inFlight.commit());
        EXPECT_EQ(open()->scalar(QStringLiteral("select count(*) from Vincite where Nome = 'altra'")).toInt(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, LostSessionTest, ::testing::ValuesIn(kLostCases));

// The server is killed while it does not answer and started again on the same
// data; other workstations come back meanwhile and get the small session ids a
// new server gives, the lost one's among them.
TEST_F(SettlementTest, ARestartedServersNewSessionsAreNeverEnded)
{
    const qulonglong lostId = db->serverSession().id;
    std::vector<ConnectionPtr> others;
    std::vector<qulonglong> ids;
    std::thread restarter([&] {
        QThread::msleep(2500); // the commit's answer is lost at 2 s
        mariaDb.signal(SIGKILL);
        if (!mariaDb.startAgain())
            return;
        // QSqlDatabase connections belong to the thread that opens them:
        // these are opened here, and used there only after the join.
        for (int i = 0; i < 40; ++i) {
            others.push_back(open());
            ids.push_back(others.back()->serverSession().id);
            if (ids.back() > lostId + 2)
                break;
        }
    });
    const SaveMark mark = SaveMark::fresh();
    const QString first = saveEntry(mark, -1);
    restarter.join();
    ASSERT_FALSE(others.empty());
    // a session that was ended shows as another one: its connection was opened again
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(others[i]->serverSession().id, ids[i]) << "a workstation's session was ended";
    others.clear();
    expectAnswerAgrees(first, stored());
    saveEntry(mark);
    EXPECT_EQ(stored(), 1);
}

// ------------------------------------------------------------ a ROLLBACK refused

// A cluster node out of its cluster refuses the ROLLBACK of a failed save and
// keeps the transaction open: the next save must not commit any of it.
TEST_F(SettlementTest, AFailedRollbackNeverLetsALaterSaveCommitTheFailedOne)
{
    const QString failFile = path(QStringLiteral("fail-rollback"));
    QProcess proxy;
    proxy.start(QStringLiteral("/usr/bin/python3"),
                {testSourceDir() + QStringLiteral("/tests/support/mariadb_proxy.py"), QStringLiteral("--backend"),
                 QStringLiteral("127.0.0.1:%1").arg(mariaDb.server.port), QStringLiteral("--fail-rollback"), failFile});
    ASSERT_TRUE(proxy.waitForReadyRead(10000));
    const int proxyPort = proxy.readLine().trimmed().toInt();
    ASSERT_GT(proxyPort, 0);
    MariaDbTestServer behind = mariaDb.server;
    behind.port = proxyPort;
    db = Connection::open(behind.connectionString(QStringLiteral("esito")));

    QFile fail(failFile);
    ASSERT_TRUE(fail.open(QIODevice::WriteOnly));
    fail.close();
    try {
        Transaction transaction(*db, Transaction::WriteLock::AtStart, SaveMark::fresh());
        db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("fallita")});
        db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("troppo lungo per la colonna Nome")});
        transaction.commit();
        ADD_FAILURE() << "a value too long was stored";
    } catch (const Error&) {
    }
    EXPECT_FALSE(QFile::exists(failFile)) << "the ROLLBACK did not reach the proxy";
    EXPECT_TRUE(saveEntry(SaveMark::fresh()).isEmpty());
    EXPECT_EQ(stored(QStringLiteral("fallita")), 0);
    EXPECT_EQ(stored(), 1);
    db->close();
    proxy.kill();
    proxy.waitForFinished();
}

// ------------------------------------------------------------ still unknown

// After a "not known yet" answer, a Save while the server is still down says
// that the entry's outcome is not known, not only that there is no server;
// once it is back, the entry is stored once.
TEST_F(SettlementTest, ASaveWhileTheServerIsDownSaysTheOutcomeIsStillUnknown)
{
    const SaveMark mark = SaveMark::fresh();
    const QString first = saveEntry(mark, -1);
    EXPECT_TRUE(first.contains(QStringLiteral("non si sa ancora"))) << first.toStdString();
    mariaDb.signal(SIGKILL);
    const QString whileDown = saveEntry(mark);
    EXPECT_TRUE(whileDown.contains(QStringLiteral("non si sa ancora"))) << whileDown.toStdString();
    ASSERT_TRUE(mariaDb.startAgain());
    const QString again = saveEntry(mark);
    EXPECT_EQ(stored(), 1) << again.toStdString();
}

// ------------------------------------------------------------ no marks' table

// A database without the marks' table (the server's own, a company not yet
// brought up) is looked at once and nothing is said of it.
TEST_F(SettlementTest, ADatabaseWithoutMarksSaysNothingOfThem)
{
    static QStringList said;
    said.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("brixola.db.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        said << text;
    });
    const ConnectionPtr server = Connection::open(mariaDb.server.connectionString(QStringLiteral("mysql")));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(server->keepsSaveMarks());
    EXPECT_TRUE(said.filter(QStringLiteral("alvataggi"), Qt::CaseInsensitive).isEmpty()) << said.join(u'\n').toStdString();
}

} // namespace
