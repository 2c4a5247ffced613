#pragma once
#include <QString>

#include <optional>

namespace torvincite {

// What leaving the amount field writes into the winning form.
struct WinningFigures {
    QString vincita;                      // txtVincita: the amount paid
    QString detrazione;                   // txtDetrazione: the deduction
    std::optional<QString> tipoPagamento; // CmbTipoPagamento's text; none: left as it is
};

// The amount paid, the deduction and the payment type for the text of txtValore
// (Italian form). Over 1000 euro the payment is by cheque ("Assegno"), over 5000
// by bank transfer ("Bonifico"); up to 1000 the operator's choice stays. A text
// that is no amount ("€ 100", "") pays "0" with deduction "0" and leaves the type.
WinningFigures CalcolaVincita(const QString& valore);

} // namespace torvincite
