// In process, on SQLite files: widening a text column rebuilds the table with
// only the declared size changed, a whole run moves the bar as the window
// shows it, and a refused change is passed over with a line in the log.
#include "tools/schemaupgrade/SqliteDdlSteps.h"
#include "tools/schemaupgrade/UpgradeJob.h"
#include "tools/schemaupgrade/tests/TestInstallation.h"

#include "platform/errors/Error.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

using namespace schemora;

namespace {

class SqliteStepsTest : public TempDirTest {};

QString first(platform::db::Connection& c, const QString& sql)
{
    const auto rows = c.prepareNative(sql).rows();
    return rows.isEmpty() ? QStringLiteral("<nessuna riga>") : rows.at(0).at(0).toString();
}

Widening widening(const char* column, int size, int current)
{
    Widening a;
    a.column = QString::fromUtf8(column);
    a.type = 202;
    a.size = size;
    a.currentSize = current;
    return a;
}

// Every value the bar is set to, in order.
class RecordedProgress : public Progress {
public:
    void setPosition(int value) override { values.append(value); }
    void setMaximum(int value) override { m_maximum = value; }
    int position() const override { return values.isEmpty() ? 0 : values.last(); }
    int maximum() const override { return m_maximum; }
    void yieldToRepaint() override {}
    void setBusy(bool) override {}

    QList<int> values;

private:
    int m_maximum = 100;
};

} // namespace

TEST_F(SqliteStepsTest, WideningChangesOnlyTheSizeAndKeepsKeysConstraintsAndRows)
{
    TestInstallation installation(path());
    installation.createDatabase(QStringLiteral("database/Ditta.mdb"), {});
    auto company = installation.open(QStringLiteral("database/Ditta.mdb"));
    company->executeNative(QStringLiteral(
        "CREATE TABLE \"Tariffe\" (\"Codice\" VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY, "
        "Nome varchar ( 8 ) NOT NULL DEFAULT 'x' UNIQUE, \"Note\" VARCHAR(4) CHECK (length(Note) < 40), "
        "Quota INT, Sigla TEXT(3) REFERENCES Altro (Sigla))"));
    company->executeNative(QStringLiteral("INSERT INTO Tariffe VALUES ('A', 'uno', 'n', 7, 'S')"));

    SqliteDdlSteps steps(*company);
    steps.widenColumns(QStringLiteral("TARIFFE"),
                       {widening("Codice", 10, 5), widening("nome", 20, 8), widening("Note", 50, 4),
                        // the reference's type decides: a column without a size takes the reference's definition
                        widening("Quota", 30, 4),
                        // already as wide: left as it is
                        widening("Sigla", 3, 3)});

    EXPECT_EQ(first(*company, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Tariffe'")),
              QStringLiteral("CREATE TABLE \"Tariffe\" (\"Codice\" VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                             "Nome varchar ( 20 ) NOT NULL DEFAULT 'x' UNIQUE, \"Note\" VARCHAR(50) CHECK (length(Note) < 40), "
                             "\"Quota\" VARCHAR(30) COLLATE NOCASE, Sigla TEXT(3) REFERENCES Altro (Sigla))"));
    EXPECT_EQ(first(*company, QStringLiteral("SELECT Codice || Nome || Note || Quota || Sigla FROM Tariffe")),
              QStringLiteral("Aunon7S"));
    // the key and the unique column still hold
    EXPECT_THROW(company->executeNative(QStringLiteral("INSERT INTO Tariffe (Codice, Nome) VALUES ('a', 'due')")),
                 platform::Error);
    EXPECT_THROW(company->executeNative(QStringLiteral("INSERT INTO Tariffe (Codice, Nome) VALUES ('B', 'uno')")),
                 platform::Error);
    EXPECT_NO_THROW(company->executeNative(QStringLiteral("INSERT INTO Tariffe (Codice) VALUES ('C')")));
    EXPECT_EQ(first(*company, QStringLiteral("SELECT Nome FROM Tariffe WHERE Codice = 'C'")), QStringLiteral("x"));
}

TEST_F(SqliteStepsTest, TheBarShowsEachStageOfARun)
{
    TestInstallation installation(path());
    const QString directoryDdl = QStringLiteral("CREATE TABLE DatiSistema (id counter primary key, nometabella text(50), "
                                                "nomechiave text(50), tipo text(1), aggiorna text(1))");
    const QString t1 = QStringLiteral("CREATE TABLE T1 (id counter primary key, a text(10))");
    installation.createDatabase(
        QStringLiteral("Parametri/StrutturaBase.mdb"),
        {directoryDdl, t1, QStringLiteral("CREATE TABLE T2 (id counter primary key, b text(10))"),
         QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) VALUES ('T2', 'b', 'T', 'S')"),
         QStringLiteral("INSERT INTO T2 (b) VALUES ('x')"), QStringLiteral("INSERT INTO T2 (b) VALUES ('y')")});
    installation.createDatabase(QStringLiteral("database/Ditta.mdb"), {directoryDdl, t1});
    installation.addAccessCompany(QStringLiteral("SALA"), QStringLiteral("Ditta.mdb"));

    RecordedProgress progress;
    UpgradeJob(*CommandLine::parse(installation.folder() + QStringLiteral(",SALA")), progress).run();

    const QList<int> expected = {
        5, 10, 15,          // company row read, reference extracted, company extracted
        33, 33,             // A: the one missing table, then the stage's end
        33, 66, 66,         // B: its two columns (one half rounds down), then the end
        99, 100,            // E: its key; C and D have no rows
        5, 0,               // the data stage: the company row again, then from 0
        1, 2, 3,            // two reference rows, maximum rows + 1, ending full
    };
    EXPECT_EQ(progress.values, expected);
    EXPECT_EQ(progress.maximum(), 3);
}

namespace {

// The lines logged under the upgrader's category while it lives.
class UpgraderLog {
public:
    UpgraderLog()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&UpgraderLog::handle);
    }
    ~UpgraderLog() { qInstallMessageHandler(s_previous); }
    const QStringList& lines() const { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (QLatin1StringView(context.category) == QLatin1StringView("brixola.schemora") && type == QtWarningMsg)
            s_lines.append(text);
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

TEST_F(SqliteStepsTest, ARefusedChangeIsPassedOverAndLoggedWithItsNumberAndText)
{
    TestInstallation installation(path());
    installation.createDatabase(QStringLiteral("database/Ditta.mdb"),
                                {QStringLiteral("CREATE TABLE Clienti (id counter primary key, Nome text(10))")});
    auto company = installation.open(QStringLiteral("database/Ditta.mdb"));
    const QString before = sqliteSchema(*company);
    SqliteDdlSteps steps(*company);
    UpgraderLog log;
    ReferenceColumn column;
    column.name = QStringLiteral("Cognome");
    column.type = 202;
    column.size = 50;
    EXPECT_NO_THROW(steps.addColumn(QStringLiteral("Fornitori"), column));
    EXPECT_EQ(sqliteSchema(*company), before);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().at(0).contains(QString::number(platform::Error::DriverError))) << log.lines().at(0).toStdString();
    EXPECT_TRUE(log.lines().at(0).contains(QStringLiteral("no such table: Fornitori"))) << log.lines().at(0).toStdString();
}
