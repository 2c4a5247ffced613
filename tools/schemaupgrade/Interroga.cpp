/*
 * Runs a statement forward-only on a QSqlDatabase, binding any values in order, and turns each
 * driver failure into platform::Error. righe copies every row into a list of values; esegui
 * discards whatever the statement returns.
 */
#include "tools/schemaupgrade/Interroga.h"

#include "platform/errors/Error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace schemora::interroga {

namespace {

QSqlQuery prepara(QSqlDatabase& db, const QString& sql, const QVariantList& valori)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = false;
    // With no values the text is executed directly; otherwise it is prepared and each value is
    // bound to the next positional placeholder in list order.
    if (valori.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (const QVariant& v : valori)
                query.addBindValue(v);
            ok = query.exec();
        }
    }
    if (!ok)
        throw platform::Error(platform::Error::DriverError, query.lastError().text());
    return query;
}

} // namespace

QList<QVariantList> righe(QSqlDatabase& db, const QString& sql, const QVariantList& valori)
{
    QSqlQuery query = prepara(db, sql, valori);
    QList<QVariantList> risultato;
    const int colonne = query.record().count();
    while (query.next()) {
        QVariantList riga;
        riga.reserve(colonne);
        for (int i = 0; i < colonne; ++i)
            riga.append(query.value(i));
        risultato.append(std::move(riga));
    }
    // next() returns false both after the last row and when a fetch fails, so the error is checked
    // after the loop to tell the two apart.
    if (query.lastError().isValid())
        throw platform::Error(platform::Error::DriverError, query.lastError().text());
    return risultato;
}

void esegui(QSqlDatabase& db, const QString& sql, const QVariantList& valori)
{
    prepara(db, sql, valori);
}

} // namespace schemora::interroga
