/*
 * Runs the operator registry's statements through the host: a tidy-up of null flags, a lookup of
 * rows by code for the duplicate check, and an insert into the suite's login list. The login list
 * is in the suite database, not the company one. Each call opens its own statement, and no state
 * is kept between calls.
 */
#include "modules/operators/OperatorQueries.h"

#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"

namespace toroperatori {

void zeroNullFlags(platform::host::Applicazione& host)
{
    for (const QString& statement : {QStringLiteral("UPDATE Operatori SET InvioSMS=0 WHERE InvioSMS IS NULL"),
                                     QStringLiteral("UPDATE Operatori SET Chat=0 WHERE Chat IS NULL")}) {
        try {
            host.Execute(statement);
        } catch (const platform::Error&) {
            // Only a tidying of old rows: a company whose table lacks the flag
            // still opens the form, and the other statement still runs.
        }
    }
}

platform::db::RecordsetPtr openOperatorsWithCode(platform::host::Applicazione& host, const QString& codiceUtente)
{
    // The code is bound as a parameter, so the engine's own comparison on the column decides which
    // rows match, not a string compare here.
    return host.openrecordset(QStringLiteral("SELECT id, CodiceUtente FROM Operatori WHERE CodiceUtente = ?"),
                              {codiceUtente});
}

void registerInSuite(platform::host::Applicazione& host, const QString& codiceUtente, const QVariant& codiceDitta)
{
    const auto suite = host.OpenRecordSetBrixola(QStringLiteral("Select * from operatori where codiceUtente=?"),
                                                 {codiceUtente});
    // Any row the suite database matches for this code stops the insert, so saving the same
    // operator again adds no second entry.
    if (suite->recordCount() > 0)
        return;
    suite->addNew();
    suite->setValue(QStringLiteral("CodiceUtente"), codiceUtente);
    suite->setValue(QStringLiteral("CodiceAziendaPredefinita"), codiceDitta);
    suite->update();
}

} // namespace toroperatori
