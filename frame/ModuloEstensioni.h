#pragma once
// The quick links of the record forms: CaricaBarraLink fills a form's side bar
// from table linkrapidi (menu database); CaricaEstensioniLink opens the link
// whose item was clicked, a module on the form's current record or a quick
// query (table queryrapide) shown in the search window.
#include "platform/db/Recordset.h"

#include <QString>

class QLabel;

namespace frame {

class BarraLink;

// Group "LINK" ("Accesso rapido") with the module's visible links, unless the
// operator's row hides them, then group "MULTI2" ("Brixola") with the help text.
// Errors reach the caller.
void CaricaBarraLink(BarraLink* barra, const QString& testoAiuto);

// chiave: the clicked item's key ("Link:" and the link id); etiId: the form's id
// label (for the error box); record: the form's recordset on the record shown;
// extra: "<Modale>" in it opens the module modal. Reports its own errors.
void CaricaEstensioniLink(const QString& chiave, const QLabel* etiId, const platform::db::RecordsetPtr& record,
                          const QString& extra);

// The older variant the concessionaires library carries: every row of the
// module in table order, and every link a module link opened on the record id.
namespace concessionari {
void CaricaBarraLink(BarraLink* barra, const QString& testoAiuto);
void CaricaEstensioniLink(const QString& chiave, const QLabel* etiId);
} // namespace concessionari

} // namespace frame
