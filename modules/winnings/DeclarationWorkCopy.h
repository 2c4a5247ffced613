#pragma once
// The declaration's statements on the print work database (the scratch copy of
// the print's template, opened by ModuloStampa): the chosen customer's Clienti
// row and the winning as the entry form holds it, saved or not.
#include <QString>

class QDateTime;
class QProgressBar;

namespace platform::host {
class Applicazione;
}

namespace torvincite {

struct VincitaInserita;

namespace DeclarationWorkCopy {

// The customer columns the declaration copies, in this order (not Banca).
extern const QString kCustomerColumns;

// Empties Clienti and ClientiTeste of the open work database, copies the
// customer's rows of the company's Clienti (the progress bar, which may be null,
// runs over them) and adds the winning as ClientiTeste row 1 with CodLocale "1"
// and Email, Import, Inviato and Sincronizzato 0, whatever the customer rows.
// Returns the number of customer rows. All of it is one transaction: a failure
// (platform::Error) leaves the work database as it was.
int fill(platform::host::Applicazione& host, const VincitaInserita& winning, QProgressBar* progressBar,
         const QDateTime& now);

} // namespace DeclarationWorkCopy
} // namespace torvincite
