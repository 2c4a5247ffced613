/*
 * Reports whether a FieldType code is one of the ten numeric codes; dates, booleans, text, binary
 * and unknown codes are not.
 */
#include "platform/db/Field.h"

namespace platform::db::FieldType {

bool isNumeric(int type)
{
    switch (type) {
    case SmallInt: case Integer: case Single: case Double: case Currency: case Decimal:
    case TinyInt: case UnsignedTinyInt: case BigInt: case Numeric:
        return true;
    default:
        return false;
    }
}

} // namespace platform::db::FieldType
