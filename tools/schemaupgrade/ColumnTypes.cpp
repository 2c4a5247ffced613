#include "tools/schemaupgrade/ColumnTypes.h"

namespace schemora {

namespace {

QString n(int value) { return QString::number(value); }

// The rows of the type map that SQL Server and MySQL share.
QString commonType(int type, int size, int scale)
{
    switch (type) {
    case Ado::TinyInt: return QStringLiteral(" TINYINT ");
    case Ado::SmallInt: return QStringLiteral(" SMALLINT ");
    case Ado::Integer: return QStringLiteral(" INTEGER ");
    case Ado::Decimal: return QStringLiteral(" DECIMAL(") + n(size) + u',' + n(scale) + QStringLiteral(") ");
    case Ado::Numeric: return QStringLiteral(" NUMERIC ");
    case Ado::Date:
    case Ado::DbDate: return QStringLiteral(" DATETIME ");
    case Ado::VarChar: return QStringLiteral(" CHAR (") + n(size) + u')';
    case Ado::LongVarWChar: return QStringLiteral(" TEXT ");
    case Ado::VarWChar: return QStringLiteral(" VARCHAR (") + n(size) + u')';
    default: return QStringLiteral(" ");
    }
}

} // namespace

QString TipoSqlServer(int type, int size, int scale)
{
    switch (type) {
    case Ado::Boolean: return QStringLiteral(" BIT DEFAULT 0 ");
    case Ado::Single: return QStringLiteral(" REAL ");
    case Ado::Double: return QStringLiteral(" FLOAT ");
    case Ado::Currency: return QStringLiteral(" MONEY ");
    default: return commonType(type, size, scale);
    }
}

QString TipoMySql(int type, int size, int scale)
{
    switch (type) {
    case Ado::Boolean: return QStringLiteral(" BOOL DEFAULT FALSE ");
    case Ado::Single: return QStringLiteral(" FLOAT ");
    case Ado::Double: return QStringLiteral(" DOUBLE ");
    case Ado::Currency: return QStringLiteral(" NUMERIC(10,2) ");
    default: return commonType(type, size, scale);
    }
}

int adoCodeOfMySql(const QString& dataType, const QString& columnType)
{
    const QString t = dataType.toLower();
    if (t == u"varchar") return Ado::VarWChar;
    if (t == u"char") return Ado::WChar;
    if (t == u"tinytext" || t == u"text" || t == u"mediumtext" || t == u"longtext") return Ado::LongVarWChar;
    if (t == u"int" || t == u"integer" || t == u"mediumint") return Ado::Integer;
    if (t == u"smallint") return Ado::SmallInt;
    if (t == u"tinyint")
        return columnType.toLower().startsWith(QLatin1String("tinyint(1)")) ? Ado::Boolean : Ado::TinyInt;
    if (t == u"bit" || t == u"bool" || t == u"boolean") return Ado::Boolean;
    if (t == u"bigint") return Ado::BigInt;
    if (t == u"float") return Ado::Single;
    if (t == u"double" || t == u"real") return Ado::Double;
    if (t == u"decimal" || t == u"numeric") return Ado::Numeric;
    if (t == u"date") return Ado::DbDate;
    if (t == u"time") return Ado::DbTime;
    if (t == u"datetime" || t == u"timestamp") return Ado::DbTimeStamp;
    if (t.contains(QLatin1String("blob"))) return Ado::LongVarBinary;
    if (t == u"binary") return Ado::Binary;
    if (t == u"varbinary") return Ado::VarBinary;
    return Ado::VarWChar;
}

int adoSize(int type)
{
    switch (type) {
    case Ado::TinyInt:
    case Ado::UnsignedTinyInt: return 1;
    case Ado::SmallInt:
    case Ado::Boolean: return 2;
    case Ado::Integer:
    case Ado::Single: return 4;
    case Ado::Double:
    case Ado::Currency:
    case Ado::Date:
    case Ado::BigInt:
    case Ado::UnsignedBigInt:
    case Ado::DbTimeStamp: return 8;
    case Ado::DbDate: return 6;
    case Ado::DbTime: return 6;
    case Ado::Decimal:
    case Ado::Numeric: return 19;
    case Ado::Guid: return 16;
    default: return 0;
    }
}

} // namespace schemora
