#pragma once
// The declaration's statements on the print work database (the scratch copy of
// the print's template, opened by ModuloStampa): the chosen customer's Clienti
// row and the winning as the entry form holds it, saved or not.
#include <QString>

class QDateTime;
class QProgressBar;

namespace torvincite {

struct WinningEntry;

namespace ModuloStampa {
class PrintWork;
}

namespace DeclarationWorkCopy {

// Empties Clienti and ClientiTeste of the open work database of print, copies
// the customer's rows of the company's Clienti (every column of the template's
// Clienti but Banca: the customer's bank is not copied) (the progress bar, which may be null,
// runs over them) and adds the winning as ClientiTeste row 1 with CodLocale "1"
// and Email, Import, Inviato and Sincronizzato 0, whatever the customer rows.
// Returns the number of customer rows. All of it is one transaction: a failure
// (platform::Error) leaves the work database as it was.
int fill(ModuloStampa::PrintWork& print, const WinningEntry& winning, QProgressBar* progressBar,
         const QDateTime& now);

} // namespace DeclarationWorkCopy
} // namespace torvincite
