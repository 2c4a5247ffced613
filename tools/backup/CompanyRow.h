#pragma once
// A company of aziende as the backup reads it.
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

    // connessione, Database and connessione2: what the suite's connection
    // translator reads the company's engine from.
    QString connectionString() const { return connessione + database + connessione2; }
};

// A name that may become a file name or a program argument: not empty, no "/",
// "\", "..", leading "-" or control characters.
bool isPlainArgument(const QString& text);

} // namespace torbackup
