#pragma once
// Many rows into one table (a work copy for a print or a report): one prepared
// statement, one transaction, every value bound. All the rows or none.
//
//     insertRows(*db, "Stampa", {"Cognome", "Importo", "Data"}, rows);
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::db {

class Connection;

// Inserts the rows, each holding its values in the order of columns, into
// table (names quoted by the engine's dialect); inside a transaction already
// open the rows join it. Returns the number of rows written. Throws
// platform::Error (a row of another length, a value the table refuses, an
// amount the engine would not give back digit for digit); then no row is
// written. Amounts are written as exact decimal text with the column's places.
int insertRows(Connection& connection, const QString& table, const QStringList& columns,
               const QList<QVariantList>& rows);

} // namespace platform::db
