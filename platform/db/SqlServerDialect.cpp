/*
 * Fits the shared dialect to SQL Server reached through the FreeTDS ODBC driver. configure builds
 * the ODBC connection text after rejecting values that could add keys of their own. The type
 * methods map column types to T-SQL forms. tables, columns and indexes read the server's catalogue
 * through catalogueRows and turn each row into the shared descriptions.
 */
#include "platform/db/SqlServerDialect.h"

#include "platform/errors/Error.h"

#include <QSqlDatabase>

namespace platform::db {

// A value of a connection string that goes into the FreeTDS string must not be
// able to add keys of its own.
static void checkConnectionValue(const QString& value, const char* key)
{
    // Any one of these three characters rejects the value before anything is set on db, as with a
    // database named a;b.
    if (value.contains(u';') || value.contains(u'{') || value.contains(u'}'))
        throw Error(Error::DriverError,
                    QStringLiteral("Valore non ammesso nella stringa di connessione (%1): ';', '{' e '}' non sono consentiti.")
                        .arg(QLatin1StringView(key)));
}

void SqlServerDialect::configure(QSqlDatabase& db, const ConnectionInfo& info) const
{
    // All four values are checked before a missing server is reported, so a bad character is
    // reported first even when the server is blank.
    checkConnectionValue(info.server, "Server");
    checkConnectionValue(info.database, "Database");
    checkConnectionValue(info.user, "Uid");
    checkConnectionValue(info.password, "Pwd");
    // A server made only of blanks counts as missing, and the trimmed name is what goes into
    // SERVER.
    if (info.server.trimmed().isEmpty())
        throw Error(Error::DriverError, QStringLiteral("La stringa di connessione SQL Server non indica il server."));
    // A port of zero or less takes the default 1433, so server srv with port 0 gives
    // SERVER=srv;PORT=1433.
    QString odbc = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;PORT=%2;TDS_Version=7.3;ClientCharset=UTF-8")
                       .arg(info.server.trimmed())
                       .arg(info.port > 0 ? info.port : 1433);
    // When no database is given, no DATABASE key is written and the login's default database
    // applies.
    if (!info.database.isEmpty())
        odbc += QStringLiteral(";DATABASE=") + info.database;
    if (info.integratedSecurity)
        odbc += QStringLiteral(";Trusted_Connection=Yes");
    db.setDatabaseName(odbc);
    // The ODBC driver appends UID and PWD itself; both were checked above.
    db.setUserName(info.user);
    db.setPassword(info.password);
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5;SQL_ATTR_CONNECTION_TIMEOUT=5"));
}

// Forms SQL Server reads the same whatever the session's language.
QString SqlServerDialect::dateLiteral(const QDateTime& value, bool withTime) const
{
    // A date alone uses the unseparated yyyyMMdd form and drops the time; with time, it uses the
    // ISO form with a T separator.
    if (!withTime)
        return u'\'' + value.date().toString(QStringLiteral("yyyyMMdd")) + u'\'';
    return u'\'' + value.toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss")) + u'\'';
}

QString SqlServerDialect::schemaType(int type, int size, int scale) const
{
    // Only booleans, single, double and currency differ from the shared text forms; every other
    // type goes to sqlTextSchemaType.
    switch (type) {
    case FieldType::Boolean: return QStringLiteral(" BIT DEFAULT 0 ");
    case FieldType::Single: return QStringLiteral(" REAL ");
    case FieldType::Double: return QStringLiteral(" FLOAT ");
    case FieldType::Currency: return QStringLiteral(" MONEY ");
    default: return sqlTextSchemaType(type, size, scale);
    }
}

QString SqlServerDialect::serverMemoryBatch(int megabytes, const QString& companyDatabase) const
{
    const QString crlf = QStringLiteral("\r\n");
    // Builds four lines joined by CRLF. It shows the advanced options, because max server memory
    // is one of them, sets the limit, hides the options again, and returns the session to the
    // company database. For example, 4096 gives a second line ending in ', 4096 RECONFIGURE WITH
    // OVERRIDE;'.
    return QStringLiteral("USE master EXEC sp_configure 'show advanced options', 1 RECONFIGURE WITH OVERRIDE;") + crlf
        + QStringLiteral("USE master EXEC sp_configure 'max server memory (MB)', ") + QString::number(megabytes)
        + QStringLiteral(" RECONFIGURE WITH OVERRIDE;") + crlf
        + QStringLiteral("USE master EXEC sp_configure 'show advanced options', 0 RECONFIGURE WITH OVERRIDE;") + crlf
        + QStringLiteral("USE ") + quoteIdentifier(companyDatabase) + QLatin1Char(';');
}

QString SqlServerDialect::typeText(const AccessType& type, const ColumnDef& def) const
{
    switch (type.base) {
    case AccessType::Counter: return QStringLiteral("INT IDENTITY(1,1)");
    // A size of 50 gives NVARCHAR(50), and a size of 5000 gives NVARCHAR(MAX).
    case AccessType::Text:
        // NVARCHAR holds at most 4000 characters; past that only NVARCHAR(MAX)
        return type.size > 4000 ? QStringLiteral("NVARCHAR(MAX)") : QStringLiteral("NVARCHAR(%1)").arg(type.size);
    case AccessType::Memo: return QStringLiteral("NTEXT");
    // A column with a default of its own gets plain BIT; otherwise the bit starts at 0.
    case AccessType::Bool: return def.hasDefault ? QStringLiteral("BIT") : QStringLiteral("BIT DEFAULT 0");
    case AccessType::DateTime: return QStringLiteral("DATETIME");
    case AccessType::Currency: return QStringLiteral("MONEY");
    case AccessType::Long: return QStringLiteral("INT");
    case AccessType::Short: return QStringLiteral("SMALLINT");
    case AccessType::Byte: return QStringLiteral("TINYINT");
    case AccessType::TinyInt: return QStringLiteral("TINYINT");
    case AccessType::Single: return QStringLiteral("REAL");
    case AccessType::Double: return QStringLiteral("FLOAT");
    // Size is the precision and scale is the places, so size 18 with scale 4 gives DECIMAL(18,4).
    case AccessType::Decimal: return QStringLiteral("DECIMAL(%1,%2)").arg(type.size).arg(type.scale);
    case AccessType::Numeric: return QStringLiteral("NUMERIC(%1,%2)").arg(type.size).arg(type.scale);
    case AccessType::BigInt: return QStringLiteral("BIGINT");
    case AccessType::Binary: return QStringLiteral("IMAGE");
    }
    return QString();
}

QString SqlServerDialect::createTable(const QString& table, const QList<ColumnDef>& columns,
                                      QList<TableConstraint> constraints, const QString& tail) const
{
    // Column definitions come first in their given order, then each constraint's text, all joined
    // by a comma and a space; tail follows the closing parenthesis with nothing between them.
    QStringList parts;
    for (const ColumnDef& c : columns)
        parts.append(plainColumn(c));
    for (const TableConstraint& k : constraints)
        parts.append(k.text);
    return QStringLiteral("CREATE TABLE ") + quoteIdentifier(table) + QStringLiteral(" (")
        + parts.join(QStringLiteral(", ")) + u')' + tail;
}

// T-SQL has no "ADD COLUMN".
QString SqlServerDialect::addColumn(const QString& table, const ColumnDef& column, bool) const
{
    // Whatever flag the caller passes, the base form is always asked for with false.
    return DialectBase::addColumn(table, column, false);
}

QStringList SqlServerDialect::tables(Connection& connection) const
{
    QStringList out;
    // Only base tables are listed, so views are left out, and the names come sorted.
    for (const QVariantList& r : catalogueRows(
             connection, QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = 'BASE TABLE' "
                                "ORDER BY TABLE_NAME")))
        out.append(r[0].toString());
    return out;
}

QList<ColumnInfo> SqlServerDialect::columns(Connection& connection, const QString& table) const
{
    QList<ColumnInfo> out;
    // Returns one row per column in table order: name, type name, length, precision, scale,
    // nullability, whether it is an identity, and whether a primary key constraint of the table
    // covers it.
    const auto rows = catalogueRows(
        connection, QStringLiteral(
                "SELECT c.COLUMN_NAME, c.DATA_TYPE, c.CHARACTER_MAXIMUM_LENGTH, c.NUMERIC_PRECISION, c.NUMERIC_SCALE, "
                "c.IS_NULLABLE, COLUMNPROPERTY(OBJECT_ID(c.TABLE_SCHEMA + '.' + c.TABLE_NAME), c.COLUMN_NAME, 'IsIdentity'), "
                "CASE WHEN EXISTS (SELECT 1 FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS t "
                "JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE k ON k.CONSTRAINT_NAME = t.CONSTRAINT_NAME "
                "AND k.TABLE_NAME = t.TABLE_NAME WHERE t.CONSTRAINT_TYPE = 'PRIMARY KEY' "
                "AND t.TABLE_NAME = c.TABLE_NAME AND k.COLUMN_NAME = c.COLUMN_NAME) THEN 1 ELSE 0 END "
                "FROM INFORMATION_SCHEMA.COLUMNS c WHERE c.TABLE_NAME = ? ORDER BY c.ORDINAL_POSITION"),
        {table});
    for (const QVariantList& r : rows) {
        ColumnInfo c;
        c.name = r[0].toString();
        const QString dt = r[1].toString().toLower();
        const int len = r[2].toInt();
        const int prec = r[3].toInt();
        const int scale = r[4].toInt();
        // A length of -1, which the server reports for the MAX forms, makes the column long text;
        // fixed and variable, Unicode or not, are otherwise all read as VarWChar.
        if (dt == u"nvarchar" || dt == u"varchar" || dt == u"nchar" || dt == u"char") {
            c.type = len < 0 ? FieldType::LongVarWChar : FieldType::VarWChar;
            c.size = len < 0 ? kLongTextSize : len;
        } else if (dt == u"ntext" || dt == u"text") {
            c.type = FieldType::LongVarWChar; c.size = kLongTextSize;
        } else if (dt == u"bit") {
            c.type = FieldType::Boolean; c.size = 2;
        } else if (dt == u"tinyint") {
            c.type = FieldType::UnsignedTinyInt; c.size = 1;
        } else if (dt == u"smallint") {
            c.type = FieldType::SmallInt; c.size = 2;
        } else if (dt == u"int") {
            c.type = FieldType::Integer; c.size = 4;
        } else if (dt == u"bigint") {
            c.type = FieldType::BigInt; c.size = 8;
        } else if (dt == u"real") {
            c.type = FieldType::Single; c.size = 4;
        } else if (dt == u"float") {
            c.type = FieldType::Double; c.size = 8;
        } else if (dt == u"money" || dt == u"smallmoney") {
            c.type = FieldType::Currency; c.size = 8; c.scale = 4;
        } else if (dt == u"decimal") {
            c.type = FieldType::Decimal; c.size = prec; c.scale = scale;
        } else if (dt == u"numeric") {
            c.type = FieldType::Numeric; c.size = prec; c.scale = scale;
        } else if (dt.contains(QStringLiteral("date")) || dt == u"time") {
            c.type = FieldType::Date; c.size = 8;
        } else if (dt == u"image" || dt.contains(QStringLiteral("binary"))) {
            c.type = FieldType::LongVarBinary; c.size = 0;
        } else {
            // Any other type is treated as text of its length, or 255 when there is none. For
            // example, uniqueidentifier has a null length that reads as 0, so it gets 255.
            c.type = FieldType::VarWChar; c.size = len > 0 ? len : 255;
        }
        c.nullable = r[5].toString() == u"YES";
        c.autoIncrement = r[6].toInt() == 1;
        c.primaryKey = r[7].toInt() == 1;
        out.append(c);
    }
    return out;
}

QList<IndexInfo> SqlServerDialect::indexes(Connection& connection, const QString& table) const
{
    // Skips the unnamed row that a table without a clustered index has in sys.indexes. Rows are
    // ordered by index name and then key position, so each index's columns arrive together in key
    // order.
    return indexesFromRows(catalogueRows(
        connection, QStringLiteral("SELECT t.name, i.name, i.is_unique, i.is_primary_key, c.name "
                           "FROM sys.indexes i JOIN sys.tables t ON t.object_id = i.object_id "
                           "JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id "
                           "JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id "
                           "WHERE t.name = ? AND i.name IS NOT NULL ORDER BY i.name, ic.key_ordinal"),
        {table}));
}

QString SqlServerDialect::ignoreNullFilter(const QStringList& quotedColumns) const
{
    // Each quoted column gets IS NOT NULL and the columns are joined by AND, so a and b give '
    // WHERE a IS NOT NULL AND b IS NOT NULL'.
    return QStringLiteral(" WHERE ") + quotedColumns.join(QStringLiteral(" IS NOT NULL AND ")) + QStringLiteral(" IS NOT NULL");
}

} // namespace platform::db
