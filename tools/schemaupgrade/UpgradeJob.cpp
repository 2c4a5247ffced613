#include "tools/schemaupgrade/UpgradeJob.h"

#include "tools/schemaupgrade/CatalogueTables.h"
#include "tools/schemaupgrade/MySqlDdl.h"
#include "tools/schemaupgrade/PassedOver.h"
#include "tools/schemaupgrade/ReferenceDataCopy.h"
#include "tools/schemaupgrade/RunLock.h"
#include "tools/schemaupgrade/RunResult.h"
#include "tools/schemaupgrade/Savepoint.h"
#include "tools/schemaupgrade/SqlServerDdl.h"
#include "tools/schemaupgrade/SqliteDdlSteps.h"
#include "tools/schemaupgrade/StructureCheck.h"
#include "tools/schemaupgrade/StructureComparison.h"
#include "tools/schemaupgrade/TextDdlSteps.h"

#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace schemora {

namespace {

QString requiredText(const platform::db::Recordset& row, const QString& column)
{
    const QVariant value = row.value(column);
    if (value.isNull())
        throw platform::Error(94, QStringLiteral("Utilizzo non valido di Null (%1)").arg(column));
    return value.toString();
}

// The company's lock on its server was let go while the run worked: another
// installation may be changing the company, so this run changes nothing more.
class CompanyLockLost : public platform::Error {
public:
    explicit CompanyLockLost(const QString& name)
        : platform::Error(platform::Error::DriverError,
                          QStringLiteral("Il blocco \"%1\" della ditta sul server non è più di questo aggiornamento "
                                         "(la connessione che lo teneva è stata chiusa o non risponde): "
                                         "aggiornamento interrotto, eseguirlo di nuovo")
                              .arg(name))
    {
    }
};

// The most the server lets a session stay idle: a year.
constexpr int kLongestWaitTimeout = 31536000;

} // namespace

UpgradeJob::UpgradeJob(CommandLine commandLine, Progress& progress)
    : m_commandLine(std::move(commandLine))
    , m_progress(progress)
{
}

QString UpgradeJob::lockFile() const
{
    return platform::paths::resolve(m_commandLine.programFolder, QStringLiteral("Parametri\\Schemora.lock"));
}

QString UpgradeJob::logFile() const
{
    return runLogFile(m_commandLine.programFolder);
}

platform::db::ConnectionPtr UpgradeJob::ApriDbParametri() const
{
    return platform::db::Connection::open(
        jetPrefix() + platform::paths::resolve(m_commandLine.programFolder, QStringLiteral("Parametri\\Brixola.mdb")));
}

platform::db::ConnectionPtr UpgradeJob::ApriStrutturaBase() const
{
    return platform::db::Connection::open(
        jetPrefix()
        + platform::paths::resolve(m_commandLine.programFolder, QStringLiteral("Parametri\\StrutturaBase.mdb")));
}

QString UpgradeJob::catalogueFile() const
{
    return platform::paths::resolve(m_commandLine.programFolder, QStringLiteral("Parametri\\StrutturaBase.cat.mdb"));
}

platform::db::ConnectionPtr UpgradeJob::ApriCatalogo() const
{
    // The scratch tables live in a database of their own: the reference file
    // stays byte for byte as shipped, so the updater finds it unchanged and a
    // company made from it gets no scratch tables. An empty file is an empty
    // SQLite database.
    const QString file = catalogueFile();
    if (!QFileInfo::exists(file)) {
        QFile empty(file);
        if (!empty.open(QIODevice::WriteOnly))
            throw platform::Error(platform::Error::PathNotFound,
                                  QStringLiteral("Impossibile creare il file %1: %2").arg(file, empty.errorString()));
    }
    return platform::db::Connection::open(jetPrefix() + file);
}

UpgradeJob::Outcome UpgradeJob::run()
{
    setRunLog(logFile(), m_commandLine.companyCode);
    try {
        const Outcome outcome = runStages();
        switch (outcome) {
        case Outcome::Upgraded:
            logRunLine(QStringLiteral("struttura aggiornata"));
            break;
        case Outcome::Incomplete:
            logRunLine(inPartText() + m_notMade.join(QStringLiteral("; ")));
            break;
        case Outcome::NotUpgraded:
            logRunLine(QStringLiteral("struttura non aggiornata: ditta non trovata o database non aperto"));
            break;
        }
        return outcome;
    } catch (const platform::Error& e) {
        logRunLine(QStringLiteral("aggiornamento interrotto: ") + e.numberAndDescription());
        throw;
    } catch (const std::exception& e) {
        logRunLine(QStringLiteral("aggiornamento interrotto: 0 - ") + QString::fromLocal8Bit(e.what()));
        throw;
    }
}

UpgradeJob::Outcome UpgradeJob::runStages()
{
    // Without the Parametri folder there is no lock: the run then fails its own way.
    const RunLock lock(lockFile(), [this] {
        m_progress.tellWaiting(QStringLiteral("In attesa che termini un altro aggiornamento di questa installazione"));
    });
    m_progress.tellWaiting({});

    if (!AllineaStrutturaDb())
        return Outcome::NotUpgraded;
    if (!AggiornaDatiSistema())
        return Outcome::NotUpgraded;
    if (m_sqliteUpgrade) {
        m_sqliteUpgrade->commit();
        m_sqliteUpgrade.reset();
        m_sqliteCompany->close();
    }
    m_companyLock.reset();
    if (m_lockConnection)
        m_lockConnection->close();
    return m_notMade.isEmpty() ? Outcome::Upgraded : Outcome::Incomplete;
}

std::optional<CompanyConnection> UpgradeJob::companyConnectionSteps()
{
    auto parameters = ApriDbParametri();
    auto company = parameters->openRecordset(QStringLiteral("select * from Aziende where CodiceAzienda = ? "),
                                             {m_commandLine.companyCode});
    if (company->recordCount() == 0) {
        company.reset();
        parameters->close();
        return std::nullopt;
    }
    company->moveFirst();
    const QString database = requiredText(*company, QStringLiteral("Database"));
    const QString connectionText = requiredText(*company, QStringLiteral("connessione"));
    const QString connectionTail = requiredText(*company, QStringLiteral("connessione2"));
    // A Null flag counts as False: an unattended run must not stop on a box.
    const QVariant addPath = company->value(QStringLiteral("AddPath"));
    const bool withPath = !addPath.isNull() && addPath.toInt() != 0;
    company.reset();
    parameters->close();

    m_progress.moveTo(5);
    const CompanyConnection connection =
        CompanyConnection::build(m_commandLine.programFolder, database, connectionText, connectionTail, withPath);
    m_progress.setBusy(true);
    return connection;
}

platform::db::ConnectionPtr UpgradeJob::openCompany(const CompanyConnection& connection)
{
    if (connection.connectionString.isEmpty())
        return nullptr;
    try {
        if (connection.engine == EngineMySql) {
            // MariaDB commits each change at once: another installation's run
            // on the same company would meet this one halfway. The company's
            // own connection is opened once the lock is taken: idle while the
            // run waits, the server might close it.
            m_lockConnection = platform::db::Connection::open(connection.connectionString);
            // The lock lasts as long as its connection, which is idle while the
            // run works: a server closing idle connections sooner than the run
            // ends would let the lock go halfway.
            m_lockConnection->executeNative(QStringLiteral("SET SESSION wait_timeout = %1").arg(kLongestWaitTimeout));
            m_companyLock = std::make_unique<platform::db::ServerLock>(
                *m_lockConnection, QStringLiteral("Schemora"), -1, [this] {
                    m_progress.tellWaiting(
                        QStringLiteral("In attesa che termini l'aggiornamento della ditta da un'altra installazione"));
                });
            m_progress.tellWaiting({});
        }
        auto opened = platform::db::Connection::open(connection.connectionString);
        if (connection.engine == EngineAccess) {
            // An Access file opened exclusively elsewhere does not open; a
            // SQLite file another program writes does not give the run's
            // transaction its write lock.
            m_sqliteUpgrade.emplace(*opened, platform::db::Transaction::WriteLock::AtStart);
            m_sqliteCompany = opened;
        }
        return opened;
    } catch (const std::exception& e) {
        logPassedOver(QStringLiteral("The company database"), e);
        return nullptr;
    }
}

bool UpgradeJob::AllineaStrutturaDb()
{
    const auto connection = companyConnectionSteps();
    if (!connection)
        return false;

    m_progress.yieldToRepaint();
    auto reference = ApriStrutturaBase();
    auto catalogue = ApriCatalogo();
    CatalogueTables::CreaTabelleCatalogo(*catalogue);
    CatalogueTables::EstraiCatalogo(*catalogue, *reference, QStringLiteral("Base"), EngineAccess);
    m_progress.moveTo(10);

    // From here on every failure is passed over.
    auto company = openCompany(*connection);
    if (!company)
        return false;
    compareAndApply(*catalogue, *company, connection->engine, m_progress, [this] { ensureCompanyLock(); });
    passOver(*company, QStringLiteral("The check of the structure"), [&] {
        m_notMade = StructureCheck(*catalogue, *company, connection->engine).missing();
    });

    if (!m_sqliteCompany)
        company->close();
    catalogue->close();
    reference->close();
    m_progress.setBusy(false);
    return true;
}

void UpgradeJob::alignStructure(platform::db::Connection& reference, platform::db::Connection& company,
                                const QString& engine, Progress& progress)
{
    CatalogueTables::CreaTabelleCatalogo(reference);
    CatalogueTables::EstraiCatalogo(reference, reference, QStringLiteral("Base"), EngineAccess);
    progress.moveTo(10);
    compareAndApply(reference, company, engine, progress, {});
}

void UpgradeJob::ensureCompanyLock() const
{
    if (m_companyLock && !m_companyLock->held())
        throw CompanyLockLost(m_companyLock->name());
}

void UpgradeJob::compareAndApply(platform::db::Connection& catalogue, platform::db::Connection& company,
                                 const QString& engine, Progress& progress,
                                 const std::function<void()>& beforeChange)
{
    passOver(company, QStringLiteral("The company's catalogue"), [&] {
        CatalogueTables::EstraiCatalogo(catalogue, company, QStringLiteral("Dest"), engine);
    });
    progress.moveTo(15);

    try {
        std::unique_ptr<DdlText> text;
        std::unique_ptr<DdlSteps> steps;
        auto execute = [&company, &beforeChange](const QString& sql) {
            if (beforeChange)
                beforeChange();
            try {
                company.executeNative(sql);
            } catch (const std::exception& e) {
                logPassedOver(sql, e);
            }
        };
        if (engine == EngineAccess) {
            steps = std::make_unique<SqliteDdlSteps>(company);
        } else {
            if (engine == EngineMySql)
                text = std::make_unique<MySqlDdl>();
            else
                text = std::make_unique<SqlServerDdl>();
            steps = std::make_unique<TextDdlSteps>(*text, execute);
        }
        StructureComparison(catalogue, *steps, progress).ConfrontaEApplica();
    } catch (const TransactionLost&) {
        throw;
    } catch (const CompanyLockLost&) {
        throw;
    } catch (const std::exception& e) {
        logPassedOver(QStringLiteral("The structure comparison"), e);
    }
}

bool UpgradeJob::AggiornaDatiSistema()
{
    const auto connection = companyConnectionSteps();
    if (!connection)
        return false;

    m_progress.yieldToRepaint();
    auto reference = ApriStrutturaBase();
    m_progress.moveTo(0);
    // On SQLite the data goes into the run's transaction, after the structure.
    auto company = m_sqliteCompany ? m_sqliteCompany : platform::db::Connection::open(connection->connectionString);

    ReferenceDataCopy(*reference, *company, m_progress, [this] { ensureCompanyLock(); }).copy();

    if (!m_sqliteCompany)
        company->close();
    reference->close();
    m_progress.setBusy(false);
    return true;
}

} // namespace schemora
