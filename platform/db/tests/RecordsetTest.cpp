// The same recordset behaviour on every engine: navigation, fields, Null,
// find/filter, writing back by key, rejected values, transactions.
#include "platform/db/Recordset.h"
#include "platform/db/tests/DbTestFixture.h"
#include "platform/errors/Error.h"

using namespace platform::db;
using platform::Error;

namespace {

class RecordsetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // If the base SetUp already hit a fatal failure, db cannot be used, so the tables are not
        // built and the test ends with that failure.
        if (HasFatalFailure())
            return;
        // Column types are written in Access syntax (counter, text(n), currency, yes/no, memo,
        // long) and the same statement runs on every engine; the type codes and sizes expected in
        // ReportsTypeCodesAndSizesOfTableColumns come from these declarations.
        db->execute(QStringLiteral(
            "create table Clienti (id counter primary key, Cognome text(30), Nome text(30), "
            "Importo currency, DataNascita datetime, Attivo yes/no, Note memo, Eta long)"));
        db->execute(QStringLiteral(
            "create table Righe (id counter primary key, idcliente long, descrizione text(50))"));
        const QString insert = QStringLiteral(
            "insert into Clienti (Cognome, Nome, Importo, DataNascita, Attivo, Note, Eta) values (?, ?, ?, ?, ?, ?, ?)");
        // Rossi gets every column except Note, which is Null (an invalid QVariant); Importo is
        // given as text, and the date has no time of day.
        db->execute(insert, {QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("1250.50"),
                             QDateTime(QDate(1970, 5, 17), QTime(0, 0)), true, QVariant(), 54});
        // Verdi holds empty text, zero and false, so the tests can tell each of them apart from
        // Null; the date carries a time read back to the second.
        db->execute(insert, {QStringLiteral("Verdi"), QStringLiteral("Anna"), QStringLiteral("0"),
                             QDateTime(QDate(1999, 12, 31), QTime(23, 15, 30)), false, QString(""), 0});
        // Bianchi leaves Nome, Importo, DataNascita and Eta Null; Attivo is true here and is set
        // to 5 in ReadsBooleansDatesAndAmounts.
        db->execute(insert, {QStringLiteral("Bianchi"), QVariant(), QVariant(), QVariant(), true,
                             QStringLiteral("nota"), QVariant()});
        // One line for client 1, so the join in RowsOfAJoinAreNotUpdatable yields exactly Rossi's
        // row.
        db->execute(QStringLiteral("insert into Righe (idcliente, descrizione) values (?, ?)"),
                    {1, QStringLiteral("prima")});
    }

    // Every client in id order: position 1 is Rossi, 2 Verdi, 3 Bianchi, unless a test changed the
    // table first.
    RecordsetPtr all() { return db->openRecordset(QStringLiteral("select * from Clienti order by id")); }
    // Counts through a new query on the connection, not an open recordset, so it shows what
    // actually reached the table; the where text is appended after "where " as given and values
    // bind its ? marks.
    int countWhere(const QString& where, const QVariantList& values = {})
    {
        return db->scalar(QStringLiteral("select count(*) from Clienti where ") + where, values).toInt();
    }
};

TEST_P(RecordsetTest, NavigatesWithCountPositionAndBookmarks)
{
    auto rs = all();
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_FALSE(rs->bof());
    EXPECT_FALSE(rs->eof());
    // Positions count from 1, so the first row is 1.
    EXPECT_EQ(rs->absolutePosition(), 1);
    EXPECT_EQ(rs->text(QStringLiteral("Cognome")), QStringLiteral("Rossi"));

    rs->moveNext();
    // The bookmark is taken on Verdi and used again after moves and after a filter.
    const int verdi = rs->bookmark();
    rs->moveLast();
    EXPECT_EQ(rs->absolutePosition(), 3);
    EXPECT_EQ(rs->text(QStringLiteral("cognome")), QStringLiteral("Bianchi"));
    // Moving past the last row gives EOF and position -1, not 4.
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->absolutePosition(), -1);
    // A second moveNext at EOF throws Error number 3021, and value() with no current row throws as
    // well.
    try {
        rs->moveNext();
        FAIL() << "moving past EOF must fail";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 3021);
    }
    EXPECT_THROW(rs->value(QStringLiteral("Cognome")), Error);

    rs->moveFirst();
    // movePrevious from the first row sets BOF, the mirror of EOF.
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());

    rs->setBookmark(verdi);
    EXPECT_EQ(rs->text(QStringLiteral("Cognome")), QStringLiteral("Verdi"));
    // setAbsolutePosition takes 1 to recordCount, so 4 with three rows throws.
    rs->setAbsolutePosition(3);
    EXPECT_EQ(rs->text(QStringLiteral("Cognome")), QStringLiteral("Bianchi"));
    EXPECT_THROW(rs->setAbsolutePosition(4), Error);

    // a bookmark survives a filter that keeps its row
    rs->setFilter(QStringLiteral("Cognome"), Compare::NotEqual, QStringLiteral("rossi"));
    // NotEqual ignores case, so "rossi" drops Rossi: 2 rows remain and Verdi becomes position 1,
    // where the old bookmark still leads.
    EXPECT_EQ(rs->recordCount(), 2);
    rs->setBookmark(verdi);
    EXPECT_EQ(rs->absolutePosition(), 1);
    EXPECT_EQ(rs->text(QStringLiteral("Nome")), QStringLiteral("Anna"));
}

TEST_P(RecordsetTest, EmptyResultHasBofAndEofAndKnownColumns)
{
    auto rs = db->openRecordset(QStringLiteral("select * from Clienti where id=-1"));
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_TRUE(rs->isEmpty());
    // id=-1 matches no row, yet the eight columns declared in SetUp are still described; field
    // lookup ignores case ("cognome", "ID").
    ASSERT_EQ(rs->fieldCount(), 8);
    EXPECT_EQ(rs->field(QStringLiteral("cognome")).type, FieldType::VarWChar);
    EXPECT_EQ(rs->field(QStringLiteral("cognome")).size, 30);
    EXPECT_TRUE(rs->field(QStringLiteral("ID")).autoIncrement);
    // A single-table recordset is updatable even with no rows, which
    // AddNewOnTheEmptyRecordsetOfIdMinusOne relies on to insert.
    EXPECT_TRUE(rs->updatable());
}

// Expected type code and size of one column; type is an int compared against the FieldType
// constants.
struct FieldCase {
    const char* name;
    int type;
    int size;
};

TEST_P(RecordsetTest, ReportsTypeCodesAndSizesOfTableColumns)
{
    // Sizes expected on every engine: 4 for counter and long, 2 for yes/no, 8 for currency and
    // date, 536870910 for memo.
    const FieldCase cases[] = {
        {"id", FieldType::Integer, 4},       {"Cognome", FieldType::VarWChar, 30},
        {"Importo", FieldType::Currency, 8}, {"DataNascita", FieldType::Date, 8},
        {"Attivo", FieldType::Boolean, 2},   {"Note", FieldType::LongVarWChar, 536870910},
        {"Eta", FieldType::Integer, 4},
    };
    auto rs = all();
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is looked up in upper case but f.name must equal the declared spelling: lookup
        // ignores case while the column keeps its own name.
        const ColumnInfo& f = rs->field(QString::fromLatin1(c.name).toUpper());
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.size, c.size);
        EXPECT_EQ(f.name, QString::fromLatin1(c.name));
    }
    EXPECT_TRUE(rs->field(QStringLiteral("id")).autoIncrement);
    EXPECT_FALSE(rs->field(QStringLiteral("Eta")).autoIncrement);
    try {
        rs->value(QStringLiteral("Missing"));
        FAIL() << "an unknown field must fail";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), Error::ItemNotFound);
    }
}

TEST_P(RecordsetTest, KeepsNullDistinctFromEmptyTextAndZero)
{
    auto rs = all();
    // Rossi: Note Null, Eta 54
    EXPECT_TRUE(rs->value(QStringLiteral("Note")).isNull());
    // Null is an invalid QVariant, not only a null one, and text() gives a null QString for it.
    EXPECT_FALSE(rs->value(QStringLiteral("Note")).isValid());
    EXPECT_EQ(rs->text(QStringLiteral("Note")), QString());
    rs->moveNext();
    // Verdi: Note "", Eta 0, Importo 0
    const QVariant note = rs->value(QStringLiteral("Note"));
    EXPECT_FALSE(note.isNull());
    // Verdi's Note is empty text: not Null and equal to "".
    EXPECT_EQ(note.toString(), QString(""));
    const QVariant eta = rs->value(QStringLiteral("Eta"));
    EXPECT_FALSE(eta.isNull());
    EXPECT_EQ(eta.toInt(), 0);
    EXPECT_FALSE(rs->value(QStringLiteral("Importo")).isNull());
    // Importo, stored from "0", reads back as a non-Null 0.0.
    EXPECT_EQ(rs->value(QStringLiteral("Importo")).toDouble(), 0.0);
    rs->moveNext();
    // Bianchi: Nome, Importo, DataNascita, Eta Null
    for (const char* n : {"Nome", "Importo", "DataNascita", "Eta"})
        EXPECT_TRUE(rs->value(QString::fromLatin1(n)).isNull()) << n;
}

// Null is an invalid QVariant only: a null QString is empty text and an unset
// date is Null, the same in a command, a query's values and a recordset.
TEST_P(RecordsetTest, ANullQStringIsEmptyTextAndAnUnsetDateIsNull)
{
    // A null QString bound as a parameter is compared as empty text: it finds Verdi's "" note and
    // not Rossi's Null one, through scalar and openRecordset alike.
    EXPECT_EQ(countWhere(QStringLiteral("Note = ?"), {QString()}), 1) << "Verdi's empty note";
    EXPECT_EQ(db->openRecordset(QStringLiteral("select * from Clienti where Note = ?"), {QString()})->recordCount(), 1);
    // A null QString stores '' while an invalid QDateTime stores Null, as the count that follows
    // checks.
    db->execute(QStringLiteral("insert into Clienti (Cognome, Nome, DataNascita) values (?, ?, ?)"),
                {QStringLiteral("Neri"), QString(), QDateTime()});
    EXPECT_EQ(countWhere(QStringLiteral("Cognome = 'Neri' and Nome = '' and DataNascita is null")), 1);

    auto rs = all();
    ASSERT_TRUE(rs->find(QStringLiteral("Cognome"), Compare::Equal, QStringLiteral("Rossi")));
    // The same rule holds through setValue: QString() becomes '' and an invalid QDate becomes
    // Null, and after update the row shows those values.
    rs->setValue(QStringLiteral("Nome"), QString());
    rs->setValue(QStringLiteral("DataNascita"), QDate());
    rs->update();
    EXPECT_EQ(rs->value(QStringLiteral("Nome")), QVariant(QStringLiteral("")));
    EXPECT_FALSE(rs->value(QStringLiteral("DataNascita")).isValid());
    EXPECT_EQ(countWhere(QStringLiteral("Cognome = 'Rossi' and Nome = '' and DataNascita is null")), 1);
    // Equal with an invalid QDateTime selects Null dates: Rossi (just cleared), Bianchi and Neri,
    // 3 of the 4 rows.
    rs->setFilter(QStringLiteral("DataNascita"), Compare::Equal, QDateTime());
    EXPECT_EQ(rs->recordCount(), 3) << "Rossi, Bianchi and Neri have no date";
}

// A column computed from a date column is a date on every engine.
TEST_P(RecordsetTest, AnExpressionOfDatesIsADate)
{
    // max over the datetime column must report Date and give Verdi's 1999-12-31 23:15:30; min over
    // text reports VarWChar and gives Bianchi alphabetically.
    auto rs = db->openRecordset(QStringLiteral("select max(DataNascita) as ultima, min(Cognome) as primo from Clienti"));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field(QStringLiteral("ultima")).type, FieldType::Date);
    EXPECT_EQ(rs->value(QStringLiteral("ultima")).toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 15, 30)));
    EXPECT_EQ(rs->field(QStringLiteral("primo")).type, FieldType::VarWChar);
    EXPECT_EQ(rs->text(QStringLiteral("primo")), QStringLiteral("Bianchi"));
}

TEST_P(RecordsetTest, ReadsBooleansDatesAndAmounts)
{
    // Stores 5 in a yes/no column; reading it back must still give a Bool that is true.
    db->execute(QStringLiteral("update Clienti set Attivo = 5 where Cognome = 'Bianchi'"));
    auto rs = all();
    EXPECT_EQ(rs->value(QStringLiteral("Attivo")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(rs->value(QStringLiteral("Attivo")).toBool());
    EXPECT_EQ(rs->value(QStringLiteral("DataNascita")).toDateTime(), QDateTime(QDate(1970, 5, 17), QTime(0, 0)));
    // exact text at the currency column's places: four on SQLite, two in NUMERIC(10,2)
    EXPECT_EQ(rs->value(QStringLiteral("Importo")).toString(),
              GetParam() == Engine::Access ? QStringLiteral("1250.5000") : QStringLiteral("1250.50"));
    rs->moveNext();
    EXPECT_FALSE(rs->value(QStringLiteral("Attivo")).toBool());
    EXPECT_EQ(rs->value(QStringLiteral("DataNascita")).toDateTime(),
              QDateTime(QDate(1999, 12, 31), QTime(23, 15, 30)));
    rs->moveNext();
    EXPECT_TRUE(rs->value(QStringLiteral("Attivo")).toBool()) << "any non-zero value is true";

    // Access date literals select on the stored dates
    EXPECT_EQ(countWhere(QStringLiteral("DataNascita < #01-01-1980#")), 1);
    // Both '-' and '/' separators are taken in # literals: before 1980 only Rossi, and after
    // 1999-12-31 23:00:00 only Verdi at 23:15:30.
    EXPECT_EQ(countWhere(QStringLiteral("DataNascita = #05/17/1970#")), 1);
    EXPECT_EQ(countWhere(QStringLiteral("DataNascita > #12-31-1999 23:00:00#")), 1);
    // Equality with True matches only Rossi, not Bianchi's stored 5, while <> False counts every
    // non-zero value, giving 1 and 2.
    EXPECT_EQ(countWhere(QStringLiteral("Attivo = True")), 1);
    EXPECT_EQ(countWhere(QStringLiteral("Attivo <> False")), 2);
    EXPECT_EQ(countWhere(QStringLiteral("DataNascita = ?"), {QDateTime(QDate(1970, 5, 17), QTime(0, 0))}), 1);
}

TEST_P(RecordsetTest, FindsAndFiltersInMemoryWithoutRegardToCase)
{
    auto rs = all();
    // find ignores case and searches from the current row on; VERDI is found at position 2.
    EXPECT_TRUE(rs->find(QStringLiteral("cognome"), Compare::Equal, QStringLiteral("VERDI")));
    EXPECT_EQ(rs->absolutePosition(), 2);
    // from the current row on: Verdi itself is found again
    EXPECT_TRUE(rs->find(QStringLiteral("Cognome"), Compare::Like, QStringLiteral("v*")));
    EXPECT_EQ(rs->absolutePosition(), 2);
    // No Rossi from row 2 onward: find returns false and leaves the recordset at EOF.
    EXPECT_FALSE(rs->find(QStringLiteral("Cognome"), Compare::Equal, QStringLiteral("Rossi")));
    EXPECT_TRUE(rs->eof());
    // With false as the last argument the search runs toward the start from EOF and reaches Rossi;
    // a miss that way leaves BOF, as the Eta search below shows.
    EXPECT_TRUE(rs->find(QStringLiteral("Cognome"), Compare::Like, QStringLiteral("%oss%"), false));
    EXPECT_EQ(rs->text(QStringLiteral("Nome")), QStringLiteral("Mario"));
    EXPECT_FALSE(rs->find(QStringLiteral("Eta"), Compare::Greater, 100, false));
    EXPECT_TRUE(rs->bof());

    // A filter covers every row, not just those after the current one; Bianchi's Null Eta fails >=
    // 0, leaving 2.
    rs->setFilter(QStringLiteral("Eta"), Compare::GreaterOrEqual, 0);
    EXPECT_EQ(rs->recordCount(), 2) << "Null matches no comparison";
    rs->setFilter(QStringLiteral("Eta"), Compare::Less, QStringLiteral("10"));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text(QStringLiteral("Cognome")), QStringLiteral("Verdi"));
    // Equal with an invalid QVariant matches Null, so only Bianchi, whose Nome is Null.
    rs->setFilter(QStringLiteral("Nome"), Compare::Equal, QVariant());
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text(QStringLiteral("Cognome")), QStringLiteral("Bianchi"));
    rs->setFilter(QStringLiteral("DataNascita"), Compare::Less, QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text(QStringLiteral("Cognome")), QStringLiteral("Rossi"));
    // A filter matching nothing gives BOF and EOF together.
    rs->setFilter(QStringLiteral("Cognome"), Compare::Equal, QStringLiteral("nessuno"));
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    // clearFilter brings back all three rows and moves to the first.
    rs->clearFilter();
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(rs->absolutePosition(), 1);
}

TEST_P(RecordsetTest, AddNewWritesTheRowAndReadsTheCounterBack)
{
    auto rs = all();
    // addNew enters editing on a new row; update inserts it, appends it as position 4 and reads it
    // back, so the counter id and the column defaults appear.
    rs->addNew();
    EXPECT_TRUE(rs->editing());
    rs->setValue(QStringLiteral("cognome"), QStringLiteral("Neri"));
    rs->setValue(QStringLiteral("Importo"), QStringLiteral("10.25"));
    rs->setValue(QStringLiteral("DataNascita"), QDate(2001, 2, 3));
    rs->update();
    EXPECT_FALSE(rs->editing());
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(rs->absolutePosition(), 4);
    const int id = rs->value(QStringLiteral("id")).toInt();
    EXPECT_EQ(id, db->scalar(QStringLiteral("select max(id) from Clienti")).toInt());
    EXPECT_GT(id, 3);
    // the engine's default of a yes/no column is read back with the row
    EXPECT_EQ(rs->value(QStringLiteral("Attivo")), QVariant(false));
    // Nome was never set, so it stays Null rather than empty text.
    EXPECT_TRUE(rs->value(QStringLiteral("Nome")).isNull());

    auto again = db->openRecordset(QStringLiteral("select * from Clienti where id = ?"), {id});
    ASSERT_EQ(again->recordCount(), 1);
    EXPECT_EQ(again->text(QStringLiteral("Cognome")), QStringLiteral("Neri"));
    // Currency reads back with the column's places, as in ReadsBooleansDatesAndAmounts.
    EXPECT_EQ(again->value(QStringLiteral("Importo")).toString(),
              GetParam() == Engine::Access ? QStringLiteral("10.2500") : QStringLiteral("10.25"));
    EXPECT_EQ(again->value(QStringLiteral("DataNascita")).toDateTime().date(), QDate(2001, 2, 3));
}

TEST_P(RecordsetTest, AddNewOnTheEmptyRecordsetOfIdMinusOne)
{
    auto rs = db->openRecordset(QStringLiteral("select * from Clienti where id=-1"));
    // addNew needs no current row; after update the recordset holds just the new row, whose
    // counter is above 0.
    rs->addNew();
    rs->setValue(QStringLiteral("Cognome"), QStringLiteral("Gialli"));
    rs->update();
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_GT(rs->value(QStringLiteral("id")).toInt(), 0);
    EXPECT_EQ(countWhere(QStringLiteral("Cognome = 'Gialli'")), 1);
}

TEST_P(RecordsetTest, UpdateWritesOnlyTheChangedColumns)
{
    auto rs = all();
    // someone else changes another column of the same row meanwhile
    auto other = reopen();
    other->execute(QStringLiteral("update Clienti set Eta = 60 where Cognome = 'Rossi'"));
    // setValue alone starts editing, and text() shows the pending value before anything is
    // written.
    rs->setValue(QStringLiteral("Nome"), QStringLiteral("Marco"));
    EXPECT_TRUE(rs->editing());
    EXPECT_EQ(rs->text(QStringLiteral("Nome")), QStringLiteral("Marco"));
    rs->update();
    // Had update written every column, Eta would be back at 54; the count needs 60 kept and only
    // Nome changed.
    EXPECT_EQ(countWhere(QStringLiteral("Nome = 'Marco' and Eta = 60")), 1);
    EXPECT_EQ(countWhere(QStringLiteral("Nome = 'Mario'")), 0);
    // moving off an edited row writes it, as the suite's recordsets did
    rs->moveNext();
    rs->setValue(QStringLiteral("Eta"), 31);
    // There is no update call: the move itself writes Verdi's Eta 31.
    rs->moveNext();
    EXPECT_EQ(countWhere(QStringLiteral("Cognome = 'Verdi' and Eta = 31")), 1);
}

TEST_P(RecordsetTest, DeleteRemovesTheRowAndMoveNextGoesOn)
{
    auto rs = all();
    rs->moveNext();
    // After deleteCurrent the row is gone from the count and the table, and no row is current, so
    // value throws until a move.
    rs->deleteCurrent();
    EXPECT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(countWhere(QStringLiteral("Cognome = 'Verdi'")), 0);
    EXPECT_THROW(rs->value(QStringLiteral("Cognome")), Error);
    // moveNext from a deleted row goes to the row after it, Bianchi, not one further.
    rs->moveNext();
    EXPECT_EQ(rs->text(QStringLiteral("Cognome")), QStringLiteral("Bianchi"));

    // deleting every row in a loop
    rs->moveFirst();
    // The loop depends on that: delete then moveNext visits each row once and ends at EOF with 0
    // rows.
    while (!rs->eof()) {
        rs->deleteCurrent();
        rs->moveNext();
    }
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Clienti")).toInt(), 0);
}

TEST_P(RecordsetTest, CancelUpdateRestoresTheRowAndThePosition)
{
    auto rs = all();
    rs->moveNext();
    rs->setValue(QStringLiteral("Cognome"), QStringLiteral("Altro"));
    // cancelUpdate drops the pending value and leaves editing, so the row reads Verdi again.
    rs->cancelUpdate();
    EXPECT_FALSE(rs->editing());
    EXPECT_EQ(rs->text(QStringLiteral("Cognome")), QStringLiteral("Verdi"));
    // Cancelling addNew returns to the row current before it (position 2) and adds no row; the
    // moveLast after it has nothing to write.
    rs->addNew();
    rs->setValue(QStringLiteral("Cognome"), QStringLiteral("Nuovo"));
    rs->cancelUpdate();
    EXPECT_EQ(rs->absolutePosition(), 2);
    EXPECT_EQ(rs->recordCount(), 3);
    rs->moveLast(); // nothing pending: no write
    EXPECT_EQ(countWhere(QStringLiteral("Cognome in ('Altro', 'Nuovo')")), 0);
}

TEST_P(RecordsetTest, RowsOfAJoinAreNotUpdatable)
{
    auto rs = db->openRecordset(QStringLiteral(
        "select c.*, r.descrizione from Clienti c inner join Righe r on r.idcliente = c.id"));
    // Only Rossi has a Righe line.
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_FALSE(rs->updatable());
    EXPECT_EQ(rs->field(QStringLiteral("descrizione")).type, FieldType::VarWChar);
    // setValue is accepted on a non-updatable recordset; the error comes at update, with a
    // description containing "non è aggiornabile".
    rs->setValue(QStringLiteral("Cognome"), QStringLiteral("Cambiato"));
    try {
        rs->update();
        FAIL() << "a join must not be written";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("non è aggiornabile"))) << e.what();
    }
    // addNew throws at once on a join.
    EXPECT_THROW(rs->addNew(), Error);
    EXPECT_EQ(countWhere(QStringLiteral("Cognome = 'Cambiato'")), 0);
    // A union, an aggregate, a group by and a derived table are each not updatable; one table with
    // an alias, a where and an order by stays updatable.
    for (const char* sql : {"select Cognome from Clienti union select descrizione from Righe",
                            "select count(*) as n from Clienti", "select Eta, count(*) from Clienti group by Eta",
                            "select * from (select * from Clienti) x"}) {
        EXPECT_FALSE(db->openRecordset(QString::fromLatin1(sql))->updatable()) << sql;
    }
    EXPECT_TRUE(db->openRecordset(QStringLiteral("select Cognome, id from Clienti c where c.Eta > 1 order by Cognome"))
                    ->updatable());
}

// One column, a value it cannot hold, and the error number expected when update tries to write it.
struct BadValue {
    const char* field;
    QVariant value;
    int errorNumber;
};

TEST_P(RecordsetTest, AValueTheColumnCannotHoldIsRejectedAndNothingIsWritten)
{
    // Cognome is text(30), so 31 characters fail in the driver (DriverError); text that does not
    // read as a number, an amount or a date fails as TypeMismatch.
    const BadValue cases[] = {
        {"Cognome", QString(31, u'x'), Error::DriverError},
        {"Eta", QStringLiteral("abc"), Error::TypeMismatch},
        {"Importo", QStringLiteral("12,50 euro"), Error::TypeMismatch},
        {"DataNascita", QStringLiteral("ieri"), Error::TypeMismatch},
    };
    for (const BadValue& c : cases) {
        SCOPED_TRACE(c.field);
        auto rs = all();
        // Nome is changed as well, to check that nothing of the row is written when one column
        // fails.
        rs->setValue(QStringLiteral("Nome"), QStringLiteral("Cambiato"));
        rs->setValue(QString::fromLatin1(c.field), c.value);
        try {
            rs->update();
            FAIL() << "the value must be rejected";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.errorNumber);
            // The description names the column that failed.
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.field))) << e.what();
        }
        EXPECT_TRUE(rs->editing()) << "a failed update stays in editing";
        EXPECT_EQ(rs->text(QStringLiteral("Nome")), QStringLiteral("Cambiato"));
        EXPECT_EQ(countWhere(QStringLiteral("Nome = 'Cambiato'")), 0);
        rs->cancelUpdate();
    }
    // the same row written with a value that fits
    auto rs = all();
    // After a failure the pending values stay and can be corrected: 31 characters fail, 30 replace
    // them and update succeeds.
    rs->setValue(QStringLiteral("Cognome"), QString(31, u'x'));
    EXPECT_THROW(rs->update(), Error);
    rs->setValue(QStringLiteral("Cognome"), QString(30, u'x'));
    rs->update();
    EXPECT_EQ(countWhere(QStringLiteral("Cognome = ?"), {QString(30, u'x')}), 1);
}

TEST_P(RecordsetTest, TransactionRollsBackUnlessCommittedAndNestedGuardsJoin)
{
    const QString insert = QStringLiteral("insert into Righe (idcliente, descrizione) values (?, ?)");
    {
        // Transaction is a scope guard: leaving the block without commit rolls back both the
        // execute and the recordset update inside it.
        Transaction t(*db);
        db->execute(insert, {2, QStringLiteral("annullata")});
        auto rs = db->openRecordset(QStringLiteral("select * from Righe where id=-1"));
        rs->addNew();
        rs->setValue(QStringLiteral("descrizione"), QStringLiteral("annullata"));
        rs->update();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Righe where descrizione = 'annullata'")).toInt(), 0);
    EXPECT_FALSE(db->inTransaction());
    {
        Transaction outer(*db);
        {
            // A Transaction opened inside another joins it: the inner commit does not end it, as
            // inTransaction still shows.
            Transaction inner(*db);
            db->execute(insert, {2, QStringLiteral("confermata")});
            inner.commit();
        }
        EXPECT_TRUE(db->inTransaction());
        db->execute(insert, {3, QStringLiteral("confermata")});
        outer.commit();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Righe where descrizione = 'confermata'")).toInt(), 2);
    {
        Transaction outer(*db);
        db->execute(insert, {4, QStringLiteral("parziale")});
        {
            Transaction inner(*db);
            db->execute(insert, {4, QStringLiteral("parziale")});
        } // not committed: the whole transaction is lost
        // Because the inner guard was not committed, outer.commit throws, and leaving the scope
        // rolls back the outer insert too, leaving 0 'parziale' rows.
        EXPECT_THROW(outer.commit(), Error);
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Righe where descrizione = 'parziale'")).toInt(), 0);
}

TEST_P(RecordsetTest, ContainsTakesEveryCharacterAsItselfWithoutRegardToCase)
{
    const QString insert = QStringLiteral("insert into Clienti (Cognome, Nome) values (?, ?)");
    // Four rows with %, _, *, ? and accented letters, which Contains must match as plain
    // characters, not as wildcards.
    for (const auto& [cognome, nome] : {std::pair{"Sconto 50%", "a_b"}, std::pair{"Sconto 500", "axb"},
                                        std::pair{"Nicolò", "Èlio"}, std::pair{"Ro*si", "a?b"}})
        db->execute(insert, {QString::fromUtf8(cognome), QString::fromUtf8(nome)});
    auto rs = all();
    // Sets a Contains filter, replacing the previous one, and collects the Cognome of each match
    // in order.
    const auto matches = [&rs](const char* column, const char* text) {
        rs->setFilter(QLatin1String(column), Compare::Contains, QString::fromUtf8(text));
        QStringList found;
        for (; !rs->eof(); rs->moveNext())
            found << rs->text(QStringLiteral("Cognome"));
        return found;
    };
    EXPECT_EQ(matches("Cognome", "50%"), QStringList{"Sconto 50%"});
    // '_' is literal: "A_B" matches only "a_b", not "axb", and upper case matches lower.
    EXPECT_EQ(matches("Nome", "A_B"), QStringList{"Sconto 50%"});
    EXPECT_EQ(matches("Nome", "a?b"), QStringList{"Ro*si"});
    EXPECT_EQ(matches("Cognome", "o*s"), QStringList{"Ro*si"});
    // Case folding covers accented letters: "NICOLÒ" finds Nicolò and "èl" finds Èlio.
    EXPECT_EQ(matches("Cognome", "NICOLÒ"), QStringList{"Nicolò"});
    EXPECT_EQ(matches("Nome", "èl"), QStringList{"Nicolò"});
    EXPECT_EQ(matches("Cognome", "oss"), QStringList{"Rossi"});
    // Empty text is within every non-Null value: 7 rows minus Bianchi's Null Nome leaves 6.
    EXPECT_EQ(matches("Nome", "").size(), 6) << "every Nome but the Null one";
    // A number column is read as its text.
    EXPECT_EQ(matches("Eta", "5"), QStringList{"Rossi"});
}

TEST_P(RecordsetTest, AQuotedNameRoundTripsThroughEveryPath)
{
    const QString obrien = QStringLiteral("O'Brien");
    // A single quote, double quotes and an accented letter are written through addNew, then
    // reached by parameters, doubled-quote literals, like, find, filter, update and delete.
    auto rs = db->openRecordset(QStringLiteral("select * from Clienti where id=-1"));
    rs->addNew();
    rs->setValue(QStringLiteral("Cognome"), obrien);
    rs->setValue(QStringLiteral("Nome"), QStringLiteral("Seán \"Jack\""));
    rs->update();

    EXPECT_EQ(countWhere(QStringLiteral("Cognome = ?"), {obrien}), 1);
    EXPECT_EQ(countWhere(QStringLiteral("Cognome = 'O''Brien'")), 1);
    EXPECT_EQ(countWhere(QStringLiteral("Cognome like '%''bri%'")), 1);

    auto list = all();
    EXPECT_TRUE(list->find(QStringLiteral("Cognome"), Compare::Equal, QStringLiteral("o'brien")));
    EXPECT_EQ(list->text(QStringLiteral("Nome")), QStringLiteral("Seán \"Jack\""));
    // A Like pattern with * wildcards around a quote finds the one row.
    list->setFilter(QStringLiteral("Cognome"), Compare::Like, QStringLiteral("*'B*"));
    ASSERT_EQ(list->recordCount(), 1);
    list->setValue(QStringLiteral("Nome"), QStringLiteral("D'Angelo"));
    list->update();
    // After requery there are 4 rows, so the Like filter set before no longer applies.
    list->requery();
    EXPECT_EQ(list->recordCount(), 4);
    ASSERT_TRUE(list->find(QStringLiteral("Nome"), Compare::Equal, QStringLiteral("d'angelo")));
    EXPECT_EQ(list->text(QStringLiteral("Cognome")), obrien);
    list->deleteCurrent();
    EXPECT_EQ(countWhere(QStringLiteral("Cognome = ?"), {obrien}), 0);

    // a backslash in an Access literal is a plain character on every engine
    db->execute(QStringLiteral("insert into Clienti (Cognome, Nome) values ('O''Brien\\', 'C:\\temp\\nuovo\\')"));
    // Each C++ "\\" is one backslash in the SQL, so the stored Cognome ends in a backslash and
    // Nome is C:\temp\nuovo\, matched by like 'C:\t%'.
    auto slash = db->openRecordset(QStringLiteral("select * from Clienti where Nome like 'C:\\t%' and Cognome = 'O''Brien\\'"));
    ASSERT_EQ(slash->recordCount(), 1);
    EXPECT_EQ(slash->text(QStringLiteral("Cognome")), QStringLiteral("O'Brien\\"));
    EXPECT_EQ(slash->text(QStringLiteral("Nome")), QStringLiteral("C:\\temp\\nuovo\\"));
    // "delete *" is Access syntax, run on every engine.
    db->execute(QStringLiteral("delete * from Clienti where Cognome = 'O''Brien\\'"));
    EXPECT_EQ(countWhere(QStringLiteral("Cognome like 'O''Brien%'")), 0);
}

TEST_P(RecordsetTest, RequeryReadsTheTableAgain)
{
    auto rs = all();
    // The recordset keeps the rows read at open: a delete made through the connection is not seen
    // until requery, which also returns to the first row, now Verdi.
    db->execute(QStringLiteral("delete * from Clienti where Cognome = 'Rossi'"));
    EXPECT_EQ(rs->recordCount(), 3);
    rs->requery();
    EXPECT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->text(QStringLiteral("Cognome")), QStringLiteral("Verdi"));
}

TEST_P(RecordsetTest, TableWithoutKeyIsWrittenByItsOriginalValues)
{
    db->execute(QStringLiteral("create table Senza (Codice text(10), Valore long)"));
    db->execute(QStringLiteral("insert into Senza (Codice, Valore) values ('a', 1)"));
    db->execute(QStringLiteral("insert into Senza (Codice, Valore) values ('b', 1)"));
    // Senza has no key: the update finds row 'b' by its original values, so row 'a', with the same
    // Valore, is untouched, and delete likewise removes only 'a'.
    auto rs = db->openRecordset(QStringLiteral("select * from Senza order by Codice"));
    rs->moveNext();
    rs->setValue(QStringLiteral("Valore"), 2);
    rs->update();
    EXPECT_EQ(db->scalar(QStringLiteral("select Valore from Senza where Codice = 'b'")).toInt(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("select Valore from Senza where Codice = 'a'")).toInt(), 1);
    rs->moveFirst();
    rs->deleteCurrent();
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Senza")).toInt(), 1);
}

// Without a primary key the row is found by other values; a change that would
// reach more than that one row fails and writes nothing, also inside a transaction.
TEST_P(RecordsetTest, AWriteThatWouldReachSeveralRowsFailsAndWritesNothing)
{
    // Doppie has an id but no primary key; both tables hold two identical rows, so no set of
    // original values picks out just one.
    db->execute(QStringLiteral("create table Doppie (id long, Codice text(10), Valore long)"));
    for (int i = 0; i < 2; ++i)
        db->execute(QStringLiteral("insert into Doppie (id, Codice, Valore) values (1, 'a', 1)"));
    db->execute(QStringLiteral("create table Uguali (Codice text(10), Valore long)"));
    for (int i = 0; i < 2; ++i)
        db->execute(QStringLiteral("insert into Uguali (Codice, Valore) values ('a', 1)"));

    for (const char* table : {"Doppie", "Uguali"}) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        auto rs = db->openRecordset(QStringLiteral("select * from ") + name);
        ASSERT_EQ(rs->recordCount(), 2);
        rs->setValue(QStringLiteral("Valore"), 2);
        // update and deleteCurrent both throw; after the failed update the row stays in editing
        // until cancelUpdate.
        EXPECT_THROW(rs->update(), Error);
        EXPECT_TRUE(rs->editing());
        rs->cancelUpdate();
        EXPECT_THROW(rs->deleteCurrent(), Error);
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from %1 where Valore = 1").arg(name)).toInt(), 2);
        {
            // Inside a transaction the failed update also dooms the outer transaction: its commit
            // throws and the Righe insert rolls back with it.
            Transaction outer(*db);
            db->execute(QStringLiteral("insert into Righe (idcliente, descrizione) values (9, 'insieme')"));
            rs->setValue(QStringLiteral("Valore"), 3);
            EXPECT_THROW(rs->update(), Error);
            rs->cancelUpdate();
            EXPECT_THROW(outer.commit(), Error) << "the failed write takes the transaction with it";
        }
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from %1 where Valore = 1").arg(name)).toInt(), 2);
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Righe where descrizione = 'insieme'")).toInt(), 0);
    }
    // a new row shows what was written, not another row of the same id
    auto rs = db->openRecordset(QStringLiteral("select * from Doppie where id=-1"));
    // A third row with id 1 next to two existing ones: the row read back must be the one just
    // written (Codice 'b'), and there are now 3.
    rs->addNew();
    rs->setValue(QStringLiteral("id"), 1);
    rs->setValue(QStringLiteral("Codice"), QStringLiteral("b"));
    rs->update();
    EXPECT_EQ(rs->text(QStringLiteral("Codice")), QStringLiteral("b"));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from Doppie where id = 1")).toInt(), 3);
}

// Each test runs once per engine, Access and MySql, with names from engineName.
INSTANTIATE_TEST_SUITE_P(Engines, RecordsetTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

} // namespace
