// A SQLite company's upgrade is one transaction: bin/Schemora killed at any
// moment of a run leaves the company wholly as it was or wholly upgraded, never
// some tables new and some old, and the file is sound; a new run completes it.
#include "tools/schemaupgrade/tests/TestInstallation.h"

#include "tests/support/TempDirTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr int kTables = 60;
constexpr int kReferenceTables = 12;
constexpr int kReferenceRows = 25;

QString tableName(int i) { return QStringLiteral("Tabella%1").arg(i, 2, 10, QLatin1Char('0')); }

QString createTable(int i, int codeSize)
{
    return QStringLiteral("CREATE TABLE %1 (id counter primary key, Codice text(%2), Descrizione text(100), Note memo, "
                          "Importo currency, Quantita long, Data datetime, Attivo yes/no)")
        .arg(tableName(i))
        .arg(codeSize);
}

const QString kDirectory = QStringLiteral("CREATE TABLE DatiSistema (id counter primary key, nometabella text(50), "
                                          "nomechiave text(50), tipo text(1), aggiorna text(1))");

// The reference: many tables with indexes, a dozen of them with reference rows.
QStringList referenceStructure()
{
    QStringList statements{kDirectory};
    for (int i = 0; i < kTables; ++i) {
        statements << createTable(i, 20) << QStringLiteral("CREATE INDEX %1_Codice ON %1 (Codice)").arg(tableName(i))
                   << QStringLiteral("CREATE INDEX %1_Data ON %1 (Data, Codice)").arg(tableName(i));
    }
    for (int i = 0; i < kReferenceTables; ++i) {
        statements << QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) "
                                     "VALUES ('%1', 'Codice', 'T', 'S')")
                          .arg(tableName(i));
        for (int r = 0; r < kReferenceRows; ++r)
            statements << QStringLiteral("INSERT INTO %1 (Codice, Descrizione, Importo, Quantita) VALUES ('C%2', 'Riga %2', 1.5, %2)")
                              .arg(tableName(i))
                              .arg(r);
    }
    return statements;
}

// An older company: a few of the tables, one of them narrower, with rows of its own.
QStringList companyStructure()
{
    QStringList statements{kDirectory};
    for (int i = 0; i < 4; ++i)
        statements << createTable(i, i == 0 ? 8 : 20);
    for (int r = 0; r < 40; ++r)
        statements << QStringLiteral("INSERT INTO Tabella00 (Codice, Descrizione) VALUES ('P%1', 'Propria')").arg(r);
    return statements;
}

class InterruptedRunTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        installation = std::make_unique<TestInstallation>(path(QStringLiteral("sala")));
        installation->createDatabase(QStringLiteral("Parametri/StrutturaBase.mdb"), referenceStructure());
        installation->createDatabase(QStringLiteral("database/Ditta.mdb"), companyStructure());
        installation->addAccessCompany(QStringLiteral("SALA"), QStringLiteral("Ditta.mdb"));
        ASSERT_TRUE(QFile::copy(company(), path(QStringLiteral("Ditta.prima"))));
        ASSERT_TRUE(QFile::copy(reference(), path(QStringLiteral("Struttura.prima"))));
        oldState = state();
    }

    QString company() const { return installation->file(QStringLiteral("database/Ditta.mdb")); }
    QString reference() const { return installation->file(QStringLiteral("Parametri/StrutturaBase.mdb")); }

    // Both databases as the run starts from, without a journal a kill left.
    void restore() const
    {
        for (const auto& [file, saved] : {std::pair{company(), QStringLiteral("Ditta.prima")},
                                          std::pair{reference(), QStringLiteral("Struttura.prima")}}) {
            QFile::remove(file);
            QFile::remove(file + QStringLiteral("-journal"));
            ASSERT_TRUE(QFile::copy(path(saved), file));
        }
    }

    QString state() const
    {
        auto c = installation->open(QStringLiteral("database/Ditta.mdb"));
        return sqliteSchema(*c) + sqliteContents(*c);
    }

    QString integrity() const
    {
        auto c = installation->open(QStringLiteral("database/Ditta.mdb"));
        return c->prepareNative(QStringLiteral("PRAGMA integrity_check")).rows().value(0).value(0).toString();
    }

    // Starts bin/Schemora and kills it after delayMs (SIGKILL); false when it
    // had ended by itself before.
    bool runAndKill(int delayMs) const
    {
        QProcess process;
        installation->start(process, QStringLiteral("SALA"));
        EXPECT_TRUE(process.waitForStarted());
        const bool ended = process.waitForFinished(delayMs);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        return !ended;
    }

    // Starts bin/Schemora and kills it (SIGKILL) once its transaction has begun
    // writing the company's journal; false when the run ended before one was seen.
    bool runAndKillInsideTheTransaction() const
    {
        QProcess process;
        installation->start(process, QStringLiteral("SALA"));
        EXPECT_TRUE(process.waitForStarted());
        const QString journal = company() + QStringLiteral("-journal");
        while (process.state() == QProcess::Running) {
            if (QFileInfo(journal).size() > 0) {
                process.kill();
                process.waitForFinished();
                return QFileInfo(journal).size() > 0;
            }
            QThread::usleep(200);
        }
        process.waitForFinished();
        return false;
    }

    std::unique_ptr<TestInstallation> installation;
    QString oldState;
};

TEST_F(InterruptedRunTest, AKilledRunLeavesTheCompanyWhollyOldOrWhollyNew)
{
    // A whole run: the new state and how long a run takes on this machine.
    QElapsedTimer timer;
    timer.start();
    const auto whole = installation->run("SALA");
    const qint64 runMs = timer.elapsed();
    ASSERT_TRUE(whole.finished);
    ASSERT_TRUE(whole.messages.isEmpty()) << whole.messages.join(u'\n').toStdString();
    const QString newState = state();
    ASSERT_NE(newState, oldState);

    // Kills from process start to past the end of a run.
    const double fractions[] = {0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.62, 0.7, 0.77, 0.85, 0.92, 1.0, 1.5};
    int insideTheTransaction = 0;
    for (const double fraction : fractions) {
        const int delay = std::max(1, int(fraction * runMs));
        SCOPED_TRACE(QStringLiteral("killed after %1 ms of a %2 ms run").arg(delay).arg(runMs).toStdString());
        restore();
        const bool killed = runAndKill(delay);
        const QFileInfo journal(company() + QStringLiteral("-journal"));
        if (killed && journal.exists() && journal.size() > 0)
            ++insideTheTransaction;

        const QString after = state();
        EXPECT_TRUE(after == oldState || after == newState) << after.toStdString();
        EXPECT_EQ(integrity(), QStringLiteral("ok"));

        // A new run completes the work.
        const auto rerun = installation->run("SALA");
        EXPECT_TRUE(rerun.finished);
        EXPECT_TRUE(rerun.messages.isEmpty()) << rerun.messages.join(u'\n').toStdString();
        EXPECT_EQ(state(), newState);
    }
    // A kill while the journal is being written: a machine too busy for the table
    // of delays to land inside the transaction still has this one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        restore();
        const bool inside = runAndKillInsideTheTransaction();
        const QString after = state();
        EXPECT_TRUE(after == oldState || after == newState) << after.toStdString();
        EXPECT_EQ(integrity(), QStringLiteral("ok"));
        const auto rerun = installation->run("SALA");
        EXPECT_TRUE(rerun.finished);
        EXPECT_EQ(state(), newState);
        if (inside) {
            ++insideTheTransaction;
            break;
        }
    }
    EXPECT_GT(insideTheTransaction, 0) << "no kill landed inside the transaction of a " << runMs << " ms run";
}

} // namespace
