#pragma once
// Column type texts per engine, from an ADO type code, a size and a scale: the
// type maps are the engines' dialects' (Dialect::schemaType).
#include "platform/db/Field.h"

#include <QString>

namespace schemora {

// ADO data type codes, as the database layer numbers its field types.
namespace Ado = platform::db::FieldType;

QString TipoSqlServer(int type, int size, int scale);
// Single precision is FLOAT here: MySQL has no SINGLE type.
QString TipoMySql(int type, int size, int scale);

} // namespace schemora
