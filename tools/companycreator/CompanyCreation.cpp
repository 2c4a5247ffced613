#include "tools/companycreator/CompanyCreation.h"

#include "platform/db/Dialect.h"
#include "tools/companycreator/CreatorTables.h"
#include "tools/companycreator/Registration.h"

#include "platform/errors/Error.h"
#include "platform/paths/DataAccess.h"
#include "platform/longjob/LongJob.h"
#include "platform/paths/Paths.h"
#include "platform/paths/WholeFile.h"
#include "platform/process/EseguiEAttendi.h"
#include "platform/security/PasswordHash.h"
#include "tools/schemaupgrade/RunResult.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace fondaria {

CompanyCreation::CompanyCreation(CreatorTarget target, DriverChoice choice, QString operatorCode,
                                 QString operatorPassword, const ConnectionOpener& opener)
    : m_target(std::move(target))
    , m_choice(choice)
    , m_operatorCode(std::move(operatorCode))
    , m_operatorPassword(std::move(operatorPassword))
    , m_opener(opener)
    , m_connections(connectionsFor(m_target))
{
}

void CompanyCreation::run()
{
    // The wizard stays painted and takes no input until the company is made; each
    // step says what it does. Nothing is stopped halfway.
    platform::longjob::LongJob job(QApplication::activeWindow(), QStringLiteral("Fondaria"));
    if (m_target.kind == DatabaseKind::Access) {
        job.setText(QStringLiteral("Copia della struttura di riferimento per la ditta %1").arg(m_target.name));
        // a file copy alone: beside the window
        job.runInThread([this](platform::longjob::Progress&) { copyReferenceStructure(); });
    } else {
        job.setText(QStringLiteral("Creazione del database della ditta %1").arg(m_target.name));
        createServerDatabase();
    }
    job.setText(QStringLiteral("Registrazione della ditta %1").arg(m_target.name));
    registerCompany();
    job.setText(QStringLiteral("Aggiornamento della struttura della ditta %1").arg(m_target.name));
    runSchemora();
    job.setText(QStringLiteral("Creazione dell'operatore della ditta %1").arg(m_target.name));
    addCompanyOperator();
}

void CompanyCreation::copyReferenceStructure()
{
    const QString source = platform::paths::resolve(m_target.folder, QStringLiteral("Parametri/StrutturaBase.mdb"));
    if (platform::paths::ensureFolder(m_target.folder, QStringLiteral("database")).isEmpty())
        throw platform::Error(platform::Error::PathNotFound,
                              QStringLiteral("Impossibile creare la cartella database."));
    // The file the existence check found, in whatever letter case it has.
    const QString target = m_connections.company.file;

    // The company's data is for the hall's users alone: its folder closed to
    // others before the copy is written.
    const platform::paths::DataAccess access = platform::paths::dataAccessOf(m_target.folder);
    platform::paths::protectData(platform::paths::resolve(m_target.folder, QStringLiteral("database")), access);

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw platform::Error(platform::Error::FileNotFound,
                              QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(source, in.errorString()));
    in.close();
    // Replaces an existing file only when the whole copy is written.
    QString why;
    if (!platform::paths::copyWholeFile(source, target, &why, access))
        throw platform::Error(platform::Error::PathNotFound,
                              QStringLiteral("Copia del database di riferimento in \"%1\" non riuscita: %2")
                                  .arg(target, why));

    if (!QFileInfo(target).isFile())
        throw platform::Error(platform::Error::FileNotFound,
                              QStringLiteral("Il file \"%1\" non è stato creato.").arg(target));
}

void CompanyCreation::createServerDatabase()
{
    try {
        auto server = m_opener.open(m_connections.server, m_choice);
        server->executeNative(QStringLiteral("create database ") + server->dialect().quoteIdentifier(m_target.name));
        server->close();
    } catch (const platform::Error&) {
        // A database of that name already there makes the statement fail and is
        // the one used; a server out of reach stops the upgrader's run instead.
    }
}

void CompanyCreation::registerCompany()
{
    platform::db::ConnectionInfo suiteInfo;
    suiteInfo.engine = platform::db::Engine::Access;
    suiteInfo.file = platform::paths::resolve(m_target.folder, QStringLiteral("Parametri/Brixola.mdb"));
    auto suite = platform::db::Connection::open(suiteInfo);
    platform::db::Transaction transaction(*suite);
    tables::rewriteOldJetRows(*suite);
    tables::insertCompany(*suite, m_target.name, registrationFor(m_target, m_choice));
    tables::addSuiteOperator(*suite, m_operatorCode);
    transaction.commit();
    suite->close();
}

void CompanyCreation::runSchemora()
{
    const QString program = platform::paths::binFile(platform::paths::join(m_target.folder, QStringLiteral("bin")),
                                                     QStringLiteral("Schemora.exe"));
    // waited for in the creation's long job; a company it did not bring up is
    // not given its operator as if it were ready
    const int exitCode = platform::process::EseguiEAttendi(program, {m_target.folder + u',' + m_target.name});
    if (const QString result = schemora::runResultText(exitCode, m_target.name, m_target.folder); !result.isEmpty())
        throw platform::Error(platform::Error::InvalidProcedureCall, result);
}

void CompanyCreation::addCompanyOperator()
{
    auto company = m_opener.open(m_connections.company, m_choice);
    tables::addCompanyOperator(*company, m_operatorCode, platform::security::hashPassword(m_operatorPassword));
    company->close();
}

} // namespace fondaria
