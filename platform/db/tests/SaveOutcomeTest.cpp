// A MariaDB server that stops answering in the middle of a save (a private
// server of this test, frozen with SIGSTOP). A save whose answer was lost is
// looked for once the server answers: told saved only when it is stored, told
// not saved only when it is not, and where it cannot be known yet a second
// Save of the same entry (its mark) never stores it twice.
#include "platform/db/Connection.h"
#include "platform/db/tests/PrivateMariaDb.h"
#include "platform/errors/Error.h"

#include <QThread>
#include <csignal>
#include <thread>

using namespace platform::db;
using platform::Error;

namespace {

// Where the server stops answering, and when it answers again: while the
// outcome is looked for (past the 2 s time-out, within the new connection's
// wait), or only after the operator was answered.
enum class Stop { AtCommit, AtWrite, AtAutocommitWrite };

struct Case {
    const char* name;
    Stop stop;
    int wakeAfterMs;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"commit, server back while the outcome is looked for", Stop::AtCommit, 3000},
    {"commit, server back only after the answer", Stop::AtCommit, 15000},
    {"a write inside the transaction", Stop::AtWrite, 3000},
    {"a write on its own", Stop::AtAutocommitWrite, 3000},
};

class SaveOutcomeTest : public PrivateServerTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        PrivateServerTest::SetUp();
        startWith(QStringLiteral("esito"));
        db->execute(QStringLiteral("create table Salvataggi (Segno text(50) not null primary key)"));
        db->close();
        // a new session finds the marks' table
        db = Connection::open(mariaDb.server.connectionString(QStringLiteral("esito"))
                              + QStringLiteral("ReadTimeout=2;WriteTimeout=2;"));
        ASSERT_TRUE(db->keepsSaveMarks());
    }

    // One Save of the entry, frozen where the case says; the answer's text
    // (empty: saved).
    QString saveFrozen(const SaveMark& mark, const Case& c)
    {
        try {
            if (c.stop == Stop::AtAutocommitWrite) {
                FrozenServer frozen(mariaDb, c.wakeAfterMs);
                db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("vincita")});
                return {};
            }
            Transaction transaction(*db, Transaction::WriteLock::AtStart, mark);
            if (c.stop == Stop::AtWrite) {
                FrozenServer frozen(mariaDb, c.wakeAfterMs);
                db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("vincita")});
            } else {
                db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("vincita")});
                FrozenServer frozen(mariaDb, c.wakeAfterMs);
                transaction.commit();
            }
            transaction.commit();
            return {};
        } catch (const Error& e) {
            return e.description().isEmpty() ? QStringLiteral("?") : e.description();
        }
    }

    int stored() const
    {
        // the server may still be ending the lost session
        QThread::msleep(500);
        return db->scalar(QStringLiteral("select count(*) from Vincite where Nome = 'vincita'")).toInt();
    }
};

TEST_P(SaveOutcomeTest, ASaveToldFailedIsNotStoredAndOneToldSavedIsStoredOnce)
{
    const Case& c = GetParam();
    const SaveMark mark = SaveMark::fresh();
    const QString answer = saveFrozen(mark, c);
    const bool unknown = answer.contains(QStringLiteral("non si sa"));
    const int afterFirst = stored();
    if (answer.isEmpty()) {
        EXPECT_EQ(afterFirst, 1) << "told saved";
    } else if (!unknown) {
        EXPECT_EQ(afterFirst, 0) << "told not saved: " << answer.toStdString();
    } else {
        EXPECT_LE(afterFirst, 1) << answer.toStdString();
    }
    if (c.stop == Stop::AtCommit && c.wakeAfterMs < 5000) {
        EXPECT_TRUE(answer.isEmpty()) << "the COMMIT reached the server: " << answer.toStdString();
    }
    if (c.wakeAfterMs > 5000) {
        EXPECT_TRUE(unknown) << answer.toStdString();
    }
    if (c.stop == Stop::AtAutocommitWrite)
        return; // a write on its own has no entry to save again

    // The operator saves the same entry again.
    QString again;
    try {
        Transaction transaction(*db, Transaction::WriteLock::AtStart, mark);
        db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("vincita")});
        transaction.commit();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kAlreadySaved) << e.description().toStdString();
        again = e.description();
    }
    EXPECT_EQ(stored(), 1) << "second Save: " << again.toStdString();
    EXPECT_EQ(again.isEmpty(), afterFirst == 0);
}

INSTANTIATE_TEST_SUITE_P(Stops, SaveOutcomeTest, ::testing::ValuesIn(kCases));

class SaveMarksTest : public SaveOutcomeTest {};

// Another workstation connecting while a save is in flight keeps marks too
// (dropping the old ones never waits for the saves in flight), and the two
// saves land side by side.
TEST_F(SaveMarksTest, AWorkstationConnectingDuringASaveKeepsMarksAndBothSavesLand)
{
    const QString connectionString = mariaDb.server.connectionString(QStringLiteral("esito"));
    Transaction inFlight(*db);
    db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("prima")});
    const ConnectionPtr other = Connection::open(connectionString);
    EXPECT_TRUE(other->keepsSaveMarks());
    {
        Transaction second(*other);
        other->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("seconda")});
        second.commit();
    }
    inFlight.commit();
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Vincite")).toInt(), 2);
    other->close();
}

class FrozenBeginTest : public PrivateServerTest {};

TEST_F(FrozenBeginTest, ASaveFrozenAtItsStartGetsTheTimeOutsAnswer)
{
    startWith(QStringLiteral("inizio"), QStringLiteral("ReadTimeout=2;WriteTimeout=2;"));
    FrozenServer frozen(mariaDb, 6000);
    try {
        Transaction transaction(*db);
        ADD_FAILURE() << "a transaction started on a server that does not answer";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Il server del database non ha risposto entro 2 secondi")))
            << e.description().toStdString();
    }
}

} // namespace
