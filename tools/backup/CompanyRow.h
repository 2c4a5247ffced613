#pragma once
// A company of aziende as the backup reads it, and the engine its connection
// text names.
#include <QString>

namespace torbackup {

struct CompanyRow {
    QString nomeEsteso;
    QString database;
    QString connessione;
    QString connessione2;
    bool addPath = false; // a Null counts as no
    // Master, Simulazione and Demo all set: a company the main program's login
    // made from a backup file for a while, no company of the hall.
    bool simulated = false;
};

enum class BackupEngine { Unknown, Access, SqlServer, MySql };

// By case-insensitive searches, in this order: "Microsoft Access" or
// "Microsoft.Jet.OLEDB"; "SQL Server", "Provider=SqlOleDb" or "sqloledb";
// "MySQL ODBC".
BackupEngine engineOf(const QString& connessione);

// A name that may become a file name or a program argument: not empty, no "/",
// "\", "..", leading "-" or control characters.
bool isPlainArgument(const QString& text);

} // namespace torbackup
