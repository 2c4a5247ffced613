// In process, on SQLite files: widening a text column rebuilds the table with
// only the declared size changed, and a whole run moves the bar as the
// window shows it.
#include "tools/schemaupgrade/Aggiornamento.h"
#include "tools/schemaupgrade/PassiDdlSqlite.h"
#include "tools/schemaupgrade/tests/InstallazioneProva.h"

#include "platform/errors/Error.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

using namespace schemora;

namespace {

class PassiSqliteTest : public TempDirTest {};

QString primo(platform::db::Connection& c, const QString& sql)
{
    const auto righe = c.prepareNative(sql).rows();
    return righe.isEmpty() ? QStringLiteral("<nessuna riga>") : righe.at(0).at(0).toString();
}

Allargamento allargamento(const char* colonna, int dimensione, int attuale)
{
    Allargamento a;
    a.colonna = QString::fromUtf8(colonna);
    a.tipo = 202;
    a.dimensione = dimensione;
    a.dimensioneAttuale = attuale;
    return a;
}

// Every value the bar is set to, in order.
class AvanzamentoRegistrato : public Avanzamento {
public:
    void imposta(int valore) override { valori.append(valore); }
    void impostaMassimo(int valore) override { m_massimo = valore; }
    int valore() const override { return valori.isEmpty() ? 0 : valori.last(); }
    int massimo() const override { return m_massimo; }
    void ridisegna() override {}
    void clessidra(bool) override {}

    QList<int> valori;

private:
    int m_massimo = 100;
};

} // namespace

TEST_F(PassiSqliteTest, WideningChangesOnlyTheSizeAndKeepsKeysConstraintsAndRows)
{
    InstallazioneProva installazione(path());
    installazione.creaDatabase(QStringLiteral("database/Ditta.mdb"), {});
    auto ditta = installazione.apri(QStringLiteral("database/Ditta.mdb"));
    ditta->executeNative(QStringLiteral(
        "CREATE TABLE \"Tariffe\" (\"Codice\" VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY, "
        "Nome varchar ( 8 ) NOT NULL DEFAULT 'x' UNIQUE, \"Note\" VARCHAR(4) CHECK (length(Note) < 40), "
        "Quota INT, Sigla TEXT(3) REFERENCES Altro (Sigla))"));
    ditta->executeNative(QStringLiteral("INSERT INTO Tariffe VALUES ('A', 'uno', 'n', 7, 'S')"));

    PassiDdlSqlite passi(*ditta);
    passi.allargaColonne(QStringLiteral("TARIFFE"),
                         {allargamento("Codice", 10, 5), allargamento("nome", 20, 8), allargamento("Note", 50, 4),
                          // the reference's type decides: a column without a size takes the reference's definition
                          allargamento("Quota", 30, 4),
                          // already as wide: left as it is
                          allargamento("Sigla", 3, 3)});

    EXPECT_EQ(primo(*ditta, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Tariffe'")),
              QStringLiteral("CREATE TABLE \"Tariffe\" (\"Codice\" VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                             "Nome varchar ( 20 ) NOT NULL DEFAULT 'x' UNIQUE, \"Note\" VARCHAR(50) CHECK (length(Note) < 40), "
                             "\"Quota\" VARCHAR(30) COLLATE NOCASE, Sigla TEXT(3) REFERENCES Altro (Sigla))"));
    EXPECT_EQ(primo(*ditta, QStringLiteral("SELECT Codice || Nome || Note || Quota || Sigla FROM Tariffe")),
              QStringLiteral("Aunon7S"));
    // the key and the unique column still hold
    EXPECT_THROW(ditta->executeNative(QStringLiteral("INSERT INTO Tariffe (Codice, Nome) VALUES ('a', 'due')")),
                 platform::Error);
    EXPECT_THROW(ditta->executeNative(QStringLiteral("INSERT INTO Tariffe (Codice, Nome) VALUES ('B', 'uno')")),
                 platform::Error);
    EXPECT_NO_THROW(ditta->executeNative(QStringLiteral("INSERT INTO Tariffe (Codice) VALUES ('C')")));
    EXPECT_EQ(primo(*ditta, QStringLiteral("SELECT Nome FROM Tariffe WHERE Codice = 'C'")), QStringLiteral("x"));
}

TEST_F(PassiSqliteTest, TheBarShowsEachStageOfARun)
{
    InstallazioneProva installazione(path());
    const QString datiSistema = QStringLiteral("CREATE TABLE DatiSistema (id counter primary key, nometabella text(50), "
                                               "nomechiave text(50), tipo text(1), aggiorna text(1))");
    const QString t1 = QStringLiteral("CREATE TABLE T1 (id counter primary key, a text(10))");
    installazione.creaDatabase(
        QStringLiteral("Parametri/StrutturaBase.mdb"),
        {datiSistema, t1, QStringLiteral("CREATE TABLE T2 (id counter primary key, b text(10))"),
         QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) VALUES ('T2', 'b', 'T', 'S')"),
         QStringLiteral("INSERT INTO T2 (b) VALUES ('x')"), QStringLiteral("INSERT INTO T2 (b) VALUES ('y')")});
    installazione.creaDatabase(QStringLiteral("database/Ditta.mdb"), {datiSistema, t1});
    installazione.aggiungiAziendaAccess(QStringLiteral("SALA"), QStringLiteral("Ditta.mdb"));

    AvanzamentoRegistrato avanzamento;
    Aggiornamento(*RigaComando::leggi(installazione.cartella() + QStringLiteral(",SALA")), avanzamento).esegui();

    const QList<int> attesi = {
        5, 10, 15,          // company row read, reference extracted, company extracted
        33, 33,             // A: the one missing table, then the stage's end
        33, 66, 66,         // B: its two columns (one half rounds down), then the end
        99, 100,            // E: its key; C and D have no rows
        5, 0,               // the data stage: the company row again, then from 0
        1, 2, 3,            // two reference rows, maximum rows + 1, ending full
    };
    EXPECT_EQ(avanzamento.valori, attesi);
    EXPECT_EQ(avanzamento.massimo(), 3);
}
