// The reference data copy, through the real program: each kind of
// `DatiSistema` row, the key rules, the table that is emptied first, and the
// error stop that leaves a SQLite company wholly as it was (the whole run is
// one transaction there).
#include "tools/schemaupgrade/ReferenceDataCopy.h"
#include "tools/schemaupgrade/tests/TestInstallation.h"

#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

namespace {

// Both databases get these same six tables, so each test differs only in the statements it passes
// to create; DatiSistema is the directory whose rows name a table, its key column, the key type
// and the update rule.
const QStringList tables = {
    QStringLiteral("CREATE TABLE DatiSistema (id counter primary key, nometabella text(50), nomechiave text(50), "
                   "tipo text(1), aggiorna text(1))"),
    QStringLiteral("CREATE TABLE ModelliApparecchi (id counter primary key, Codice text(20), Descrizione text(50))"),
    QStringLiteral("CREATE TABLE Causali (id counter primary key, Codice text(20), Descrizione text(50), Ordine long)"),
    QStringLiteral("CREATE TABLE Tariffe (id counter primary key, Numero double, Nome text(50), Quota long, "
                   "Sigla text(10), Importo currency)"),
    QStringLiteral("CREATE TABLE Province (id counter primary key, Sigla text(5), Nome text(50))"),
    QStringLiteral("CREATE TABLE Ignota (id counter primary key, Codice text(20))"),
};

// Dumps a table ordered by id, one line a row with values joined by '|', and Null written as
// <null> so it stays apart from empty text: a row with id 1, Numero 1, an empty Sigla and Importo
// 0 reads 1|1|Base|10||0.
QString rows(platform::db::Connection& c, const QString& table)
{
    QStringList out;
    for (const QVariantList& row : c.prepareNative(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table)).rows()) {
        QStringList r;
        for (const QVariant& v : row)
            r.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
        out.append(r.join(u'|'));
    }
    return out.join(u'\n');
}

// Each test gets a new installation in the temporary folder with company SALA on Ditta.mdb; the
// databases themselves wait for create, so every test picks its own rows.
class ReferenceDataTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        installation = std::make_unique<TestInstallation>(path(QStringLiteral("sala")));
        installation->addAccessCompany(QStringLiteral("SALA"), QStringLiteral("Ditta.mdb"));
    }

    // The extra statements run after the shared CREATE TABLEs, which is why they can insert into
    // those tables or alter them.
    void create(const QStringList& referenceRow, const QStringList& companyRow)
    {
        installation->createDatabase(QStringLiteral("Parametri/StrutturaBase.mdb"), tables + referenceRow);
        installation->createDatabase(QStringLiteral("database/Ditta.mdb"), tables + companyRow);
    }

    std::unique_ptr<TestInstallation> installation;
};

// Builds one directory row; the four arguments go between quotes as they stand, so none of them
// may hold an apostrophe.
QString data(const char* table, const char* key, const char* type, const char* updateRule)
{
    return QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) VALUES ('%1', '%2', '%3', '%4')")
        .arg(QLatin1String(table), QLatin1String(key), QLatin1String(type), QLatin1String(updateRule));
}

} // namespace

TEST_F(ReferenceDataTest, EachKindOfRowLandsAsTheDirectorySays)
{
    // Cases by table: ModelliApparecchi has key M1 twice, Causali mixes case, an apostrophe and a
    // Null key set against the company's empty text, Tariffe keys by number with rule A, Province
    // uses rule N, and Ignota carries the lowercase key type t.
    create({data("Causali", "Codice", "T", "s"), data("ModelliApparecchi", "Codice", "T", "S"),
            data("Province", "Sigla", "T", "N"), data("Tariffe", "Numero", "N", "A"),
            data("Ignota", "Codice", "t", "S"),
            QStringLiteral("INSERT INTO ModelliApparecchi (id, Codice, Descrizione) VALUES (100, 'M1', 'Uno')"),
            QStringLiteral("INSERT INTO ModelliApparecchi (id, Codice, Descrizione) VALUES (101, 'M2', 'Due')"),
            QStringLiteral("INSERT INTO ModelliApparecchi (id, Codice, Descrizione) VALUES (102, 'M1', 'Uno bis')"),
            QStringLiteral("INSERT INTO Causali (id, Codice, Descrizione, Ordine) VALUES (100, 'C1', 'Vincita', 1)"),
            QStringLiteral("INSERT INTO Causali (id, Codice, Descrizione, Ordine) VALUES (101, 'D''Amico', 'Apostrofo', 2)"),
            QStringLiteral("INSERT INTO Causali (id, Codice, Descrizione, Ordine) VALUES (102, Null, 'Senza codice', 3)"),
            QStringLiteral("INSERT INTO Tariffe (id, Numero, Nome, Quota, Sigla, Importo) VALUES (100, 1, 'Base', 10, 'B', 5)"),
            QStringLiteral("INSERT INTO Tariffe (id, Numero, Nome, Quota, Sigla, Importo) VALUES (101, 12.5, 'Mezza', 20, 'M', 2.5)"),
            QStringLiteral("INSERT INTO Province (id, Sigla, Nome) VALUES (100, 'RM', 'Roma')"),
            QStringLiteral("INSERT INTO Province (id, Sigla, Nome) VALUES (101, 'MI', 'Milano')"),
            QStringLiteral("INSERT INTO Ignota (id, Codice) VALUES (100, 'X')")},
         {QStringLiteral("INSERT INTO ModelliApparecchi (Codice, Descrizione) VALUES ('OLD', 'Vecchio')"),
          QStringLiteral("INSERT INTO ModelliApparecchi (Codice, Descrizione) VALUES ('M2', 'Due vecchio')"),
          QStringLiteral("INSERT INTO Causali (Codice, Descrizione, Ordine) VALUES ('c1', 'Vecchia', 9)"),
          QStringLiteral("INSERT INTO Causali (Codice, Descrizione, Ordine) VALUES ('D''Amico', 'x', 0)"),
          QStringLiteral("INSERT INTO Causali (Codice, Descrizione, Ordine) VALUES ('', 'vuoto', 0)"),
          QStringLiteral("INSERT INTO Tariffe (Numero, Nome, Quota, Sigla, Importo) VALUES (1, Null, 0, '', 0)"),
          QStringLiteral("INSERT INTO Province (Sigla, Nome) VALUES ('RM', 'Roma vecchia')")});

    // The run must end without any message, since every case below is an expected outcome and not
    // an error.
    const auto result = installation->run("SALA");
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    // In ModelliApparecchi the company's ids 1 and 2 are already used, so after emptying the two
    // kept rows get 3 and 4, and the duplicate M1 ends with the later description.
    auto c = installation->open(QStringLiteral("database/Ditta.mdb"));

    // emptied, then one row a key with the company's own counters
    EXPECT_EQ(rows(*c, QStringLiteral("ModelliApparecchi")), QStringLiteral("3|M1|Uno bis\n4|M2|Due"));
    // "s" overwrites like "S": the key matches without regard to case, with a
    // quote in it, and a Null key matches the empty text
    EXPECT_EQ(rows(*c, QStringLiteral("Causali")),
              QStringLiteral("1|C1|Vincita|1\n2|D'Amico|Apostrofo|2\n3|<null>|Senza codice|3"));
    // "A" fills Null and a numeric 0; the empty text and a currency 0 stay
    EXPECT_EQ(rows(*c, QStringLiteral("Tariffe")), QStringLiteral("1|1|Base|10||0\n2|12.5|Mezza|20|M|2.5"));
    // any other letter leaves the row; missing rows are inserted
    EXPECT_EQ(rows(*c, QStringLiteral("Province")), QStringLiteral("1|RM|Roma vecchia\n2|MI|Milano"));
    // a key type other than T and N: the row is passed by
    EXPECT_EQ(rows(*c, QStringLiteral("Ignota")), QString());
}

TEST_F(ReferenceDataTest, AFailedCopyLeavesTheCompanyAsItWasAndStopsWithTheErrorBox)
{
    // ModelliApparecchi in the reference holds two rows with the same description while the
    // company has a unique index on it, so that copy fails after Causali, listed first, has been
    // copied; Province loses Nome in the company so the structure stage also has a change to undo.
    create({data("Causali", "Codice", "T", "S"), data("ModelliApparecchi", "Codice", "T", "S"),
            data("Province", "Sigla", "T", "S"),
            QStringLiteral("INSERT INTO Causali (Codice, Descrizione) VALUES ('C1', 'Vincita')"),
            QStringLiteral("INSERT INTO ModelliApparecchi (Codice, Descrizione) VALUES ('M1', 'Stessa')"),
            QStringLiteral("INSERT INTO ModelliApparecchi (Codice, Descrizione) VALUES ('M2', 'Stessa')"),
            QStringLiteral("INSERT INTO Province (Sigla, Nome) VALUES ('RM', 'Roma')")},
         {QStringLiteral("CREATE UNIQUE INDEX ModelliApparecchi_Descrizione ON ModelliApparecchi (Descrizione)"),
          QStringLiteral("INSERT INTO ModelliApparecchi (Codice, Descrizione) VALUES ('OLD', 'Vecchio')"),
          // a column the structure stage adds, undone with the rest
          QStringLiteral("ALTER TABLE Province DROP COLUMN Nome")});
    // Each call opens its own connection and joins schema and contents, so before and after
    // compare the whole file; the connection ends with the lambda.
    const auto state = [&] {
        auto c = installation->open(QStringLiteral("database/Ditta.mdb"));
        return sqliteSchema(*c) + sqliteContents(*c);
    };
    const QString before = state();

    const auto result = installation->run("SALA");
    ASSERT_TRUE(result.finished);
    // Exactly one message is allowed, and it must be the error box.
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_TRUE(result.messages.at(0).startsWith(QStringLiteral("box|Errore|"))) << result.messages.at(0).toStdString();
    // Causali, copied before the failing table, is undone too
    EXPECT_EQ(state(), before);
    auto c = installation->open(QStringLiteral("database/Ditta.mdb"));
    EXPECT_EQ(rows(*c, QStringLiteral("Causali")), QString());
    // The company's own OLD row survives, so even the emptying of ModelliApparecchi was rolled
    // back.
    EXPECT_EQ(rows(*c, QStringLiteral("ModelliApparecchi")), QStringLiteral("1|OLD|Vecchio"));
}

TEST_F(ReferenceDataTest, ATableMissingFromTheReferenceStopsWithTheErrorBox)
{
    // Zeta is named in the directory and exists only in the company, so the reference has nothing
    // to read from.
    create({data("Zeta", "Codice", "T", "S")},
           {QStringLiteral("CREATE TABLE Zeta (id counter primary key, Codice text(20))"),
            QStringLiteral("INSERT INTO Zeta (Codice) VALUES ('Z')")});
    const auto result = installation->run("SALA");
    ASSERT_TRUE(result.finished);
    // the box, and an exit code that tells the programs that ran it
    EXPECT_EQ(result.code, 1);
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_TRUE(result.messages.at(0).startsWith(QStringLiteral("box|Errore|"))) << result.messages.at(0).toStdString();
    // The company's Zeta row is left as it was.
    EXPECT_EQ(rows(*installation->open(QStringLiteral("database/Ditta.mdb")), QStringLiteral("Zeta")), QStringLiteral("1|Z"));
}

// Each code in the first list must count as a number and each in the second must not, with the
// failing code printed; this matches the Tariffe case above, where rule A fills a long 0 but keeps
// a currency 0.
TEST(IsNumeroTest, CurrencyAndYesNoAreNotNumbers)
{
    for (int type : {20, 14, 5, 3, 131, 4, 2, 16, 21, 19, 18, 17, 139})
        EXPECT_TRUE(schemora::ReferenceDataCopy::IsNumero(type)) << type;
    for (int type : {6, 11, 7, 202, 203, 0})
        EXPECT_FALSE(schemora::ReferenceDataCopy::IsNumero(type)) << type;
}
