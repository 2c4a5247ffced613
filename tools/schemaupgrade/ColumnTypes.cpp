/*
 * Each function looks up the engine's dialect on every call and returns its schemaType text for
 * the given code, size and scale.
 */
#include "tools/schemaupgrade/ColumnTypes.h"

#include "platform/db/Dialect.h"

namespace schemora {

QString TipoSqlServer(int type, int size, int scale)
{
    return platform::db::Dialect::forEngine(platform::db::Engine::SqlServer)->schemaType(type, size, scale);
}

QString TipoMySql(int type, int size, int scale)
{
    return platform::db::Dialect::forEngine(platform::db::Engine::MySql)->schemaType(type, size, scale);
}

} // namespace schemora
