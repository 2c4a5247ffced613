#include "console/src/ConsoleTables.h"

#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramState.h"
#include "platform/db/Connection.h"
#include "platform/db/RequireOpen.h"

namespace amministrazione {

using platform::db::RecordsetPtr;

RecordsetPtr companyRow(ProgramState& state, const QString& codiceAzienda)
{
    return platform::db::requireOpen(state.ConnessioneSuite)
        .openRecordset(QStringLiteral("select * from Aziende where codiceazienda=?"), {codiceAzienda});
}

RecordsetPtr referenceVersions(ProgramState& state)
{
    return TorOpenRecordSetBase(state, QStringLiteral("select * from versione order by id desc"));
}

RecordsetPtr loginCompanies(ProgramState& state)
{
    return TorOpenRecordSetBrixola(state, QStringLiteral("select * from aziende order by codiceazienda"));
}

RecordsetPtr loginOperators(ProgramState& state)
{
    return TorOpenRecordSetBrixola(state, QStringLiteral("select * from operatori order by codiceutente"));
}

RecordsetPtr companyOperator(ProgramState& state, const QString& codiceUtente)
{
    return TorOpenRecordSet(state, QStringLiteral("select * from operatori where codiceUtente=?"), {codiceUtente});
}

} // namespace amministrazione
