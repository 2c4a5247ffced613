/*
 * Named queries for the customer registry. The functions that take the host open recordsets
 * through it, while codeInUse and moveDocuments run on a company Connection the caller supplies,
 * so they can work inside a save already in progress. Parameters are bound with "?" placeholders
 * and never pasted into the SQL text.
 */
#include "modules/customers/CustomerQueries.h"

#include "platform/db/Connection.h"
#include "platform/host/Applicazione.h"

namespace torclienti {

RecordsetPtr openLastCustomer(platform::host::Applicazione& host)
{
    // "top 1" combined with "order by id desc" yields the single row with the highest id. The
    // customer form proposes its prefix followed by that id plus one, so a highest id of 41 with
    // prefix "1" gives "1-42".
    return host.openrecordset(QStringLiteral("select top 1 * from clienti order by id desc"));
}

RecordsetPtr openCustomerDocuments(platform::host::Applicazione& host, const QString& codCliente)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM ClientiDocumenti WHERE CodCliente=?"), {codCliente});
}

RecordsetPtr openDocument(platform::host::Applicazione& host, const QVariant& id)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM ClientiDocumenti WHERE id=?"), {id});
}

RecordsetPtr openNewDocument(platform::host::Applicazione& host)
{
    // No row matches id=-1, so the result is empty but still carries the table's columns, ready
    // for a row to be added.
    return host.openrecordset(QStringLiteral("SELECT * FROM Clientidocumenti WHERE id=-1"));
}

bool hasWinnings(platform::host::Applicazione& host, const QString& codCliente)
{
    return !host.openrecordset(QStringLiteral("SELECT top 1 id FROM ClientiTeste WHERE CodCliente=?"), {codCliente})
                ->isEmpty();
}

RecordsetPtr openOtherCustomerWithFiscalCode(platform::host::Applicazione& host, const QString& codFiscale,
                                             const QVariant& customerId)
{
    // The fiscal code is trimmed before comparison. An invalid customerId becomes 0, so "id<>0"
    // excludes no real customer; a saved customer with id 7 excludes only itself.
    return host.openrecordset(QStringLiteral("SELECT top 1 CodCliente, Cognome, Nome FROM Clienti "
                                             "WHERE CodFiscale=? AND id<>? ORDER BY id"),
                              {codFiscale.trimmed(), customerId.isValid() ? customerId : QVariant(qlonglong(0))});
}

// customerId is bound as given, without the substitution used above. The customer form passes the
// id of the row it has just added.
bool codeInUse(platform::db::Connection& company, const QString& codCliente, const QVariant& customerId,
               const QList<qlonglong>& ownDocuments)
{
    // The three checks stop at the first hit. They are another customer holding the code, then a
    // winning that names it, then a document that is not among ownDocuments.
    if (company.scalar(QStringLiteral("SELECT count(*) FROM Clienti WHERE CodCliente=? AND id<>?"),
                       {codCliente, customerId})
            .toLongLong()
        > 0)
        return true;
    if (company.scalar(QStringLiteral("SELECT count(*) FROM ClientiTeste WHERE CodCliente=?"), {codCliente}).toLongLong()
        > 0)
        return true;
    const RecordsetPtr documents =
        company.openRecordset(QStringLiteral("SELECT id FROM ClientiDocumenti WHERE CodCliente=?"), {codCliente});
    // With ownDocuments {5}, documents 5 alone leave the code free, while documents 5 and 8 mark
    // it as in use. An empty list treats every document holding the code as another customer's.
    for (documents->moveFirst(); !documents->eof(); documents->moveNext()) {
        if (!ownDocuments.contains(documents->value(QStringLiteral("id")).toLongLong()))
            return true;
    }
    return false;
}

void moveDocuments(platform::db::Connection& company, const QList<qlonglong>& documents, const QString& codCliente)
{
    // One UPDATE is issued per id, so an empty list changes nothing. Ids that no longer exist
    // update no rows.
    for (const qlonglong id : documents)
        company.execute(QStringLiteral("UPDATE ClientiDocumenti SET CodCliente=? WHERE id=?"), {codCliente, id});
}

} // namespace torclienti
