// Schemora on a company database on the MariaDB server of the test command:
// the same shortfalls as on SQLite, checked with SHOW CREATE TABLE, and the
// reference data copied through the company's MySQL connection.
#include "tools/schemaupgrade/tests/InstallazioneProva.h"

#include "platform/errors/Error.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/TempDirTest.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The reference has Clienti with an index, Movimenti with an index, Operatori keyed on id, and
// ModelliApparecchi with two rows that a single directory row copies by Codice with rule S.
const QStringList riferimento = {
    QStringLiteral("CREATE TABLE Clienti (id counter primary key, CodCliente text(20), Nome text(50), "
                   "Cognome text(50), Note memo, Attivo yes/no, Saldo currency, Punti long)"),
    QStringLiteral("CREATE INDEX Clienti_NomeCognome ON Clienti (Nome, Cognome)"),
    QStringLiteral("CREATE TABLE Movimenti (id counter primary key, CodCliente text(20), Importo currency, "
                   "Data datetime, Pagato yes/no, Peso single)"),
    QStringLiteral("CREATE INDEX Movimenti_CodCliente ON Movimenti (CodCliente)"),
    QStringLiteral("CREATE TABLE Operatori (id counter primary key, Codice text(20))"),
    QStringLiteral("CREATE TABLE ModelliApparecchi (id counter primary key, Codice text(20), Descrizione text(50))"),
    QStringLiteral("CREATE TABLE DatiSistema (id counter primary key, nometabella text(50), nomechiave text(50), "
                   "tipo text(1), aggiorna text(1))"),
    QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) VALUES ('ModelliApparecchi', 'Codice', 'T', 'S')"),
    QStringLiteral("INSERT INTO ModelliApparecchi (id, Codice, Descrizione) VALUES (100, 'M1', 'Uno')"),
    QStringLiteral("INSERT INTO ModelliApparecchi (id, Codice, Descrizione) VALUES (101, 'M2', 'Due')"),
};

// The company starts short of it: Clienti lacks Cognome, has Nome at 30 and no index, Operatori
// has no key, and the other tables are absent; the one customer row must survive the run.
const QStringList ditta = {
    QStringLiteral("CREATE TABLE Clienti (id counter primary key, CodCliente text(20), Nome text(30), Note memo, "
                   "Attivo yes/no, Saldo currency, Punti long)"),
    QStringLiteral("CREATE TABLE Operatori (id long, Codice text(20))"),
    QStringLiteral("INSERT INTO Clienti (CodCliente, Nome) VALUES ('C1', 'Mario')"),
};

class SchemoraMariaDbTest : public TempDirTest {
protected:
    void SetUp() override
    {
        // The name takes at most 40 characters of the test's name in lower case after a
        // 13-character prefix, keeping it under the server's 64-character limit for database
        // names.
        TempDirTest::SetUp();
        // One database a test: ctest runs the tests side by side.
        nome = QStringLiteral("brx_schemora_")
            + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(40).toLower();
        server = MariaDbTestServer::fromEnvironment();
        // The test stops here if the database cannot be made afresh on the server.
        ASSERT_TRUE(server.recreateDatabase(nome));
        auto c = platform::db::Connection::open(server.connectionString(nome));
        // The company's tables are built straight on the server before the company is registered,
        // so the run finds them already there.
        for (const QString& s : ditta)
            c->execute(s);
        installazione = std::make_unique<InstallazioneProva>(path(QStringLiteral("sala")));
        installazione->creaDatabase(QStringLiteral("Parametri/StrutturaBase.mdb"), riferimento);
        // The connection text stops at Database=, matching the MySQL form the engine rule
        // recognises, with the database name and the credentials given apart.
        installazione->aggiungiAzienda(
            QStringLiteral("MY"),
            QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=%1;Port=%2;Database=").arg(server.host).arg(server.port),
            nome, QStringLiteral(";Uid=%1;Pwd=%2;").arg(server.user, server.password), false);
    }
    void TearDown() override { server.dropDatabase(nome); }

    // A new connection every call, so a test can release one before a run and take a fresh one
    // after it.
    platform::db::ConnectionPtr company() { return platform::db::Connection::open(server.connectionString(nome)); }

    // Returns the second column of SHOW CREATE TABLE, the table's DDL; a missing table gives empty
    // text instead of an exception, whether the query fails or returns no row.
    QString creaTabella(platform::db::Connection& c, const QString& tabella)
    {
        try {
            const auto r = c.prepareNative(QStringLiteral("SHOW CREATE TABLE `%1`").arg(tabella)).rows();
            return r.isEmpty() ? QString() : r.at(0).at(1).toString();
        } catch (const platform::Error&) {
            return QString();
        }
    }

    // Gathers each table's DDL and rows into one text, so two runs can be compared as a whole.
    QString tutto(platform::db::Connection& c)
    {
        QString testo;
        for (const QVariantList& t : c.prepareNative(QStringLiteral("SHOW TABLES")).rows()) {
            const QString nomeTabella = t.at(0).toString();
            // The emptied table gets new counter values at every run.
            const bool svuotata = nomeTabella == u"modelliapparecchi";
            QString definizione = creaTabella(c, nomeTabella);
            if (svuotata)
                definizione.remove(QRegularExpression(QStringLiteral(" AUTO_INCREMENT=\\d+")));
            testo += definizione + u'\n';
            for (const QVariantList& r :
                 c.prepareNative(svuotata ? QStringLiteral("SELECT Codice, Descrizione FROM `%1` ORDER BY Codice").arg(nomeTabella)
                                          : QStringLiteral("SELECT * FROM `%1`").arg(nomeTabella))
                     .rows())
                for (const QVariant& v : r)
                    testo += v.toString() + u'|';
            testo += u'\n';
        }
        return testo;
    }

    MariaDbTestServer server;
    QString nome;
    std::unique_ptr<InstallazioneProva> installazione;
};

} // namespace

TEST_F(SchemoraMariaDbTest, BringsTheCompanyToTheReferenceAndASecondRunChangesNothing)
{
    const auto esito = installazione->esegui("MY");
    ASSERT_TRUE(esito.finito);
    EXPECT_EQ(esito.codice, 0);
    EXPECT_TRUE(esito.messaggi.isEmpty()) << esito.messaggi.join(u'\n').toStdString();

    auto c = company();
    const QString movimenti = creaTabella(*c, QStringLiteral("movimenti"));
    // The missing Movimenti is created with each reference type mapped: counter to int
    // AUTO_INCREMENT, text(20) to varchar(20), currency to decimal(10,2), yes/no to tinyint(1)
    // DEFAULT 0 and single to float.
    EXPECT_TRUE(movimenti.contains(QStringLiteral("`id` int(11) NOT NULL AUTO_INCREMENT"))) << movimenti.toStdString();
    EXPECT_TRUE(movimenti.contains(QStringLiteral("`CodCliente` varchar(20)"))) << movimenti.toStdString();
    EXPECT_TRUE(movimenti.contains(QStringLiteral("`Importo` decimal(10,2)"))) << movimenti.toStdString();
    EXPECT_TRUE(movimenti.contains(QStringLiteral("`Data` datetime"))) << movimenti.toStdString();
    EXPECT_TRUE(movimenti.contains(QStringLiteral("`Pagato` tinyint(1) DEFAULT 0"))) << movimenti.toStdString();
    EXPECT_TRUE(movimenti.contains(QStringLiteral("`Peso` float"))) << movimenti.toStdString();
    EXPECT_TRUE(movimenti.contains(QStringLiteral("PRIMARY KEY (`id`)"))) << movimenti.toStdString();
    EXPECT_TRUE(movimenti.contains(QStringLiteral("KEY `Movimenti_CodCliente` (`CodCliente`)"))) << movimenti.toStdString();
    EXPECT_FALSE(movimenti.contains(QStringLiteral("nomedelprimocampo999"))) << movimenti.toStdString();

    const QString clienti = creaTabella(*c, QStringLiteral("clienti"));
    // Nome is widened from 30 to 50, Cognome is added, and the index is expected with Cognome
    // before Nome, the reverse of the reference's order.
    EXPECT_TRUE(clienti.contains(QStringLiteral("`Nome` varchar(50)"))) << clienti.toStdString();
    EXPECT_TRUE(clienti.contains(QStringLiteral("`Cognome` varchar(50)"))) << clienti.toStdString();
    EXPECT_TRUE(clienti.contains(QStringLiteral("KEY `Clienti_NomeCognome` (`Cognome`,`Nome`)"))) << clienti.toStdString();
    // a primary key becomes a unique index on MySQL
    EXPECT_TRUE(creaTabella(*c, QStringLiteral("operatori")).contains(QStringLiteral("UNIQUE KEY `Operatori_PrimaryKey` (`id`)")))
        << creaTabella(*c, QStringLiteral("operatori")).toStdString();

    QStringList modelli;
    for (const QVariantList& r :
         c->prepareNative(QStringLiteral("SELECT id, Codice, Descrizione FROM ModelliApparecchi ORDER BY id")).rows())
        modelli.append(r.at(0).toString() + u'|' + r.at(1).toString() + u'|' + r.at(2).toString());
    // The copied rows get the company table's own counters, 1 and 2, not the reference's 100 and
    // 101.
    EXPECT_EQ(modelli, (QStringList{QStringLiteral("1|M1|Uno"), QStringLiteral("2|M2|Due")}));
    // The company's own customer survives the changes to Clienti.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT Nome FROM Clienti WHERE CodCliente = 'C1'")).toString(), QStringLiteral("Mario"));

    // A snapshot after the first run; the connection is released before the second run and a fresh
    // one reads the result.
    const QString prima = tutto(*c);
    c.reset();
    const auto secondo = installazione->esegui("MY");
    EXPECT_TRUE(secondo.messaggi.isEmpty()) << secondo.messaggi.join(u'\n').toStdString();
    c = company();
    // An equal snapshot shows the second run changed no definition and no row.
    EXPECT_EQ(tutto(*c), prima);
}

TEST_F(SchemoraMariaDbTest, ACompanyDatabaseMissingOnTheServerEndsSilently)
{
    const QString manca = QStringLiteral("brx_schemora_manca");
    // Dropping it first makes sure the database is absent whatever an earlier run left.
    server.dropDatabase(manca);
    installazione->aggiungiAzienda(
        QStringLiteral("MANCA"),
        QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=%1;Port=%2;Database=").arg(server.host).arg(server.port),
        manca, QStringLiteral(";Uid=%1;Pwd=%2;").arg(server.user, server.password), false);
    // A missing company database is no error: code 0 and no message.
    const auto esito = installazione->esegui("MANCA");
    ASSERT_TRUE(esito.finito);
    EXPECT_EQ(esito.codice, 0);
    EXPECT_TRUE(esito.messaggi.isEmpty()) << esito.messaggi.join(u'\n').toStdString();
    // nothing was made on the server, and the company's own catalogue is empty
    auto c = company();
    // The schema count proves the run did not create the database.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"), {manca})
                  .toInt(),
              0);
    auto r = installazione->apri(QStringLiteral("Parametri/StrutturaBase.mdb"));
    // ExtractCatalogDest in the reference file is left with no rows.
    EXPECT_EQ(r->scalar(QStringLiteral("SELECT count(*) FROM ExtractCatalogDest")).toInt(), 0);
}
