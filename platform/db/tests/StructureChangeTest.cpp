// Two workstations on one MariaDB company: one keeps a statement prepared (the
// connection keeps it for its life) while the other changes the table under it.
// Each run after the change gives the columns as the server has them now, with
// their own values, and a recordset opened after it reads and writes the new
// columns within their new limits.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "tests/support/MariaDbTestServer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

using namespace platform::db;
using platform::Error;

namespace {

QAtomicInt g_counter;

const QString kSelect = QStringLiteral("select * from Vincite where id = ?");

struct Change {
    const char* name;
    std::vector<const char*> ddl; // run by the other workstation
    QStringList columns;          // the table's columns after it, in order
    QVariantList values;          // the row's values after it (invalid: Null)
    std::vector<std::pair<const char*, QVariant>> writes; // written through a recordset, read back as given
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

const QString kLongNote = QString(60, u'n');

const Change kChanges[] = {
    {"ColumnMovedAfterAnother",
     {"ALTER TABLE Vincite MODIFY vincita NUMERIC(10,2) AFTER detrazione"},
     {"id", "detrazione", "vincita", "nota"},
     {1, 50.0, 1000.0, QStringLiteral("prima")},
     {{"vincita", 2000.5}}},
    {"ColumnRenamed",
     {"ALTER TABLE Vincite CHANGE vincita premio NUMERIC(10,2)"},
     {"id", "premio", "detrazione", "nota"},
     {1, 1000.0, 50.0, QStringLiteral("prima")},
     {{"premio", 1200.0}}},
    {"ColumnAdded",
     {"ALTER TABLE Vincite ADD COLUMN sede VARCHAR(30)"},
     {"id", "vincita", "detrazione", "nota", "sede"},
     {1, 1000.0, 50.0, QStringLiteral("prima"), QVariant()},
     {{"sede", QStringLiteral("Roma")}}},
    {"ColumnDropped",
     {"ALTER TABLE Vincite DROP COLUMN detrazione"},
     {"id", "vincita", "nota"},
     {1, 1000.0, QStringLiteral("prima")},
     {{"nota", QStringLiteral("dopo")}}},
    {"ColumnDroppedAndAnotherAdded",
     {"ALTER TABLE Vincite DROP COLUMN nota", "ALTER TABLE Vincite ADD COLUMN sede VARCHAR(30) DEFAULT 'Milano'"},
     {"id", "vincita", "detrazione", "sede"},
     {1, 1000.0, 50.0, QStringLiteral("Milano")},
     {{"sede", QStringLiteral("Roma")}}},
    {"LimitsWidened",
     {"ALTER TABLE Vincite MODIFY vincita DECIMAL(12,4)", "ALTER TABLE Vincite MODIFY nota VARCHAR(80)"},
     {"id", "vincita", "detrazione", "nota"},
     {1, 1000.0, 50.0, QStringLiteral("prima")},
     {{"vincita", 7.1234}, {"nota", kLongNote}}},
    {"TableMadeAgain",
     {"DROP TABLE Vincite",
      "CREATE TABLE Vincite (id INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY, detrazione NUMERIC(10,2), "
      "vincita NUMERIC(10,2), nota DATE) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci",
      "INSERT INTO Vincite (id, detrazione, vincita, nota) VALUES (1, 50, 1000, '2024-05-01')"},
     {"id", "detrazione", "vincita", "nota"},
     {1, 50.0, 1000.0, QDate(2024, 5, 1)},
     {{"nota", QDate(2024, 6, 1)}}},
};

void expectValue(const QVariant& actual, const QVariant& expected, const std::string& where)
{
    if (!expected.isValid()) {
        EXPECT_TRUE(actual.isNull()) << where << ": " << actual.toString().toStdString();
    } else if (expected.typeId() == QMetaType::Double || expected.typeId() == QMetaType::Int) {
        EXPECT_DOUBLE_EQ(actual.toDouble(), expected.toDouble()) << where << ": " << actual.toString().toStdString();
    } else if (expected.typeId() == QMetaType::QDate) {
        EXPECT_EQ(actual.toDate(), expected.toDate()) << where << ": " << actual.toString().toStdString();
    } else {
        EXPECT_EQ(actual.toString(), expected.toString()) << where;
    }
}

class StructureChangeTest : public ::testing::TestWithParam<Change> {
protected:
    void SetUp() override
    {
        const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
        database = QStringLiteral("brx_structure_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(g_counter.fetchAndAddRelaxed(1));
        ASSERT_TRUE(server.recreateDatabase(database));
        db = Connection::open(server.connectionString(database));
        other = Connection::open(server.connectionString(database));
        db->execute(QStringLiteral("create table Vincite (id counter primary key, vincita currency, "
                                   "detrazione currency, nota text(20))"));
        db->execute(QStringLiteral("insert into Vincite (vincita, detrazione, nota) values (?, ?, ?)"),
                    {QStringLiteral("1000.00"), QStringLiteral("50.00"), QStringLiteral("prima")});
    }

    void TearDown() override
    {
        for (ConnectionPtr* c : {&db, &other}) {
            if (*c)
                (*c)->close();
            c->reset();
        }
        if (!database.isEmpty())
            MariaDbTestServer::fromEnvironment().dropDatabase(database);
    }

    // One run of the kept statement: each column's name and the row's value.
    QList<std::pair<QString, QVariant>> run() const
    {
        QList<std::pair<QString, QVariant>> out;
        Statement select = db->prepare(kSelect);
        select.exec({1});
        if (!select.next())
            return out;
        for (int i = 0; i < select.columnCount(); ++i)
            out.append({select.column(i).name, select.value(i)});
        return out;
    }

    QString database;
    ConnectionPtr db;
    ConnectionPtr other;
};

TEST_P(StructureChangeTest, TheNextRunAndANewRecordsetFollowAnotherWorkstationsChange)
{
    const Change& c = GetParam();
    // Before the change: the statement prepared and kept, the table's catalogue read.
    ASSERT_EQ(run().size(), 4);
    ASSERT_EQ(db->openRecordset(kSelect, {1})->fieldCount(), 4);

    for (const char* ddl : c.ddl)
        other->executeNative(QString::fromUtf8(ddl));

    const auto runAfter = run();
    ASSERT_EQ(runAfter.size(), c.columns.size());
    for (qsizetype i = 0; i < runAfter.size(); ++i) {
        EXPECT_EQ(runAfter[i].first, c.columns[i]);
        expectValue(runAfter[i].second, c.values[i], "run, " + c.columns[i].toStdString());
    }

    RecordsetPtr rs = db->openRecordset(kSelect, {1});
    ASSERT_EQ(rs->fieldCount(), c.columns.size());
    for (int i = 0; i < rs->fieldCount(); ++i) {
        EXPECT_EQ(rs->field(i).name, c.columns[i]);
        expectValue(rs->value(i), c.values[i], "recordset, " + c.columns[i].toStdString());
    }
    for (const auto& [column, value] : c.writes)
        rs->setValue(QString::fromUtf8(column), value);
    ASSERT_NO_THROW(rs->update());

    RecordsetPtr stored = other->openRecordset(kSelect, {1});
    for (const auto& [column, value] : c.writes)
        expectValue(stored->value(QString::fromUtf8(column)), value, std::string("stored, ") + column);
    // and the statement still runs as the table is now
    EXPECT_EQ(run().size(), c.columns.size());
}

INSTANTIATE_TEST_SUITE_P(Changes, StructureChangeTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& p) { return std::string(p.param.name); });

// A column another workstation added is found by what holds the catalogue of
// this connection, and a write beyond a limit it held is checked again first.
TEST_F(StructureChangeTest, ARecordsetOpenedBeforeAWideningWritesWithinTheNewLimits)
{
    RecordsetPtr rs = db->openRecordset(kSelect, {1});
    other->executeNative(QStringLiteral("ALTER TABLE Vincite MODIFY vincita DECIMAL(12,4)"));
    rs->setValue(QStringLiteral("vincita"), QStringLiteral("7.1234"));
    ASSERT_NO_THROW(rs->update());
    expectValue(other->scalar(QStringLiteral("select vincita from Vincite where id = 1")), 7.1234, "stored");
}

// A statement this connection never ran before the change, on a table whose
// catalogue it read before it: the added column is read and written.
TEST_F(StructureChangeTest, AFirstStatementAfterAnAddedColumnWritesIt)
{
    ASSERT_EQ(db->openRecordset(QStringLiteral("select * from Vincite"))->fieldCount(), 4);
    other->executeNative(QStringLiteral("ALTER TABLE Vincite ADD COLUMN sede VARCHAR(30)"));
    RecordsetPtr rs = db->openRecordset(kSelect, {1});
    ASSERT_TRUE(rs->hasField(QStringLiteral("sede")));
    rs->setValue(QStringLiteral("sede"), QStringLiteral("Roma"));
    ASSERT_NO_THROW(rs->update());
    expectValue(other->scalar(QStringLiteral("select sede from Vincite where id = 1")), QStringLiteral("Roma"), "stored");
}

// A kept statement that writes and returns rows, after another workstation
// added, dropped or moved a column: each run writes one row, and its rows
// carry the columns the table has now.
TEST_F(StructureChangeTest, AKeptInsertReturningRowsWritesOneRowAfterAChange)
{
    const QString insert = QStringLiteral("INSERT INTO Vincite (nota) VALUES (?) RETURNING *");
    const struct {
        const char* ddl;
        QStringList columns;
    } changes[] = {
        {"ALTER TABLE Vincite ADD COLUMN sede VARCHAR(30)", {"id", "vincita", "detrazione", "nota", "sede"}},
        {"ALTER TABLE Vincite DROP COLUMN detrazione", {"id", "vincita", "nota", "sede"}},
        {"ALTER TABLE Vincite MODIFY nota VARCHAR(20) AFTER id", {"id", "nota", "vincita", "sede"}},
    };
    db->prepareNative(insert).exec({QStringLiteral("prima della modifica")}); // kept by the connection
    int changed = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(change.ddl);
        other->executeNative(QLatin1String(change.ddl));
        const QString note = QStringLiteral("dopo la modifica %1").arg(++changed);
        Statement kept = db->prepareNative(insert);
        ASSERT_NO_THROW(kept.exec({note}));
        ASSERT_TRUE(kept.next());
        QStringList columns;
        for (int i = 0; i < kept.columnCount(); ++i)
            columns << kept.column(i).name;
        EXPECT_EQ(columns, change.columns);
        EXPECT_EQ(kept.value(int(change.columns.indexOf(QStringLiteral("nota")))).toString(), note);
        EXPECT_EQ(other->scalar(QStringLiteral("select count(*) from Vincite where nota = ?"), {note}).toInt(), 1);
    }
}

} // namespace
