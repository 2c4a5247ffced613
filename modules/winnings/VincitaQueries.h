#pragma once
// The winning entry's statements on the company database, each with its values
// bound, run through the host's openrecordset (its company connection).
#include "platform/db/Recordset.h"

#include <QString>

namespace platform::host {
class Applicazione;
}

namespace torvincite::VincitaQueries {

using platform::db::RecordsetPtr;
using platform::host::Applicazione;

// The hall's parameters: the first row is the one the form reads.
RecordsetPtr parameters(Applicazione& host);
// One winning (an id of 0 or -1 gives none: ready for adding a row).
RecordsetPtr winning(Applicazione& host, int id);
// The attachments of a winning, in the order they were stored.
RecordsetPtr attachments(Applicazione& host, int idTesta);
// One attachment.
RecordsetPtr attachment(Applicazione& host, int id);
// The customer of a code.
RecordsetPtr customer(Applicazione& host, const QString& codCliente);

} // namespace torvincite::VincitaQueries
