// Two workstations, one row: each session reads the row, changes it and saves.
// A save is refused when a column it changes no longer holds what was read;
// columns it leaves alone are not compared. On every engine, two connections.
#include "platform/db/Recordset.h"
#include "platform/db/tests/DbTestFixture.h"
#include "platform/errors/Error.h"

using namespace platform::db;
using platform::Error;

namespace {

// The error number that every refused save, and the refused delete of a vanished row, must carry
// in these tests; it is compared exactly.
constexpr int kRowNotFound = -2147217864;

// One column set to one value; a null QVariant, as in SetToNullByFirst, writes Null.
struct Change {
    const char* column;
    QVariant value;
};

// One two-workstation scenario; secondRefused says whether the second session's update must throw.
struct TwoSessionsCase {
    const char* name;
    Change first;   // saved first
    Change second;  // saved by the session that read the row before the first save
    bool secondRefused;
};

// The row both sessions read: Nome "Mario", Note Null, Importo 1250.5,
// Data 2024-03-15 14:30, Punti (double) 0.1, Peso (single) 0.1, Attivo yes.
const TwoSessionsCase kCases[] = {
    {"SameTextColumn", {"Nome", QStringLiteral("first")}, {"Nome", QStringLiteral("second")}, true},
    {"DifferentColumns", {"Nome", QStringLiteral("first")}, {"Cognome", QStringLiteral("second")}, false},
    {"NullOriginalChangedByBoth", {"Note", QStringLiteral("first")}, {"Note", QStringLiteral("second")}, true},
    {"NullOriginalChangedBySecondOnly", {"Nome", QStringLiteral("first")}, {"Note", QStringLiteral("second")}, false},
    {"SetToNullByFirst", {"Nome", QVariant()}, {"Nome", QStringLiteral("second")}, true},
    {"AmountChangedByBoth", {"Importo", QStringLiteral("99.99")}, {"Importo", QStringLiteral("12.5")}, true},
    {"AmountChangedBySecondOnly", {"Nome", QStringLiteral("first")}, {"Importo", QStringLiteral("12.5")}, false},
    // the first save leaves the amount as it was, in another form
    {"AmountSetToTheSameValue", {"Importo", QStringLiteral("1250.50")}, {"Importo", QStringLiteral("12.5")}, false},
    {"DateChangedByBoth", {"Data", QDateTime(QDate(2024, 3, 16), QTime(9, 0))},
     {"Data", QDateTime(QDate(2024, 3, 17), QTime(10, 0))}, true},
    {"DateChangedBySecondOnly", {"Nome", QStringLiteral("first")},
     {"Data", QDateTime(QDate(2024, 3, 17), QTime(10, 0))}, false},
    {"DoubleChangedByBoth", {"Punti", 0.2}, {"Punti", 0.3}, true},
    {"DoubleChangedBySecondOnly", {"Nome", QStringLiteral("first")}, {"Punti", 0.3}, false},
    {"SingleChangedByBoth", {"Peso", 0.2}, {"Peso", 0.3}, true},
    {"SingleChangedBySecondOnly", {"Nome", QStringLiteral("first")}, {"Peso", 0.3}, false},
    {"YesNoChangedByBoth", {"Attivo", false}, {"Attivo", true}, true},
    {"YesNoChangedBySecondOnly", {"Nome", QStringLiteral("first")}, {"Attivo", false}, false},
};

// Runs once per engine parameter: db is the fixture's connection, and other is a second connection
// to the same database that plays the other workstation.
class OptimisticWriteTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base setup has already failed fatally, the table cannot be created, so setup
        // stops here.
        if (HasFatalFailure())
            return;
        // One column per kind the cases compare: text, currency, datetime, double, single and
        // yes/no. Cognome and Nome give two text columns for the different-columns cases.
        db->execute(QStringLiteral("create table Clienti (id counter primary key, Cognome text(30), Nome text(30), "
                                   "Note text(30), Importo currency, Data datetime, Punti double, Peso single, Attivo yes/no)"));
        // The second connection comes from the fixture's reopen(), so both sessions see the same
        // table.
        other = reopen();
    }

    int addRow()
    {
        // Note is left out of the insert, so every new row starts with Note Null. That Null
        // original is what the NullOriginal cases rely on.
        db->execute(QStringLiteral("insert into Clienti (Cognome, Nome, Importo, Data, Punti, Peso, Attivo) "
                                   "values (?, ?, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("1250.5"),
                     QDateTime(QDate(2024, 3, 15), QTime(14, 30)), 0.1, 0.1, true});
        // The new id is taken as the largest id, which holds while this test alone inserts into
        // Clienti.
        return db->scalar(QStringLiteral("select max(id) from Clienti")).toInt();
    }

    static RecordsetPtr row(const ConnectionPtr& connection, int id)
    {
        // Each call reads the row afresh through the given connection, so a new recordset shows
        // what is stored at that moment.
        return connection->openRecordset(QStringLiteral("select * from Clienti where id = ?"), {id});
    }

    ConnectionPtr other;
};

TEST_P(OptimisticWriteTest, TheSecondSaveIsRefusedOnlyWhenAColumnItChangesWasChangedMeanwhile)
{
    // Every case gets a new row, so values saved by earlier cases never become the originals of a
    // later one.
    for (const TwoSessionsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const int id = addRow();
        auto first = row(db, id);
        auto second = row(other, id);
        const QString firstColumn = QString::fromLatin1(c.first.column);
        const QString secondColumn = QString::fromLatin1(c.second.column);

        first->setValue(firstColumn, c.first.value);
        // The first session saves before the second one updates, while the second still holds the
        // values it read before that save.
        first->update();
        second->setValue(secondColumn, c.second.value);
        // Kept as the recordset holds it after setValue, so that after a refused save the test can
        // prove the typed value was not lost.
        const QVariant typed = second->value(secondColumn);
        if (c.secondRefused) {
            try {
                second->update();
                ADD_FAILURE() << "the second save must be refused";
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), kRowNotFound);
                EXPECT_TRUE(e.description().contains(QStringLiteral("altra postazione"))) << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(QStringLiteral("Riaprendola"))) << e.description().toStdString();
            }
            // A refused save leaves the recordset in editing, and cancelUpdate below drops the
            // pending change before the next case.
            EXPECT_TRUE(second->editing()) << "the row stays in editing with what was typed";
            EXPECT_EQ(second->value(secondColumn), typed);
            // the first session's change is kept
            auto stored = row(other, id);
            // Read through a new recordset, so this checks what is stored, not what either session
            // holds.
            EXPECT_EQ(stored->value(firstColumn), first->value(firstColumn));
            second->cancelUpdate();
        } else {
            ASSERT_NO_THROW(second->update());
            auto stored = row(other, id);
            // When both sessions change the same column, the second save overwrites it, so only
            // the second value is checked. In AmountSetToTheSameValue, "1250.50" leaves the
            // currency at 1250.5, so the second session's original still matches and its 12.5 is
            // stored.
            if (firstColumn != secondColumn) {
                EXPECT_EQ(stored->value(firstColumn), first->value(firstColumn)) << "the first change is kept";
            }
            EXPECT_EQ(stored->value(secondColumn), second->value(secondColumn)) << "the second change is kept";
        }
    }
}

TEST_P(OptimisticWriteTest, ARowDeletedByTheOtherSessionCannotBeUpdatedNorDeletedAgain)
{
    // A second row is added so the test can show that the refused delete removes nothing else.
    const int id = addRow();
    const int kept = addRow();
    auto first = row(db, id);
    auto second = row(other, id);
    // The row is removed while the second session still holds its earlier read of it.
    first->deleteCurrent();

    second->setValue(QStringLiteral("Nome"), QStringLiteral("second"));
    try {
        second->update();
        FAIL() << "updating a deleted row must be refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kRowNotFound);
    }
    EXPECT_TRUE(second->editing());
    // The refused update must be cancelled before deleteCurrent is tried on the same recordset.
    second->cancelUpdate();
    try {
        second->deleteCurrent();
        FAIL() << "deleting a deleted row must be refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kRowNotFound);
        EXPECT_TRUE(e.description().contains(QStringLiteral("altra postazione"))) << e.description().toStdString();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Clienti")).toInt(), 1) << "nothing else is deleted";
    EXPECT_EQ(db->scalar(QStringLiteral("select id from Clienti")).toInt(), kept);
}

// The row read back after a save carries the new values, so the same session
// saves again, column after column of every kind.
TEST_P(OptimisticWriteTest, TheSameSessionSavesTwiceInARow)
{
    // A single session saves twelve times in a row. Each save must refresh the originals, or the
    // second change to the same column would be compared against the stale original and refused.
    const int id = addRow();
    auto rs = row(db, id);
    const QList<Change> changes = {
        {"Nome", QStringLiteral("uno")},
        {"Nome", QStringLiteral("due")},
        {"Importo", QStringLiteral("0.1")},
        {"Importo", QStringLiteral("99999999.99")}, // the largest a MariaDB company's NUMERIC(10,2) keeps
        {"Data", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))},
        {"Data", QDate(2025, 1, 1)},
        {"Punti", 1.0 / 3.0},
        {"Punti", 2.0 / 3.0},
        {"Note", QStringLiteral("x")},
        {"Note", QVariant()},
        {"Attivo", false},
        {"Attivo", true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.column);
        rs->setValue(QString::fromLatin1(change.column), change.value);
        ASSERT_NO_THROW(rs->update());
    }
    auto stored = row(other, id);
    EXPECT_EQ(stored->text(QStringLiteral("Nome")), QStringLiteral("due"));
    // The expected text differs by engine: Access reads the currency back with four decimals,
    // MySQL with two.
    EXPECT_EQ(stored->value(QStringLiteral("Importo")),
              QVariant(GetParam() == Engine::Access ? QStringLiteral("99999999.9900") : QStringLiteral("99999999.99")));
    // A plain QDate reads back as midnight of that day.
    EXPECT_EQ(stored->value(QStringLiteral("Data")).toDateTime(), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    // Compared exactly: the double must come back with no loss.
    EXPECT_EQ(stored->value(QStringLiteral("Punti")).toDouble(), 2.0 / 3.0);
    EXPECT_TRUE(stored->value(QStringLiteral("Note")).isNull());
    EXPECT_EQ(stored->value(QStringLiteral("Attivo")), QVariant(true));
}

// Dates written by another program in another form (a "T", milliseconds) are
// compared by the moment they name, so such a row can be saved.
TEST_P(OptimisticWriteTest, ADateStoredInAnotherFormIsComparedByItsMoment)
{
    // The three forms are a "T" separator, milliseconds, and a date with no time.
    for (const char* stored : {"2024-03-15T14:30:00", "2024-03-15 14:30:00.250", "2024-03-15"}) {
        SCOPED_TRACE(stored);
        const int id = addRow();
        // The text is written straight through SQL, so the column holds it in that form and not as
        // the recordset would write it.
        db->execute(QStringLiteral("update Clienti set Data = ? where id = ?"), {QString::fromLatin1(stored), id});
        auto rs = row(db, id);
        rs->setValue(QStringLiteral("Data"), QDate(2025, 1, 1));
        // This save goes through only if the stored text and the date read back compare as the
        // same moment.
        ASSERT_NO_THROW(rs->update());
        // Read after that save, so its original is 2025-01-01. The save at the next update then
        // changes Data under it, and its own save must be refused.
        auto changedMeanwhile = row(other, id);
        rs->setValue(QStringLiteral("Data"), QDate(2025, 1, 2));
        changedMeanwhile->setValue(QStringLiteral("Data"), QDate(2025, 1, 3));
        rs->update();
        EXPECT_THROW(changedMeanwhile->update(), Error);
    }
}

// An IBAN pasted with a byte order mark in front: the column keeps it, and the
// row read back compares equal to what is stored, so every later save goes through.
TEST_P(OptimisticWriteTest, ATextLedByAByteOrderMarkIsReadBackAndSavedAgain)
{
    // The value starts with the byte order mark U+FEFF, followed by the IBAN text.
    const QString pasted = QChar(0xFEFF) + QStringLiteral("IT60X0542811101000000123456");
    const int id = addRow();
    db->execute(QStringLiteral("update Clienti set Nome = ?, Cognome = ? where id = ?"), {pasted, pasted, id});
    // The hex of the column equals the UTF-8 bytes of the pasted text, so the mark is stored and
    // not stripped.
    EXPECT_EQ(db->scalar(QStringLiteral("select hex(Nome) from Clienti where id = ?"), {id}).toString(),
              QString::fromLatin1(pasted.toUtf8().toHex().toUpper()));

    auto rs = row(db, id);
    EXPECT_EQ(rs->value(QStringLiteral("Nome")).toString(), pasted);
    EXPECT_EQ(rs->value(QStringLiteral("Cognome")).toString(), pasted);
    // Three saves follow: change Nome, restore it to the pasted text, then change Cognome. Each
    // one compares originals that contain the mark.
    rs->setValue(QStringLiteral("Nome"), QStringLiteral("IT60X0542811101000000654321"));
    ASSERT_NO_THROW(rs->update());
    rs->setValue(QStringLiteral("Nome"), pasted);
    ASSERT_NO_THROW(rs->update());
    rs->setValue(QStringLiteral("Cognome"), QStringLiteral("Rossi"));
    ASSERT_NO_THROW(rs->update());

    auto stored = row(other, id);
    EXPECT_EQ(stored->value(QStringLiteral("Nome")).toString(), pasted);
    EXPECT_EQ(stored->value(QStringLiteral("Cognome")).toString(), QStringLiteral("Rossi"));
    // A save from the other connection, whose original also carries the mark, must go through as
    // well.
    stored->setValue(QStringLiteral("Nome"), QStringLiteral("altro"));
    ASSERT_NO_THROW(stored->update());
}

// Every test above runs on both Access and MySql, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, OptimisticWriteTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

} // namespace
