// Creating a company on a copy of the demo installation, with the real Schemora:
// the Access file, the aziende row, both operators; an existing database; the
// old Jet rows; and the bad input that must leave the suite database untouched.
#include "tools/companycreator/tests/CreatorFixture.h"

#include "platform/host/tests/InstallationCopy.h"

#include "platform/db/Recordset.h"
#include "platform/security/PasswordHash.h"
#include "tests/support/JobWatch.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Shots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace {

using platform::ui::Button;

// Each box text is compared in full; the \r joins the two sentences as Genera writes them.
const QString kLongWork = QStringLiteral("La procedura potrebbe richiedere diversi minuti. \rPremere Ok per proseguire.");
const QString kExists = QStringLiteral("Il database é già esistente. Continuare?");
const QString kNoConnection =
    QStringLiteral("Impossibile connettersi alla sorgente dati verificare i dati per la connessione");

// Lists the table names in lower case and sorted, so two databases compare by names alone; the
// query reads sqlite_master and leaves out the ExtractCatalog and sqlite tables.
QStringList tablesOf(platform::db::Connection& c)
{
    QStringList names;
    auto rs = c.openRecordset(QStringLiteral("select name from sqlite_master where type = 'table' "
                                             "and name not like 'ExtractCatalog%' and name not like 'sqlite%'"));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        names << rs->text(QStringLiteral("name")).toLower();
    names.sort();
    return names;
}

// Operator codes in order, so the result compares with one expected QStringList.
QStringList operatorCodes(platform::db::Connection& c)
{
    QStringList codes;
    auto rs = c.openRecordset(QStringLiteral("select CodiceUtente from operatori order by CodiceUtente"));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        codes << rs->text(QStringLiteral("CodiceUtente"));
    return codes;
}

TEST_F(CreatorTest, NewCompanyOnAccess)
{
    auto w = wizard();
    // Nuova Ditta! is made into Nuova_Ditta_, the name that both the file and the aziende row
    // carry.
    generate(*w, QStringLiteral("Nuova Ditta!"), QStringLiteral("Ms Access"));

    // Only the long-work box shows: no existing database, no mismatch and no error.
    EXPECT_EQ(boxes->shownTexts(), QStringList{kLongWork});
    EXPECT_TRUE(w->programEnded());
    const QString file = folder + QStringLiteral("database/Nuova_Ditta_.mdb");
    ASSERT_TRUE(QFileInfo(file).isFile());
    auto company = openAccess(QStringLiteral("database/Nuova_Ditta_.mdb"));
    auto reference = openAccess(QStringLiteral("Parametri/StrutturaBase.mdb"));
    // The new file must have exactly the tables of the reference structure.
    EXPECT_EQ(tablesOf(*company), tablesOf(*reference));
    EXPECT_TRUE(tablesOf(*company).contains(QStringLiteral("operatori")));

    // companyRow joins the row's fields with |: code, long name, connessione, Database,
    // connessione2, then AddPath and the four false flags.
    EXPECT_EQ(companyRow(QStringLiteral("Nuova_Ditta_")),
              QStringLiteral("Nuova_Ditta_|Nuova_Ditta_|Driver={Microsoft Access Driver (*.mdb)};Dbq=|Nuova_Ditta_.mdb|"
                             ";Uid=Admin;Pwd=;|true|false|false|false|false"));
    // ADMIN was in the login list before; Administrator is the operator this creation added.
    EXPECT_EQ(suiteOperators(), (QStringList{QStringLiteral("ADMIN"), QStringLiteral("Administrator")}));

    auto op = company->openRecordset(QStringLiteral("select * from operatori"));
    ASSERT_EQ(op->recordCount(), 1);
    op->moveFirst();
    EXPECT_EQ(op->text(QStringLiteral("CodiceUtente")), QStringLiteral("Administrator"));
    EXPECT_EQ(op->text(QStringLiteral("Menu")), QStringLiteral("Full"));
    const QString stored = op->text(QStringLiteral("Password"));
    // The stored password is a hash, and it verifies against the typed password.
    EXPECT_TRUE(platform::security::isHashed(stored));
    EXPECT_TRUE(platform::security::verifyPassword(QStringLiteral("qelvo"), stored).accepted);
    // Each right named in the insert is checked one by one, and a failing check prints the right's
    // name.
    for (const char* right : {"RicerchePers", "InterfacciaPers", "Modifica", "Inserimento", "Stampa", "Ricerca",
                              "Esportazione", "Cancellazione", "AccessoCompleto", "Amministratore"})
        EXPECT_TRUE(op->value(QLatin1String(right)).toBool()) << right;
}

TEST_F(CreatorTest, TheCreationSaysEachStepAndRefusesClicksElsewhere)
{
    auto w = wizard();
    w->show();
    // A second window at x 700 is the target of clicks sent during the creation; it must receive
    // none.
    OtherWindow other;
    other.move(700, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    JobWatch watch;
    watch.clickOn(&other);
    // A screenshot of the progress window is saved at the step whose text starts with
    // Aggiornamento.
    watch.atText([](const QString& text) { return text.startsWith(QLatin1String("Aggiornamento")); },
                 [this](QWidget* job) {
                     job->grab().save(shotFile(path(QStringLiteral("shots")), QStringLiteral("fondaria-creation.png")));
                 });
    generate(*w, QStringLiteral("Nuova Ditta!"), QStringLiteral("Ms Access"));

    EXPECT_EQ(boxes->shownTexts(), QStringList{kLongWork});
    ASSERT_TRUE(QFileInfo(folder + QStringLiteral("database/Nuova_Ditta_.mdb")).isFile());
    const QStringList steps{QStringLiteral("Copia della struttura di riferimento per la ditta Nuova_Ditta_"),
                            QStringLiteral("Registrazione della ditta Nuova_Ditta_"),
                            QStringLiteral("Aggiornamento della struttura della ditta Nuova_Ditta_"),
                            QStringLiteral("Creazione dell'operatore della ditta Nuova_Ditta_")};
    // The upgrader is a program of its own: its wait is always seen.
    EXPECT_TRUE(watch.mainTexts().contains(steps.at(2))) << watch.mainTexts().join(u'\n').toStdString();
    // Steps may be missing but never repeat or go backwards: each seen text needs a larger index
    // than the one before, and a text outside the list has index -1 and fails.
    qsizetype previous = -1;
    for (const QString& seen : watch.mainTexts()) {
        const qsizetype step = steps.indexOf(seen);
        EXPECT_GT(step, previous) << "a text that is no step, or out of order: " << seen.toStdString();
        previous = step;
    }
    // More than one paint shows the window was repainted while the creation ran.
    EXPECT_GT(watch.paints(), 1) << "the window did not repaint during the creation";
    // Pending events are handled first, so a click queued during the creation would reach the
    // other window before the count is read.
    QCoreApplication::processEvents();
    EXPECT_GT(watch.clicksSent(), 0);
    EXPECT_EQ(other.clicks(), 0) << "a click on another window got through, or was queued for later";
}

TEST_F(CreatorTest, AnExistingDatabaseIsKeptUnlessConfirmed)
{
    // The demo database copied under the new name makes the connection test find an existing
    // database.
    hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), folder + QStringLiteral("database/Nuova_Ditta_.mdb"));
    const QByteArray suite = suiteBytes();
    QFile existing(folder + QStringLiteral("database/Nuova_Ditta_.mdb"));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    const QByteArray before = existing.readAll();
    existing.close();

    auto w = wizard();
    generate(*w, QStringLiteral("Nuova Ditta!"), QStringLiteral("Ms Access")); // the box answers its default

    // Only the existence question shows: answering No declines, so there is no long-work box and
    // no creation.
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_EQ(boxes->shown().at(0).message.text, kExists);
    EXPECT_EQ(platform::ui::defaultOf(boxes->shown().at(0).message), Button::No);
    EXPECT_FALSE(w->programEnded());
    EXPECT_EQ(w->page(), 0);
    // Both the suite database and the existing file stay byte for byte as they were.
    EXPECT_EQ(suiteBytes(), suite);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), before);
}

TEST_F(CreatorTest, ConfirmedAccessDatabaseIsReplacedByTheReference)
{
    hosttest::copyFile(folder + QStringLiteral("database/Demo.mdb"), folder + QStringLiteral("database/Nuova_Ditta_.mdb"));
    // Answering Yes to the existence question lets the creation go on over the existing file.
    boxes->answerBox(Button::Yes);
    auto w = wizard();
    generate(*w, QStringLiteral("Nuova Ditta!"), QStringLiteral("Ms Access"));

    EXPECT_EQ(boxes->shownTexts(), (QStringList{kExists, kLongWork}));
    EXPECT_TRUE(w->programEnded());
    auto company = openAccess(QStringLiteral("database/Nuova_Ditta_.mdb"));
    EXPECT_EQ(operatorCodes(*company), QStringList{QStringLiteral("Administrator")}); // the demo's ADMIN is gone
    EXPECT_EQ(companyRow(QStringLiteral("Nuova_Ditta_")).section(u'|', 3, 3), QStringLiteral("Nuova_Ditta_.mdb"));
}

TEST_F(CreatorTest, OldJetRowsAreRewrittenExactly)
{
    // Two rows in the Jet form are added first: one exactly as the old form reads, one in lower
    // case.
    auto suite = openSuite();
    const QString insert = QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, "
                                          "connessione2, AddPath) values (?, ?, ?, ?, ?, ?)");
    suite->execute(insert, {QStringLiteral("OLD"), QStringLiteral("Vecchia"),
                            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source="), QStringLiteral("old.mdb"),
                            QStringLiteral(";Jet OLEDB:Database Password=x;"), true});
    suite->execute(insert, {QStringLiteral("LOW"), QStringLiteral("Minuscola"),
                            QStringLiteral("provider=microsoft.jet.oledb.4.0;data source="), QStringLiteral("low.mdb"),
                            QString(), true});
    // The suite connection is dropped before the wizard opens the same file.
    suite.reset();

    auto w = wizard();
    generate(*w, QStringLiteral("Sala Nord"), QStringLiteral("Ms Access"));

    ASSERT_TRUE(w->programEnded());
    EXPECT_EQ(companyRow(QStringLiteral("OLD")),
              QStringLiteral("OLD|Vecchia|Driver={Microsoft Access Driver (*.mdb)};Dbq=|old.mdb|;Uid=Admin;Pwd=;|true|"
                             "false|false|false|false"));
    // The lower-case row is left as it was, because rewriteOldJetRows compares exactly; its
    // connessione2 stays empty.
    EXPECT_EQ(companyRow(QStringLiteral("LOW")).section(u'|', 2, 4),
              QStringLiteral("provider=microsoft.jet.oledb.4.0;data source=|low.mdb|"));
}

TEST_F(CreatorTest, AnOperatorAlreadyInTheLoginListIsNotAddedAgain)
{
    auto w = wizard();
    // admin is found as the existing ADMIN in the login list, so only the company database gets
    // the operator, with the code as typed.
    type(*w, "TxtUtente", QStringLiteral("admin"));
    generate(*w, QStringLiteral("Sala Sud"), QStringLiteral("Ms Access"));

    ASSERT_TRUE(w->programEnded());
    EXPECT_EQ(suiteOperators(), QStringList{QStringLiteral("ADMIN")});
    EXPECT_EQ(operatorCodes(*openAccess(QStringLiteral("database/Sala_Sud.mdb"))), QStringList{QStringLiteral("admin")});
}

TEST_F(CreatorTest, AFailedUpgraderStartIsShownAndEndsTheProgram)
{
    // Without the upgrader program the creation fails after registering the company; the second
    // box is the error, critical, and begins with its number.
    QFile::remove(folder + QStringLiteral("bin/Schemora"));
    auto w = wizard();
    generate(*w, QStringLiteral("Sala Est"), QStringLiteral("Ms Access"));

    ASSERT_EQ(boxes->shown().size(), 2);
    EXPECT_EQ(boxes->shown().at(1).message.icon, platform::ui::Icon::Critical);
    EXPECT_TRUE(boxes->shown().at(1).message.text.startsWith(QStringLiteral("53 - ")));
    EXPECT_TRUE(w->programEnded());
    // What was written before stays written.
    EXPECT_EQ(companyRow(QStringLiteral("Sala_Est")).section(u'|', 3, 3), QStringLiteral("Sala_Est.mdb"));
}

// An upgrade that did not bring the new company up stops the creation before
// its operator, with a box that says so.
TEST_F(CreatorTest, AnUpgradeThatFailedIsShownAndTheCompanyGetsNoOperator)
{
    // The upgrader is replaced by a stub program; the box then expected names the company whose
    // structure was not updated.
    hosttest::copyFile(QStringLiteral(BRX_STUB_PROGRAM), folder + QStringLiteral("bin/Schemora"));
    const ScopedEnv runs("BRX_STUB_ARGS_FILE", folder + QStringLiteral("schemora.runs"));
    const ScopedEnv failed("BRX_STUB_EXIT_CODE", "1");
    auto w = wizard();
    generate(*w, QStringLiteral("Sala Ovest"), QStringLiteral("Ms Access"));

    ASSERT_EQ(boxes->shown().size(), 2);
    EXPECT_EQ(boxes->shown().at(1).message.icon, platform::ui::Icon::Critical);
    EXPECT_TRUE(boxes->shown().at(1).message.text.contains(QStringLiteral("Ditta Sala_Ovest: struttura non aggiornata")))
        << boxes->shown().at(1).message.text.toStdString();
    EXPECT_TRUE(w->programEnded());
    // There is no operator row, because the creation stopped before adding it.
    EXPECT_TRUE(operatorCodes(*openAccess(QStringLiteral("database/Sala_Ovest.mdb"))).isEmpty());
}

// ------------------------------------------------------------------ bad input

struct BadInput {
    const char* label;
    const char* name;
    const char* engine;
    const char* host;
    const char* port;
    const char* confirm; // TxtPwdCnf
    // The expected start of each box, in order; an empty list means no box at all.
    QStringList boxes;
    // Whether the program ended: only a refusal keeps the wizard open.
    bool ended;
};

// Prints only the label, so a failing case is named in the output.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.label; }

class BadInputTest : public CreatorTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, LeavesTheSuiteDatabaseAsItWas)
{
    const BadInput& c = GetParam();
    // The suite file's bytes and the database folder's file list are taken first, so any write or
    // new file fails the case.
    const QByteArray before = suiteBytes();
    const QStringList filesBefore = QDir(folder + QStringLiteral("database")).entryList(QDir::Files);

    auto w = wizard();
    type(*w, "TxtPwdCnf", QLatin1String(c.confirm));
    // Only the MySQL cases need server data; the Access cases have none to type.
    if (QLatin1String(c.engine) == u"MySQL") {
        type(*w, "TxtHostMysql", QLatin1String(c.host));
        type(*w, "TxtPortMysql", QLatin1String(c.port));
        type(*w, "TxtUtMysql", QStringLiteral("brx"));
        type(*w, "TxtPwdMysql", QStringLiteral("brx"));
    }
    generate(*w, QString::fromUtf8(c.name), QLatin1String(c.engine));

    // Each box begins with the expected text.
    QStringList shown = boxes->shownTexts();
    // Each shown text is cut to the expected length, so the expected values work as prefixes; an
    // extra or missing box still makes the lists differ.
    for (qsizetype i = 0; i < shown.size() && i < c.boxes.size(); ++i)
        shown[i].truncate(c.boxes.at(i).size());
    EXPECT_EQ(shown, c.boxes);
    EXPECT_EQ(w->programEnded(), c.ended);
    EXPECT_EQ(suiteBytes(), before);
    EXPECT_EQ(QDir(folder + QStringLiteral("database")).entryList(QDir::Files), filesBefore);
}

// kMismatch equals the whole box text, while kRegistered and kHostRefused are prefixes of longer
// texts.
const QString kMismatch = QStringLiteral("Verifica la coerrenza delle password inserite");
const QString kRegistered = QStringLiteral("Esiste già un'azienda con il codice");
const QString kHostRefused = QStringLiteral("Il campo \"Host\" contiene caratteri non ammessi");

// A and !?% end without a box as invalid names, and a different confirmation ends after its box.
// DEMO and demo are refused as registered, and a semicolon in the host is refused, both keeping
// the wizard open. Port 1 on the local host gives no connection and ends the program.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(BadInput{"OneCharacter", "A", "Ms Access", "", "", "qelvo", {}, true},
                      BadInput{"AllSymbols", "!?%", "Ms Access", "", "", "qelvo", {}, true},
                      BadInput{"PasswordsDiffer", "Sala Ovest", "Ms Access", "", "", "qelvoo", {kMismatch}, true},
                      BadInput{"Registered", "DEMO", "Ms Access", "", "", "qelvo", {kRegistered}, false},
                      BadInput{"RegisteredOtherCase", "demo", "Ms Access", "", "", "qelvo", {kRegistered}, false},
                      BadInput{"SemicolonInHost", "Sala Ovest", "MySQL", "127.0.0.1;Port=1", "", "qelvo",
                               {kHostRefused}, false},
                      BadInput{"StoppedServer", "Sala Ovest", "MySQL", "127.0.0.1", "1", "qelvo", {kNoConnection},
                               true}),
    [](const ::testing::TestParamInfo<BadInput>& p) { return std::string(p.param.label); });

} // namespace
