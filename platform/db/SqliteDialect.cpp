/*
 * Gives the SQLite side of the engine dialect. It covers opening the file through Qt's SQLite
 * driver, setting up each session, and preparing statements as SqliteCursor objects. It also
 * writes dates as ISO text, produces table and index DDL from the application's column
 * definitions, and reads the catalogue back into ColumnInfo and IndexInfo. Dates go in as text
 * made by isoText, in literals and bound values alike, which is why heldCondition compares dates
 * through julianday. storedIndexName prefixes stored index names with the table name, and indexes
 * strips the prefix again, so callers see the names they gave.
 */
#include "platform/db/SqliteDialect.h"

#include "platform/db/AttachedCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteCursor.h"
#include "platform/db/SqliteExactSum.h"
#include "platform/errors/Error.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <sqlite3.h>

namespace platform::db {

void SqliteDialect::configure(QSqlDatabase& db, const ConnectionInfo& info) const
{
    // The file must already exist before any connection is tried.
    const QFileInfo fi(info.file);
    if (!fi.isFile())
        throw Error(Error::DriverError, QStringLiteral("Impossibile trovare il file '%1'.").arg(info.file));
    // mode=rw (or ro): SQLite opens the file only if it exists, never creating it
    db.setDatabaseName(QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded)
                       + (info.readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    // QSQLITE_OPEN_URI makes the driver read the database name as a URI, which is what gives the
    // mode query effect. The busy time-out makes SQLite wait up to 5000 ms for a lock before
    // failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
}

void SqliteDialect::addFunctions(QSqlDatabase& db) const
{
    addExactSum(db);
    addAsWrittenCheck(db);
}

QString SqliteDialect::heldCondition(const QString& quotedColumn, const ColumnInfo& column, const QVariant& read,
                                     QVariantList& bound) const
{
    // A stored date may be text with or without a time or fraction, so equal text is not enough.
    // Both sides go through julianday, with the read value written to the millisecond. Any other
    // value is compared with = and bound as it was read.
    if (column.type == FieldType::Date && read.typeId() == QMetaType::QDateTime) {
        bound.append(read.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        return QStringLiteral("julianday(%1) = julianday(?)").arg(quotedColumn);
    }
    bound.append(read);
    return quotedColumn + QStringLiteral(" = ?");
}

ExactDigits SqliteDialect::exactDigits(const ColumnInfo&) const
{
    // Only the significant-digit count is set. Its 15 matches the digits SqliteCursor writes when
    // it reads a float as text.
    ExactDigits kept;
    kept.significant = 15;
    return kept;
}

void SqliteDialect::setUpSession(Connection& connection) const
{
    connection.executeNative(QStringLiteral("PRAGMA foreign_keys = OFF"));
    connection.executeNative(QStringLiteral("PRAGMA busy_timeout = 5000"));
    // SQLite opens any file and reads it only at the first statement: read the
    // header and the schema now, so that a damaged file fails here, as the Jet
    // engine failed. (An empty file is an empty database.)
    try {
        connection.executeNative(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const Error& e) {
        // A file another workstation holds past the busy time-out is in use, not damaged.
        if (e.number() == kFileInUse)
            throw;
        // Any other failure is wrapped as a damaged-file error that names the file and carries the
        // original description.
        throw Error(Error::DriverError, QStringLiteral("Il file '%1' non è un database valido o è danneggiato: %2")
                                            .arg(connection.info().file, e.description()));
    }
}

std::unique_ptr<Cursor> SqliteDialect::prepare(QSqlDatabase& db, const QString& nativeSql) const
{
    return std::make_unique<SqliteCursor>(db, nativeSql);
}

// Qt's driver gives its transaction failures without SQLite's code: the
// handle still holds it.
std::optional<Error> SqliteDialect::explained(QSqlDatabase& db, const QSqlError&, const ConnectionInfo& info) const
{
    // A closed database has no handle to ask, so nothing is explained. Only busy, locked and full
    // map to errors, each naming the file's absolute path; otherwise the caller keeps Qt's own
    // error.
    if (!db.isOpen())
        return std::nullopt;
    switch (sqlite3_errcode(sqliteHandle(db)) & 0xff) {
    case SQLITE_BUSY: case SQLITE_LOCKED:
        return sqliteFileInUse(QFileInfo(info.file).absoluteFilePath());
    case SQLITE_FULL:
        return sqliteDiskFull(QFileInfo(info.file).absoluteFilePath());
    default:
        return std::nullopt;
    }
}

QSqlError SqliteDialect::beginTransaction(QSqlDatabase& db, bool takeWriteLock) const
{
    // BEGIN IMMEDIATE takes the write lock at once, so a conflicting writer fails at the start,
    // after the busy time-out, instead of at its first write. Without takeWriteLock, Dialect's own
    // begin is used.
    if (!takeWriteLock)
        return Dialect::beginTransaction(db, false);
    QSqlQuery begin(db);
    return begin.exec(QStringLiteral("BEGIN IMMEDIATE")) ? QSqlError() : begin.lastError();
}

// Dates are ISO text; midnight is the date alone, so that a stored day compares
// equal to the literal of that day and sorts before any time of it.
// "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss", written digit by digit: a statement
// binding many dates would spend most of its time in QDate's formatting.
static QString isoText(const QDateTime& value, bool withTime)
{
    const QDate d = value.date();
    const QTime t = value.time();
    // Years outside 0 to 9999 do not fit four digits, so they take Qt's general format, with the
    // time always written.
    if (d.year() < 0 || d.year() > 9999)
        return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Seconds are the finest part written, and milliseconds are dropped. A time of 00:00:00 leaves
    // the date alone even when withTime is set.
    const bool time = withTime && (t.hour() != 0 || t.minute() != 0 || t.second() != 0);
    // The text is sized exactly, 10 characters for a date and 19 with a time, and every cell is
    // filled below.
    QString text(time ? 19 : 10, Qt::Uninitialized);
    QChar* out = text.data();
    // put writes the number right to left into width cells, then moves past them; month 3 with
    // width 2 gives 03.
    const auto put = [&out](int number, int width) {
        for (int i = width - 1; i >= 0; --i, number /= 10)
            out[i] = QChar(u'0' + number % 10);
        out += width;
    };
    put(d.year(), 4);
    *out++ = u'-';
    put(d.month(), 2);
    *out++ = u'-';
    put(d.day(), 2);
    if (time) {
        *out++ = u' ';
        put(t.hour(), 2);
        *out++ = u':';
        put(t.minute(), 2);
        *out++ = u':';
        put(t.second(), 2);
    }
    return text;
}

void SqliteDialect::compact(Connection& connection) const
{
    connection.executeNative(QStringLiteral("VACUUM"));
}

// SQLite reads the target's name as a bound value: any path gets there as it is.
void SqliteDialect::snapshotToFile(Connection& connection, const QString& file) const
{
    connection.executeNative(QStringLiteral("VACUUM INTO ?"), {file});
}

QString SqliteDialect::quickCheck(Connection& connection) const
{
    // The first row of quick_check is returned, which SQLite makes "ok" when it finds nothing
    // wrong.
    return connection.scalar(QStringLiteral("PRAGMA quick_check")).toString();
}

QString SqliteDialect::dateLiteral(const QDateTime& value, bool withTime) const
{
    // isoText yields only digits, separators and spaces, so wrapping it in single quotes needs no
    // escaping.
    return u'\'' + isoText(value, withTime) + u'\'';
}

QVariant SqliteDialect::bindValue(const QVariant& value) const
{
    // Dates and times bind as the same ISO text the literals use, so bound and literal dates
    // compare equal; a bare date binds without a time. All other types go to Dialect's conversion.
    if (isNullValue(value))
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return isoText(value.toDateTime(), true);
    case QMetaType::QDate:
        return isoText(QDateTime(value.toDate(), QTime()), false);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return Dialect::bindValue(value);
    }
}

QString SqliteDialect::typeText(const AccessType& type, const ColumnDef& def) const
{
    // Text columns compare without regard to case unless the definition has its own COLLATE.
    const QString nocase = def.hasCollate ? QString() : QStringLiteral(" COLLATE NOCASE");
    switch (type.base) {
    case AccessType::Counter: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case AccessType::Text: return QStringLiteral("VARCHAR(%1)").arg(type.size) + nocase;
    case AccessType::Memo: return QStringLiteral("LONGTEXT") + nocase;
    case AccessType::Bool:
        // A yes/no column with no default of its own gets DEFAULT 0.
        return def.hasDefault ? QStringLiteral("BOOLEAN") : QStringLiteral("BOOLEAN DEFAULT 0");
    case AccessType::DateTime: return QStringLiteral("DATETIME");
    case AccessType::Currency: return QStringLiteral("CURRENCY");
    case AccessType::Long: return QStringLiteral("INT");
    case AccessType::Short: return QStringLiteral("SMALLINT");
    case AccessType::Byte: return QStringLiteral("BYTE");
    case AccessType::TinyInt: return QStringLiteral("TINYINT");
    case AccessType::Single: return QStringLiteral("REAL");
    case AccessType::Double: return QStringLiteral("DOUBLE");
    case AccessType::Decimal: return QStringLiteral("DECIMAL(%1,%2)").arg(type.size).arg(type.scale);
    case AccessType::Numeric: return QStringLiteral("NUMERIC(%1,%2)").arg(type.size).arg(type.scale);
    case AccessType::BigInt: return QStringLiteral("BIGINT");
    case AccessType::Binary: return QStringLiteral("BLOB");
    }
    // A base not listed gives empty type text.
    return QString();
}

// Writes the column as name INTEGER, then CONSTRAINT with the key name, then PRIMARY KEY
// AUTOINCREMENT, then rest. The constraint part and rest are left out when empty.
static QString counterColumn(const SqliteDialect& d, const QString& name, const QString& pkName,
                             const QString& rest)
{
    QString out = d.quoteIdentifier(name) + QStringLiteral(" INTEGER");
    if (!pkName.isEmpty())
        out += QStringLiteral(" CONSTRAINT ") + d.quoteIdentifier(pkName);
    out += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    if (!rest.isEmpty())
        out += u' ' + rest;
    return out;
}

QString SqliteDialect::createTable(const QString& table, const QList<ColumnDef>& columns,
                                   QList<TableConstraint> constraints, const QString& tail) const
{
    // A counter is SQLite's INTEGER PRIMARY KEY AUTOINCREMENT: a table key on the
    // counter alone becomes that column's key; a key on other columns stays unique.
    QStringList parts;
    for (const ColumnDef& c : columns) {
        if (c.known && c.type.base == AccessType::Counter) {
            QString pkName = c.pkName;
            // Only the first primary-key constraint is looked at, because of the break.
            // constraints is taken by value, so removing or changing entries here leaves the
            // caller's list alone.
            for (qsizetype i = 0; i < constraints.size(); ++i) {
                TableConstraint& k = constraints[i];
                if (!k.primaryKey)
                    continue;
                // A key on only the counter column, compared without case, is folded into the
                // column and removed from the table constraints. A key name on the column itself
                // wins over the constraint's name.
                if (k.columns.size() == 1 && k.columns[0].compare(c.name, Qt::CaseInsensitive) == 0) {
                    if (pkName.isEmpty())
                        pkName = k.name;
                    constraints.removeAt(i);
                } else {
                    // A table has only one primary key, and the counter already holds it. A key
                    // over other columns is therefore rewritten to UNIQUE.
                    k.text.replace(QRegularExpression(QStringLiteral("\\bPRIMARY\\s+KEY\\b"),
                                                      QRegularExpression::CaseInsensitiveOption),
                                   QStringLiteral("UNIQUE"));
                    k.primaryKey = false;
                }
                break;
            }
            parts.append(counterColumn(*this, c.name, pkName, c.rest));
        } else {
            parts.append(plainColumn(c));
        }
    }
    // Remaining constraints follow the columns in their given order.
    for (const TableConstraint& k : constraints)
        parts.append(k.text);
    return QStringLiteral("CREATE TABLE ") + quoteIdentifier(table) + QStringLiteral(" (")
        + parts.join(QStringLiteral(", ")) + u')' + tail;
}

QString SqliteDialect::addColumn(const QString& table, const ColumnDef& column, bool columnWord) const
{
    // columnWord chooses between ADD COLUMN and ADD. A counter column is written the same way as
    // in createTable.
    const QString head = QStringLiteral("ALTER TABLE ") + quoteIdentifier(table)
        + (columnWord ? QStringLiteral(" ADD COLUMN ") : QStringLiteral(" ADD "));
    if (column.known && column.type.base == AccessType::Counter)
        return head + counterColumn(*this, column.name, column.pkName, column.rest);
    return head + plainColumn(column);
}

// Index names in SQLite share one namespace per database, so the table name is put in front. For
// table Orders and index ByDate, the stored name is Orders_ByDate. A name that already starts with
// the table name and an underscore, in any case, is kept.
QString SqliteDialect::storedIndexName(const QString& table, const QString& index)
{
    const QString prefix = table + u'_';
    if (index.startsWith(prefix, Qt::CaseInsensitive))
        return index;
    return prefix + index;
}

QString SqliteDialect::createIndex(bool unique, const QString& index, const QString& table,
                                   const QString& columns, bool primary) const
{
    // primary also makes the index unique.
    return QStringLiteral("CREATE ") + ((unique || primary) ? QStringLiteral("UNIQUE ") : QString())
        + QStringLiteral("INDEX ") + quoteIdentifier(storedIndexName(table, index))
        + QStringLiteral(" ON ") + quoteIdentifier(table) + u' ' + columns;
}

QString SqliteDialect::dropIndex(const QString& index, const QString& table) const
{
    return QStringLiteral("DROP INDEX ") + quoteIdentifier(storedIndexName(table, index));
}

// SQLite cannot add a primary key to a table: the nearest is a unique index.
QString SqliteDialect::addPrimaryKey(const QString& table, const QString& name, const QString& columns) const
{
    return createIndex(true, name, table, columns, false);
}

// Upper-cases the declaration; the word before '(' picks the type, and up to two numbers inside
// give size and scale. An empty declaration is text of size 0. Names not listed fall back on
// substring tests in SQLite's affinity order: INT first, then CHAR/CLOB/TEXT, then BLOB, then
// REAL/FLOA/DOUB; anything else is Numeric.
ColumnInfo SqliteDialect::declaredType(const QString& declared)
{
    ColumnInfo c;
    const QString d = declared.trimmed().toUpper();
    const qsizetype paren = d.indexOf(u'(');
    const QString word = (paren < 0 ? d : d.left(paren)).simplified();
    int a = -1, b = -1;
    if (paren >= 0) {
        // An argument that is not a number reads as 0, which the checks below treat as missing. A
        // '(' with no ')' takes the rest of the text.
        const QStringList args = d.mid(paren + 1, d.indexOf(u')', paren) - paren - 1).split(u',');
        if (!args.isEmpty())
            a = args[0].trimmed().toInt();
        if (args.size() > 1)
            b = args[1].trimmed().toInt();
    }
    auto is = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (word == QLatin1StringView(w))
                return true;
        return false;
    };
    if (word.isEmpty()) {
        c.type = FieldType::VarWChar; c.size = 0;
    } else if (is({"VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "CHARACTER", "VARYING CHARACTER",
                   "NATIVE CHARACTER", "CHARACTER VARYING"})) {
        c.type = FieldType::VarWChar; c.size = a > 0 ? a : 255;
    } else if (word == u"TEXT") {
        // TEXT with a length is bounded text; bare TEXT is long text.
        c.type = a > 0 ? FieldType::VarWChar : FieldType::LongVarWChar;
        c.size = a > 0 ? a : kLongTextSize;
    } else if (is({"LONGTEXT", "MEMO", "CLOB", "NTEXT", "MEDIUMTEXT", "LONGCHAR", "NOTE"})) {
        c.type = FieldType::LongVarWChar; c.size = kLongTextSize;
    } else if (is({"BOOLEAN", "BOOL", "BIT", "YESNO", "LOGICAL"})) {
        c.type = FieldType::Boolean; c.size = 2;
    } else if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"})) {
        c.type = FieldType::Date; c.size = 8;
    } else if (is({"CURRENCY", "MONEY"})) {
        c.type = FieldType::Currency; c.size = 8; c.scale = 4;
    } else if (is({"INT", "INTEGER", "LONG", "MEDIUMINT", "INT4", "INTEGER4"})) {
        c.type = FieldType::Integer; c.size = 4;
    } else if (is({"SMALLINT", "SHORT", "INT2", "INTEGER2"})) {
        c.type = FieldType::SmallInt; c.size = 2;
    } else if (word == u"TINYINT") {
        c.type = FieldType::TinyInt; c.size = 1;
    } else if (is({"BYTE", "INTEGER1"})) {
        c.type = FieldType::UnsignedTinyInt; c.size = 1;
    } else if (is({"BIGINT", "INT8", "UNSIGNED BIG INT"})) {
        c.type = FieldType::BigInt; c.size = 8;
    } else if (is({"REAL", "SINGLE", "FLOAT4"})) {
        c.type = FieldType::Single; c.size = 4;
    } else if (is({"DOUBLE", "FLOAT", "DOUBLE PRECISION", "FLOAT8"})) {
        c.type = FieldType::Double; c.size = 8;
    } else if (is({"DECIMAL", "DEC"})) {
        c.type = FieldType::Decimal; c.size = a > 0 ? a : 18; c.scale = b > 0 ? b : 0;
    } else if (word == u"NUMERIC") {
        c.type = FieldType::Numeric; c.size = a > 0 ? a : 18; c.scale = b > 0 ? b : 0;
    } else if (is({"BLOB", "LONGBINARY", "BINARY", "VARBINARY", "IMAGE"})) {
        c.type = FieldType::LongVarBinary; c.size = 0;
    } else if (word.contains(QStringLiteral("INT"))) {
        // SQLite's own affinity rules for any other name
        c.type = FieldType::Integer; c.size = 4;
    } else if (word.contains(QStringLiteral("CHAR")) || word.contains(QStringLiteral("CLOB"))
               || word.contains(QStringLiteral("TEXT"))) {
        c.type = a > 0 ? FieldType::VarWChar : FieldType::LongVarWChar;
        c.size = a > 0 ? a : kLongTextSize;
    } else if (word.contains(QStringLiteral("BLOB"))) {
        c.type = FieldType::LongVarBinary;
    } else if (word.contains(QStringLiteral("REAL")) || word.contains(QStringLiteral("FLOA"))
               || word.contains(QStringLiteral("DOUB"))) {
        c.type = FieldType::Double; c.size = 8;
    } else {
        c.type = FieldType::Numeric; c.size = a > 0 ? a : 18; c.scale = b > 0 ? b : 0;
    }
    return c;
}

QStringList SqliteDialect::tables(Connection& connection) const
{
    QStringList out;
    // The LIKE pattern escapes the underscore. Only names starting with sqlite_ are left out, not
    // every name starting with sqlite plus any one character.
    for (const QVariantList& r : catalogueRows(
             connection, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE")))
        out.append(r[0].toString());
    return out;
}

QList<ColumnInfo> SqliteDialect::columns(Connection& connection, const QString& table) const
{
    const auto rows = catalogueRows(
        connection, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid"),
        {table});
    // Key columns are counted first, because only a single-column INTEGER key is the rowid.
    int pkCount = 0;
    for (const QVariantList& r : rows)
        if (r[3].toInt() > 0)
            ++pkCount;
    QList<ColumnInfo> out;
    out.reserve(rows.size());
    for (const QVariantList& r : rows) {
        ColumnInfo c = declaredType(r[1].toString());
        c.name = r[0].toString();
        // notnull is 0 for a column that accepts NULL.
        c.nullable = r[2].toInt() == 0;
        c.primaryKey = r[3].toInt() > 0;
        // INTEGER PRIMARY KEY is the rowid: the engine numbers new rows
        if (c.primaryKey && pkCount == 1 && r[1].toString().trimmed().compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0) {
            c.autoIncrement = true;
            c.nullable = false;
        }
        out.append(c);
    }
    return out;
}

QList<IndexInfo> SqliteDialect::indexes(Connection& connection, const QString& table) const
{
    QList<IndexInfo> out;
    const auto tableRows = catalogueRows(
        connection, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {table});
    if (tableRows.isEmpty())
        return out;
    const QString storedTable = tableRows[0][0].toString();
    const QString sql = tableRows[0][1].toString();
    // A key without a CONSTRAINT name is reported as PrimaryKey. A named key takes its name from
    // the table's CREATE text, with the lexer removing its quotes or brackets.
    QString pkName = QStringLiteral("PrimaryKey");
    static const QRegularExpression pkRe(
        QStringLiteral("CONSTRAINT\\s+(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|`[^`]+`|\\w+)\\s+PRIMARY\\s+KEY"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = pkRe.match(sql);
    if (m.hasMatch()) {
        const auto toks = sqltext::lex(m.captured(1));
        if (!toks.isEmpty())
            pkName = toks[0].name();
    }
    bool pkSeen = false;
    const auto list = catalogueRows(
        connection, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY name"), {storedTable});
    for (const QVariantList& r : list) {
        IndexInfo ix;
        ix.table = storedTable;
        const QString stored = r[0].toString();
        const QString origin = r[2].toString();
        ix.unique = r[1].toInt() != 0;
        // Origin "pk" is the automatic index of a PRIMARY KEY clause and takes the key's name. An
        // index made by CREATE INDEX (origin c) drops the table prefix that storedIndexName added.
        // Automatic unique indexes keep their stored names.
        ix.primaryKey = origin == u"pk";
        if (ix.primaryKey) {
            ix.name = pkName;
            pkSeen = true;
        } else if (origin == u"c" && stored.startsWith(storedTable + u'_', Qt::CaseInsensitive)) {
            ix.name = stored.mid(storedTable.size() + 1);
        } else {
            ix.name = stored;
        }
        for (const QVariantList& c : catalogueRows(
                 connection, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {stored}))
            ix.columns.append(c[0].toString());
        out.append(ix);
    }
    if (!pkSeen) {
        // an INTEGER PRIMARY KEY has no index of its own
        IndexInfo ix;
        for (const ColumnInfo& c : columns(connection, storedTable))
            if (c.primaryKey)
                ix.columns.append(c.name);
        if (!ix.columns.isEmpty()) {
            ix.name = pkName;
            ix.table = storedTable;
            ix.unique = true;
            ix.primaryKey = true;
            // The key goes first; the other indexes follow in name order.
            out.prepend(ix);
        }
    }
    return out;
}

} // namespace platform::db
