#pragma once
// The SQL of the customer registry, as named queries on the company database:
// the customer code proposal, a customer's documents, and the checks that keep a
// new customer's code its own.
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace platform::db {
class Connection;
}
namespace platform::host {
class Applicazione;
}

namespace torclienti {

using platform::db::RecordsetPtr;

// The customer with the highest id (none on an empty table).
RecordsetPtr openLastCustomer(platform::host::Applicazione& host);

// A customer's documents, in table order; a document by id; an empty recordset
// for adding one.
RecordsetPtr openCustomerDocuments(platform::host::Applicazione& host, const QString& codCliente);
RecordsetPtr openDocument(platform::host::Applicazione& host, const QVariant& id);
RecordsetPtr openNewDocument(platform::host::Applicazione& host);

// True when winnings name the customer code.
bool hasWinnings(platform::host::Applicazione& host, const QString& codCliente);
// The first other customer (not customerId; Null: any) with this fiscal code,
// compared as the engine compares text (letter case ignored); empty when none.
RecordsetPtr openOtherCustomerWithFiscalCode(platform::host::Applicazione& host, const QString& codFiscale,
                                             const QVariant& customerId);

// True when the code is another customer's, names winnings, or names documents
// other than ownDocuments (those attached while the customer was entered).
bool codeInUse(platform::db::Connection& company, const QString& codCliente, const QVariant& customerId,
               const QList<qlonglong>& ownDocuments);
// Gives these documents another customer code.
void moveDocuments(platform::db::Connection& company, const QList<qlonglong>& documents, const QString& codCliente);

} // namespace torclienti
