/*
 * Builds a throwaway installation under one folder for the upgrader's tests and runs the Schemora
 * program on it. The constructor creates the Parametri and database folders and the suite database
 * Brixola.mdb with its aziende table. addCompany and addAccessCompany insert rows into that table,
 * while createDatabase and open create and reach further files through the Access engine.
 * takeShippedDemo swaps in copies of the shipped files, and run and start launch the binary
 * offscreen with the folder and a company joined by a comma. The two free functions dump a SQLite
 * file's schema and rows as text that tests can compare.
 */
#include "tools/schemaupgrade/tests/TestInstallation.h"

#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

// The absolute path is fixed here, from the working directory at construction, so file() gives the
// same paths even if the directory changes later.
TestInstallation::TestInstallation(const QString& folder)
    : m_folder(QDir(folder).absolutePath())
{
    // Both folders exist before anything is placed in them, because the copies in takeShippedDemo
    // do not create missing folders.
    QDir().mkpath(file(QStringLiteral("Parametri")));
    QDir().mkpath(file(QStringLiteral("database")));
    // The table has every column addCompany fills. AddPath is yes/no, so the true passed by
    // addAccessCompany is stored as a boolean.
    createDatabase(QStringLiteral("Parametri/Brixola.mdb"),
                   {QStringLiteral("CREATE TABLE aziende (id counter primary key, CodiceAzienda text(50), "
                                   "NomeEsteso text(255), connessione text(255), Database text(255), "
                                   "connessione2 text(255), AddPath yes/no)")});
}

// Plain concatenation: folder /t/sala and "database/Demo.mdb" give /t/sala/database/Demo.mdb.
QString TestInstallation::file(const QString& relative) const { return m_folder + u'/' + relative; }

bool TestInstallation::takeShippedDemo(QString* failure) const
{
    const QString source = testInstallationDir();
    for (const char* name : {"Parametri/Brixola.mdb", "Parametri/StrutturaBase.mdb", "database/Demo.mdb"}) {
        const QString relative = QString::fromUtf8(name);
        // The old file goes first because QFile::copy does not overwrite an existing target.
        QFile::remove(file(relative));
        // Stops at the first file that cannot be copied, leaving earlier files already replaced;
        // failure names that relative path.
        if (!QFile::copy(source + u'/' + relative, file(relative))) {
            *failure = relative;
            return false;
        }
        // A copy keeps the source's permissions, which may be read-only. Owner read-write lets the
        // upgrader change the file.
        QFile(file(relative)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

void TestInstallation::createDatabase(const QString& relative, const QStringList& statements) const
{
    const QString filePath = file(relative);
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QFile f(filePath);
    // An empty file is created or truncated first, so the connection opens a fresh database.
    // ASSERT_TRUE only returns from this void function, and the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    // The statements run in order on this one connection.
    auto c = open(relative);
    for (const QString& s : statements)
        c->execute(s);
}

// Each call opens a new connection on the Access engine; nothing is cached.
platform::db::ConnectionPtr TestInstallation::open(const QString& relative) const
{
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    info.file = file(relative);
    return platform::db::Connection::open(info);
}

void TestInstallation::addAccessCompany(const QString& code, const QString& fileDatabase) const
{
    // The connection text and its tail go around the file name. The code is also used as the
    // company's long name.
    addCompany(code, QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="), fileDatabase,
               QStringLiteral(";Uid=Admin;Pwd=;"), true);
}

void TestInstallation::addCompany(const QString& code, const QVariant& connectionText,
                                  const QVariant& database, const QVariant& connectionTail,
                                  const QVariant& addPath) const
{
    // Reopens the suite database for every row. The values are QVariant, so a test can store nulls
    // or other types in any column.
    open(QStringLiteral("Parametri/Brixola.mdb"))
        ->execute(QStringLiteral("INSERT INTO aziende (CodiceAzienda, NomeEsteso, connessione, Database, "
                                 "connessione2, AddPath) VALUES (?, ?, ?, ?, ?, ?)"),
                  {code, code, connectionText, database, connectionTail, addPath});
}

static void startSchemora(QProcess& process, const QString& argument, const QString& uiLog)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    // BRX_UI_LOG is set only for a non-empty uiLog, so start() without a log leaves it unset. The
    // offscreen platform lets the program run without a display.
    if (!uiLog.isEmpty())
        environment.insert(QStringLiteral("BRX_UI_LOG"), uiLog);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(testBinDir() + QStringLiteral("/Schemora"), {argument});
}

void TestInstallation::start(QProcess& process, const QString& code, const QString& uiLog) const
{
    // Returns once the process is started; the caller waits on it or stops it. The argument is
    // folder,code, for example /t/sala,DEMO.
    startSchemora(process, m_folder + u',' + code, uiLog);
}

TestInstallation::RunResult TestInstallation::run(const QString& argument) const
{
    const QString log = file(QStringLiteral("ui.log"));
    // The old log is removed so that messages come only from this run.
    QFile::remove(log);
    QProcess process;
    startSchemora(process, argument, log);
    RunResult result;
    // Waits at most 180 seconds; finished is false on a timeout.
    result.finished = process.waitForFinished(180000);
    // A crash reports -1, which is also the default code.
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    QFile f(log);
    // A missing log leaves messages empty, and blank lines are dropped.
    if (f.open(QIODevice::ReadOnly))
        result.messages = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return result;
}

QString sqliteSchema(platform::db::Connection& c)
{
    QString text;
    // Writes one line per object as type|name|tbl_name|sql, ordered by type and then by name, so
    // two files with the same objects give equal text. ExtractCatalog objects are left out.
    for (const QVariantList& r : c.prepareNative(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                                "WHERE name NOT LIKE 'ExtractCatalog%' ORDER BY type, name"))
                                     .rows())
        text += r.at(0).toString() + u'|' + r.at(1).toString() + u'|' + r.at(2).toString() + u'|' + r.at(3).toString()
            + u'\n';
    return text;
}

QString sqliteContents(platform::db::Connection& c)
{
    QString text;
    for (const QVariantList& table : c.prepareNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                                    "AND name NOT LIKE 'ExtractCatalog%' ORDER BY name"))
                                           .rows()) {
        const QString t = table.at(0).toString();
        text += QStringLiteral("== ") + t + u'\n';
        // Rows are listed in rowid order under a "== name" header, and the table name is
        // double-quoted.
        for (const QVariantList& row : c.prepareNative(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t)).rows()) {
            for (const QVariant& v : row)
                text += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + u'|';
            text += u'\n';
        }
    }
    return text;
}
