/*
 * Writes a list of rows into one table through one prepared INSERT inside a Transaction, so an
 * exception leaving the function lets the Transaction's destructor roll back every row already
 * executed. When the written columns include currency, decimal or numeric ones, each such value is
 * first turned by exactDecimalText into the column's exact text. Those columns come from the
 * connection's cached catalogue. If a conversion is refused, they are read once more from a fresh
 * catalogue before the error is let through.
 */
#include "platform/db/BatchInsert.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Values.h"
#include "platform/errors/Error.h"

#include <utility>

namespace platform::db {

namespace {

// The currency and decimal columns among those written, by position.
QList<std::pair<qsizetype, ColumnInfo>> decimalColumns(Connection& connection, const QString& table,
                                                       const QStringList& columns, bool fresh)
{
    // Column names match without regard to case. A written column that matches two catalogue
    // entries gives two pairs. For example, columns {"Cognome", "Importo"} with Importo a Currency
    // column give one pair, (1, Importo's info).
    QList<std::pair<qsizetype, ColumnInfo>> out;
    // fresh clears the connection's whole catalogue cache, not only this table's entry, so the
    // columns are read from the engine again.
    const QList<ColumnInfo> catalogue = fresh ? connection.freshTableColumns(table) : connection.tableColumns(table);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        for (const ColumnInfo& c : catalogue) {
            if (c.name.compare(columns[i], Qt::CaseInsensitive) == 0
                && (c.type == FieldType::Currency || c.type == FieldType::Decimal || c.type == FieldType::Numeric))
                out.append({i, c});
        }
    }
    return out;
}

} // namespace

int insertRows(Connection& connection, const QString& table, const QStringList& columns,
               const QList<QVariantList>& rows)
{
    const Dialect& dialect = connection.dialect();
    QStringList names;
    for (const QString& c : columns)
        names.append(dialect.quoteIdentifier(c));
    // One placeholder per column, so three columns give "?, ?, ?".
    const QStringList marks(columns.size(), QStringLiteral("?"));
    Statement insert = connection.prepareNative(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                    .arg(dialect.quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                                         marks.join(QStringLiteral(", "))));
    auto decimals = decimalColumns(connection, table, columns, false);
    // Allows a single re-read of the catalogue per call: a second refused conversion, on any later
    // row, is rethrown.
    bool describedAgain = false;
    QVariantList values(columns.size());
    // Inside an outer transaction, the rollback of this inner one only marks the outer one
    // rollback-only, so the outer commit then fails.
    Transaction transaction(connection);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Checked before this row runs. Rows already executed are undone with the transaction when
        // the exception leaves.
        if (rows[i].size() != columns.size())
            throw Error(Error::InvalidProcedureCall,
                        QStringLiteral("La riga %1 per la tabella %2 ha %3 valori invece di %4.")
                            .arg(i + 1)
                            .arg(table)
                            .arg(rows[i].size())
                            .arg(columns.size()));
        // Without amount columns the row is bound exactly as given, with no copy.
        if (decimals.isEmpty()) {
            insert.exec(rows[i]);
            continue;
        }
        // written as the exact text the column gives back, or refused
        for (qsizetype c = 0; c < columns.size(); ++c)
            values[c] = rows[i][c];
        try {
            for (const auto& [at, column] : decimals)
                if (!isNullValue(values[at]))
                    values[at] = exactDecimalText(dialect, column, values[at]);
        } catch (const Error&) {
            // Refused by the places the catalogue gave: another workstation
            // may have changed the column since. Checked again as it is now.
            if (describedAgain)
                throw;
            describedAgain = true;
            // The fresh list replaces the old one for every later row as well.
            decimals = decimalColumns(connection, table, columns, true);
            for (qsizetype c = 0; c < columns.size(); ++c)
                values[c] = rows[i][c];
            for (const auto& [at, column] : decimals)
                if (!isNullValue(values[at]))
                    values[at] = exactDecimalText(dialect, column, values[at]);
        }
        insert.exec(values);
    }
    transaction.commit();
    // The count is the number of rows given, not what the engine reports for each INSERT.
    return int(rows.size());
}

} // namespace platform::db
