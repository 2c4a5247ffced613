/*
 * Runs the creator's bound statements on two databases. On the suite database it registers the
 * company in aziende and adds its operator to the login list. On the new company's own database it
 * adds the first operator. Each operator insert first counts rows with the same code, so running a
 * step again adds nothing.
 */
#include "tools/companycreator/CreatorTables.h"

#include "platform/db/Recordset.h"

namespace fondaria::tables {

namespace {

// Counts the operatori rows with this code, as the database compares it; used on both the suite
// and the company connection.
bool hasOperator(platform::db::Connection& db, const QString& code)
{
    return db.scalar(QStringLiteral("select count(*) from operatori where CodiceUtente = ?"), {code}).toInt() > 0;
}

} // namespace

bool isCompanyRegistered(platform::db::Connection& suite, const QString& code)
{
    return suite.scalar(QStringLiteral("select count(*) from aziende where CodiceAzienda = ?"), {code}).toInt() > 0;
}

void rewriteOldJetRows(platform::db::Connection& suite)
{
    // Compared exactly, letter case included: the column itself ignores case.
    const auto rows = suite.openRecordset(QStringLiteral("select id, connessione from aziende"));
    // Only connessione and connessione2 change; Database and AddPath are kept, so an old row
    // naming old.mdb still names old.mdb afterwards.
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        if (rows->text(QStringLiteral("connessione")) != QStringView(kOldJetConnessione))
            continue;
        suite.execute(QStringLiteral("update aziende set connessione = ?, connessione2 = ? where id = ?"),
                      {QString::fromUtf16(kAccessConnessione), QString::fromUtf16(kAccessConnessione2),
                       rows->value(QStringLiteral("id"))});
    }
}

void insertCompany(platform::db::Connection& suite, const QString& code, const Registration& registration)
{
    // NomeEsteso takes the code as well, so an Access row reads for example
    // Nuova_Ditta_|Nuova_Ditta_|...|Nuova_Ditta_.mdb|...|true|false|false|false|false.
    suite.execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, Database, connessione, connessione2, "
                                 "AddPath, Master, Simulazione, Demo, CodiceMaster) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {code, code, registration.database, registration.connessione, registration.connessione2,
                   registration.addPath, false, false, false, false});
}

void addSuiteOperator(platform::db::Connection& suite, const QString& code)
{
    if (!hasOperator(suite, code))
        suite.execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {code});
}

void addCompanyOperator(platform::db::Connection& company, const QString& code, const QString& storedPassword)
{
    // An existing row keeps its password and rights; nothing is updated.
    if (hasOperator(company, code))
        return;
    company.execute(QStringLiteral("insert into operatori (CodiceUtente, Password, Menu, RicerchePers, InterfacciaPers, "
                                   "Modifica, Inserimento, Stampa, Ricerca, Esportazione, Cancellazione, "
                                   "AccessoCompleto, Amministratore) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {code, storedPassword, QStringLiteral("Full"), true, true, true, true, true, true, true, true,
                     true, true});
}

} // namespace fondaria::tables
