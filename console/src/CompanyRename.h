#pragma once
// A new name for a company kept in a database file: the file in its folder and
// the company's row of the suite database, renamed together.
#include <QString>
#include <optional>

namespace amministrazione {

struct ProgramState;

// True for a name that can only name a file beside the present one: not empty,
// no "/", "\", ".." and no control character.
bool isPlainDatabaseName(const QString& name);

struct CompanyRename {
    QString code;        // the company's code now
    QString name;        // the typed name: the new code, company name and file name
    QString oldPath;     // the database file now
    QString newPath;     // the file it becomes: the old one's folder, the name, ".mdb"
    QString newDatabase; // what the row's Database holds afterwards
};

// The rename of that company to that name; nothing when the company has not
// exactly one row in the suite database. Throws platform::Error.
std::optional<CompanyRename> planCompanyRename(ProgramState& state, const QString& code, const QString& name);

// True when a file of the new name is there in any letter case: the suite finds
// its files without regard to case, so it would open that file as this company.
bool renameTargetExists(const CompanyRename& rename);

// True when the company is kept in a database file (not on a server). Throws
// platform::Error.
bool isFileCompany(ProgramState& state, const QString& code);

// True when a company row of the suite database has that code. Throws platform::Error.
bool companyCodeTaken(ProgramState& state, const QString& code);

// True when an active workstation session names the company. Throws platform::Error.
bool hasActiveSession(ProgramState& state, const QString& code);

// Closes the company connection, renames the file, then changes the row in one
// transaction, renaming the file back when the row cannot be changed. Throws
// platform::Error saying what was left as it was.
void renameCompany(ProgramState& state, const CompanyRename& rename);

} // namespace amministrazione
