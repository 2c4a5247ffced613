#pragma once
// The chart-of-accounts rows of a concessionaire (nothing in the suite calls it).
#include <QString>

namespace platform::host {
class Applicazione;
}

namespace torconcessionari {

// Adds to anagraficapianoconti each of the concessionaire's six accounts that
// is not there: conto (level 1) and conto & ".01", ".02", ".03", ".04", ".10"
// (level 2), described by their prefix and the concessionaire's name. An
// account already there is left unchanged. A failure is shown in a box titled
// "Errore" and the next account is tried; when the table cannot be opened,
// one box and nothing else.
void VerificaContoConcessionario(platform::host::Applicazione& host, const QString& conto,
                                 const QString& concessionario);

} // namespace torconcessionari
