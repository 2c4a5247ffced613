// The MariaDB dialect's type map and catalogue: the types a hall's company
// database is declared with, and how information_schema reads them back.
#include "platform/db/MariaDbDialect.h"

#include "platform/db/Connection.h"

#include <QHash>

namespace platform::db {

namespace {

// The columns and the indexes of the current database, of one table when
// oneTable (bound by name, in any letter case).
QString columnQuery(bool oneTable)
{
    // Lists every column of the current schema, or with oneTable only those of the table bound to
    // the placeholder. Rows come ordered by table and then by ORDINAL_POSITION, so each table's
    // columns arrive in the order they were declared.
    return QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH, "
                          "NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE, EXTRA, COLUMN_KEY "
                          "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()")
        + (oneTable ? QStringLiteral(" AND LOWER(TABLE_NAME) = LOWER(?)") : QString())
        + QStringLiteral(" ORDER BY TABLE_NAME, ORDINAL_POSITION");
}

QString indexQuery(bool oneTable)
{
    // One row per column of each index, in SEQ_IN_INDEX order. The third field is true for a
    // unique index and the fourth for the primary key, since MariaDB always names that index
    // PRIMARY.
    return QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE = 0, INDEX_NAME = 'PRIMARY', COLUMN_NAME "
                          "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE()")
        + (oneTable ? QStringLiteral(" AND LOWER(TABLE_NAME) = LOWER(?)") : QString())
        + QStringLiteral(" ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX");
}

// A row of columnQuery as a catalogue column. The company schema's currency
// (NUMERIC(10,2)) reads back as currency; any other DECIMAL keeps its own
// precision and scale.
ColumnInfo columnOf(const QVariantList& r)
{
    // The row indexes follow columnQuery's select list: r[1] is the name, through r[9] for
    // COLUMN_KEY. The table name in r[0] is not used here.
    ColumnInfo c;
    c.name = r[1].toString();
    const QString dt = r[2].toString().toLower();
    const QString ct = r[3].toString().toLower();
    const qlonglong len = r[4].toLongLong();
    const int prec = r[5].toInt();
    const int scale = r[6].toInt();
    if (dt == u"varchar" || dt == u"char") {
        // The declared length is capped at kLongTextSize. A null CHARACTER_MAXIMUM_LENGTH reads as
        // 0.
        c.type = FieldType::VarWChar; c.size = int(qMin<qlonglong>(len, kLongTextSize));
    } else if (dt.endsWith(QStringLiteral("text"))) {
        c.type = FieldType::LongVarWChar; c.size = kLongTextSize;
    } else if (dt == u"tinyint") {
        // COLUMN_TYPE is tested before unsignedness, so a column declared "tinyint(1) unsigned"
        // also reads as Boolean.
        if (ct.startsWith(QStringLiteral("tinyint(1)"))) {
            c.type = FieldType::Boolean; c.size = 2;
        } else if (ct.contains(QStringLiteral("unsigned"))) {
            c.type = FieldType::UnsignedTinyInt; c.size = 1;
        } else {
            c.type = FieldType::TinyInt; c.size = 1;
        }
    } else if (dt == u"bit" && prec <= 1) {
        c.type = FieldType::Boolean; c.size = 2;
    } else if (dt == u"smallint") {
        c.type = FieldType::SmallInt; c.size = 2;
    } else if (dt == u"int" || dt == u"mediumint" || dt == u"integer") {
        c.type = FieldType::Integer; c.size = 4;
    } else if (dt == u"bigint") {
        c.type = FieldType::BigInt; c.size = 8;
    } else if (dt == u"float") {
        c.type = FieldType::Single; c.size = 4;
    } else if (dt == u"double" || dt == u"real") {
        c.type = FieldType::Double; c.size = 8;
    } else if (dt == u"decimal" || dt == u"numeric") {
        // Only the exact precision and scale that schemaType writes for Currency read back as
        // Currency. For example, DECIMAL(12,4) becomes Decimal with size 12 and scale 4.
        if (prec == MariaDbDialect::kCurrencyPrecision && scale == MariaDbDialect::kCurrencyScale) {
            c.type = FieldType::Currency; c.size = 8;
        } else {
            c.type = FieldType::Decimal; c.size = prec;
        }
        c.scale = scale;
        c.precision = prec;
    } else if (dt == u"datetime" || dt == u"date" || dt == u"timestamp" || dt == u"time") {
        c.type = FieldType::Date; c.size = 8;
    } else if (dt.contains(QStringLiteral("blob")) || dt.contains(QStringLiteral("binary"))) {
        c.type = FieldType::LongVarBinary; c.size = 0;
    } else {
        c.type = FieldType::VarWChar; c.size = int(qMin<qlonglong>(len, kLongTextSize));
    }
    // Compares against the exact strings that information_schema writes.
    c.nullable = r[7].toString() == u"YES";
    c.autoIncrement = r[8].toString().contains(QStringLiteral("auto_increment"), Qt::CaseInsensitive);
    c.primaryKey = r[9].toString() == u"PRI";
    return c;
}

} // namespace

QString MariaDbDialect::schemaType(int type, int size, int scale) const
{
    // Each type's text has a space on both sides. typeText trims it when it needs bare text.
    switch (type) {
    case FieldType::Boolean: return QStringLiteral(" BOOL DEFAULT FALSE ");
    case FieldType::Single: return QStringLiteral(" FLOAT ");
    case FieldType::Double: return QStringLiteral(" DOUBLE ");
    case FieldType::Currency:
        // Uses the same constants that columnOf checks, so a currency column reads back as
        // Currency.
        return QStringLiteral(" NUMERIC(%1,%2) ").arg(kCurrencyPrecision).arg(kCurrencyScale);
    // Types the company schema does not use, so that every Access type has its column.
    case FieldType::UnsignedTinyInt: return QStringLiteral(" TINYINT UNSIGNED ");
    case FieldType::BigInt: return QStringLiteral(" BIGINT ");
    case FieldType::LongVarBinary: return QStringLiteral(" LONGBLOB ");
    default: return sqlTextSchemaType(type, size, scale);
    }
}

ExactDigits MariaDbDialect::exactDigits(const ColumnInfo& column) const
{
    // Only DECIMAL columns get a precision from columnOf. For example, DECIMAL(12,4) keeps 8
    // integer digits and 4 decimals.
    if (column.precision <= 0)
        return Dialect::exactDigits(column);
    ExactDigits kept;
    kept.integer = column.precision - column.scale;
    kept.decimals = column.scale;
    return kept;
}

QString MariaDbDialect::typeText(const AccessType& type, const ColumnDef& def) const
{
    switch (type.base) {
    // A counter is written as an auto-incrementing INTEGER, which columnOf later reads back as
    // Integer with autoIncrement set.
    case AccessType::Counter: return QStringLiteral("INTEGER NOT NULL AUTO_INCREMENT");
    // When the definition brings its own default, the text leaves out the DEFAULT FALSE that
    // schemaType would add.
    case AccessType::Bool: return def.hasDefault ? QStringLiteral("BOOL") : schemaType(FieldType::Boolean, 2, 0).trimmed();
    case AccessType::Numeric: // the map's NUMERIC has no places of its own
        return schemaType(FieldType::Decimal, type.size, type.scale).trimmed();
    default: {
        const ColumnInfo column = columnInfoFor(type);
        // The map's text as this translation writes types: "VARCHAR(50)".
        return schemaType(column.type, column.size, column.scale).trimmed().replace(QLatin1String(" ("), QLatin1String("("));
    }
    }
}

// catalogueObjects has already renamed BASE TABLE to TABLE. Views and any other kinds keep their
// server names and are left out here.
QStringList MariaDbDialect::tables(Connection& connection) const
{
    QStringList out;
    for (const CatalogueObject& o : catalogueObjects(connection))
        if (o.kind == u"TABLE")
            out.append(o.name);
    return out;
}

QList<CatalogueObject> MariaDbDialect::catalogueObjects(Connection& connection) const
{
    QList<CatalogueObject> out;
    for (const QVariantList& r : catalogueRows(
             connection, QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES "
                                        "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME"))) {
        const QString kind = r[1].toString();
        // Only BASE TABLE is renamed. Every other TABLE_TYPE passes through exactly as the server
        // sent it.
        out.append({r[0].toString(), kind == u"BASE TABLE" ? QStringLiteral("TABLE") : kind});
    }
    return out;
}

QList<ColumnInfo> MariaDbDialect::columns(Connection& connection, const QString& table) const
{
    QList<ColumnInfo> out;
    // The table name is bound to the placeholder and compared in lower case, so any letter case
    // finds the table.
    for (const QVariantList& r : catalogueRows(connection, columnQuery(true), {table}))
        out.append(columnOf(r));
    return out;
}

QList<IndexInfo> MariaDbDialect::indexes(Connection& connection, const QString& table) const
{
    return indexesFromRows(catalogueRows(connection, indexQuery(true), {table}));
}

QList<TableCatalogue> MariaDbDialect::catalogue(Connection& connection) const
{
    // Two queries for the whole database, however many tables it holds.
    QList<TableCatalogue> out;
    // Maps each table name to its index in out. Catalogue rows are matched in lower case, the same
    // way the single-table queries match names.
    QHash<QString, qsizetype> position; // by lower-case name
    for (const QString& name : tables(connection)) {
        position.insert(name.toLower(), out.size());
        out.append({name, {}, {}});
    }
    // The rows of every table come from one query. Rows whose table is not in tables(), such as
    // views, are skipped at the lookup below.
    for (const QVariantList& r : catalogueRows(connection, columnQuery(false))) {
        const auto found = position.constFind(r[0].toString().toLower());
        if (found != position.constEnd())
            out[*found].columns.append(columnOf(r));
    }
    // Index rows are grouped by table first, because indexesFromRows is called with the rows of
    // one table at a time.
    QHash<QString, QList<QVariantList>> indexRows;
    for (const QVariantList& r : catalogueRows(connection, indexQuery(false)))
        indexRows[r[0].toString().toLower()].append(r);
    // A table that has no index rows keeps the empty index list it was created with.
    for (auto i = indexRows.cbegin(); i != indexRows.cend(); ++i) {
        const auto found = position.constFind(i.key());
        if (found != position.constEnd())
            out[*found].indexes = indexesFromRows(i.value());
    }
    return out;
}

} // namespace platform::db
