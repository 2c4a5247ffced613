#pragma once
// One run of the upgrader for one company: the structure stage group (company
// connection, both catalogues into the scratch tables, comparison and changes)
// and then the reference data stage group. Runs on one installation are
// serialised by a lock file beside the reference structure database; runs of
// every installation on one MariaDB company by a lock on its server, held for
// the whole run and made sure of before each change.
// On SQLite, whose DDL is transactional, both stage groups are one transaction
// on one connection: a run stopped anywhere leaves the company wholly as it was
// or wholly upgraded. MariaDB and SQL Server commit DDL at once: there each
// change stands alone, in an order such that a new run completes the work.
#include "tools/schemaupgrade/CommandLine.h"
#include "tools/schemaupgrade/CompanyConnection.h"
#include "tools/schemaupgrade/Progress.h"

#include "platform/db/Connection.h"
#include "platform/db/ServerLock.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace schemora {

class UpgradeJob {
public:
    UpgradeJob(CommandLine commandLine, Progress& progress);

    enum class Outcome {
        Upgraded,    // the company has the reference's structure and data
        Incomplete,  // upgraded, but some of the reference's structure is missing (notMade())
        NotUpgraded, // no company row, or its database could not be opened
    };

    // The whole job. Returns when it is done or when the program is to end
    // without a message (no company row, company database not opened); throws
    // platform::Error for the error stop (a box with its number and text).
    // Each run's result is appended to the log file.
    Outcome run();
    // What the company still lacks of the reference after the run, in words.
    const QStringList& notMade() const { return m_notMade; }

    // False when the program ends here without a message.
    bool AllineaStrutturaDb();
    bool AggiornaDatiSistema();

    platform::db::ConnectionPtr ApriDbParametri() const;
    platform::db::ConnectionPtr ApriStrutturaBase() const;
    // The database of the catalogue scratch tables, Parametri/StrutturaBase.cat.mdb,
    // made when missing. Throws platform::Error.
    platform::db::ConnectionPtr ApriCatalogo() const;
    QString catalogueFile() const;

    // The file of the lock that serialises runs on the installation.
    QString lockFile() const;
    // The upgrader's log, Parametri/Schemora.log.
    QString logFile() const;

    // The structure stages on open databases (a scratch copy of the reference,
    // as the installation builder has): both catalogues into the reference's
    // scratch tables, then the changes that bring the company
    // (engine: EngineAccess, EngineMySql, EngineSqlServer) up to the reference.
    // Changes that fail are passed over, as in a run.
    static void alignStructure(platform::db::Connection& reference, platform::db::Connection& company,
                               const QString& engine, Progress& progress);

private:
    // The company's catalogue into the scratch tables of `catalogue` (which
    // already hold the reference's), the comparison and its changes.
    // beforeChange, when given, runs before each change and may stop the run.
    static void compareAndApply(platform::db::Connection& catalogue, platform::db::Connection& company,
                                const QString& engine, Progress& progress,
                                const std::function<void()>& beforeChange);
    // The company connection steps: nothing when the company has no row.
    std::optional<CompanyConnection> companyConnectionSteps();
    // The company database, or nothing when it cannot be opened (or, for a
    // SQLite file, when another program holds it locked for writing: there the
    // run's transaction starts here, with the write lock).
    platform::db::ConnectionPtr openCompany(const CompanyConnection& connection);

    Outcome runStages();
    // Before each change of a MariaDB company: throws platform::Error, ending
    // the run, when the company's lock is no longer this run's.
    void ensureCompanyLock() const;

    CommandLine m_commandLine;
    Progress& m_progress;
    QStringList m_notMade;
    // A MariaDB company's lock on its server and the connection that holds it.
    platform::db::ConnectionPtr m_lockConnection;
    std::unique_ptr<platform::db::ServerLock> m_companyLock;
    // A SQLite company, open from the structure stage to the end of the data
    // stage, and the run's transaction on it (rolled back unless committed).
    platform::db::ConnectionPtr m_sqliteCompany;
    std::optional<platform::db::Transaction> m_sqliteUpgrade;
};

} // namespace schemora
