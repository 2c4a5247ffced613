#pragma once
// The statements the console and the updater both run on the suite's databases
// (the login lists and rows of Brixola.mdb, the company's operator, the system
// database's update-run table), written once. Each program opens them through
// its own opener, which decides how a failure is shown; values are bound.
#include <QString>

namespace platform::systemdb::SuiteQueries {

// The suite's login lists, in code order.
QString loginOperators();
QString loginCompanies();
// The aziende row of one company code (the code bound).
QString companyRow();
// The operator's row of a company database (the code bound).
QString companyOperator();
// The update run's table Tidewell of the system database; emptying it.
QString updateRunTable();
QString emptyUpdateRunTable();

} // namespace platform::systemdb::SuiteQueries
