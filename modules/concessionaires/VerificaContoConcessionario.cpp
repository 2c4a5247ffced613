/*
 * Makes sure a concessionaire's six chart-of-accounts rows exist. The chart is opened once; each
 * kAccounts entry is filtered by its built code, and a row is added only when none matches. Errors
 * are shown per account and the loop goes on.
 */
#include "modules/concessionaires/VerificaContoConcessionario.h"

#include "modules/concessionaires/ConcessionaireQueries.h"
#include "platform/clock/Clock.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"

#include <QDate>

namespace torconcessionari {

namespace {

struct Account {
    const char* suffix;
    const char* prefix;
    int level;
};

// The suffix is added to conto, and the prefix comes before the concessionaire's name in
// Descrizione.
constexpr Account kAccounts[] = {
    {"", "CONCESSIONARIO ", 1}, {".01", "Preu ", 2},           {".02", "AAMS ", 2},
    {".03", "Rete ", 2},        {".04", "Debiti/Crediti ", 2}, {".10", "Debiti Crediti VLT ", 2},
};

const platform::ui::ErrorBox kErrorBox{.title = QStringLiteral("Errore"), .icon = platform::ui::Icon::Exclamation};

} // namespace

void VerificaContoConcessionario(platform::host::Applicazione& host, const QString& conto,
                                 const QString& concessionario)
{
    platform::db::RecordsetPtr conti;
    try {
        conti = openChartOfAccounts(host);
    } catch (const platform::Error& e) {
        platform::ui::showError(e, kErrorBox);
        return;
    }
    for (const Account& account : kAccounts) {
        const QString codice = conto + QLatin1String(account.suffix);
        try {
            conti->setFilter(QStringLiteral("CodiceConto"), platform::db::Compare::Equal, codice);
            // The equality filter leaves only rows with this exact code.
            if (conti->recordCount() > 0)
                continue;
            conti->addNew();
            conti->setValue(QStringLiteral("CodiceConto"), codice);
            conti->setValue(QStringLiteral("Descrizione"), QLatin1String(account.prefix) + concessionario);
            conti->setValue(QStringLiteral("tipoconto"), 0);
            conti->setValue(QStringLiteral("livelloconto"), account.level);
            conti->setValue(QStringLiteral("iddata"), platform::clock::today());
            conti->setValue(QStringLiteral("idoperatore"), host.user());
            conti->update();
        } catch (const platform::Error& e) {
            // Drops a half-made new row so the next account starts clean.
            if (conti->editing())
                conti->cancelUpdate();
            platform::ui::showError(e, kErrorBox);
        }
    }
}

} // namespace torconcessionari
