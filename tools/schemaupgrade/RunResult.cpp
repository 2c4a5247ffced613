#include "tools/schemaupgrade/RunResult.h"

namespace schemora {

QString runResultText(int exitCode, const QString& company)
{
    switch (exitCode) {
    case Upgraded:
        return {};
    case UpgradedInPart:
        return QStringLiteral("Ditta %1: struttura aggiornata solo in parte (quel che manca è in Parametri/Schemora.log)")
            .arg(company);
    default:
        return QStringLiteral("Ditta %1: struttura non aggiornata (Schemora è terminato con il codice %2; dettagli in "
                              "Parametri/Schemora.log)")
            .arg(company)
            .arg(exitCode);
    }
}

} // namespace schemora
