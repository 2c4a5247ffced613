/*
 * Renames a company kept in a database file, changing both the file on disk and its aziende row in
 * the suite database. planCompanyRename reads the company's row and derives the old path, the new
 * path and the value the Database column will hold. isPlainDatabaseName and the existence, code
 * and session checks are for the caller to run before renameCompany. renameCompany closes the
 * company, renames the file, then updates the row in a transaction. When the row update fails, it
 * renames the file back and throws an error that says which name the file finally has.
 */
#include "console/src/CompanyRename.h"

#include "console/src/ConsoleTables.h"
#include "console/src/ModuloAmministratore.h"
#include "console/src/ProgramState.h"
#include "platform/db/CompanyConnectionString.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RequireOpen.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/text/DbValues.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace amministrazione {

namespace {

// Basic's number for a file that cannot be reached or renamed.
constexpr int kFileAccessError = 75;

QString quoted(const QString& path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// The file's own rename; its error text, empty when done.
QString renameFile(const QString& from, const QString& to)
{
    QFile file(platform::paths::toNative(from));
    // Both paths go through toNative before the rename, so either separator style may come in.
    if (file.rename(platform::paths::toNative(to)))
        return {};
    // Callers take an empty string as success, so a failure is told by a non-empty error text.
    return file.errorString();
}

} // namespace

bool isPlainDatabaseName(const QString& name)
{
    // ".." is rejected anywhere in the name, so "a..b" fails as well as "..".
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        // Any control character rejects the name; other characters, spaces included, are allowed.
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

std::optional<CompanyRename> planCompanyRename(ProgramState& state, const QString& code, const QString& name)
{
    const platform::db::RecordsetPtr rows = companyRow(state, code);
    // Zero rows and duplicate rows for the code both give no plan.
    if (rows->recordCount() != 1)
        return std::nullopt;
    rows->moveFirst();
    CompanyRename rename{code, name, PercorsoDatabaseDitta(state, code, QStringLiteral("Originale")), {}, {}};
    // Takes the last separator of either kind. For "C:\Ditte\ABC.mdb" and name "XYZ", slash is 8,
    // so the new path is "C:\Ditte\XYZ.mdb".
    const qsizetype slash =
        std::max(rename.oldPath.lastIndexOf(QLatin1Char('/')), rename.oldPath.lastIndexOf(QLatin1Char('\\')));
    // With no separator, lastIndexOf gives -1 and left(0) is empty, so the new path is just the
    // name with ".mdb".
    rename.newPath = rename.oldPath.left(slash + 1) + name + QStringLiteral(".mdb");
    // When the row's AddPath flag is yes, the row keeps only the file name; otherwise it keeps the
    // full new path.
    rename.newDatabase = platform::text::readYesNo(rows->value(QStringLiteral("AddPath"))) ? name + QStringLiteral(".mdb")
                                                                                           : rename.newPath;
    return rename;
}

bool renameTargetExists(const CompanyRename& rename)
{
    const QFileInfo target(platform::paths::toNative(rename.newPath));
    // Checks the path that resolve gives for the target's folder and file name, rather than the
    // typed path as it stands.
    return QFileInfo::exists(platform::paths::resolve(target.path(), target.fileName()));
}

bool isFileCompany(ProgramState& state, const QString& code)
{
    const platform::db::RecordsetPtr rows = companyRow(state, code);
    // An unknown code counts as not a file company instead of throwing.
    if (rows->isEmpty())
        return false;
    rows->moveFirst();
    // Decides by the engine parsed from the connection string built from the company's row and the
    // program path.
    return platform::db::ConnectionInfo::parse(platform::db::companyConnectionString(*rows, state.PercorsoProgramma))
               .engine
        == platform::db::Engine::Access;
}

bool companyCodeTaken(ProgramState& state, const QString& code)
{
    return !companyRow(state, code)->isEmpty();
}

bool hasActiveSession(ProgramState& state, const QString& code)
{
    // Counts active session rows whose oraInizio equals the code; any count above zero is true.
    return platform::db::requireOpen(state.ConnessioneSistema)
               .scalar(QStringLiteral("select count(*) from Connessioni where attiva<>0 and oraInizio=?"), {code})
               .toInt()
        > 0;
}

void renameCompany(ProgramState& state, const CompanyRename& rename)
{
    // The suite connection is required before anything changes, so a missing one throws while the
    // file still has its old name.
    platform::db::Connection& suite = platform::db::requireOpen(state.ConnessioneSuite);
    // The company connection is closed before its file is renamed.
    closeCompany(state);
    // A failed file rename throws at once; the row has not been touched yet.
    if (const QString failed = renameFile(rename.oldPath, rename.newPath); !failed.isEmpty())
        throw platform::Error(kFileAccessError, QStringLiteral("Il file %1 non è stato rinominato: %2")
                                                    .arg(quoted(rename.oldPath), failed));
    try {
        platform::db::Transaction transaction(suite);
        // One statement changes the code, the extended name and Database together, matching the
        // row by the old code.
        const int changed = suite.execute(
            QStringLiteral("UPDATE Aziende SET CodiceAzienda=?, NomeEsteso=?, [Database]=? WHERE CodiceAzienda=?"),
            {rename.name, rename.name, rename.newDatabase, rename.code});
        // Anything other than exactly one changed row throws before commit, which sends control to
        // the rename back below.
        if (changed != 1)
            throw platform::Error(platform::Error::ItemNotFound,
                                  QStringLiteral("La ditta %1 non ha un'unica riga nell'elenco delle aziende.")
                                      .arg(rename.code));
        transaction.commit();
    } catch (const platform::Error& e) {
        // The file is renamed back only for a platform::Error. The message then tells whether this
        // worked or the file kept its new name.
        const QString back = renameFile(rename.newPath, rename.oldPath);
        const QString fileState = back.isEmpty()
            ? QStringLiteral("Il file ha di nuovo il nome %1.").arg(quoted(rename.oldPath))
            : QStringLiteral("Il file è rimasto %1 (%2).").arg(quoted(rename.newPath), back);
        // The original error number is kept; only the text is extended with what was left as it
        // was.
        throw platform::Error(e.number(), QStringLiteral("Il riferimento alla ditta non è stato modificato: %1 %2")
                                              .arg(e.description(), fileState));
    }
}

} // namespace amministrazione
