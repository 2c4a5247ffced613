#pragma once
// The MariaDB server the test command starts on loopback. A test that needs it
// and cannot reach it fails; it never skips.
#include <QString>

struct MariaDbTestServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString socket;

    // Read from BRX_MARIADB_* (set by scripts/test.sh), with the script's defaults.
    static MariaDbTestServer fromEnvironment();

    // Drops and creates a database of that name; fails the current test when
    // the server cannot be reached. Returns false on failure.
    bool recreateDatabase(const QString& name) const;
    bool dropDatabase(const QString& name) const;

    // An ODBC-style connection text for the suite's translator.
    QString connectionString(const QString& database) const;
};
