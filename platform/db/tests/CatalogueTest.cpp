// The catalogue as each engine reports it: the types the DDL declared come back.
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/tests/DbTestFixture.h"

using namespace platform::db;

namespace {

// Adds nothing to EngineTest: each TEST_P below runs once for every engine listed at the
// instantiation at the end of the file, each time against the db connection that the base class
// opens.
class CatalogueTest : public EngineTest {};

// Builds two tables that both carry an index named idx1, then reads the catalogue back through the
// dialect. It checks table and column types, the key and null flags, the indexes of each table,
// dropping an index by its Access form, and that a column added later is seen.
TEST_P(CatalogueTest, ReportsTablesColumnsAndIndexesAsDeclared)
{
    // The expected table below follows this column order one row per column, so a column added
    // here needs a row there and a change to both counts of 11.
    db->execute(QStringLiteral("create table Clienti (id counter, Codice text(20) not null, Importo currency, "
                               "Saldo decimal(12,2), Attivo yes/no, Nota memo, Nato datetime, Peso single, "
                               "Quota double, Piani byte, Livello short, CONSTRAINT PrimaryKey PRIMARY KEY (id))"));
    db->execute(QStringLiteral("create table Righe (Codice text(20), Riga long, CONSTRAINT pk PRIMARY KEY (Codice, Riga))"));
    db->execute(QStringLiteral("create index idx1 on Clienti (Codice, Nato)"));
    // Reusing idx1 on Righe has to succeed, or the per-table index checks below can't find both
    // indexes.
    db->execute(QStringLiteral("create unique index idx1 on Righe (Riga)"));

    const Dialect& d = db->dialect();
    const QStringList tables = d.tables(*db);
    // On failure the names found are printed joined by commas; the first name is compared in lower
    // case, so an engine that folds the case of names still passes.
    ASSERT_EQ(tables.size(), 2) << tables.join(u',').toStdString();
    EXPECT_EQ(tables[0].toLower(), QStringLiteral("clienti"));

    // Asked for in upper case, so the lookup must not depend on the case the table was created
    // with.
    const QList<ColumnInfo> cols = d.columns(*db, QStringLiteral("CLIENTI"));
    ASSERT_EQ(cols.size(), 11);
    struct Expect { const char* name; int type; int size; int scale; };
    // currency: SQLite's four places, a MariaDB company's NUMERIC(10,2)
    const int currencyScale = GetParam() == Engine::Access ? 4 : 2;
    const Expect expected[] = {
        {"id", FieldType::Integer, 4, 0},        {"Codice", FieldType::VarWChar, 20, 0},
        {"Importo", FieldType::Currency, 8, currencyScale},  {"Saldo", FieldType::Decimal, 12, 2},
        {"Attivo", FieldType::Boolean, 2, 0},    {"Nota", FieldType::LongVarWChar, 536870910, 0},
        {"Nato", FieldType::Date, 8, 0},         {"Peso", FieldType::Single, 4, 0},
        {"Quota", FieldType::Double, 8, 0},      {"Piani", FieldType::UnsignedTinyInt, 1, 0},
        {"Livello", FieldType::SmallInt, 2, 0},
    };
    // Matching by position relies on columns() returning the columns in their declared order, not
    // sorted by name.
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(cols[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(cols[i].type, expected[i].type);
        EXPECT_EQ(cols[i].size, expected[i].size);
        EXPECT_EQ(cols[i].scale, expected[i].scale);
    }
    // The counter column is both auto-increment and the key; not null holds only on Codice, and
    // Importo shows the default, which is nullable.
    EXPECT_TRUE(cols[0].autoIncrement);
    EXPECT_TRUE(cols[0].primaryKey);
    EXPECT_FALSE(cols[1].nullable);
    EXPECT_TRUE(cols[2].nullable);

    // index names are per table, as in Access, on every engine
    const QList<IndexInfo> ix = d.indexes(*db, QStringLiteral("Clienti"));
    // The flags prove each index was seen at all, since the loop skips any index it doesn't
    // recognise.
    bool pk = false, idx = false;
    for (const IndexInfo& i : ix) {
        if (i.primaryKey) {
            pk = true;
            EXPECT_EQ(i.columns, QStringList{QStringLiteral("id")});
        } else if (i.name == u"idx1") {
            idx = true;
            EXPECT_EQ(i.columns, (QStringList{QStringLiteral("Codice"), QStringLiteral("Nato")}));
            EXPECT_FALSE(i.unique);
        }
    }
    EXPECT_TRUE(pk);
    EXPECT_TRUE(idx);
    // Asked in lower case, while the table was created as Righe.
    const QList<IndexInfo> rix = d.indexes(*db, QStringLiteral("righe"));
    bool rpk = false, ridx = false;
    for (const IndexInfo& i : rix) {
        if (i.primaryKey) {
            rpk = true;
            // A composite key keeps its declared column order: Codice, then Riga.
            EXPECT_EQ(i.columns, (QStringList{QStringLiteral("Codice"), QStringLiteral("Riga")}));
        } else if (i.name == u"idx1") {
            ridx = true;
            EXPECT_TRUE(i.unique);
        }
    }
    EXPECT_TRUE(rpk);
    EXPECT_TRUE(ridx);

    // drop by the Access name
    db->execute(QStringLiteral("drop index idx1 on Clienti"));
    // Only Clienti is checked after the drop; the idx1 on Righe is left as it was.
    for (const IndexInfo& i : d.indexes(*db, QStringLiteral("Clienti")))
        EXPECT_NE(i.name, QStringLiteral("idx1"));

    // a column added later is seen by the next recordset of the same connection
    EXPECT_EQ(db->openRecordset(QStringLiteral("select * from Clienti"))->fieldCount(), 11);
    db->execute(QStringLiteral("alter table Clienti add column Email text(80)"));
    auto rs = db->openRecordset(QStringLiteral("select * from Clienti"));
    ASSERT_EQ(rs->fieldCount(), 12);
    // The field is looked up in lower case, and its size is the declared text length, 80.
    EXPECT_EQ(rs->field(QStringLiteral("email")).size, 80);
}

// Round trip: each catalogued column of A is turned back into a native definition with columnType,
// B is created from them, and B's catalogue must equal A's in type, size, scale and
// auto-increment.
TEST_P(CatalogueTest, ColumnTypeRecreatesAnEqualColumn)
{
    db->execute(QStringLiteral("create table A (id counter primary key, t text(33), m memo, c currency, b yes/no, "
                               "d datetime, n decimal(9,3))"));
    const Dialect& d = db->dialect();
    const QList<ColumnInfo> source = d.columns(*db, QStringLiteral("A"));
    QStringList defs;
    for (const ColumnInfo& c : source)
        defs.append(d.quoteIdentifier(c.name) + u' ' + d.columnType(c) + (c.autoIncrement && db->engine() == Engine::MySql ? QStringLiteral(" PRIMARY KEY") : QString()));
    db->executeNative(QStringLiteral("CREATE TABLE ") + d.quoteIdentifier(QStringLiteral("B")) + QStringLiteral(" (")
                      + defs.join(QStringLiteral(", ")) + u')');
    const QList<ColumnInfo> copy = d.columns(*db, QStringLiteral("B"));
    ASSERT_EQ(copy.size(), source.size());
    for (int i = 0; i < source.size(); ++i) {
        SCOPED_TRACE(source[i].name.toStdString());
        EXPECT_EQ(copy[i].type, source[i].type);
        EXPECT_EQ(copy[i].size, source[i].size);
        EXPECT_EQ(copy[i].scale, source[i].scale);
        EXPECT_EQ(copy[i].autoIncrement, source[i].autoIncrement);
    }
}

// engineName gives each instance its engine's name in the test names.
INSTANTIATE_TEST_SUITE_P(Engines, CatalogueTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

} // namespace
