/*
 * Finds every table named operatori, in any case, that has a Password column, and rewrites each
 * plain, non-empty password there as its hash. The rows are read and written back one by one
 * through a recordset.
 */
#include "installation/builder/OperatorPasswords.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/security/PasswordHash.h"

namespace installation {

namespace {

bool hasColumn(platform::db::Connection& connection, const QString& table, const QString& column)
{
    // Columns match without case, so "password" or "PASSWORD" also counts.
    for (const platform::db::ColumnInfo& c : connection.dialect().columns(connection, table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void hashOperatorPasswords(platform::db::Connection& connection)
{
    const QString password = QStringLiteral("Password");
    for (const QString& table : connection.dialect().tables(connection)) {
        if (table.compare(QStringLiteral("operatori"), Qt::CaseInsensitive) != 0 || !hasColumn(connection, table, password))
            continue;
        auto rows = connection.openRecordset(QStringLiteral("select * from ") + connection.dialect().quoteIdentifier(table));
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            const QString stored = rows->text(password);
            // Empty values and values already hashed are skipped, so a second run changes nothing.
            if (stored.isEmpty() || platform::security::isHashed(stored))
                continue;
            rows->setValue(password, platform::security::hashPassword(stored));
            // Each changed row is written back on its own before moving on.
            rows->update();
        }
    }
}

} // namespace installation
