#pragma once
// Creating a company once the wizard's data passed the connection test: its
// database, its aziende row and login code, the structure upgrade, its first
// operator.
#include "tools/companycreator/ConnectionCheck.h"
#include "tools/companycreator/CreatorTarget.h"

#include <QString>

namespace fondaria {

class CompanyCreation {
public:
    CompanyCreation(CreatorTarget target, DriverChoice choice, QString operatorCode, QString operatorPassword,
                    const ConnectionOpener& opener);

    // Runs every step in order. Throws platform::Error on a failure that stops
    // the creation; what was written until then stays written.
    void run();

private:
    // Access: the reference structure copied to database/<name>.mdb.
    void copyReferenceStructure();
    // SQL Server and MySQL: "create database"; a failure (an existing database
    // among them) is passed over and the database found is used.
    void createServerDatabase();
    // The old Jet rows, the new aziende row and the login code, in one transaction.
    void registerCompany();
    // Schemora "<folder>,<name>", waited for; throws platform::Error when it did
    // not bring the company up.
    void runSchemora();
    void addCompanyOperator();

    CreatorTarget m_target;
    DriverChoice m_choice;
    QString m_operatorCode;
    QString m_operatorPassword;
    const ConnectionOpener& m_opener;
    CreatorConnections m_connections;
};

} // namespace fondaria
