// Schemora run as a real process on SQLite installations: the company comes
// out with the reference's tables, columns, sizes and indexes, a second run
// changes nothing, and bad input ends the program as the upgrader does.
#include "tools/schemaupgrade/tests/InstallazioneProva.h"

#include "tests/support/TempDirTest.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// SetUp writes this reference into Parametri/StrutturaBase.mdb. Clienti declares nine columns, and
// five tables each have a counter column; these give the 9 and the 5 that the scratch-table test
// expects.
const QStringList riferimento = {
    QStringLiteral("CREATE TABLE Clienti (id counter primary key, CodCliente text(20), Nome text(50), "
                   "Cognome text(50), Note memo, Attivo yes/no, Saldo currency, Nascita datetime, Punti long)"),
    QStringLiteral("CREATE INDEX Clienti_CodCliente ON Clienti (CodCliente)"),
    QStringLiteral("CREATE INDEX Clienti_NomeCognome ON Clienti (Nome, Cognome)"),
    QStringLiteral("CREATE TABLE Movimenti (id counter primary key, CodCliente text(20), Importo currency, "
                   "Data datetime, Pagato yes/no)"),
    QStringLiteral("CREATE INDEX Movimenti_CodCliente ON Movimenti (CodCliente)"),
    QStringLiteral("CREATE TABLE Operatori (id counter primary key, Codice text(20))"),
    QStringLiteral("CREATE TABLE Causali (id counter primary key, Codice text(10))"),
    QStringLiteral("CREATE TABLE DatiSistema (id counter primary key, nometabella text(50), nomechiave text(50), "
                   "tipo text(1), aggiorna text(1))"),
};

// The company lacks a table, a column, an index and a key, and holds a
// narrower text column; its table names are in another letter case.
const QStringList ditta = {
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

// name -> declared type of every column, names folded
QMap<QString, QString> colonne(platform::db::Connection& c, const QString& tabella)
{
    // Names are lowercased so the company's CLIENTI matches the reference's Clienti. Types are
    // uppercased so the comparison does not depend on the case the engine reports them in.
    QMap<QString, QString> m;
    for (const QVariantList& r : c.prepareNative(QStringLiteral("SELECT name, type FROM pragma_table_info(?)")).rows({tabella}))
        m.insert(r.at(0).toString().toLower(), r.at(1).toString().toUpper());
    return m;
}

// index name -> "unique|columns", names folded
QMap<QString, QString> indici(platform::db::Connection& c, const QString& tabella)
{
    QMap<QString, QString> m;
    // There is one row per index, and its "unique" value is 1 or 0, so a unique index on id reads
    // "1|id".
    for (const QVariantList& r :
         c.prepareNative(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?)")).rows({tabella})) {
        QStringList campi;
        // Ordering by seqno keeps the columns in their order inside the index, so a value such as
        // "0|cognome,nome" checks that order and not only which columns are present.
        for (const QVariantList& k :
             c.prepareNative(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno")).rows({r.at(0)}))
            campi.append(k.at(0).toString().toLower());
        // For example, a non-unique index Clienti_NomeCognome on (Cognome, Nome) is stored under
        // key "clienti_nomecognome" with value "0|cognome,nome".
        m.insert(r.at(0).toString().toLower(), r.at(1).toString() + u'|' + campi.join(u','));
    }
    return m;
}

// Returns the first column of the first row as an int, or -1 when the query yields no row. A
// missing row therefore never passes for a count or id of 0.
int righe(platform::db::Connection& c, const QString& sql)
{
    const auto r = c.prepareNative(sql).rows();
    return r.isEmpty() ? -1 : r.at(0).at(0).toInt();
}

// Each test gets a fresh installation folder "sala" with a reference database and one Access
// company, SALA, whose file is database/Ditta.mdb.
class SchemoraSqliteTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        installazione = std::make_unique<InstallazioneProva>(path(QStringLiteral("sala")));
        installazione->creaDatabase(QStringLiteral("Parametri/StrutturaBase.mdb"), riferimento);
        // The company's inserts give C1, C2 and C3 the ids 1 to 3 before C3 is deleted. The first
        // test relies on this when it expects id 4 for the next row.
        installazione->creaDatabase(QStringLiteral("database/Ditta.mdb"), ditta);
        installazione->aggiungiAziendaAccess(QStringLiteral("SALA"), QStringLiteral("Ditta.mdb"));
    }

    // Each call opens a new connection. Tests drop theirs before a run so the process does not
    // meet a connection the test still holds.
    platform::db::ConnectionPtr company() { return installazione->apri(QStringLiteral("database/Ditta.mdb")); }
    platform::db::ConnectionPtr reference() { return installazione->apri(QStringLiteral("Parametri/StrutturaBase.mdb")); }

    // The company's structure and rows.
    QString stato()
    {
        auto c = company();
        // Two snapshots that compare equal are how the tests show that a run changed nothing in
        // structure or content.
        return schemaSqlite(*c) + contenutoSqlite(*c);
    }

    // Even runs that stop on bad input or on a held file must exit with 0 here.
    void expectUnchangedBy(const InstallazioneProva::Esito& esito, const QString& prima)
    {
        EXPECT_TRUE(esito.finito);
        EXPECT_EQ(esito.codice, 0);
        EXPECT_EQ(stato(), prima);
    }

    std::unique_ptr<InstallazioneProva> installazione;
};

} // namespace

TEST_F(SchemoraSqliteTest, BringsTheCompanyToTheReferenceAndASecondRunChangesNothing)
{
    const auto esito = installazione->esegui("SALA");
    ASSERT_TRUE(esito.finito);
    EXPECT_EQ(esito.codice, 0);
    // Messages take the form "box|title|text", as the error tests show. A clean upgrade shows
    // none.
    EXPECT_TRUE(esito.messaggi.isEmpty()) << esito.messaggi.join(u'\n').toStdString();

    auto r = reference();
    auto c = company();
    // The names are in the reference's case. colonne and indici fold case, so the company's
    // CLIENTI and OPERATORI still match.
    for (const QString& t : {QStringLiteral("Clienti"), QStringLiteral("Movimenti"), QStringLiteral("Operatori"),
                            QStringLiteral("Causali"), QStringLiteral("DatiSistema")}) {
        const auto attese = colonne(*r, t);
        const auto trovate = colonne(*c, t);
        for (auto it = attese.cbegin(); it != attese.cend(); ++it) {
            // ASSERT stops at a missing column instead of going on to compare its type.
            ASSERT_TRUE(trovate.contains(it.key())) << t.toStdString() << "." << it.key().toStdString();
            // a column the company has is not retyped (its own key stays a long)
            if (t != u"Operatori") {
                EXPECT_EQ(trovate.value(it.key()), it.value()) << t.toStdString() << "." << it.key().toStdString();
            }
        }
        const auto indiciAttesi = indici(*r, t);
        const auto indiciTrovati = indici(*c, t);
        for (auto it = indiciAttesi.cbegin(); it != indiciAttesi.cend(); ++it)
            EXPECT_TRUE(indiciTrovati.contains(it.key())) << it.key().toStdString();
    }
    // the new table has the reference's columns in their order, the counter as key
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT group_concat(name || ':' || pk, ',') FROM pragma_table_info('Movimenti')"))
                  .toString(),
              QStringLiteral("id:1,CodCliente:0,Importo:0,Data:0,Pagato:0"));
    // The company declared Nome as text(30). After the run it has the reference's width of 50.
    EXPECT_EQ(colonne(*c, QStringLiteral("Clienti")).value(QStringLiteral("nome")), QStringLiteral("VARCHAR(50)"));
    // the company's own column stays; the missing index has its columns in name order
    EXPECT_EQ(colonne(*c, QStringLiteral("Clienti")).value(QStringLiteral("extra")), QStringLiteral("VARCHAR(10)"));
    EXPECT_EQ(indici(*c, QStringLiteral("Clienti")).value(QStringLiteral("clienti_nomecognome")), QStringLiteral("0|cognome,nome"));
    // the key the company lacked is a unique index
    EXPECT_EQ(indici(*c, QStringLiteral("Operatori")).value(QStringLiteral("operatori_primarykey")), QStringLiteral("1|id"));

    // the counter the company lacked is the table's key, numbering the rows it had
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT group_concat(id || Codice, ',') FROM Causali")).toString(),
              QStringLiteral("1A,2B"));
    // The counter became the table's integer primary key, which SQLite keeps without a separate
    // index, so none is listed.
    EXPECT_TRUE(indici(*c, QStringLiteral("Causali")).isEmpty());

    // the widened table kept its rows and its counter
    EXPECT_EQ(righe(*c, QStringLiteral("SELECT count(*) FROM CLIENTI WHERE Nome IN ('Mario', 'Anna')")), 2);
    c->execute(QStringLiteral("INSERT INTO CLIENTI (CodCliente, Nome) VALUES ('C4', 'Nuovo')"));
    // The ids 1 to 3 were handed out before C3 was deleted. A counter that kept its sequence gives
    // 4, while one rebuilt only from the surviving rows' largest id would give 3.
    EXPECT_EQ(righe(*c, QStringLiteral("SELECT id FROM CLIENTI WHERE CodCliente = 'C4'")), 4);
    // The probe row is removed before the snapshot, so the second run is compared with the company
    // as the first run left it.
    c->execute(QStringLiteral("DELETE FROM CLIENTI WHERE CodCliente = 'C4'"));

    // The test's connection is closed before the snapshot and before the process runs again.
    c.reset();
    const QString prima = stato();
    // The snapshot is taken after the first run, so this checks only that a second run changes
    // nothing.
    expectUnchangedBy(installazione->esegui("SALA"), prima);
}

TEST_F(SchemoraSqliteTest, ScratchTablesHoldBothCataloguesAfterTheRun)
{
    // The result is ignored. Only what the run left in the reference's scratch tables is checked.
    installazione->esegui("SALA");
    auto r = reference();
    EXPECT_EQ(righe(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogBase WHERE nometabella = 'Clienti'")), 9);
    // Nine matches the company's CLIENTI before the upgrade, which lacked Cognome and had Extra.
    // After the run the table has ten columns, so the company's catalogue is read before any
    // change.
    EXPECT_EQ(righe(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogDest WHERE nometabella = 'CLIENTI'")), 9);
    // an index of two columns gives two rows; the scratch tables are not extracted
    EXPECT_EQ(righe(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogBaseIndici WHERE nomeindice = 'NomeCognome'")), 2);
    EXPECT_EQ(righe(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogBase WHERE nometabella LIKE 'ExtractCatalog%'")), 0);
    // The reference has five counter columns, one in each table.
    EXPECT_EQ(righe(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogBase WHERE contatore = 1")), 5);
}

TEST_F(SchemoraSqliteTest, BadCommandLinesAndUnknownCompaniesEndSilently)
{
    const QString prima = stato();
    // There are four arguments: the folder with no company code, an empty string, an unknown code,
    // and a code carrying a quoted OR condition. Each must end with no box, exit code 0 and no
    // change.
    for (const QString& argomento : {installazione->cartella(), QString(), installazione->cartella() + QStringLiteral(",NESSUNA"),
                                     installazione->cartella() + QStringLiteral(",SALA' OR '1'='1")}) {
        SCOPED_TRACE(argomento.toStdString());
        const auto esito = installazione->esegui(argomento);
        EXPECT_TRUE(esito.messaggi.isEmpty()) << esito.messaggi.join(u'\n').toStdString();
        expectUnchangedBy(esito, prima);
    }
    // nothing was opened: the scratch tables were never made
    EXPECT_EQ(righe(*reference(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'ExtractCatalog%'")), 0);
}

TEST_F(SchemoraSqliteTest, AMissingCompanyDatabaseEndsSilentlyAndIsNotCreated)
{
    // This registers a second company whose file, database/Manca.mdb, was never created.
    installazione->aggiungiAziendaAccess(QStringLiteral("VUOTA"), QStringLiteral("Manca.mdb"));
    const auto esito = installazione->esegui("VUOTA");
    EXPECT_TRUE(esito.finito);
    EXPECT_TRUE(esito.messaggi.isEmpty()) << esito.messaggi.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(installazione->file(QStringLiteral("database/Manca.mdb"))));
    auto r = reference();
    // The reference catalogue is filled, but the company's stays empty, because the company
    // database was never opened.
    EXPECT_GT(righe(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogBase")), 0);
    EXPECT_EQ(righe(*r, QStringLiteral("SELECT count(*) FROM ExtractCatalogDest")), 0);
}

TEST_F(SchemoraSqliteTest, ACompanyLockedByAnotherProgramIsLeftAlone)
{
    const QString prima = stato();
    // another program holds the file for writing
    auto altro = company();
    // BEGIN EXCLUSIVE holds SQLite's exclusive lock on the file until the ROLLBACK below, for the
    // whole of the run.
    altro->executeNative(QStringLiteral("BEGIN EXCLUSIVE"));
    const auto esito = installazione->esegui("SALA");
    altro->executeNative(QStringLiteral("ROLLBACK"));
    altro.reset();
    EXPECT_TRUE(esito.messaggi.isEmpty()) << esito.messaggi.join(u'\n').toStdString();
    expectUnchangedBy(esito, prima);
}

TEST_F(SchemoraSqliteTest, ANullAddPathCountsAsNo)
{
    // The connection text comes in three parts, with AddPath as a null QVariant. The run upgrades
    // the company anyway, which the Cognome check shows.
    installazione->aggiungiAzienda(QStringLiteral("PIENA"), QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source="),
                                   installazione->file(QStringLiteral("database/Ditta.mdb")), QStringLiteral(";"), QVariant());
    const auto esito = installazione->esegui("PIENA");
    EXPECT_TRUE(esito.messaggi.isEmpty()) << esito.messaggi.join(u'\n').toStdString();
    EXPECT_EQ(colonne(*company(), QStringLiteral("Clienti")).value(QStringLiteral("cognome")), QStringLiteral("VARCHAR(50)"));
}

TEST_F(SchemoraSqliteTest, ANullConnectionTextStopsWithTheErrorBox)
{
    installazione->aggiungiAzienda(QStringLiteral("ROTTA"), QVariant(), QStringLiteral("Ditta.mdb"), QString(), true);
    const auto esito = installazione->esegui("ROTTA");
    EXPECT_TRUE(esito.finito);
    ASSERT_EQ(esito.messaggi.size(), 1);
    EXPECT_TRUE(esito.messaggi.at(0).startsWith(QStringLiteral("box|Errore|94 - "))) << esito.messaggi.at(0).toStdString();
}

TEST_F(SchemoraSqliteTest, AMissingReferenceStructureStopsWithTheErrorBox)
{
    const QString prima = stato();
    // The reference is removed after the snapshot, so the run has nothing to compare the company
    // with.
    ASSERT_TRUE(QFile::remove(installazione->file(QStringLiteral("Parametri/StrutturaBase.mdb"))));
    const auto esito = installazione->esegui("SALA");
    ASSERT_EQ(esito.messaggi.size(), 1);
    EXPECT_TRUE(esito.messaggi.at(0).startsWith(QStringLiteral("box|Errore|"))) << esito.messaggi.at(0).toStdString();
    // Even after the error box, the process exits with 0 and the company is unchanged.
    expectUnchangedBy(esito, prima);
}

TEST_F(SchemoraSqliteTest, RunsOnOneInstallationWaitForEachOther)
{
    // Another run holds the installation: this one waits, then does its work.
    QLockFile altro(installazione->file(QStringLiteral("Parametri/Schemora.lock")));
    // tryLock succeeds because no run holds the lock yet.
    ASSERT_TRUE(altro.tryLock());
    QProcess processo;
    auto ambiente = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the process start without a display.
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    processo.setProcessEnvironment(ambiente);
    // The process is started directly rather than through esegui, so the test can inspect the
    // company while the process waits. Its argument is "folder,SALA".
    processo.start(testBinDir() + QStringLiteral("/Schemora"), {installazione->cartella() + QStringLiteral(",SALA")});
    ASSERT_TRUE(processo.waitForStarted());
    // The process is still running after 1.5 seconds because it is waiting for the lock.
    EXPECT_FALSE(processo.waitForFinished(1500));
    // Cognome is still missing, so the waiting run has not touched the company yet.
    EXPECT_TRUE(colonne(*company(), QStringLiteral("Clienti")).value(QStringLiteral("cognome")).isEmpty());
    altro.unlock();
    // Once the lock is released, the run gets up to a minute to finish its work.
    ASSERT_TRUE(processo.waitForFinished(60000));
    EXPECT_EQ(colonne(*company(), QStringLiteral("Clienti")).value(QStringLiteral("cognome")), QStringLiteral("VARCHAR(50)"));
}

TEST_F(SchemoraSqliteTest, ALockLeftByAProgramThatIsGoneDoesNotStopTheRun)
{
    // The lock file is written by hand in QLockFile's layout: process id, application name and
    // host name, one per line.
    QFile blocco(installazione->file(QStringLiteral("Parametri/Schemora.lock")));
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    // a process id no process has, on this machine
    blocco.write("2147483646\nSchemora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    blocco.close();
    const auto esito = installazione->esegui("SALA");
    EXPECT_TRUE(esito.finito);
    // Cognome being present shows the run went past the lock left by a process that no longer
    // exists.
    EXPECT_EQ(colonne(*company(), QStringLiteral("Clienti")).value(QStringLiteral("cognome")), QStringLiteral("VARCHAR(50)"));
}
