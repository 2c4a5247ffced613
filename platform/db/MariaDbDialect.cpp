#include "platform/db/MariaDbDialect.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace platform::db {

void MariaDbDialect::configure(QSqlDatabase& db, const ConnectionInfo& info) const
{
    QString host = info.server.trimmed();
    // "localhost" is a TCP connection for the ODBC driver, a unix socket for
    // the MariaDB client: keep the ODBC meaning
    if (host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("127.0.0.1");
    db.setHostName(host);
    db.setPort(info.port > 0 ? info.port : 3306);
    db.setDatabaseName(info.database);
    db.setUserName(info.user);
    db.setPassword(info.password);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;CLIENT_FOUND_ROWS"));
}

void MariaDbDialect::setUpSession(Connection& connection) const
{
    connection.executeNative(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci"));
    // Access literals know no backslash escapes: 'C:\temp\' is a path
    connection.executeNative(QStringLiteral("SET SESSION sql_mode = IF(@@SESSION.sql_mode = '', 'NO_BACKSLASH_ESCAPES', "
                                            "CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES'))"));
}

// ER_LOCK_DEADLOCK: InnoDB's deadlock victim, and Galera's certification
// failure at commit, both roll the whole transaction back.
bool MariaDbDialect::undidForConflict(const QString& nativeCode) const { return nativeCode == u"1213"; }

void MariaDbDialect::setUpQuery(QSqlQuery& query) const { query.setNumericalPrecisionPolicy(QSql::HighPrecision); }

QString MariaDbDialect::insertDefaultRow(const QString& quotedTable) const
{
    return QStringLiteral("INSERT INTO %1 () VALUES ()").arg(quotedTable);
}

QString MariaDbDialect::dateLiteral(const QDateTime& value, bool withTime) const
{
    if (!withTime)
        return u'\'' + value.date().toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
    return u'\'' + value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + u'\'';
}

QString MariaDbDialect::typeText(const AccessType& type, const ColumnDef& def) const
{
    switch (type.base) {
    case AccessType::Counter: return QStringLiteral("INT NOT NULL AUTO_INCREMENT");
    case AccessType::Text: return QStringLiteral("VARCHAR(%1)").arg(type.size);
    case AccessType::Memo: return QStringLiteral("LONGTEXT");
    case AccessType::Bool:
        return def.hasDefault ? QStringLiteral("TINYINT(1)") : QStringLiteral("TINYINT(1) DEFAULT 0");
    case AccessType::DateTime: return QStringLiteral("DATETIME");
    case AccessType::Currency: return QStringLiteral("DECIMAL(19,4)");
    case AccessType::Long: return QStringLiteral("INT");
    case AccessType::Short: return QStringLiteral("SMALLINT");
    case AccessType::Byte: return QStringLiteral("TINYINT UNSIGNED");
    case AccessType::TinyInt: return QStringLiteral("TINYINT");
    case AccessType::Single: return QStringLiteral("FLOAT");
    case AccessType::Double: return QStringLiteral("DOUBLE");
    case AccessType::Decimal: return QStringLiteral("DECIMAL(%1,%2)").arg(type.size).arg(type.scale);
    case AccessType::Numeric: return QStringLiteral("NUMERIC(%1,%2)").arg(type.size).arg(type.scale);
    case AccessType::BigInt: return QStringLiteral("BIGINT");
    case AccessType::Binary: return QStringLiteral("LONGBLOB");
    }
    return QString();
}

QString MariaDbDialect::createTable(const QString& table, const QList<ColumnDef>& columns,
                                    QList<TableConstraint> constraints, const QString& tail) const
{
    // An AUTO_INCREMENT column must be a key: the primary key unless the table has another.
    const TableConstraint* tablePk = nullptr;
    for (const TableConstraint& k : constraints)
        if (k.primaryKey)
            tablePk = &k;
    QStringList parts;
    QStringList extraKeys;
    bool pkUsed = tablePk != nullptr;
    for (const ColumnDef& c : columns)
        if (c.primaryKey)
            pkUsed = true;
    for (const ColumnDef& c : columns) {
        if (c.known && c.type.base == AccessType::Counter && !c.primaryKey) {
            bool inTablePk = false;
            if (tablePk)
                for (const QString& col : tablePk->columns)
                    if (col.compare(c.name, Qt::CaseInsensitive) == 0)
                        inTablePk = true;
            if (!inTablePk && !pkUsed) {
                ColumnDef k = c;
                k.primaryKey = true;
                parts.append(plainColumn(k));
                pkUsed = true;
                continue;
            }
            if (!inTablePk)
                extraKeys.append(QStringLiteral("KEY (") + quoteIdentifier(c.name) + u')');
        }
        parts.append(plainColumn(c));
    }
    for (const TableConstraint& k : constraints)
        parts.append(k.text);
    parts.append(extraKeys);
    QString options;
    if (!tail.contains(QStringLiteral("ENGINE"), Qt::CaseInsensitive))
        options = QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci");
    // the options go before a closing ";"
    QString rest = tail;
    QString end;
    const qsizetype semi = rest.lastIndexOf(u';');
    if (semi >= 0 && rest.mid(semi + 1).trimmed().isEmpty()) {
        end = rest.mid(semi);
        rest = rest.left(semi);
    }
    rest = rest.trimmed();
    if (!rest.isEmpty())
        rest.prepend(u' ');
    return QStringLiteral("CREATE TABLE ") + quoteIdentifier(table) + QStringLiteral(" (")
        + parts.join(QStringLiteral(", ")) + u')' + rest + options + end;
}

QString MariaDbDialect::addColumn(const QString& table, const ColumnDef& column, bool columnWord) const
{
    ColumnDef c = column;
    if (c.known && c.type.base == AccessType::Counter)
        c.primaryKey = true;
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table)
        + (columnWord ? QStringLiteral(" ADD COLUMN ") : QStringLiteral(" ADD ")) + plainColumn(c);
}

QString MariaDbDialect::alterColumn(const QString& table, const ColumnDef& column) const
{
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" MODIFY COLUMN ")
        + plainColumn(column);
}

QString MariaDbDialect::createIndex(bool unique, const QString& index, const QString& table,
                                    const QString& columns, bool primary) const
{
    if (primary)
        return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ADD PRIMARY KEY ")
            + columns;
    return DialectBase::createIndex(unique, index, table, columns, false);
}

// MariaDB names every primary key PRIMARY.
QString MariaDbDialect::addPrimaryKey(const QString& table, const QString&, const QString& columns) const
{
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ADD PRIMARY KEY ") + columns;
}

QStringList MariaDbDialect::tables(Connection& connection) const
{
    QStringList out;
    for (const QVariantList& r : catalogueRows(
             connection, QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                "AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME")))
        out.append(r[0].toString());
    return out;
}

QList<ColumnInfo> MariaDbDialect::columns(Connection& connection, const QString& table) const
{
    QList<ColumnInfo> out;
    const auto rows = catalogueRows(
        connection, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, "
                           "NUMERIC_SCALE, IS_NULLABLE, EXTRA, COLUMN_KEY FROM information_schema.COLUMNS "
                           "WHERE TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = LOWER(?) ORDER BY ORDINAL_POSITION"),
        {table});
    for (const QVariantList& r : rows) {
        ColumnInfo c;
        c.name = r[0].toString();
        const QString dt = r[1].toString().toLower();
        const QString ct = r[2].toString().toLower();
        const qlonglong len = r[3].toLongLong();
        const int prec = r[4].toInt();
        const int scale = r[5].toInt();
        if (dt == u"varchar" || dt == u"char") {
            c.type = FieldType::VarWChar; c.size = int(qMin<qlonglong>(len, kLongTextSize));
        } else if (dt.endsWith(QStringLiteral("text"))) {
            c.type = FieldType::LongVarWChar; c.size = kLongTextSize;
        } else if (dt == u"tinyint") {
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
            if (prec == 19 && scale == 4) {
                c.type = FieldType::Currency; c.size = 8; c.scale = 4;
            } else {
                c.type = FieldType::Decimal; c.size = prec; c.scale = scale;
            }
        } else if (dt == u"datetime" || dt == u"date" || dt == u"timestamp" || dt == u"time") {
            c.type = FieldType::Date; c.size = 8;
        } else if (dt.contains(QStringLiteral("blob")) || dt.contains(QStringLiteral("binary"))) {
            c.type = FieldType::LongVarBinary; c.size = 0;
        } else {
            c.type = FieldType::VarWChar; c.size = int(qMin<qlonglong>(len, kLongTextSize));
        }
        c.nullable = r[6].toString() == u"YES";
        c.autoIncrement = r[7].toString().contains(QStringLiteral("auto_increment"), Qt::CaseInsensitive);
        c.primaryKey = r[8].toString() == u"PRI";
        out.append(c);
    }
    return out;
}

QList<IndexInfo> MariaDbDialect::indexes(Connection& connection, const QString& table) const
{
    return indexesFromRows(catalogueRows(
        connection, QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE = 0, INDEX_NAME = 'PRIMARY', COLUMN_NAME "
                           "FROM information_schema.STATISTICS "
                           "WHERE TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = LOWER(?) "
                           "ORDER BY INDEX_NAME, SEQ_IN_INDEX"),
        {table}));
}

} // namespace platform::db
