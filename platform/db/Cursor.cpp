#include "platform/db/Cursor.h"

namespace platform::db {

Cursor::Cursor(QString sql)
    : m_sql(std::move(sql))
{
    const QString start = m_sql.trimmed().left(6).toLower();
    m_ddl = start.startsWith(QStringLiteral("create")) || start.startsWith(QStringLiteral("alter"))
        || start.startsWith(QStringLiteral("drop"));
}

} // namespace platform::db
