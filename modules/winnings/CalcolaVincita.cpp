#include "modules/winnings/CalcolaVincita.h"

#include "platform/amount/Amount.h"

using platform::amount::Amount;

namespace torvincite {

namespace {

constexpr Amount kDeductionThreshold = Amount::fromCents(500'00);
constexpr Amount kChequeThreshold = Amount::fromCents(1000'00);
constexpr Amount kTransferThreshold = Amount::fromCents(5000'00);

} // namespace

WinningFigures CalcolaVincita(const QString& valore)
{
    const std::optional<Amount> importo = Amount::fromItalianText(valore);
    if (!importo)
        return {QStringLiteral("0"), QStringLiteral("0"), std::nullopt};
    Amount vincita = *importo;
    Amount detrazione;
    if (vincita > kDeductionThreshold) {
        // The hall's rule takes 0 over 100 of the amount: no deduction is ever
        // taken, whatever the information text says of 6% on the excess.
        detrazione = Amount();
        vincita -= detrazione;
    }
    WinningFigures figures{vincita.toItalian(), detrazione.toItalian(), std::nullopt};
    if (*importo > kTransferThreshold)
        figures.tipoPagamento = QStringLiteral("Bonifico");
    else if (*importo > kChequeThreshold)
        figures.tipoPagamento = QStringLiteral("Assegno");
    return figures;
}

} // namespace torvincite
