#pragma once
// The frame's SQL, as named queries: the operator's row the start contract
// loads, the quick links, quick queries and search sources of the side bar, and
// the rows a record form opens.
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

namespace platform::host {
class Applicazione;
}

namespace frame {

using platform::db::RecordsetPtr;

// The operator's row of operatori (company database), the code bound.
RecordsetPtr openOperatorRow(platform::host::Applicazione& host, const QString& codiceUtente);

// A module's quick links (menu database), in their display order; the
// concessionaires' older variant takes them in table order.
RecordsetPtr openModuleLinks(platform::host::Applicazione& host, const QString& modulo);
RecordsetPtr openModuleLinksInTableOrder(platform::host::Applicazione& host, const QString& modulo);
// One quick link by its id.
RecordsetPtr openLink(platform::host::Applicazione& host, const QVariant& id);
// A quick query by name (menu database).
RecordsetPtr openQuickQuery(platform::host::Applicazione& host, const QString& nomequery);

// What the search window of a query link is given: the saved views
// (preferences database) and the operators (company database).
RecordsetPtr openSavedViews(platform::host::Applicazione& host);
RecordsetPtr openOperators(platform::host::Applicazione& host);

// The record forms' rows of their table (company database): the row of one id;
// the rows whose column contains a text (the column must be one of the table's,
// else platform::Error 3265; "%" and "_" in the text match as in Access); all rows.
RecordsetPtr openRecordById(platform::host::Applicazione& host, const QString& table, const QVariant& id);
RecordsetPtr openRecordsContaining(platform::host::Applicazione& host, const QString& table, const QString& column,
                                   const QString& text);
RecordsetPtr openAllRecords(platform::host::Applicazione& host, const QString& table);

} // namespace frame
