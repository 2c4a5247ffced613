#include "platform/db/AttachedCopy.h"

#include "platform/db/Connection.h"
#include "platform/db/DialectBase.h"
#include "platform/db/Field.h"
#include "platform/db/LocalDateTimes.h"
#include "platform/db/SqliteCursor.h"
#include "platform/db/Values.h"
#include "platform/errors/Error.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace platform::db {

namespace {

constexpr const char* kCheckFunction = "brx_as_written";
constexpr const char* kNotAsWritten = "a value is not stored as it is written";

bool isSqlite(const Connection& connection) { return connection.engine() == Engine::Access; }

const ColumnInfo* columnNamed(const QList<ColumnInfo>& columns, const QString& name)
{
    for (const ColumnInfo& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

enum class Kind { Text, Date, YesNo, Whole, Real, Exact, Other };

Kind kindOf(int type)
{
    switch (type) {
    case FieldType::VarWChar: case FieldType::LongVarWChar: return Kind::Text;
    case FieldType::Date: return Kind::Date;
    case FieldType::Boolean: return Kind::YesNo;
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::TinyInt: case FieldType::UnsignedTinyInt:
    case FieldType::BigInt: return Kind::Whole;
    case FieldType::Single: case FieldType::Double: return Kind::Real;
    case FieldType::Currency: case FieldType::Decimal: case FieldType::Numeric: return Kind::Exact;
    default: return Kind::Other;
    }
}

// The whole numbers a column takes, as the recordset checks them; a big integer
// passes through a double there, so only those a double holds exactly.
std::pair<qlonglong, qlonglong> wholeRange(int type)
{
    switch (type) {
    case FieldType::SmallInt: return {-32768, 32767};
    case FieldType::TinyInt: return {-128, 127};
    case FieldType::UnsignedTinyInt: return {0, 255};
    case FieldType::BigInt: return {-(1LL << 53), 1LL << 53};
    default: return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    }
}

// How a copied column's stored values are checked (the check's argument, one
// word a column): "t<n>" text of at most n UTF-16 units (0: any length), "d"
// date, "b" yes/no, "w<low>:<high>" whole number, "r" real number, "e<places>"
// exact amount, "k" the key (a whole number). Empty when no stored value of the
// source column is sure to arrive as written (columns of different types).
QString checkWord(const ColumnInfo& from, const ColumnInfo& to)
{
    const Kind kind = kindOf(to.type);
    if (kind == Kind::Other || kindOf(from.type) != kind)
        return QString();
    switch (kind) {
    case Kind::Text:
        return QStringLiteral("t%1").arg(to.type == FieldType::VarWChar && to.size < kLongTextSize ? to.size : 0);
    case Kind::Date: return QStringLiteral("d");
    case Kind::YesNo: return QStringLiteral("b");
    case Kind::Whole: {
        if (from.type != to.type)
            return QString();
        const auto [low, high] = wholeRange(to.type);
        return QStringLiteral("w%1:%2").arg(low).arg(high);
    }
    case Kind::Real: return QStringLiteral("r");
    case Kind::Exact:
        if (from.scale != to.scale || to.scale < 0 || to.scale > 14)
            return QString();
        return QStringLiteral("e%1").arg(to.scale);
    case Kind::Other: break;
    }
    return QString();
}

struct Check {
    char kind = 0;
    qlonglong low = 0;
    qlonglong high = 0;
    double limit = 0;   // exact amounts: below this in magnitude
};

struct Checks {
    std::vector<Check> columns;
    LocalDateTimes dates; // as the layer reads a stored date
};

std::unique_ptr<Checks> parseChecks(const QByteArray& words)
{
    auto checks = std::make_unique<Checks>();
    for (const QByteArray& w : words.split(',')) {
        Check c;
        c.kind = w.isEmpty() ? '?' : w[0];
        const QByteArray rest = w.mid(1);
        if (c.kind == 't') {
            c.high = rest.toLongLong();
        } else if (c.kind == 'w') {
            const qsizetype colon = rest.indexOf(':');
            c.low = rest.left(colon).toLongLong();
            c.high = rest.mid(colon + 1).toLongLong();
        } else if (c.kind == 'e') {
            c.low = rest.toInt();
            c.limit = std::pow(10.0, 15 - int(c.low));
        }
        checks->columns.push_back(c);
    }
    return checks;
}

// Well-formed UTF-8 (as Qt decodes it without replacing anything); its length
// in UTF-16 units.
bool utf8Units(const unsigned char* s, int n, qlonglong& units)
{
    units = 0;
    for (int i = 0; i < n;) {
        const unsigned char c = s[i];
        int extra;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            ++units;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1; cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2; cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3; cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        units += extra == 3 ? 2 : 1;
        i += extra + 1;
    }
    return true;
}

bool twoDigits(const unsigned char* s, int& out)
{
    if (s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9')
        return false;
    out = (s[0] - '0') * 10 + (s[1] - '0');
    return true;
}

// "yyyy-MM-dd" of a day, or "yyyy-MM-dd hh:mm:ss" of another time than
// midnight: the text the layer writes for the date it reads from it.
bool dateAsWritten(const unsigned char* s, int n, LocalDateTimes& dates)
{
    if ((n != 10 && n != 19) || s[4] != '-' || s[7] != '-')
        return false;
    int c, y, mo, d, h = 0, mi = 0, sec = 0;
    if (!twoDigits(s, c) || !twoDigits(s + 2, y) || !twoDigits(s + 5, mo) || !twoDigits(s + 8, d))
        return false;
    y += c * 100;
    if (n == 19) {
        if (s[10] != ' ' || s[13] != ':' || s[16] != ':' || !twoDigits(s + 11, h) || !twoDigits(s + 14, mi)
            || !twoDigits(s + 17, sec) || (h == 0 && mi == 0 && sec == 0))
            return false;
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (y < 1 || !date.isValid() || !time.isValid())
        return false;
    // a time a change of the clocks skips is moved when read
    const QDateTime read = dates.make(date, time);
    return read.date() == date && read.time() == time;
}

bool asWritten(const Check& c, sqlite3_value* v, LocalDateTimes& dates)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return c.kind != 'k';
    switch (c.kind) {
    case 't': {
        if (type != SQLITE_TEXT)
            return false;
        const unsigned char* s = sqlite3_value_text(v);
        const int n = sqlite3_value_bytes(v);
        qlonglong units = 0;
        return utf8Units(s, n, units) && (c.high == 0 || units <= c.high);
    }
    case 'd':
        return type == SQLITE_TEXT && dateAsWritten(sqlite3_value_text(v), sqlite3_value_bytes(v), dates);
    case 'b':
        return type == SQLITE_INTEGER && (sqlite3_value_int64(v) == 0 || sqlite3_value_int64(v) == 1);
    case 'k':
        return type == SQLITE_INTEGER;
    case 'w':
        return type == SQLITE_INTEGER && sqlite3_value_int64(v) >= c.low && sqlite3_value_int64(v) <= c.high;
    case 'r':
        return type == SQLITE_FLOAT
            || (type == SQLITE_INTEGER && std::llabs(sqlite3_value_int64(v)) <= (1LL << 53));
    case 'e': {
        if (type == SQLITE_INTEGER)
            return double(std::llabs(sqlite3_value_int64(v))) < c.limit;
        if (type != SQLITE_FLOAT)
            return false;
        // written as its decimal text of the column's places, read back as a double
        const double d = sqlite3_value_double(v);
        if (!(std::fabs(d) < c.limit))
            return false;
        const QByteArray text = decimalText(d, int(c.low)).toLatin1();
        double read = 0;
        return std::from_chars(text.constData(), text.constData() + text.size(), read).ec == std::errc() && read == d;
    }
    default:
        return false;
    }
}

// brx_as_written(words, value...): 1 when each value is stored as the layer
// writes it into its column; an error, which undoes the copy, when one is not.
void asWrittenFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* kept = static_cast<Checks*>(sqlite3_get_auxdata(context, 0));
    std::unique_ptr<Checks> parsed;
    if (!kept) {
        const auto* words = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        parsed = parseChecks(QByteArray(words ? words : ""));
    }
    Checks& checks = kept ? *kept : *parsed;
    bool ok = argc >= 1 && size_t(argc - 1) == checks.columns.size();
    for (int i = 1; ok && i < argc; ++i)
        ok = asWritten(checks.columns[size_t(i - 1)], argv[i], checks.dates);
    if (parsed)
        sqlite3_set_auxdata(context, 0, parsed.release(), [](void* p) { delete static_cast<Checks*>(p); });
    if (ok)
        sqlite3_result_int(context, 1);
    else
        sqlite3_result_error(context, kNotAsWritten, -1);
}

// Why the engine leaves a copy to the row-by-row path: for the log.
std::optional<int> rowByRow(const TableCopy& copy, const QString& why)
{
    qCDebug(lcDb) << "copy into" << copy.targetTable << "row by row:" << why;
    return std::nullopt;
}

} // namespace

AttachedDatabase::AttachedDatabase(Connection& connection, const QString& file, const QString& schema)
    : m_connection(connection), m_schema(schema)
{
    if (!isSqlite(connection))
        throw Error(Error::DriverError, QStringLiteral("Solo un database SQLite può collegarne un altro."));
    if (connection.inTransaction())
        throw Error(Error::DriverError,
                    QStringLiteral("Impossibile collegare il database '%1' dentro una transazione.").arg(file));
    const QFileInfo info(file);
    if (!info.isFile())
        throw Error(Error::DriverError, QStringLiteral("Impossibile trovare il file '%1'.").arg(file));
    // read only, and never created: as the connection is opened with URI names
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?mode=ro");
    connection.executeNative(QStringLiteral("ATTACH DATABASE ? AS %1").arg(connection.dialect().quoteIdentifier(schema)),
                             {uri});
}

AttachedDatabase::~AttachedDatabase()
{
    try {
        m_connection.executeNative(
            QStringLiteral("DETACH DATABASE %1").arg(m_connection.dialect().quoteIdentifier(m_schema)));
    } catch (const Error& e) {
        qCWarning(lcDb) << "detach failed:" << e.description();
    }
}

void addAsWrittenCheck(QSqlDatabase& db)
{
    if (sqlite3_create_function_v2(sqliteHandle(db), kCheckFunction, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                   asWrittenFunction, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw Error(Error::DriverError, QStringLiteral("Impossibile preparare la sessione SQLite: %1")
                                            .arg(QString::fromUtf8(sqlite3_errmsg(sqliteHandle(db)))));
}

bool canCopyAttached(const Connection& target, const Connection& source)
{
    // the source's own open transaction holds rows the file does not show yet
    return isSqlite(target) && isSqlite(source) && !target.inTransaction() && !source.inTransaction()
        && !source.info().file.isEmpty();
}

std::optional<int> copyAttached(Connection& target, Connection& source, const TableCopy& copy)
{
    if (!canCopyAttached(target, source))
        return rowByRow(copy, QStringLiteral("not two SQLite files outside a transaction"));
    const Dialect& dialect = target.dialect();
    const QList<ColumnInfo> fromColumns = source.tableColumns(copy.sourceTable);
    const QList<ColumnInfo> toColumns = target.tableColumns(copy.targetTable);
    const QString schema = QStringLiteral("brx_origine");
    const QString from = dialect.quoteIdentifier(schema) + u'.' + dialect.quoteIdentifier(copy.sourceTable);
    const QString to = QStringLiteral("main.") + dialect.quoteIdentifier(copy.targetTable);
    // source columns by their table's name: the key rule's subquery names the target "d"
    const QString sourceName = dialect.quoteIdentifier(copy.sourceTable) + u'.';

    QStringList names;
    QStringList selected;
    QStringList words;
    QStringList checked;
    for (const QString& column : copy.columns) {
        const ColumnInfo* a = columnNamed(fromColumns, column);
        const ColumnInfo* b = columnNamed(toColumns, column);
        if (!a || !b)
            return rowByRow(copy, QStringLiteral("column %1 missing").arg(column));
        const QString x = sourceName + dialect.quoteIdentifier(a->name);
        const QString word = checkWord(*a, *b);
        if (word.isEmpty())
            return rowByRow(copy, QStringLiteral("column %1 of another type").arg(column));
        names.append(dialect.quoteIdentifier(b->name));
        selected.append(copy.nullAsNo && b->type == FieldType::Boolean ? QStringLiteral("ifnull(%1, 0)").arg(x) : x);
        words.append(word);
        checked.append(x);
    }
    QString keyRule;
    QString targetKeyName;
    if (!copy.newKeyColumn.isEmpty()) {
        // a key unique in the source meets each target key at most once, as row by row
        const ColumnInfo* key = columnNamed(fromColumns, copy.newKeyColumn);
        const ColumnInfo* targetKey = columnNamed(toColumns, copy.newKeyColumn);
        int keyColumns = 0;
        for (const ColumnInfo& c : fromColumns)
            keyColumns += c.primaryKey ? 1 : 0;
        if (!key || !targetKey || !key->primaryKey || keyColumns != 1)
            return rowByRow(copy, QStringLiteral("the key is not the source's primary key"));
        targetKeyName = dialect.quoteIdentifier(targetKey->name);
        const QString x = sourceName + dialect.quoteIdentifier(key->name);
        words.append(QStringLiteral("k"));
        checked.append(x);
        keyRule = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 AS d WHERE d.%2 = %3)").arg(to, targetKeyName, x);
    }
    const QString where = copy.condition.trimmed().isEmpty()
        ? QStringLiteral("1")
        : u'(' + dialect.translate(copy.condition) + u')';

    try {
        AttachedDatabase attached(target, source.info().file, schema);
        // Deferred: an immediate start would take the write lock of the attached
        // company as well, holding up the workstations saving into it.
        Transaction transaction(target, Transaction::WriteLock::AtFirstWrite);
        if (!keyRule.isEmpty()) {
            // the layer compares keys as numbers; rows already there whose key is not one: row by row
            Statement odd = target.prepareNative(
                QStringLiteral("SELECT 1 FROM %1 WHERE typeof(%2) NOT IN ('integer', 'null') LIMIT 1")
                    .arg(to, targetKeyName));
            odd.exec();
            if (odd.next())
                return rowByRow(copy, QStringLiteral("a key of the target is not a whole number"));
            Statement any = target.prepareNative(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(to));
            any.exec();
            if (!any.next())
                keyRule.clear(); // an empty target: every source key is new
        }
        // every copied row passes the check in the same statement: one pass over the source
        const QString check = QStringLiteral("%1('%2', %3)").arg(QLatin1String(kCheckFunction), words.join(u','),
                                                                 checked.join(QStringLiteral(", ")));
        const int added = target.executeNative(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5%6 AND %7")
                                                   .arg(to, names.join(QStringLiteral(", ")),
                                                        selected.join(QStringLiteral(", ")), from, where, keyRule, check),
                                               copy.values);
        transaction.commit();
        return added;
    } catch (const Error& e) {
        return rowByRow(copy, e.description());
    }
}

} // namespace platform::db
