/*
 * Gives the console its database access. ApriDatabase fills ProgramState with the system, suite
 * and menu connections at start-up. ApriDatabaseBase and ChiudiDatabaseBase bracket the reference
 * structure connection, and ApriDitta switches the single company connection to the company a code
 * names. Each TorOpenRecordSet variant runs a bound statement on one of those connections through
 * openOn, which turns a failure into an error box and a null recordset, so callers test the
 * pointer instead of catching. Every company lookup goes through findCompany, and the company
 * connection string is rebuilt from that row on each call.
 */
#include "console/src/ModuloAmministratore.h"

#include "console/src/ConsoleTables.h"
#include "console/src/ProgramState.h"
#include "platform/db/AccessFile.h"
#include "platform/db/CompanyConnectionString.h"
#include "platform/db/Connection.h"
#include "platform/db/RequireOpen.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/systemdb/SystemConnection.h"
#include "platform/text/DbValues.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"

namespace amministrazione {

namespace {

using platform::db::ConnectionPtr;
using platform::db::RecordsetPtr;
using platform::ui::Button;
using platform::ui::Icon;

const QString CR = QStringLiteral("\r");
const QString kErrore = QStringLiteral("Errore");

// Parameter databases are resolved under the program folder's Parametri subfolder, so
// PercorsoProgramma must already be set; a failed open propagates as a platform::Error to the
// caller's handler.
ConnectionPtr openParametri(const ProgramState& state, const QString& fileName)
{
    return platform::db::openAccessFile(
        platform::paths::resolve(state.PercorsoProgramma, QStringLiteral("Parametri/") + fileName));
}

// Any platform::Error from requireOpen or from the statement ends in the box and a null result,
// never in an exception to the caller; firstLine heads the box so the user sees which opener
// failed.
RecordsetPtr openOn(const ConnectionPtr& connection, const QString& firstLine, const QString& sql,
                    const QVariantList& values)
{
    try {
        return platform::db::requireOpen(connection).openRecordset(sql, values);
    } catch (const platform::Error& e) {
        platform::ui::showError(e, {.text = firstLine + CR, .title = kErrore, .icon = Icon::Exclamation});
        return nullptr;
    }
}

// ApriDitta's box, which PercorsoDatabaseDitta shows too.
void showCompanyError(const platform::Error& e, const QString& codiceAzienda)
{
    // The database layer keeps passwords out of its error texts.
    platform::ui::showError(
        e, {.title = kErrore,
            .after = CR + CR + QStringLiteral("Errore nella funzione ApriDitta Parametro:>") + codiceAzienda});
}

// The aziende row of the code, standing on it; nothing for an unknown code.
RecordsetPtr findCompany(ProgramState& state, const QString& codiceAzienda)
{
    // An empty recordset means the code matches no aziende row; the caller then gets nullptr and
    // treats the code as unknown without a box.
    RecordsetPtr azienda = companyRow(state, codiceAzienda);
    if (azienda->isEmpty())
        return nullptr;
    azienda->moveFirst();
    return azienda;
}

void releaseCompany(ProgramState& state)
{
    // A failing close is swallowed so the reset below still runs and a new company can be opened
    // afterwards.
    try {
        if (state.ConnessioneDitta)
            state.ConnessioneDitta->close();
    } catch (const platform::Error&) {
        // Whatever the old connection says, it goes.
    }
    state.ConnessioneDitta.reset();
}

} // namespace

bool ApriDatabase(ProgramState& state)
{
    try {
        // Each member is assigned only after its open succeeds, so a throw from the menu open
        // leaves the system and suite connections set in state.
        state.ConnessioneSistema = platform::systemdb::openSystemConnection(state.PercorsoProgramma);
        state.ConnessioneSuite = openParametri(state, QStringLiteral("Brixola.mdb"));
        state.ConnessioneMenu = openParametri(state, QStringLiteral("Menu.mdb"));
        return true;
    } catch (const platform::Error& e) {
        platform::ui::showError(e, {.text = QStringLiteral("Si è verificato un errore nella funzione: ApriDatabase") + CR
                                        + CR + QStringLiteral("Percorso programma: ") + state.PercorsoProgramma + CR + CR,
                                    .title = kErrore,
                                    .icon = Icon::Exclamation});
        return false;
    }
}

bool ApriDatabaseBase(ProgramState& state, const QString& file)
{
    // The previous connection is dropped before the attempt, so a failed open leaves
    // ConnessioneBase empty rather than pointing at the old file.
    state.ConnessioneBase.reset();
    try {
        state.ConnessioneBase = platform::db::openAccessFile(file, QStringLiteral("Admin"));
        return true;
    } catch (const platform::Error& e) {
        platform::ui::showError(e, {.wording = platform::ui::ErrorWording::DescriptionOnly});
        return false;
    }
}

// Always returns true; a null connection is simply left null.
bool ChiudiDatabaseBase(ProgramState& state)
{
    if (state.ConnessioneBase)
        state.ConnessioneBase->close();
    state.ConnessioneBase.reset();
    return true;
}

bool ApriDitta(ProgramState& state, const QString& codiceAzienda)
{
    try {
        const RecordsetPtr azienda = findCompany(state, codiceAzienda);
        if (!azienda)
            return false;
        // A stored text longer than five characters is the test for a company being open, so that
        // company is closed before its text is replaced; the unknown-code return above leaves the
        // current company untouched.
        if (state.StringaConnessioneDitta.size() > 5)
            releaseCompany(state);
        // Derived from the aziende row and the program folder each time, so a changed row takes
        // effect at the next ApriDitta.
        state.StringaConnessioneDitta = platform::db::companyConnectionString(*azienda, state.PercorsoProgramma);
        state.ConnessioneDitta = platform::db::Connection::open(state.StringaConnessioneDitta);
        return true;
    } catch (const platform::Error& e) {
        showCompanyError(e, codiceAzienda);
        // closeCompany clears the text and drops any half-made connection, so after a failure
        // there is no current company.
        closeCompany(state);
        return false;
    }
}

void closeCompany(ProgramState& state)
{
    state.StringaConnessioneDitta.clear();
    releaseCompany(state);
}

bool isSqlServerCompany(ProgramState& state, const QString& codiceAzienda)
{
    try {
        const RecordsetPtr azienda = findCompany(state, codiceAzienda);
        if (!azienda)
            return false;
        // The connection string is only parsed, never opened, and any error, a malformed row
        // included, gives false without a box.
        return platform::db::ConnectionInfo::parse(
                   platform::db::companyConnectionString(*azienda, state.PercorsoProgramma))
                   .engine
            == platform::db::Engine::SqlServer;
    } catch (const platform::Error&) {
        return false;
    }
}

QString PercorsoDatabaseDitta(ProgramState& state, const QString& codiceAzienda, const QString& tipo)
{
    try {
        const RecordsetPtr azienda = findCompany(state, codiceAzienda);
        if (!azienda)
            return {};
        // Example: Database "ditta.mdb" with AddPath yes and tipo "backup" gives the program
        // folder plus "Backup/ditta.mdb.bck"; with AddPath no it gives just "ditta.mdb.bck".
        const QString database = azienda->text(QStringLiteral("Database"));
        const bool addPath = platform::text::readYesNo(azienda->value(QStringLiteral("AddPath")));
        const auto is = [&tipo](const char* kind) { return tipo.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0; };
        const auto underProgramFolder = [&state](const QString& relative) {
            return platform::paths::resolve(state.PercorsoProgramma, relative);
        };
        if (is("Originale"))
            return addPath ? underProgramFolder(QStringLiteral("database/") + database) : database;
        if (is("Backup"))
            return addPath ? underProgramFolder(QStringLiteral("Backup/") + database + QStringLiteral(".bck"))
                           : database + QStringLiteral(".bck");
        // Temp differs by AddPath: a "~" prefix inside the database folder
        // ("database/~ditta.mdb"), or "~1.mdb" appended to the bare name ("ditta.mdb~1.mdb").
        if (is("Temp"))
            return addPath ? underProgramFolder(QStringLiteral("database/~") + database) : database + QStringLiteral("~1.mdb");
        return {};
    } catch (const platform::Error& e) {
        showCompanyError(e, codiceAzienda);
        return {};
    }
}

// Runs on whichever company ApriDitta last opened; after closeCompany the connection is empty and
// the call ends in the box.
RecordsetPtr TorOpenRecordSet(ProgramState& state, const QString& sql, const QVariantList& values)
{
    return openOn(state.ConnessioneDitta, QStringLiteral("Si è verificato un errore nella funzione: TorOpenRecordSet()"),
                  sql, values);
}

RecordsetPtr TorOpenRecordSetMenu(ProgramState& state, const QString& sql, const QVariantList& values)
{
    return openOn(state.ConnessioneMenu,
                  QStringLiteral("Si è verificato un errore nella funzione: TorOpenRecordSetMenu()"), sql, values);
}

RecordsetPtr TorOpenRecordSetBase(ProgramState& state, const QString& sql, const QVariantList& values)
{
    return openOn(state.ConnessioneBase,
                  QStringLiteral("Si è verificato un errore nella funzione: TorOpenRecordSetBase() "), sql, values);
}

RecordsetPtr TorOpenRecordSetLicenza(ProgramState& state, const QString& sql, const QVariantList& values)
{
    return openOn(state.ConnessioneSistema, QStringLiteral("Si è verificato un errore nella funzione: "), sql, values);
}

RecordsetPtr TorOpenRecordSetBrixola(ProgramState& state, const QString& sql, const QVariantList& values)
{
    return openOn(state.ConnessioneSuite, QStringLiteral("Si è verificato un errore nella funzione: Brixola"), sql,
                  values);
}

} // namespace amministrazione
