#pragma once
// The frame's SQL, as named queries: the operator's row the start contract
// loads, and the quick links, quick queries and search sources of the side bar.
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

} // namespace frame
