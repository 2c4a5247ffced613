#pragma once
#include <QString>
#include <QVariant>

namespace platform::db {

// Field type codes as the suite's code tests them (ADO numbers).
namespace FieldType {
enum : int {
    SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6, Date = 7, Boolean = 11,
    Decimal = 14, TinyInt = 16, UnsignedTinyInt = 17, BigInt = 20, UnsignedBigInt = 21, Guid = 72,
    Binary = 128, WChar = 130, Numeric = 131, DbDate = 133, DbTime = 134, DbTimeStamp = 135, VarChar = 200,
    LongVarChar = 201, VarWChar = 202, LongVarWChar = 203, VarBinary = 204, LongVarBinary = 205
};
bool isNumeric(int type); // 2, 3, 4, 5, 6, 14, 16, 17, 20, 131
} // namespace FieldType

// A column of a recordset or of a table in the catalogue.
struct ColumnInfo {
    QString name;
    int type = FieldType::VarWChar; // FieldType code
    int size = 0;                   // defined size: text length; numeric byte width
    bool nullable = true;
    bool autoIncrement = false;     // counter
    bool primaryKey = false;
    int scale = 0;                  // decimal places of decimal/numeric columns
    int precision = 0;              // digits of a decimal column as the catalogue reports them (0: not reported)
};

struct IndexInfo {
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
    bool primaryKey = false;
};

} // namespace platform::db
