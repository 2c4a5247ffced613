// The MariaDB cursor against the test server: values written and read back per
// column type as a company declares them, each compared with what Qt's own
// driver (the cursor the dialect used before) gives for the same row. The two
// differ only where Qt's driver loses a character: a leading byte order mark.
#include "platform/db/Connection.h"
#include "platform/db/Cursor.h"
#include "platform/db/Dialect.h"
#include "platform/errors/Error.h"
#include "tests/support/MariaDbTestServer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace platform::db;
using platform::Error;

namespace {

// Name suffix that, with the process id, keeps each database name distinct.
QAtomicInt g_counter;
// The byte order mark, U+FEFF, which Qt's driver drops from the start of a text.
const QChar kMark(0xFEFF);

// The rows a cursor gives for one run: the columns, each value as stored (-1)
// and in the form the recordset hands out for a field type (fieldType, else the
// column's described type).
struct Read {
    // The result's columns as the cursor describes them.
    QList<ResultColumn> columns;
    // Each row's values, read with field type -1.
    QList<QVariantList> stored;
    // Each row's values, read with the given field type and scale, or else with each column's
    // described type and scale.
    QList<QVariantList> typed;
};

// Stands for "no field type given", so readAll falls back on each column's description.
constexpr int kDescribed = -2;

// Runs the cursor with values and collects its columns. It then reads every row, taking each
// column twice: once as stored and once as typed.
Read readAll(Cursor& cursor, const QVariantList& values, int fieldType = kDescribed, int fieldScale = 0)
{
    Read read;
    cursor.run(values);
    for (int i = 0; i < cursor.columnCount(); ++i)
        read.columns.append(cursor.column(i));
    while (cursor.next()) {
        QVariantList stored;
        QVariantList typed;
        for (int i = 0; i < read.columns.size(); ++i) {
            const auto& described = read.columns[i].described;
            stored.append(cursor.value(i, -1, 0));
            if (fieldType != kDescribed)
                typed.append(cursor.value(i, fieldType, fieldScale));
            else
                typed.append(described ? cursor.value(i, described->type, described->scale) : QVariant());
        }
        read.stored.append(stored);
        read.typed.append(typed);
    }
    return read;
}

// Same type and same value.
void expectSame(const QVariant& ours, const QVariant& qts, const std::string& where)
{
    // The type name is compared apart from the value, so a value that differs only in type still
    // fails.
    EXPECT_EQ(QByteArray(ours.typeName()), QByteArray(qts.typeName())) << where;
    EXPECT_EQ(ours, qts) << where;
}

void expectSameColumns(const QList<ResultColumn>& ours, const QList<ResultColumn>& qts)
{
    // The sizes are asserted first so the loop never indexes past the shorter list.
    ASSERT_EQ(ours.size(), qts.size());
    for (int i = 0; i < ours.size(); ++i) {
        const std::string where = "column " + qts[i].name.toStdString();
        EXPECT_EQ(ours[i].name, qts[i].name) << where;
        EXPECT_EQ(ours[i].table, qts[i].table) << where;
        EXPECT_EQ(ours[i].origin, qts[i].origin) << where;
        EXPECT_EQ(ours[i].tableIsAlias, qts[i].tableIsAlias) << where;
        // Type, size and scale are compared only where Qt's driver describes the column at all.
        ASSERT_EQ(ours[i].described.has_value(), qts[i].described.has_value()) << where;
        if (qts[i].described) {
            EXPECT_EQ(ours[i].described->type, qts[i].described->type) << where;
            EXPECT_EQ(ours[i].described->size, qts[i].described->size) << where;
            EXPECT_EQ(ours[i].described->scale, qts[i].described->scale) << where;
        }
    }
}

// A fresh database on the test server, reached through the suite's connection
// and through a plain Qt connection on which both cursors are made.
class MariaDbCursorFixture {
protected:
    // Creates a uniquely named server database and opens the suite's connection on it. It also
    // opens a raw QSqlDatabase, using the MySql dialect's driver and the settings from the same
    // connection string; both cursors run on this raw one.
    void open()
    {
        const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
        database = QStringLiteral("brx_cursor_%1_%2").arg(QCoreApplication::applicationPid()).arg(g_counter.fetchAndAddRelaxed(1));
        ASSERT_TRUE(server.recreateDatabase(database));
        const QString connectionString = server.connectionString(database);
        db = Connection::open(connectionString);
        dialect = Dialect::forEngine(Engine::MySql);
        rawName = QStringLiteral("raw-") + database;
        // A named connection, so close can remove it without touching Qt's default one.
        raw = QSqlDatabase::addDatabase(dialect->driverName(), rawName);
        dialect->configure(raw, ConnectionInfo::parse(connectionString));
        ASSERT_TRUE(raw.open()) << raw.lastError().text().toStdString();
        QSqlQuery session(raw);
        // Sets utf8mb4 for the raw session, the character set that holds characters beyond the
        // BMP.
        ASSERT_TRUE(session.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci")));
    }

    // Undoes open in reverse order, skipping whatever open never reached.
    void close()
    {
        if (db)
            db->close();
        db.reset();
        if (raw.isValid())
            raw.close();
        // The handle is swapped for an empty one before removeDatabase, which expects no handle to
        // that connection still in use.
        raw = QSqlDatabase();
        if (!rawName.isEmpty())
            QSqlDatabase::removeDatabase(rawName);
        if (!database.isEmpty())
            MariaDbTestServer::fromEnvironment().dropDatabase(database);
    }

    // The MySql dialect's own prepare, reached through the virtual call.
    std::unique_ptr<Cursor> ours(const QString& sql) { return dialect->prepare(raw, sql); }
    // The cursor on Qt's query API, as the dialect set it up before.
    std::unique_ptr<Cursor> qts(const QString& sql) { return dialect->Dialect::prepare(raw, sql); }

    QString database;
    QString rawName;
    ConnectionPtr db;
    std::unique_ptr<Dialect> dialect;
    QSqlDatabase raw;
};

// ---------------------------------------------------------------- round trips

struct RoundTrip {
    const char* name;
    const char* column; // as a company declares it on MariaDB
    int type;           // the field type the recordset reads it as
    // Decimal places for the field type: 2 for currency, 0 otherwise.
    int scale;
    // Written raw through the suite's connection, and after bindValue through Qt's cursor.
    QVariant written;
    QVariant read;      // invalid: Null
};

// Text that the leading-mark cases put after kMark.
const QString kIban = QStringLiteral("IT60X0542811101000000123456");

// Edge cases per type. 70,000 euro signs (three UTF-8 bytes each) need LONGTEXT. 9007199254740993
// is 2^53 + 1, which no double holds exactly. A QDate written to DATETIME reads as that day's
// midnight. The byte case passes its length of 8 explicitly so its zero bytes are kept.
const RoundTrip kRoundTrips[] = {
    {"TextLedByMark", "VARCHAR(50)", FieldType::VarWChar, 0, QString(kMark + kIban), QString(kMark + kIban)},
    {"TextWithEmoji", "VARCHAR(50)", FieldType::VarWChar, 0, QStringLiteral("Rossi \U0001F600 Müller"),
     QStringLiteral("Rossi \U0001F600 Müller")},
    {"MarkInsideText", "VARCHAR(50)", FieldType::VarWChar, 0, QString(QStringLiteral("a") + kMark + u'b'),
     QString(QStringLiteral("a") + kMark + u'b')},
    {"EmptyText", "VARCHAR(50)", FieldType::VarWChar, 0, QStringLiteral(""), QStringLiteral("")},
    {"NullText", "VARCHAR(50)", FieldType::VarWChar, 0, QVariant(), QVariant()},
    {"MemoWithLineBreaks", "TEXT", FieldType::LongVarWChar, 0, QStringLiteral("riga 1\r\nriga 2"),
     QStringLiteral("riga 1\r\nriga 2")},
    {"LongTextLedByMark", "LONGTEXT", FieldType::LongVarWChar, 0, QString(kMark + QString(70000, QChar(0x20AC))),
     QString(kMark + QString(70000, QChar(0x20AC)))},
    {"CurrencyHighest", "NUMERIC(10,2)", FieldType::Currency, 2, QStringLiteral("99999999.99"),
     QStringLiteral("99999999.99")},
    {"CurrencyLowest", "NUMERIC(10,2)", FieldType::Currency, 2, QStringLiteral("-99999999.99"),
     QStringLiteral("-99999999.99")},
    {"CurrencyCent", "NUMERIC(10,2)", FieldType::Currency, 2, QStringLiteral("0.01"), QStringLiteral("0.01")},
    {"YesNoYes", "BOOL", FieldType::Boolean, 0, true, true},
    {"YesNoNo", "BOOL", FieldType::Boolean, 0, false, false},
    {"IntegerHighest", "INTEGER", FieldType::Integer, 0, 2147483647, 2147483647},
    {"IntegerLowest", "INTEGER", FieldType::Integer, 0, int(-2147483647 - 1), int(-2147483647 - 1)},
    {"BigIntBeyondDouble", "BIGINT", FieldType::BigInt, 0, qlonglong(9007199254740993LL), qlonglong(9007199254740993LL)},
    {"Double", "DOUBLE", FieldType::Double, 0, 0.1, 0.1},
    {"Single", "FLOAT", FieldType::Single, 0, 0.5, 0.5},
    {"DateAndTime", "DATETIME", FieldType::Date, 0, QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)),
     QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5))},
    {"DateOnly", "DATETIME", FieldType::Date, 0, QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
    {"BytesWithZeroAndFF", "LONGBLOB", FieldType::LongVarBinary, 0, QByteArray("\x00\xFF\x00\xFF" "abc\xFF", 8),
     QByteArray("\x00\xFF\x00\xFF" "abc\xFF", 8)},
    {"EmptyBytes", "LONGBLOB", FieldType::LongVarBinary, 0, QByteArray(""), QByteArray("")},
};

class MariaDbRoundTripTest : public ::testing::TestWithParam<RoundTrip>, protected MariaDbCursorFixture {
protected:
    void SetUp() override
    {
        open();
        // An ASSERT inside open only returns from open, so SetUp must stop here before it uses db.
        if (HasFatalFailure())
            return;
        db->executeNative(QStringLiteral("CREATE TABLE Valori (id INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY, v %1) "
                                         "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci")
                              .arg(QLatin1String(GetParam().column)));
    }
    void TearDown() override { close(); }
};

TEST_P(MariaDbRoundTripTest, ReadsBackWhatWasWrittenAsQtsDriverDoesButEveryCharacter)
{
    const RoundTrip& c = GetParam();
    const QVariant bound = dialect->bindValue(c.written);
    // One row written through our cursor, one through Qt's: the server keeps the same bytes.
    db->execute(QStringLiteral("insert into Valori (v) values (?)"), {c.written});
    qts(QStringLiteral("insert into Valori (v) values (?)"))->run({bound});
    // Reading the stored bytes as hex compares the two writes exactly, apart from how either
    // cursor reads.
    const QList<QVariantList> hex = db->prepare(QStringLiteral("select hex(v) from Valori order by id")).rows();
    ASSERT_EQ(hex.size(), 2);
    EXPECT_EQ(hex[0][0], hex[1][0]);
    if (c.type == FieldType::VarWChar || c.type == FieldType::LongVarWChar) {
        // For text, the stored bytes must be the UTF-8 of what was written, mark included; HEX
        // gives upper-case digits.
        EXPECT_EQ(hex[0][0].toString(), QString::fromLatin1(c.written.toString().toUtf8().toHex().toUpper()));
    }

    // Only the mark cases expect Qt's driver to differ from this cursor.
    const bool ledByMark = c.read.typeId() == QMetaType::QString && c.read.toString().startsWith(kMark);
    // As text and as a prepared statement, which Qt's driver reads by different paths.
    const struct {
        const char* how;
        QString sql;
        QVariantList values;
    } runs[] = {{"text", QStringLiteral("select v from Valori order by id"), {}},
                {"prepared", QStringLiteral("select v from Valori where id > ? order by id"), {0}}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.how);
        const Read ourRead = readAll(*ours(run.sql), run.values, c.type, c.scale);
        const Read qtRead = readAll(*qts(run.sql), run.values, c.type, c.scale);
        expectSameColumns(ourRead.columns, qtRead.columns);
        // Two rows: the one each connection wrote.
        ASSERT_EQ(ourRead.stored.size(), 2);
        ASSERT_EQ(qtRead.stored.size(), 2);
        for (int row = 0; row < 2; ++row) {
            const std::string where = "row " + std::to_string(row);
            expectSame(ourRead.typed[row][0], c.read, where + " as its field");
            // A Null must read as invalid, and any other value as valid.
            EXPECT_EQ(ourRead.typed[row][0].isValid(), c.read.isValid()) << where;
            if (ledByMark) {
                // the fault this cursor mends: Qt's driver gives the text without its mark
                expectSame(ourRead.stored[row][0], c.read, where + " as stored");
                // Qt's driver gives the text from its second character on, so mid(1) drops the
                // mark from the expected value.
                EXPECT_EQ(qtRead.stored[row][0].toString(), c.read.toString().mid(1)) << where;
            } else {
                // Otherwise both cursors must agree on type and value, both as stored and as
                // typed.
                expectSame(ourRead.stored[row][0], qtRead.stored[row][0], where + " as stored");
                expectSame(ourRead.typed[row][0], qtRead.typed[row][0], where + " as its field");
            }
        }
    }
}

// Each instance is named after its case, and every case name is letters only, as gtest requires.
INSTANTIATE_TEST_SUITE_P(ColumnTypes, MariaDbRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- every type, every kind of column

// One row of values, one of Nulls, one of the server's odd values (zero dates,
// times beyond a day), over every MariaDB type: the driver's forms and
// descriptions, kept. "?" is bound as 0 in a prepared run, written as 0 in a text run.
const char* const kQueries[] = {
    "select * from Tipi where id > ? order by id",
    "select t.vc as nome, t.id + 1 as dopo, 2.5 as costante, 1e0 as reale, 'x' as lettera, null as niente, "
    "now() > dtt as dopoallora, curdate() >= dt as giorno, hex(vc) as esadecimale from Tipi t where t.id > ? order by t.id",
    "select count(*) as quante, sum(dec1) as somma, max(dtt) as ultima, min(f) as minimo, avg(i) as media, "
    "group_concat(vc order by id) as tutte from Tipi where id > ?",
    "select concat(vc, ch) as unione, year(dtt) as anno, cast(bi as char) as testo, cast(d as decimal(20,6)) as fisso, "
    "date(dtt) as data, time(dtt) as ora from Tipi where id > ? order by id",
};

// Each query runs over the four rows of Tipi, and both cursors read them with each column's own
// description.
class MariaDbCursorTypesTest : public ::testing::TestWithParam<const char*>, protected MariaDbCursorFixture {
protected:
    void SetUp() override
    {
        open();
        if (HasFatalFailure())
            return;
        // One column per MariaDB type, including unsigned, BIT, YEAR, ENUM and SET.
        db->executeNative(QStringLiteral(
            "CREATE TABLE Tipi (id INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY, ti TINYINT, tu TINYINT UNSIGNED, "
            "b BOOL, si SMALLINT, su SMALLINT UNSIGNED, mi MEDIUMINT, i INT, iu INT UNSIGNED, bi BIGINT, "
            "bu BIGINT UNSIGNED, f FLOAT, d DOUBLE, dec1 DECIMAL(10,2), dec2 DECIMAL(19,4), dt DATE, dtt DATETIME, "
            "dtf DATETIME(3), ts TIMESTAMP NULL, tm TIME, yr YEAR, bt BIT(8), vc VARCHAR(50), ch CHAR(5), tx TEXT, "
            "lt LONGTEXT, lb LONGBLOB, vb VARBINARY(20), en ENUM('a','b'), st SET('x','y')) "
            "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci"));
        // First row, with values at the edges: 4000000000 fits only INT UNSIGNED and
        // 18000000000000000000 only BIGINT UNSIGNED. It also holds a negative TIME, a BIT pattern,
        // binary with zero bytes, and a long text of 20,000 repeats.
        db->executeNative(QStringLiteral(
            "INSERT INTO Tipi (ti, tu, b, si, su, mi, i, iu, bi, bu, f, d, dec1, dec2, dt, dtt, dtf, ts, tm, yr, bt, "
            "vc, ch, tx, lt, lb, vb, en, st) VALUES (-5, 250, 1, -300, 65000, 70000, -7, 4000000000, -9000000000, "
            "18000000000000000000, 0.1, 0.1, -99999999.99, 123.4567, '2024-03-15', '2024-03-15 14:30:05', "
            "'2024-03-15 14:30:05.678', '2024-03-15 14:30:05', '-12:34:56', 2024, b'10100101', 'città 😀', 'ab', "
            "'testo', REPEAT('lungo ', 20000), UNHEX('00FF00'), UNHEX('00FF'), 'b', 'x,y')"));
        // Second row: every column but id is Null.
        db->executeNative(QStringLiteral("INSERT INTO Tipi (i) VALUES (NULL)"));
        // zero dates, as another program may have stored them: this session refuses them
        db->executeNative(QStringLiteral("SET STATEMENT sql_mode = '' FOR "
                                         "INSERT INTO Tipi (dt, dtt, tm, vc, lb, f, d, dec2) VALUES ('0000-00-00', "
                                         "'0000-00-00 00:00:00', '838:59:59', '', '', 1234.5678, "
                                         "1.7976931348623157e308, -999999999999999.9999)"));
        // Fourth row: a FLOAT near its largest value, a small negative DOUBLE, and a DATETIME(3)
        // at the last millisecond of a day.
        db->executeNative(QStringLiteral("INSERT INTO Tipi (f, d, tm, dtf) VALUES (3e38, -0.000123456789012345, "
                                         "'00:00:01', '1999-12-31 23:59:59.999')"));
    }
    void TearDown() override { close(); }
};

TEST_P(MariaDbCursorTypesTest, GiveTheFormsAndDescriptionsOfQtsDriver)
{
    const QString prepared = QString::fromUtf8(GetParam());
    QString text = prepared;
    // Every '?' in these queries is a placeholder, so replacing each with 0 gives the text form of
    // the same query.
    text.replace(u'?', u'0');
    const struct {
        const char* how;
        QString sql;
        QVariantList values;
    } runs[] = {{"text", text, {}}, {"prepared", prepared, {0}}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.how);
        const Read ourRead = readAll(*ours(run.sql), run.values);
        const Read qtRead = readAll(*qts(run.sql), run.values);
        expectSameColumns(ourRead.columns, qtRead.columns);
        ASSERT_EQ(ourRead.stored.size(), qtRead.stored.size());
        // Both cursors must agree on the row count, and at least one row must come back, so the
        // comparison can't pass on nothing.
        ASSERT_FALSE(ourRead.stored.isEmpty());
        for (int row = 0; row < ourRead.stored.size(); ++row) {
            for (int i = 0; i < ourRead.columns.size(); ++i) {
                const std::string where = "row " + std::to_string(row) + " " + ourRead.columns[i].name.toStdString();
                expectSame(ourRead.stored[row][i], qtRead.stored[row][i], where + " as stored");
                expectSame(ourRead.typed[row][i], qtRead.typed[row][i], where + " as described");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Queries, MariaDbCursorTypesTest, ::testing::ValuesIn(kQueries),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             // Instances are named Query0 to Query3, by their position in
                             // kQueries.
                             return "Query" + std::to_string(p.index);
                         });

// ---------------------------------------------------------------- failures

struct Failure {
    const char* name;
    const char* sql;
    QVariantList values;
    // The server's error number, as failureCode gives it.
    const char* code;
    // The tail the description must end with, as Qt's driver words it for that path.
    const char* driverText;
};

// Each failure appears twice, once as text and once prepared with values, since each path words
// the failure differently.
const Failure kFailures[] = {
    {"UnknownColumnAsText", "select nosuch from Tipi", {}, "1054", "QMYSQL: Unable to execute query"},
    {"UnknownColumnPrepared", "select nosuch from Tipi where id = ?", {1}, "1054", "QMYSQL: Unable to prepare statement"},
    {"DuplicateAsText", "insert into Tipi (vc) values ('città')", {}, "1062", "QMYSQL: Unable to execute query"},
    {"DuplicatePrepared", "insert into Tipi (vc) values (?)", {QStringLiteral("città")}, "1062",
     "QMYSQL: Unable to execute statement"},
};

class MariaDbCursorFailureTest : public ::testing::TestWithParam<Failure>, protected MariaDbCursorFixture {
protected:
    void SetUp() override
    {
        open();
        if (HasFatalFailure())
            return;
        // The unique key on vc makes a second 'città' a duplicate.
        db->executeNative(QStringLiteral("CREATE TABLE Tipi (id INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                                         "vc VARCHAR(20), UNIQUE KEY vc_unico (vc)) DEFAULT CHARSET=utf8mb4"));
        db->executeNative(QStringLiteral("INSERT INTO Tipi (vc) VALUES ('città')"));
    }
    void TearDown() override { close(); }

    // Runs the cursor and returns the thrown error's description, or "(no failure)" if the run
    // went through.
    static QString failureOf(Cursor& cursor, const QVariantList& values)
    {
        try {
            cursor.run(values);
        } catch (const Error& e) {
            return e.description();
        }
        return QStringLiteral("(no failure)");
    }
};

TEST_P(MariaDbCursorFailureTest, ReportsTheServersMessageAndCodeAsQtsDriver)
{
    const Failure& f = GetParam();
    const QString sql = QString::fromUtf8(f.sql);
    auto ourCursor = ours(sql);
    auto qtCursor = qts(sql);
    const QString ourText = failureOf(*ourCursor, f.values);
    const QString qtText = failureOf(*qtCursor, f.values);
    EXPECT_TRUE(ourText.endsWith(QLatin1String(f.driverText))) << ourText.toStdString();
    // Qt's driver reads a prepared statement's message as Latin-1; DriverError mends it for its cursor.
    EXPECT_EQ(ourText, qtText);
    // No 'Ã' in the message, which UTF-8 text mis-read as Latin-1 would leave there.
    EXPECT_FALSE(ourText.contains(QStringLiteral("Ã")));
    EXPECT_EQ(ourCursor->failureCode(), QLatin1String(f.code));
    EXPECT_EQ(qtCursor->failureCode(), QLatin1String(f.code));
    // A statement error is not a lost connection, and the failed statement is not kept for reuse.
    EXPECT_FALSE(ourCursor->lostConnection());
    EXPECT_FALSE(ourCursor->keepable());
    // The connection is usable at once.
    QSqlQuery after(raw);
    EXPECT_TRUE(after.exec(QStringLiteral("select 1"))) << after.lastError().text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Statements, MariaDbCursorFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- the connection it shares

class MariaDbCursorConnectionTest : public ::testing::Test, protected MariaDbCursorFixture {
protected:
    void SetUp() override
    {
        open();
        if (HasFatalFailure())
            return;
        db->executeNative(QStringLiteral("CREATE TABLE Righe (id INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                                         "Nome VARCHAR(20)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
        // Three rows, ids 1 to 3, inserted in this order.
        for (const char* name : {"uno", "due", "tre"})
            db->execute(QStringLiteral("insert into Righe (Nome) values (?)"), {QString::fromLatin1(name)});
    }
    void TearDown() override { close(); }
};

// Qt's own transaction calls run on the same handle while rows are still being
// read: a result left pending there would make them fail as "Commands out of sync".
TEST_F(MariaDbCursorConnectionTest, LeavesNothingPendingWhileItsRowsAreRead)
{
    // The third run puts two statements in one text, so a second result follows the rows being
    // read.
    const struct {
        const char* how;
        QString sql;
        QVariantList values;
    } runs[] = {{"text", QStringLiteral("select Nome from Righe order by id"), {}},
                {"prepared", QStringLiteral("select Nome from Righe where id > ? order by id"), {0}},
                {"two statements as text", QStringLiteral("select Nome from Righe order by id; select 2"), {}}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.how);
        auto cursor = ours(run.sql);
        cursor->run(run.values);
        ASSERT_TRUE(cursor->next());
        EXPECT_EQ(cursor->value(0, -1, 0).toString(), QStringLiteral("uno"));
        // The transaction starts when only one row of three has been read.
        ASSERT_TRUE(raw.transaction()) << raw.lastError().text().toStdString();
        QSqlQuery between(raw);
        EXPECT_TRUE(between.exec(QStringLiteral("update Righe set Nome = Nome where id = 1")))
            << between.lastError().text().toStdString();
        ASSERT_TRUE(raw.commit()) << raw.lastError().text().toStdString();
        QStringList rest;
        while (cursor->next())
            rest.append(cursor->value(0, -1, 0).toString());
        // The rows not yet read still come back after Qt's commit.
        EXPECT_EQ(rest, QStringList({QStringLiteral("due"), QStringLiteral("tre")}));
    }
}

// What a save reads after its writes: the rows a command touched (rows matched,
// as the connection asks) and the counter an insert was given, as Qt's driver reports them.
TEST_F(MariaDbCursorConnectionTest, ReportsRowsAndNewCountersAsQtsDriver)
{
    // Qt's cursors run first, then this one, on the same rows, and each pass expects the same
    // counts.
    for (const bool useOurs : {false, true}) {
        SCOPED_TRACE(useOurs ? "ours" : "Qt's");
        const auto make = [&](const QString& sql) { return useOurs ? ours(sql) : qts(sql); };
        auto insert = make(QStringLiteral("insert into Righe (Nome) values (?)"));
        insert->run({QStringLiteral("quattro")});
        EXPECT_EQ(insert->rowsAffected(), 1);
        // The newest id is read back, so the expectation doesn't depend on the ids the earlier
        // pass used up.
        const qulonglong newest = db->scalar(QStringLiteral("select max(id) from Righe")).toULongLong();
        EXPECT_EQ(insert->lastInsertId(), QVariant(newest));
        auto insertText = make(QStringLiteral("insert into Righe (Nome) values ('cinque')"));
        insertText->run({});
        // The text insert right after gets the next counter.
        EXPECT_EQ(insertText->lastInsertId(), QVariant(newest + 1));

        auto update = make(QStringLiteral("update Righe set Nome = ? where id <= ?"));
        update->run({QStringLiteral("uno"), 2}); // one row changes, both match
        EXPECT_EQ(update->rowsAffected(), 2);
        // Only an insert gives a counter; an update's lastInsertId is invalid.
        EXPECT_FALSE(update->lastInsertId().isValid());
        auto updateText = make(QStringLiteral("update Righe set Nome = 'uno' where id = 1"));
        updateText->run({});
        // Row 1 already holds 'uno', so nothing changes, yet the one matched row is still counted.
        EXPECT_EQ(updateText->rowsAffected(), 1);
        EXPECT_FALSE(updateText->lastInsertId().isValid());

        // Removes this pass's inserts, leaving the three rows for the next pass.
        db->execute(QStringLiteral("delete from Righe where id > 3"));
    }
}

// A statement kept for the next prepare of its text gives back its rows and runs again.
TEST_F(MariaDbCursorConnectionTest, AKeptStatementRunsAgainWithNewValues)
{
    auto cursor = ours(QStringLiteral("select Nome from Righe where id = ?"));
    // A cursor that has not yet run has no statement to keep.
    EXPECT_FALSE(cursor->keepable());
    for (const int id : {1, 3, 2}) {
        cursor->run({id});
        // After each prepared run, the statement can be kept.
        ASSERT_TRUE(cursor->keepable());
        ASSERT_TRUE(cursor->next());
        const QString name = cursor->value(0, -1, 0).toString();
        // Ids 1, 2 and 3 hold uno, due and tre, so id - 1 indexes the list.
        EXPECT_EQ(name, QStringList({QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")})[id - 1]);
        // finish ends the read, after which the raw connection must accept another query.
        cursor->finish();
        QSqlQuery between(raw);
        EXPECT_TRUE(between.exec(QStringLiteral("select 1"))) << between.lastError().text().toStdString();
    }
    // A text run of the same statement replaces its prepared form.
    auto text = ours(QStringLiteral("select Nome from Righe"));
    text->run({});
    EXPECT_FALSE(text->keepable());
}

// A kept statement run with a value missing is refused before it reaches the
// server, as a statement never run before is: the last run's values are gone.
TEST_F(MariaDbCursorConnectionTest, AKeptStatementRunWithAValueMissingIsRefusedAsAFreshOne)
{
    const QString sql = QStringLiteral("select Nome from Righe where id = ? and Nome = ?");
    auto kept = ours(sql);
    // One complete run with both values, so the statement is kept.
    kept->run({1, QStringLiteral("uno")});
    ASSERT_TRUE(kept->next());
    kept->finish();
    QString keptText;
    try {
        // Only one value for two placeholders.
        kept->run({2});
        ADD_FAILURE() << "ran with a value missing";
    } catch (const Error& e) {
        keptText = e.description();
    }
    QString freshText;
    try {
        // The same text on a new cursor that has never run.
        ours(sql)->run({2});
    } catch (const Error& e) {
        freshText = e.description();
    }
    EXPECT_FALSE(freshText.isEmpty());
    EXPECT_EQ(keptText, freshText);
    // The message states the 2 placeholders and the 1 value given.
    EXPECT_TRUE(keptText.contains(QStringLiteral("ha 2 parametri, ma sono stati passati 1 valori: troppo pochi")))
        << keptText.toStdString();
    // The refused run also leaves the kept cursor with this code and no longer keepable.
    EXPECT_EQ(kept->failureCode(), QStringLiteral("2031"));
    EXPECT_FALSE(kept->keepable());
    // The same through the connection's kept statements.
    db->prepare(sql).rows({1, QStringLiteral("uno")});
    Statement again = db->prepare(sql);
    EXPECT_THROW(again.exec({1}), Error);
}

// A text of several statements fails with the first of them that failed; as
// a write on its own it is a transaction of its own, so what ran before it is
// undone with it, and the connection goes on.
TEST_F(MariaDbCursorConnectionTest, ATextWhoseLaterStatementFailsRaisesItsError)
{
    // The unique index on Nome turns a second 'uno' into a duplicate.
    db->executeNative(QStringLiteral("CREATE UNIQUE INDEX nome_unico ON Righe (Nome)"));
    try {
        // 'quattro' is new, 'uno' is a duplicate, and 'cinque' comes after the failure.
        db->executeNative(QStringLiteral("insert into Righe (Nome) values ('quattro'); "
                                         "insert into Righe (Nome) values ('uno'); "
                                         "insert into Righe (Nome) values ('cinque')"));
        ADD_FAILURE() << "the duplicate was not reported";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Duplicate entry 'uno'"))) << e.description().toStdString();
    }
    const QList<QVariantList> names = db->prepare(QStringLiteral("select Nome from Righe order by id")).rows();
    // Still three rows: 'quattro' was undone along with the failure, and 'cinque' was never added.
    ASSERT_EQ(names.size(), 3);
    EXPECT_NE(names.last().value(0).toString(), QStringLiteral("quattro"));
}

} // namespace
