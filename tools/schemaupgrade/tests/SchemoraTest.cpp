// Schemora run as a real process on a company database on each engine (a
// SQLite file in the role of Access; a database on the MariaDB server of the
// test command): the company comes out with the reference's tables, columns,
// sizes and indexes and its reference data, a second run changes nothing, and
// bad input ends the program as the upgrader does.
#include "tools/schemaupgrade/RunResult.h"
#include "tools/schemaupgrade/tests/TestInstallation.h"

#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/TempDirTest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

using platform::db::Engine;

namespace {

const QStringList referenceStructure = {
    QStringLiteral("CREATE TABLE Clienti (id counter primary key, CodCliente text(20), Nome text(50), "
                   "Cognome text(50), Note memo, Attivo yes/no, Saldo currency, Nascita datetime, Punti long)"),
    QStringLiteral("CREATE INDEX Clienti_CodCliente ON Clienti (CodCliente)"),
    QStringLiteral("CREATE INDEX Clienti_NomeCognome ON Clienti (Nome, Cognome)"),
    QStringLiteral("CREATE UNIQUE INDEX Clienti_CodUnivoco ON Clienti (CodCliente)"),
    QStringLiteral("CREATE TABLE Movimenti (id counter primary key, CodCliente text(20), Importo currency, "
                   "Data datetime, Pagato yes/no, Peso single)"),
    QStringLiteral("CREATE INDEX Movimenti_CodCliente ON Movimenti (CodCliente)"),
    QStringLiteral("CREATE TABLE Operatori (id counter primary key, Codice text(20))"),
    QStringLiteral("CREATE UNIQUE INDEX Operatori_Codice ON Operatori (Codice)"),
    QStringLiteral("CREATE TABLE Causali (id counter primary key, Codice text(10))"),
    QStringLiteral("CREATE TABLE ModelliApparecchi (id counter primary key, Codice text(20), Descrizione text(50))"),
    QStringLiteral("CREATE TABLE DatiSistema (id counter primary key, nometabella text(50), nomechiave text(50), "
                   "tipo text(1), aggiorna text(1))"),
    QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) "
                   "VALUES ('ModelliApparecchi', 'Codice', 'T', 'S')"),
    QStringLiteral("INSERT INTO ModelliApparecchi (id, Codice, Descrizione) VALUES (100, 'M1', 'Uno')"),
    QStringLiteral("INSERT INTO ModelliApparecchi (id, Codice, Descrizione) VALUES (101, 'M2', 'Due')"),
};

// The company lacks tables, a column, an index, a key and a counter, and holds
// a narrower text column; its table names are in another letter case.
const QStringList companyStructure = {
    QStringLiteral("CREATE TABLE CLIENTI (id counter primary key, CodCliente text(20), Nome text(30), Note memo, "
                   "Attivo yes/no, Saldo currency, Nascita datetime, Punti long, Extra text(10))"),
    QStringLiteral("CREATE INDEX CLIENTI_CodCliente ON CLIENTI (CodCliente)"),
    QStringLiteral("CREATE TABLE OPERATORI (id long, Codice text(20))"),
    QStringLiteral("INSERT INTO CLIENTI (CodCliente, Nome, Saldo) VALUES ('C1', 'Mario', 12.5)"),
    QStringLiteral("INSERT INTO CLIENTI (CodCliente, Nome, Saldo) VALUES ('C2', 'Anna', 0)"),
    QStringLiteral("INSERT INTO CLIENTI (CodCliente, Nome) VALUES ('C3', 'Luca')"),
    QStringLiteral("DELETE FROM CLIENTI WHERE CodCliente = 'C3'"),
    QStringLiteral("INSERT INTO OPERATORI (id, Codice) VALUES (7, 'ADMIN')"),
    QStringLiteral("CREATE TABLE Causali (Codice text(10))"),
    QStringLiteral("INSERT INTO Causali (Codice) VALUES ('A')"),
    QStringLiteral("INSERT INTO Causali (Codice) VALUES ('B')"),
};

// The company's structure as the engine declares it: the parts the upgrader's
// statements on that engine must have made.
struct Declared {
    const char* table;
    const char* text;
};

const Declared sqliteDeclares[] = {
    {"Clienti", "\"Nome\" VARCHAR(50)"},
    {"Clienti", "\"Extra\" VARCHAR(10)"},
    {"Clienti", "\"Cognome\" VARCHAR(50) COLLATE NOCASE"},
    {"Clienti", "CREATE INDEX \"Clienti_NomeCognome\" ON \"Clienti\" (\"Cognome\", \"Nome\")"},
    // a unique index of the reference is added unique
    {"Clienti", "CREATE UNIQUE INDEX \"Clienti_CodUnivoco\" ON \"Clienti\" (\"CodCliente\")"},
    {"Movimenti", "CREATE TABLE \"Movimenti\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"CodCliente\" VARCHAR(20) "
                  "COLLATE NOCASE, \"Importo\" CURRENCY, \"Data\" DATETIME, \"Pagato\" BOOLEAN DEFAULT 0, \"Peso\" REAL)"},
    {"Operatori", "CREATE UNIQUE INDEX \"Operatori_PrimaryKey\" ON \"Operatori\" (\"id\")"},
    {"Operatori", "CREATE UNIQUE INDEX \"Operatori_Codice\" ON \"Operatori\" (\"Codice\")"},
    {"Causali", "\"id\" INTEGER PRIMARY KEY AUTOINCREMENT"},
};

const Declared mariaDbDeclares[] = {
    {"Movimenti", "`id` int(11) NOT NULL AUTO_INCREMENT"},
    {"Movimenti", "`CodCliente` varchar(20)"},
    {"Movimenti", "`Importo` decimal(10,2)"},
    {"Movimenti", "`Data` datetime"},
    {"Movimenti", "`Pagato` tinyint(1) DEFAULT 0"},
    {"Movimenti", "`Peso` float"},
    {"Movimenti", "PRIMARY KEY (`id`)"},
    {"Movimenti", "KEY `Movimenti_CodCliente` (`CodCliente`)"},
    {"Clienti", "`Nome` varchar(50)"},
    {"Clienti", "`Cognome` varchar(50)"},
    {"Clienti", "`Extra` varchar(10)"},
    {"Clienti", "KEY `Clienti_NomeCognome` (`Cognome`,`Nome`)"},
    {"Clienti", "UNIQUE KEY `Clienti_CodUnivoco` (`CodCliente`)"},
    // a primary key becomes a unique index on MySQL
    {"Operatori", "UNIQUE KEY `Operatori_PrimaryKey` (`id`)"},
    // a unique index stays unique, as on SQLite
    {"Operatori", "UNIQUE KEY `Operatori_Codice` (`Codice`)"},
    {"Causali", "`id` int(11) NOT NULL AUTO_INCREMENT"},
};

class SchemoraTest : public TempDirTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        installation = std::make_unique<TestInstallation>(path(QStringLiteral("sala")));
        installation->createDatabase(QStringLiteral("Parametri/StrutturaBase.mdb"), referenceStructure);
        if (GetParam() == Engine::Access) {
            installation->createDatabase(QStringLiteral("database/Ditta.mdb"), companyStructure);
            installation->addAccessCompany(QStringLiteral("SALA"), QStringLiteral("Ditta.mdb"));
        } else {
            // One database a test: ctest runs the tests side by side.
            mariaDbName = QStringLiteral("brx_schemora_")
                + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(40).toLower();
            mariaDbName.replace(u'/', u'_');
            ASSERT_TRUE(server.recreateDatabase(mariaDbName));
            auto c = platform::db::Connection::open(server.connectionString(mariaDbName));
            for (const QString& s : companyStructure)
                c->execute(s);
            addMariaDbCompany(QStringLiteral("SALA"), mariaDbName);
        }
    }

    void expectTheRunTakesOverALockLeftWith(const QByteArray& contents) const;
    void expectTheRunWaitsFor(const QString& lockFile, int attempts, const std::function<void()>& release) const;

    void TearDown() override
    {
        if (!mariaDbName.isEmpty())
            server.dropDatabase(mariaDbName);
    }

    void addMariaDbCompany(const QString& code, const QString& database) const
    {
        installation->addCompany(
            code, QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=%1;Port=%2;Database=").arg(server.host).arg(server.port),
            database, QStringLiteral(";Uid=%1;Pwd=%2;").arg(server.user, server.password), false);
    }

    platform::db::ConnectionPtr company() const
    {
        if (GetParam() == Engine::Access)
            return installation->open(QStringLiteral("database/Ditta.mdb"));
        return platform::db::Connection::open(server.connectionString(mariaDbName));
    }

    platform::db::ConnectionPtr reference() const
    {
        return installation->open(QStringLiteral("Parametri/StrutturaBase.mdb"));
    }
    // The scratch tables' own database.
    platform::db::ConnectionPtr catalogue() const
    {
        return installation->open(QStringLiteral("Parametri/StrutturaBase.cat.mdb"));
    }

    // What the engine declares of a table: its definition and its indexes'.
    QString declared(platform::db::Connection& c, const QString& table) const
    {
        if (GetParam() == Engine::Access) {
            QString text;
            for (const QVariantList& r : c.prepareNative(QStringLiteral("SELECT sql FROM sqlite_master "
                                                                        "WHERE tbl_name = ? COLLATE NOCASE"))
                                             .rows({table}))
                text += r.at(0).toString() + u'\n';
            return text;
        }
        try {
            return c.prepareNative(QStringLiteral("SHOW CREATE TABLE `%1`").arg(table)).rows().value(0).value(1).toString();
        } catch (const platform::Error&) {
            return QString();
        }
    }

    // The company's structure and rows, through the database layer. The
    // emptied table gets new counter values at every run: its ids are left out.
    QString state() const
    {
        auto c = company();
        const auto& dialect = c->dialect();
        QString text;
        for (const QString& table : dialect.tables(*c)) {
            QStringList names;
            text += QStringLiteral("== ") + table.toLower() + u'\n';
            for (const platform::db::ColumnInfo& column : c->tableColumns(table)) {
                text += QStringLiteral("%1 %2 %3 %4\n").arg(column.name).arg(column.type).arg(column.size).arg(column.autoIncrement);
                if (!(table.compare(QStringLiteral("ModelliApparecchi"), Qt::CaseInsensitive) == 0 && column.name == u"id"))
                    names.append(dialect.quoteIdentifier(column.name));
            }
            for (const platform::db::IndexInfo& index : dialect.indexes(*c, table))
                text += QStringLiteral("index %1 %2 %3\n").arg(index.name, index.columns.join(u',')).arg(index.unique);
            const QString select = QStringLiteral("SELECT %1 FROM %2 ORDER BY %1")
                                       .arg(names.join(QStringLiteral(", ")), dialect.quoteIdentifier(table));
            for (const QVariantList& row : c->prepareNative(select).rows()) {
                for (const QVariant& v : row)
                    text += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + u'|';
                text += u'\n';
            }
        }
        return text;
    }

    // exitCode: 0 upgraded, 1 not upgraded (the callers tell their user).
    void expectUnchangedBy(const TestInstallation::RunResult& result, const QString& before, int exitCode = 0) const
    {
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.code, exitCode);
        EXPECT_EQ(state(), before);
    }

    QStringList rows(platform::db::Connection& c, const QString& sql) const
    {
        QStringList out;
        auto rs = c.openRecordset(sql);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList fields;
            for (int i = 0; i < rs->fieldCount(); ++i)
                fields.append(rs->value(i).toString());
            out.append(fields.join(u'|'));
        }
        return out;
    }

    int count(platform::db::Connection& c, const QString& sql) const { return c.scalar(sql).toInt(); }

    bool companyHasColumn(const QString& table, const QString& name) const
    {
        for (const platform::db::ColumnInfo& column : company()->tableColumns(table))
            if (column.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    std::unique_ptr<TestInstallation> installation;
    MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    QString mariaDbName;
};

TEST_P(SchemoraTest, BringsTheCompanyToTheReferenceAndASecondRunChangesNothing)
{
    const auto result = installation->run("SALA");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 0);
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();

    auto c = company();
    auto r = reference();
    // every column of the reference is there, the text columns at least as wide
    for (const QString& table : r->dialect().tables(*r)) {
        if (table.startsWith(QStringLiteral("ExtractCatalog")))
            continue;
        for (const platform::db::ColumnInfo& wanted : r->tableColumns(table)) {
            SCOPED_TRACE((table + u'.' + wanted.name).toStdString());
            bool found = false;
            for (const platform::db::ColumnInfo& have : c->tableColumns(table)) {
                if (have.name.compare(wanted.name, Qt::CaseInsensitive) != 0)
                    continue;
                found = true;
                if (wanted.type == platform::db::FieldType::VarWChar) {
                    EXPECT_GE(have.size, wanted.size);
                }
            }
            EXPECT_TRUE(found);
        }
    }
    // the engine's own statements made them
    const auto& declares = GetParam() == Engine::Access ? QList<Declared>(std::begin(sqliteDeclares), std::end(sqliteDeclares))
                                                        : QList<Declared>(std::begin(mariaDbDeclares), std::end(mariaDbDeclares));
    for (const Declared& d : declares) {
        const QString text = declared(*c, QString::fromUtf8(d.table));
        EXPECT_TRUE(text.contains(QString::fromUtf8(d.text))) << d.text << "\n in: " << text.toStdString();
    }
    EXPECT_FALSE(declared(*c, QStringLiteral("Movimenti")).contains(QStringLiteral("nomedelprimocampo999")));

    // the counter the company lacked numbers the rows it had
    EXPECT_EQ(rows(*c, QStringLiteral("select id, Codice from Causali order by id")),
              (QStringList{QStringLiteral("1|A"), QStringLiteral("2|B")}));
    // the widened table kept its rows, and its counter does not give a number twice
    EXPECT_EQ(count(*c, QStringLiteral("select count(*) from CLIENTI where Nome in ('Mario', 'Anna')")), 2);
    c->execute(QStringLiteral("INSERT INTO CLIENTI (CodCliente, Nome) VALUES ('C4', 'Nuovo')"));
    EXPECT_EQ(count(*c, QStringLiteral("select id from CLIENTI where CodCliente = 'C4'")), 4);
    c->execute(QStringLiteral("DELETE FROM CLIENTI WHERE CodCliente = 'C4'"));
    // the unique index refuses what the engine takes for the same code: letter
    // case on both engines, accents too on MariaDB
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO OPERATORI (Codice) VALUES ('admin')")), platform::Error);
    if (GetParam() == Engine::MySql) {
        EXPECT_THROW(c->execute(QString::fromUtf8("INSERT INTO OPERATORI (Codice) VALUES ('\u00e0DMIN')")),
                     platform::Error);
    }
    // the reference data, with the company's own counter values
    EXPECT_EQ(rows(*c, QStringLiteral("select id, Codice, Descrizione from ModelliApparecchi order by id")),
              (QStringList{QStringLiteral("1|M1|Uno"), QStringLiteral("2|M2|Due")}));

    c.reset();
    const QString before = state();
    const auto second = installation->run("SALA");
    EXPECT_TRUE(second.messages.isEmpty()) << second.messages.join(u'\n').toStdString();
    expectUnchangedBy(second, before);
}

TEST_P(SchemoraTest, ScratchTablesHoldBothCataloguesAfterTheRunInADatabaseOfTheirOwn)
{
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString referenceFile = installation->file(QStringLiteral("Parametri/StrutturaBase.mdb"));
    const QByteArray shipped = bytes(referenceFile);
    ASSERT_FALSE(shipped.isEmpty());
    installation->run("SALA");
    // The updater compares the reference with the release by size: it never changes.
    EXPECT_EQ(bytes(referenceFile), shipped);
    EXPECT_EQ(count(*reference(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'ExtractCatalog%'")), 0);
    auto r = catalogue();
    EXPECT_EQ(count(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogBase WHERE nometabella = 'Clienti'")), 9);
    EXPECT_EQ(count(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogDest WHERE nometabella = 'CLIENTI'")), 9);
    // an index of two columns gives two rows; the scratch tables are not extracted
    EXPECT_EQ(count(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogBaseIndici WHERE nomeindice = 'NomeCognome'")), 2);
    EXPECT_EQ(count(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogBase WHERE nometabella LIKE 'ExtractCatalog%'")), 0);
    EXPECT_EQ(count(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogBase WHERE contatore = 1")), 6);
    r.reset();
    installation->run("SALA");
    EXPECT_EQ(bytes(referenceFile), shipped) << "nor at a later run";
}

TEST_P(SchemoraTest, BadCommandLinesAndUnknownCompaniesEndSilently)
{
    const QString before = state();
    for (const QString& argument : {installation->folder(), QString(), installation->folder() + QStringLiteral(",NESSUNA"),
                                    installation->folder() + QStringLiteral(",SALA' OR '1'='1")}) {
        SCOPED_TRACE(argument.toStdString());
        const auto result = installation->run(argument);
        EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
        expectUnchangedBy(result, before, 1);
    }
    // nothing was opened: the scratch tables were never made
    EXPECT_FALSE(QFile::exists(installation->file(QStringLiteral("Parametri/StrutturaBase.cat.mdb"))));
    EXPECT_EQ(count(*reference(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'ExtractCatalog%'")), 0);
}

TEST_P(SchemoraTest, AMissingCompanyDatabaseEndsSilentlyAndIsNotCreated)
{
    const QString missing = QStringLiteral("brx_schemora_manca");
    if (GetParam() == Engine::Access) {
        installation->addAccessCompany(QStringLiteral("VUOTA"), QStringLiteral("Manca.mdb"));
    } else {
        server.dropDatabase(missing);
        addMariaDbCompany(QStringLiteral("VUOTA"), missing);
    }
    const auto result = installation->run("VUOTA");
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    if (GetParam() == Engine::Access) {
        EXPECT_FALSE(QFile::exists(installation->file(QStringLiteral("database/Manca.mdb"))));
    } else {
        EXPECT_EQ(company()->scalar(QStringLiteral("SELECT count(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                                    {missing}).toInt(),
                  0);
    }
    // the reference catalogue only
    auto r = catalogue();
    EXPECT_GT(count(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogBase")), 0);
    EXPECT_EQ(count(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogDest")), 0);
}

TEST_P(SchemoraTest, ANullConnectionTextStopsWithTheErrorBox)
{
    installation->addCompany(QStringLiteral("ROTTA"), QVariant(), QStringLiteral("Ditta.mdb"), QString(), true);
    const QString before = state();
    const auto result = installation->run("ROTTA");
    EXPECT_TRUE(result.finished);
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_TRUE(result.messages.at(0).startsWith(QStringLiteral("box|Errore|94 - "))) << result.messages.at(0).toStdString();
    expectUnchangedBy(result, before, 1);
}

TEST_P(SchemoraTest, AMissingReferenceStructureStopsWithTheErrorBox)
{
    const QString before = state();
    ASSERT_TRUE(QFile::remove(installation->file(QStringLiteral("Parametri/StrutturaBase.mdb"))));
    const auto result = installation->run("SALA");
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_TRUE(result.messages.at(0).startsWith(QStringLiteral("box|Errore|"))) << result.messages.at(0).toStdString();
    expectUnchangedBy(result, before, 1);
}

// How many times the lock file was opened (each attempt of a waiting run reads
// who holds it), counted from the kernel's notices.
class OpenCounter {
public:
    explicit OpenCounter(const QString& file)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(file).constData(), IN_OPEN);
    }
    ~OpenCounter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // Waits until the file was opened `count` times in all; false after a minute.
    bool waitFor(int count)
    {
        for (int i = 0; i < 6000 && m_opens < count; ++i) {
            alignas(inotify_event) char buffer[4096];
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN)
                    ++m_opens;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
            if (m_opens < count)
                QThread::msleep(10);
        }
        return m_opens >= count;
    }
    int opens() const { return m_opens; }

private:
    int m_fd;
    int m_opens = 0;
};

// A run started while the lock is held opens the lock file `attempts` times
// without doing anything, then does its work once `release` lets it go.
void SchemoraTest::expectTheRunWaitsFor(const QString& lockFile, int attempts,
                                        const std::function<void()>& release) const
{
    OpenCounter opens(lockFile);
    QProcess process;
    installation->start(process, QStringLiteral("SALA"));
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(opens.waitFor(attempts)) << "opens of the lock file seen: " << opens.opens();
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_FALSE(companyHasColumn(QStringLiteral("Clienti"), QStringLiteral("Cognome")));
    release();
    ASSERT_TRUE(process.waitForFinished(60000));
    QFile log(installation->file(QStringLiteral("Parametri/Schemora.log")));
    const QString said = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    EXPECT_TRUE(companyHasColumn(QStringLiteral("Clienti"), QStringLiteral("Cognome")))
        << "exit code " << process.exitCode() << ", output: " << process.readAllStandardOutput().toStdString()
        << process.readAllStandardError().toStdString() << ", database " << mariaDbName.toStdString()
        << ", log: " << said.toStdString();
}

TEST_P(SchemoraTest, RunsOnOneInstallationWaitForEachOther)
{
    // Another run holds the installation: this one waits, then does its work.
    // Two attempts on the held lock: the run found it taken and is waiting for it.
    const QString lockFile = installation->file(QStringLiteral("Parametri/Schemora.lock"));
    QLockFile other(lockFile);
    ASSERT_TRUE(other.tryLock());
    expectTheRunWaitsFor(lockFile, 2, [&] { other.unlock(); });
}

TEST_P(SchemoraTest, AnEmptyLockFileItsOwnerStillHoldsIsNotTakenOver)
{
    // A live owner holds its lock file from creating it: even empty and old it
    // is waited for, and taken over once nobody holds it.
    const QString lockFile = installation->file(QStringLiteral("Parametri/Schemora.lock"));
    QFile held(lockFile);
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(held.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    expectTheRunWaitsFor(lockFile, 6, [&] { held.close(); });
}

// A run finds the lock file as a program that is gone left it, a minute ago.
void SchemoraTest::expectTheRunTakesOverALockLeftWith(const QByteArray& contents) const
{
    QFile lock(installation->file(QStringLiteral("Parametri/Schemora.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(contents);
    lock.flush();
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    lock.close();
    const auto result = installation->run("SALA");
    const QString seen = QStringLiteral("finished %1, exit code %2, lock file %3, messages:\n%4")
                             .arg(result.finished)
                             .arg(result.code)
                             .arg(lock.exists() ? QStringLiteral("left behind") : QStringLiteral("gone"),
                                  result.messages.join(u'\n'));
    EXPECT_TRUE(result.finished) << seen.toStdString();
    EXPECT_EQ(result.code, 0) << seen.toStdString();
    EXPECT_TRUE(companyHasColumn(QStringLiteral("Clienti"), QStringLiteral("Cognome"))) << seen.toStdString();
}

TEST_P(SchemoraTest, ALockLeftByAProgramThatIsGoneDoesNotStopTheRun)
{
    // a process id no process has, on this machine
    expectTheRunTakesOverALockLeftWith("2147483646\nSchemora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
}

TEST_P(SchemoraTest, ALockLeftByAProgramKilledBeforeWritingItsOwnerDoesNotStopTheRun)
{
    expectTheRunTakesOverALockLeftWith(QByteArray());
}

// A lock file nobody holds is taken over whatever it holds, also what no
// program of this host can read back as an owner.
TEST_P(SchemoraTest, ALockFileNobodyHoldsIsTakenOverWhateverItHolds)
{
    const QByteArray contents[] = {
        QByteArray(24, '\0'),
        QByteArray("\x7f\x01 non un blocco \xff\xfe"),
        QByteArray("4242\nSchemora\naltra-postazione.sala.local\n"), // another host's, on a shared folder
    };
    for (const QByteArray& left : contents) {
        SCOPED_TRACE(left.toHex().toStdString());
        expectTheRunTakesOverALockLeftWith(left);
    }
}

// Something at the lock's path that is no lock file and cannot be taken over:
// the run says what it is, where, and stops, changing nothing.
TEST_P(SchemoraTest, ALockPathThatIsNoFileIsToldAndTheRunStops)
{
    struct Case {
        const char* label;
        std::function<bool(const QString&)> make;
        QString told;
    };
    const QString lockFile = installation->file(QStringLiteral("Parametri/Schemora.lock"));
    const QString missing = installation->file(QStringLiteral("Parametri/altrove.lock"));
    const Case cases[] = {
        {"a folder", [](const QString& at) { return QDir().mkdir(at); }, QStringLiteral("è una cartella")},
        {"a dangling link", [&](const QString& at) { return QFile::link(missing, at); },
         QStringLiteral("è un collegamento a %1, che non esiste").arg(missing)},
    };
    const QString before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.make(lockFile));
        const auto result = installation->run("SALA");
        ASSERT_EQ(result.messages.size(), 1) << result.messages.join(u'\n').toStdString();
        EXPECT_TRUE(result.messages.at(0).startsWith(QStringLiteral("box|Errore|"))) << result.messages.at(0).toStdString();
        EXPECT_TRUE(result.messages.at(0).contains(lockFile + u' ' + c.told)) << result.messages.at(0).toStdString();
        expectUnchangedBy(result, before, 1);
        QFile log(installation->file(QStringLiteral("Parametri/Schemora.log")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(lockFile + u' ' + c.told));
        ASSERT_TRUE(QDir().rmdir(lockFile) || QFile::remove(lockFile));
    }
}

// A company that holds a customer code more than once cannot have the
// reference's unique index on it: the run makes the rest, names the repeated
// codes in its box and in its log, and its exit code says the company was
// upgraded only in part.
TEST_P(SchemoraTest, RepeatedCodesBarringAUniqueIndexAreNamedAndTheRestIsMade)
{
    auto c = company();
    for (const char* code : {"C1", "C1", "C2"})
        c->execute(QStringLiteral("INSERT INTO CLIENTI (CodCliente, Nome) VALUES (?, 'Doppio')"), {QLatin1String(code)});
    c.reset();

    const auto result = installation->run("SALA");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 2);
    ASSERT_EQ(result.messages.size(), 1) << result.messages.join(u'\n').toStdString();
    const QString named = QStringLiteral("della tabella Clienti non creato: valori ripetuti in CodCliente: C1 (3 volte), "
                                         "C2 (2 volte)");
    EXPECT_TRUE(result.messages.at(0).startsWith(QStringLiteral("box|Aggiornamento incompleto|La struttura della ditta "
                                                                "SALA non è stata aggiornata del tutto:")))
        << result.messages.at(0).toStdString();
    EXPECT_TRUE(result.messages.at(0).contains(named)) << result.messages.at(0).toStdString();
    QFile log(installation->file(QStringLiteral("Parametri/Schemora.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(named));

    // the rest of the reference is there
    EXPECT_TRUE(companyHasColumn(QStringLiteral("Clienti"), QStringLiteral("Cognome")));
    EXPECT_TRUE(companyHasColumn(QStringLiteral("Movimenti"), QStringLiteral("Importo")));
    EXPECT_TRUE(declared(*company(), QStringLiteral("Operatori")).contains(QStringLiteral("Operatori_Codice")));
    // and a later run says it again, until the codes are made unique
    EXPECT_EQ(installation->run("SALA").code, 2);
    company()->execute(QStringLiteral("DELETE FROM CLIENTI WHERE Nome = 'Doppio'"));
    const auto fixed = installation->run("SALA");
    EXPECT_EQ(fixed.code, 0);
    EXPECT_TRUE(fixed.messages.isEmpty()) << fixed.messages.join(u'\n').toStdString();
}

// Customer codes holding a line break or a right-to-left override: each entry
// of the log stays one line, and what the run could not make is found there
// again for the programs that tell their user.
TEST_P(SchemoraTest, CodesHoldingLineBreaksKeepEachLogEntryToOneLine)
{
    auto c = company();
    for (const QString& code : {QStringLiteral("C1\r\nX"), QStringLiteral("C1\r\nX"), QStringLiteral("C2\u202eY"),
                                QStringLiteral("C2\u202eY")})
        c->execute(QStringLiteral("INSERT INTO CLIENTI (CodCliente, Nome) VALUES (?, 'Doppio')"), {code});
    c.reset();

    const auto result = installation->run("SALA");
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.code, 2);
    QFile log(installation->file(QStringLiteral("Parametri/Schemora.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(log.readAll());
    const QRegularExpression entry(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d SALA: [^\\r\\x{202e}]*$"));
    for (const QString& line : written.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(entry.match(line).hasMatch()) << line.toStdString();

    const QString told = schemora::runResultText(result.code, QStringLiteral("SALA"), installation->folder());
    EXPECT_TRUE(told.contains(QStringLiteral("valori ripetuti in CodCliente: C1  X (2 volte), C2 Y (2 volte)")))
        << told.toStdString();
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::Access ? "SQLite" : "MariaDB";
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemoraTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

// What only an Access company has: a file another program may hold, and the
// AddPath flag.
class SchemoraAccessTest : public SchemoraTest {};

TEST_P(SchemoraAccessTest, ACompanyLockedByAnotherProgramIsLeftAlone)
{
    const QString before = state();
    auto other = company();
    other->executeNative(QStringLiteral("BEGIN EXCLUSIVE"));
    const auto result = installation->run("SALA");
    other->executeNative(QStringLiteral("ROLLBACK"));
    other.reset();
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    expectUnchangedBy(result, before, 1);
}

TEST_P(SchemoraAccessTest, ANullAddPathCountsAsNo)
{
    installation->addCompany(QStringLiteral("PIENA"), QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source="),
                             installation->file(QStringLiteral("database/Ditta.mdb")), QStringLiteral(";"), QVariant());
    const auto result = installation->run("PIENA");
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_TRUE(declared(*company(), QStringLiteral("Clienti")).contains(QStringLiteral("\"Cognome\" VARCHAR(50)")));
}

INSTANTIATE_TEST_SUITE_P(Access, SchemoraAccessTest, ::testing::Values(Engine::Access), engineName);

} // namespace
