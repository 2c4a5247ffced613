#pragma once
// A copy of the demo installation with a backup folder, the MariaDB test server
// for the dumps (user brx, its password in a 0600 option file), and a clock the
// test sets.
#include "tools/backup/BackupLog.h"
#include "tools/backup/BackupSettings.h"
#include "tools/backup/DumpSettings.h"

#include "platform/db/Connection.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/TempDirTest.h"

#include <QDateTime>
#include <QStringList>

class BackupTest : public TempDirTest {
protected:
    void SetUp() override;
    // The run's empty folder for its copies goes with the test.
    void TearDown() override;

    torbackup::Clock clock() const;
    // One start of the backup, in this process.
    void start() const;

    QString archive(const char* date) const;
    // The day's log lines without their date and time; the stamps are checked.
    QStringList logTexts() const;
    // The names of an archive's entries, as Info-ZIP's unzip lists them.
    static QStringList entries(const QString& zip);
    // Extracts one entry to a file; false when unzip fails.
    static bool extract(const QString& zip, const QString& entry, const QString& target);
    // A whole archive of an earlier day, as a run makes it: one company inside.
    void makeWholeArchive(const QString& zip) const;
    // The mode bits of a file or folder.
    static unsigned modeOf(const QString& path);

    platform::db::ConnectionPtr openSuite() const;
    void addCompany(const QString& name, const QString& connessione, const QString& database,
                    const QString& connessione2, const QVariant& addPath = false) const;
    void removeCompanies() const;
    // A MariaDB company on the test server, registered as the creator does.
    void addMariaDbCompany(const QString& name, const QString& database, int port = 0) const;

    QString folder; // the installation, ending in "/"
    torbackup::BackupSettings settings;
    torbackup::DumpSettings dump;
    MariaDbTestServer server;
    QDateTime now = QDateTime(QDate(2024, 3, 15), QTime(21, 0, 0));
};
