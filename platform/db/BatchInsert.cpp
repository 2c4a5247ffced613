#include "platform/db/BatchInsert.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

namespace platform::db {

int insertRows(Connection& connection, const QString& table, const QStringList& columns,
               const QList<QVariantList>& rows)
{
    const Dialect& dialect = connection.dialect();
    QStringList names;
    for (const QString& c : columns)
        names.append(dialect.quoteIdentifier(c));
    const QStringList marks(columns.size(), QStringLiteral("?"));
    Statement insert = connection.prepareNative(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                    .arg(dialect.quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                                         marks.join(QStringLiteral(", "))));
    Transaction transaction(connection);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].size() != columns.size())
            throw Error(Error::InvalidProcedureCall,
                        QStringLiteral("La riga %1 per la tabella %2 ha %3 valori invece di %4.")
                            .arg(i + 1)
                            .arg(table)
                            .arg(rows[i].size())
                            .arg(columns.size()));
        insert.exec(rows[i]);
    }
    transaction.commit();
    return int(rows.size());
}

} // namespace platform::db
