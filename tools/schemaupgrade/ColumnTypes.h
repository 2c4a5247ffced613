#pragma once
// Column type texts per engine, from an ADO type code, a size and a scale.
#include <QString>

namespace schemora {

// ADO data type codes the maps know.
namespace Ado {
enum : int {
    SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6, Date = 7, Boolean = 11,
    Decimal = 14, TinyInt = 16, UnsignedTinyInt = 17, BigInt = 20, UnsignedBigInt = 21,
    Guid = 72, Binary = 128, WChar = 130, Numeric = 131, DbDate = 133, DbTime = 134,
    DbTimeStamp = 135, VarChar = 200, LongVarChar = 201, VarWChar = 202, LongVarWChar = 203,
    VarBinary = 204, LongVarBinary = 205
};
}

QString TipoSqlServer(int type, int size, int scale);
// Single precision is FLOAT here: MySQL has no SINGLE type.
QString TipoMySql(int type, int size, int scale);

// A MySQL catalogue column (information_schema DATA_TYPE and COLUMN_TYPE) as an
// ADO code with its defined size.
int adoCodeOfMySql(const QString& dataType, const QString& columnType);
int adoSize(int type); // byte width of a fixed-size type, 0 otherwise

} // namespace schemora
