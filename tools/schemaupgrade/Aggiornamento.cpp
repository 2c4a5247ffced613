/*
 * Runs one schema upgrade for one company. The company's row in the parameters database gives the
 * company connection. The structure stage writes the reference and company catalogues into scratch
 * tables inside the reference structure file, then compares them and applies the changes through
 * the engine's DDL. The data stage then copies reference data into the company database. Each
 * stage rereads the company row and opens its own connections. A lock file in the Parametri folder
 * makes runs on one installation wait for each other, because every run uses the same scratch
 * tables.
 */
#include "tools/schemaupgrade/Aggiornamento.h"

#include "tools/schemaupgrade/ConfrontoStruttura.h"
#include "tools/schemaupgrade/CopiaDatiSistema.h"
#include "tools/schemaupgrade/DdlMySql.h"
#include "tools/schemaupgrade/DdlSqlServer.h"
#include "tools/schemaupgrade/PassiDdlSqlite.h"
#include "tools/schemaupgrade/PassiDdlTesto.h"
#include "tools/schemaupgrade/TabelleCatalogo.h"

#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"

#include <QLockFile>

namespace schemora {

namespace {

// Reads a column that must hold a value. A Null raises error 94 with the column's name, so the run
// ends with an error box instead of going on with an empty text.
QString testoObbligatorio(const platform::db::Recordset& riga, const QString& colonna)
{
    const QVariant valore = riga.value(colonna);
    if (valore.isNull())
        throw platform::Error(94, QStringLiteral("Utilizzo non valido di Null (%1)").arg(colonna));
    return valore.toString();
}

} // namespace

Aggiornamento::Aggiornamento(RigaComando riga, Avanzamento& avanzamento)
    : m_riga(std::move(riga))
    , m_avanzamento(avanzamento)
{
}

QString Aggiornamento::fileBlocco() const
{
    // The path is written with backslashes and resolved against the program folder from the
    // command line.
    return platform::paths::resolve(m_riga.cartellaProgramma, QStringLiteral("Parametri\\Schemora.lock"));
}

platform::db::ConnectionPtr Aggiornamento::ApriDbParametri() const
{
    return platform::db::Connection::open(
        prefissoJet() + platform::paths::resolve(m_riga.cartellaProgramma, QStringLiteral("Parametri\\Brixola.mdb")));
}

platform::db::ConnectionPtr Aggiornamento::ApriStrutturaBase() const
{
    return platform::db::Connection::open(
        prefissoJet()
        + platform::paths::resolve(m_riga.cartellaProgramma, QStringLiteral("Parametri\\StrutturaBase.mdb")));
}

void Aggiornamento::esegui()
{
    // The scratch tables are shared by every run on the installation. A lock
    // left by a program that is gone is taken over.
    QLockFile blocco(fileBlocco());
    // A stale time of 0 means the lock's age alone is never used to take it over.
    blocco.setStaleLockTime(0);
    // lock() waits while another run holds the file. The lock is released when blocco goes out of
    // scope at the end of esegui, after both stages.
    blocco.lock(); // without the Parametri folder there is no lock: the run then fails its own way

    // False means there is no company row or the company database did not open. The run then ends
    // without a message and the data stage is skipped.
    if (!AllineaStrutturaDb())
        return;
    AggiornaDatiSistema();
}

std::optional<ConnessioneDitta> Aggiornamento::passiConnessioneDitta()
{
    auto parametri = ApriDbParametri();
    auto azienda = parametri->openRecordset(QStringLiteral("select * from Aziende where CodiceAzienda = ? "),
                                            {m_riga.codiceAzienda});
    // With no row, the recordset is released before its connection is closed, and the caller ends
    // the run silently.
    if (azienda->recordCount() == 0) {
        azienda.reset();
        parametri->close();
        return std::nullopt;
    }
    azienda->moveFirst();
    const QString database = testoObbligatorio(*azienda, QStringLiteral("Database"));
    const QString connessione = testoObbligatorio(*azienda, QStringLiteral("connessione"));
    const QString connessione2 = testoObbligatorio(*azienda, QStringLiteral("connessione2"));
    // A Null flag counts as False: an unattended run must not stop on a box.
    const QVariant addPath = azienda->value(QStringLiteral("AddPath"));
    // A Null or 0 gives false, and any other number gives true; for example -1 gives true.
    const bool conPercorso = !addPath.isNull() && addPath.toInt() != 0;
    azienda.reset();
    parametri->close();

    // The bar moves to 5 once the row is read. The busy pointer stays on until each stage turns it
    // off at its end.
    m_avanzamento.aggiorna(5);
    const ConnessioneDitta ditta =
        ConnessioneDitta::costruisci(m_riga.cartellaProgramma, database, connessione, connessione2, conPercorso);
    m_avanzamento.clessidra(true);
    return ditta;
}

platform::db::ConnectionPtr Aggiornamento::apriDitta(const ConnessioneDitta& ditta) const
{
    // An empty connection string counts as a company database that cannot be opened, so
    // AllineaStrutturaDb returns false.
    if (ditta.stringa.isEmpty())
        return nullptr;
    try {
        auto connessione = platform::db::Connection::open(ditta.stringa);
        if (ditta.motore == MotoreAccess) {
            // An Access file opened exclusively elsewhere does not open; the
            // SQLite file is tried for a write lock instead.
            connessione->executeNative(QStringLiteral("BEGIN IMMEDIATE"));
            connessione->executeNative(QStringLiteral("ROLLBACK"));
        }
        return connessione;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool Aggiornamento::AllineaStrutturaDb()
{
    const auto ditta = passiConnessioneDitta();
    if (!ditta)
        return false;

    m_avanzamento.ridisegna();
    auto riferimento = ApriStrutturaBase();
    // The scratch tables are dropped and recreated each run, so Base and Dest hold only this run's
    // rows.
    TabelleCatalogo::CreaTabelleCatalogo(*riferimento);
    // The reference is a SQLite file, so it is read with the Access reader, which shapes SQLite
    // catalogues.
    TabelleCatalogo::EstraiCatalogo(*riferimento, *riferimento, QStringLiteral("Base"), MotoreAccess);
    m_avanzamento.aggiorna(10);

    // From here on every failure is passed over.
    auto azienda = apriDitta(*ditta);
    if (!azienda)
        return false;
    try {
        // The company's catalogue goes into the Dest tables. Rows written before a failure are
        // kept, and the comparison still runs.
        TabelleCatalogo::EstraiCatalogo(*riferimento, *azienda, QStringLiteral("Dest"), ditta->motore);
    } catch (const std::exception&) {
    }
    m_avanzamento.aggiorna(15);

    try {
        std::unique_ptr<DdlTesto> testo;
        std::unique_ptr<PassiDdl> passi;
        // Each statement runs on its own, so one rejected statement does not stop the ones after
        // it.
        auto esegui = [&azienda](const QString& sql) {
            try {
                azienda->executeNative(sql);
            } catch (const std::exception&) {
            }
        };
        // testo is declared before passi, so passi, which keeps a reference to it, is destroyed
        // first. Access companies are SQLite files changed directly on the connection; the other
        // engines get SQL text.
        if (ditta->motore == MotoreAccess) {
            passi = std::make_unique<PassiDdlSqlite>(*azienda);
        } else {
            if (ditta->motore == MotoreMySql)
                testo = std::make_unique<DdlMySql>();
            else
                testo = std::make_unique<DdlSqlServer>();
            passi = std::make_unique<PassiDdlTesto>(*testo, esegui);
        }
        // The comparison reads the Base and Dest scratch tables from the reference and moves the
        // bar as it goes.
        ConfrontoStruttura(*riferimento, *passi, m_avanzamento).ConfrontaEApplica();
    } catch (const std::exception&) {
    }

    azienda->close();
    riferimento->close();
    m_avanzamento.clessidra(false);
    // True even when the catalogue extraction or the comparison failed, so the data stage still
    // runs.
    return true;
}

bool Aggiornamento::AggiornaDatiSistema()
{
    const auto ditta = passiConnessioneDitta();
    if (!ditta)
        return false;

    m_avanzamento.ridisegna();
    auto riferimento = ApriStrutturaBase();
    // The bar starts again from 0 for the data copy.
    m_avanzamento.aggiorna(0);
    // The connection is opened without apriDitta's catch or its write-lock test.
    auto azienda = platform::db::Connection::open(ditta->stringa);

    CopiaDatiSistema(*riferimento, *azienda, m_avanzamento).copia();

    azienda->close();
    riferimento->close();
    m_avanzamento.clessidra(false);
    return true;
}

} // namespace schemora
