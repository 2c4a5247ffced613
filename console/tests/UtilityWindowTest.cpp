// The utilities window itself: its lists, a company database given a new name
// (file and company row together, or neither), and the window without a company.
#include "console/src/FrmUtilityDatabase.h"
#include "console/src/ModuloAmministratore.h"
#include "console/tests/WindowFixture.h"
#include "platform/db/Recordset.h"
#include "platform/host/tests/InstallationCopy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>

namespace {

using platform::ui::Button;

// Builds on ConsoleWindowTest. Each test calls openConsole first and then these helpers to open a
// company, read its row in the suite's aziende table and type a new name.
class UtilityWindowTest : public ConsoleWindowTest {
protected:
    // The console on that company, its view opened from the tree.
    void openOn(const QString& code)
    {
        // Reloads the window's data so that a company added after openConsole gets its node in the
        // tree; node() returns null for a key it cannot find.
        window->caricaDati();
        window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:") + code));
        // An ASSERT inside a void helper only leaves the helper, which is why callers wrap openOn
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(state.AziendaCorrente, code);
        ASSERT_TRUE(state.ConnessioneDitta);
        // Drops any boxes shown so far, so a test's boxLines checks see only what the dialog
        // shows.
        boxes->clear();
    }

    // The suite's row of a company: code, name, Database; empty when there is none.
    QString companyRowText(const QString& code)
    {
        // The columns are joined with '|'; a company made by addFileCompany("SALA") reads
        // "SALA|SALA|SALA.mdb".
        const auto row = suite()->openRecordset(
            QStringLiteral("select CodiceAzienda, NomeEsteso, Database from aziende where CodiceAzienda=?"), {code});
        // An empty string means no such code, which tests compare with QString() to prove a row is
        // absent.
        if (row->isEmpty())
            return {};
        row->moveFirst();
        return row->text(QStringLiteral("CodiceAzienda")) + QLatin1Char('|') + row->text(QStringLiteral("NomeEsteso"))
            + QLatin1Char('|') + row->text(QStringLiteral("Database"));
    }

    void typeName(amministrazione::FrmUtilityDatabase& form, const QString& name)
    {
        // Sets the combo's edit text instead of picking an item, so a name that is not in the list
        // reaches cmdUtility4Prosegui_Click.
        form.findChild<QComboBox*>(QStringLiteral("cmbUtility4"))->setEditText(name);
    }

    // Paths are built by plain concatenation, so folder is expected to end with a separator;
    // database("SALA.mdb") gives folder + "database/SALA.mdb".
    QString database(const QString& file) const { return folder + QStringLiteral("database/") + file; }
};

TEST_F(UtilityWindowTest, OpensWithTheCompanysListsAndTheUtilitiesDefaults)
{
    ASSERT_TRUE(openConsole());
    const auto company = addFileCompany(QStringLiteral("SALA"));
    // Rows are inserted out of order, so the expected "L1,L2" and "M1,MAGAZZINO" check that the
    // lists come sorted; the NULL code checks how a null value is listed.
    for (const char* statement :
         {"INSERT INTO AnagraficaLocali (CodLocale) VALUES ('L2')", "INSERT INTO AnagraficaLocali (CodLocale) VALUES ('L1')",
          "INSERT INTO AnagraficaMagazzini (CodiceMagazzino) VALUES ('MAGAZZINO')",
          "INSERT INTO AnagraficaMagazzini (CodiceMagazzino) VALUES ('M1')",
          "INSERT INTO AnagraficaAziende (CodiceAzienda) VALUES (NULL)",
          "INSERT INTO AnagraficaAziende (CodiceAzienda) VALUES ('AZ1')"})
        company->execute(QString::fromUtf8(statement));
    ASSERT_NO_FATAL_FAILURE(openOn(QStringLiteral("SALA")));

    // An empty callback: this test does not count reloads.
    amministrazione::FrmUtilityDatabase form(state, {}, window);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Utility su database"));
    // Each entry joined by commas, then " @" and the current text; "L1,L2 @" means two entries and
    // nothing in the edit field.
    const auto items = [&form](const char* name) {
        auto* list = form.findChild<QComboBox*>(QLatin1String(name));
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts.join(QLatin1Char(',')) + QStringLiteral(" @") + list->currentText();
    };
    EXPECT_EQ(items("cmbNevraCodLocale"), QStringLiteral("L1,L2 @")) << "nothing chosen";
    // Only a warehouse called exactly "Magazzino" is chosen (the utilities' tables choose it).
    EXPECT_EQ(items("cmbNevraCodMagazzino"), QStringLiteral("M1,MAGAZZINO @"));
    // The second warehouse list follows the same rule as the first, so uppercase MAGAZZINO is
    // listed but not chosen.
    EXPECT_EQ(items("cmbUtility2CodMagazzino"), QStringLiteral("M1,MAGAZZINO @"));
    // The null code becomes an empty first entry, which gives the leading comma.
    EXPECT_EQ(items("cmbUtility4"), QStringLiteral(",AZ1 @")) << "a Null code is an empty entry";
    EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("chkNevraEliminaLocale"))->isChecked());
    EXPECT_TRUE(form.findChild<QRadioButton*>(QStringLiteral("optUtility6Titolari"))->isChecked());
    // For a company kept in a file, the rename frame starts enabled, unlike the server case below.
    EXPECT_TRUE(form.findChild<QGroupBox*>(QStringLiteral("Frame4"))->isEnabled());
    // Opening the dialog with a company open shows no box.
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(UtilityWindowTest, Utility1WithoutBothCodesChangesNothingAfterAsking)
{
    ASSERT_TRUE(openConsole());
    const auto company = addFileCompany(QStringLiteral("SALA"));
    company->execute(QStringLiteral("INSERT INTO MagSchede (CodLocale) VALUES ('L1')"));
    company->execute(QStringLiteral("INSERT INTO AnagraficaMagazzini (CodiceMagazzino) VALUES ('M2')"));
    ASSERT_NO_FATAL_FAILURE(openOn(QStringLiteral("SALA")));
    amministrazione::FrmUtilityDatabase form(state, {}, window);
    // The box is answered Yes, so an unchanged MagSchede shows that a confirmed run with neither
    // code chosen still changes nothing.
    boxes->answerBox(Button::Yes);
    form.cmdNevraProsegui_Click();
    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Attenzione|Confermi l'operazione?")});
    EXPECT_EQ(boxes->shown().first().message.defaultButton, Button::No);
    // MagSchede keeps its locale L1 after the confirmed run.
    EXPECT_EQ(company->scalar(QStringLiteral("select CodLocale from MagSchede")).toString(), QStringLiteral("L1"));
}

TEST_F(UtilityWindowTest, WithoutACurrentCompanyEveryUtilitySaysSoOnce)
{
    ASSERT_TRUE(openConsole());
    // Closing the company and clearing its code leaves the state with no current company; the
    // boxes shown while closing are then dropped.
    amministrazione::closeCompany(state);
    state.AziendaCorrente.clear();
    boxes->clear();
    const QString noCompany = QStringLiteral("Errore|Nessuna azienda aperta: aprire l'azienda dall'elenco Aziende.");

    amministrazione::FrmUtilityDatabase form(state, {}, window);
    // Building the dialog already shows the error once. Each button then shows it again on its
    // own, one box per click.
    EXPECT_EQ(boxLines(), QStringList{noCompany});
    boxes->clear();
    form.cmdUtility5Prosegui_Click();
    EXPECT_EQ(boxLines(), QStringList{noCompany});
    boxes->clear();
    // A name is typed so that the company is the only thing missing when utility 4 runs.
    form.findChild<QComboBox*>(QStringLiteral("cmbUtility4"))->setEditText(QStringLiteral("NUOVA"));
    form.cmdUtility4Prosegui_Click();
    EXPECT_EQ(boxLines(), QStringList{noCompany});
}

// A company on a server has no file to rename: the utility is off and does nothing.
TEST_F(UtilityWindowTest, Utility4IsOffForACompanyOnAServer)
{
    ASSERT_TRUE(openConsole());
    ASSERT_TRUE(addMariaDbCompany(QStringLiteral("SRV")));
    ASSERT_NO_FATAL_FAILURE(openOn(QStringLiteral("SRV")));
    ASSERT_EQ(state.TipoDatabase, 1);
    amministrazione::FrmUtilityDatabase form(state, {}, window);
    // The rename frame is disabled for the server company, and clicking its button anyway shows no
    // box and adds no row.
    EXPECT_FALSE(form.findChild<QGroupBox*>(QStringLiteral("Frame4"))->isEnabled());
    typeName(form, QStringLiteral("NUOVA"));
    form.cmdUtility4Prosegui_Click();
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
    EXPECT_EQ(companyRowText(QStringLiteral("NUOVA")), QString());
}

TEST_F(UtilityWindowTest, Utility4RenamesTheFileInTheDatabaseFolderAndTheRow)
{
    ASSERT_TRUE(openConsole());
    ASSERT_TRUE(addFileCompany(QStringLiteral("SALA")));
    ASSERT_NO_FATAL_FAILURE(openOn(QStringLiteral("SALA")));
    int reloads = 0;
    // The callback counts how often the dialog asks for a reload; a successful rename expects
    // exactly one.
    amministrazione::FrmUtilityDatabase form(state, [&reloads] { ++reloads; }, window);
    typeName(form, QStringLiteral("Sala2"));
    boxes->answerBox(Button::Yes);

    form.cmdUtility4Prosegui_Click();

    // The confirmation shows the full old and new paths separated by "\r\n". The typed "Sala2"
    // keeps its letter case in the file name, and the completion box follows.
    EXPECT_EQ(boxLines(), (QStringList{QStringLiteral("Attenzione|Confermi l'operazione?\r\nVerrà rinominato il database e "
                                                      "il riferimento alla ditta da\r\n")
                                           + database(QStringLiteral("SALA.mdb")) + QStringLiteral("\r\na\r\n")
                                           + database(QStringLiteral("Sala2.mdb")),
                                       QStringLiteral("Informazioni|Elaborazione completata")}));
    EXPECT_EQ(boxes->shown().first().message.defaultButton, Button::No);
    EXPECT_TRUE(QFile::exists(database(QStringLiteral("Sala2.mdb"))));
    EXPECT_FALSE(QFile::exists(database(QStringLiteral("SALA.mdb"))));
    EXPECT_EQ(companyRowText(QStringLiteral("SALA")), QString());
    // Code, name and Database all take the typed name; Database stays a bare file name here
    // because addFileCompany stores AddPath true.
    EXPECT_EQ(companyRowText(QStringLiteral("Sala2")), QStringLiteral("Sala2|Sala2|Sala2.mdb"));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The dialog closes its own connection to the company before renaming, and the company then
    // opens under its new code.
    EXPECT_FALSE(state.ConnessioneDitta) << "the company's connection was closed before the rename";
    EXPECT_TRUE(amministrazione::ApriDitta(state, QStringLiteral("Sala2"))) << "the renamed company opens";
}

TEST_F(UtilityWindowTest, Utility4RenamesAFileElsewhereAndStoresItsWholePath)
{
    ASSERT_TRUE(openConsole());
    const QString old = folder + QStringLiteral("altrove/Sala.mdb");
    // The company's file lies outside the database folder, and its row stores the absolute path
    // with AddPath false.
    hosttest::copyFile(database(QStringLiteral("Demo.mdb")), old);
    suite()->execute(QStringLiteral("insert into aziende (CodiceAzienda, NomeEsteso, connessione, Database, connessione2, "
                                    "AddPath) values ('SALA', 'Sala', ?, ?, ';Uid=Admin;Pwd=;', ?)"),
                     {QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="), old, false});
    ASSERT_NO_FATAL_FAILURE(openOn(QStringLiteral("SALA")));
    amministrazione::FrmUtilityDatabase form(state, {}, window);
    typeName(form, QStringLiteral("Nuova"));
    boxes->answerBox(Button::Yes);

    form.cmdUtility4Prosegui_Click();

    const QString renamed = folder + QStringLiteral("altrove/Nuova.mdb");
    EXPECT_EQ(boxLines().last(), QStringLiteral("Informazioni|Elaborazione completata")) << boxText().toStdString();
    EXPECT_TRUE(QFile::exists(renamed));
    EXPECT_FALSE(QFile::exists(old));
    // The renamed file stays in the old file's folder, and Database now holds its whole new path.
    EXPECT_EQ(companyRowText(QStringLiteral("Nuova")), QStringLiteral("Nuova|Nuova|") + renamed);
}

// One refused name: the text typed and the only box line expected for it.
struct RefusedName {
    const char* typed;
    const char* box;
};

// Lets gtest print the typed name when a case fails, instead of the struct's raw bytes.
void PrintTo(const RefusedName& c, std::ostream* os) { *os << c.typed; }

class RefusedNameTest : public UtilityWindowTest, public ::testing::WithParamInterface<RefusedName> {};

// For every refused name, only the refusal box is shown and no confirmation. The file, the row and
// the open connection are left as they were, and no reload is requested.
TEST_P(RefusedNameTest, LeavesFileAndRowAndAsksNothing)
{
    ASSERT_TRUE(openConsole());
    ASSERT_TRUE(addFileCompany(QStringLiteral("SALA")));
    // Altro.mdb exists with no company row, so names that clash only with a file are covered.
    hosttest::copyFile(database(QStringLiteral("Demo.mdb")), database(QStringLiteral("Altro.mdb")));
    ASSERT_NO_FATAL_FAILURE(openOn(QStringLiteral("SALA")));
    int reloads = 0;
    amministrazione::FrmUtilityDatabase form(state, [&reloads] { ++reloads; }, window);
    typeName(form, QString::fromUtf8(GetParam().typed));
    boxes->answerBox(Button::Yes);

    form.cmdUtility4Prosegui_Click();

    EXPECT_EQ(boxLines(), QStringList{QString::fromUtf8(GetParam().box)});
    EXPECT_TRUE(QFile::exists(database(QStringLiteral("SALA.mdb"))));
    EXPECT_EQ(companyRowText(QStringLiteral("SALA")), QStringLiteral("SALA|SALA|SALA.mdb"));
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(state.ConnessioneDitta) << "the company stays open";
}

// Expected for a name equal to the current file or clashing with an existing code or file in any
// letter case.
const char kSameOrTaken[] = "Informazioni|Il nome del database è identico oppure esiste già una ditta con il nome "
                            "specificato.\r\nOperazione annullata";
// Expected for a name with a slash, a backslash, ".." or a control character such as the tab in
// "Sala\tdue".
const char kNotPlain[] = "Informazioni|Il nome del database non può contenere \"/\", \"\\\", \"..\" o caratteri di "
                         "controllo.\r\nOperazione annullata";

// The eleven typed names contain characters gtest does not allow in test names, so the cases are
// named Case0 to Case10 by index.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         ::testing::Values(RefusedName{"../x", kNotPlain}, RefusedName{"X/Y", kNotPlain},
                                           RefusedName{"a\\b", kNotPlain}, RefusedName{"..", kNotPlain},
                                           RefusedName{"Sala\tdue", kNotPlain},
                                           // an existing company code, in any letter case
                                           RefusedName{"DEMO", kSameOrTaken}, RefusedName{"demo", kSameOrTaken},
                                           // the same file in another letter case
                                           RefusedName{"sala", kSameOrTaken},
                                           // a file that is already there, in any letter case
                                           RefusedName{"Altro", kSameOrTaken}, RefusedName{"altro", kSameOrTaken},
                                           RefusedName{"ALTRO", kSameOrTaken}),
                         [](const auto& test) { return "Case" + std::to_string(test.index); });

TEST_F(UtilityWindowTest, Utility4RefusesACompanyInAnActiveSession)
{
    ASSERT_TRUE(openConsole());
    ASSERT_TRUE(addFileCompany(QStringLiteral("SALA")));
    // An active Connessioni row for SALA makes the rename refuse with a single box before any
    // confirmation, leaving the file and the row unchanged.
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("SALA"));
    ASSERT_NO_FATAL_FAILURE(openOn(QStringLiteral("SALA")));
    amministrazione::FrmUtilityDatabase form(state, {}, window);
    typeName(form, QStringLiteral("Sala2"));
    boxes->answerBox(Button::Yes);

    form.cmdUtility4Prosegui_Click();

    ASSERT_EQ(boxLines().size(), 1) << boxText().toStdString();
    EXPECT_TRUE(boxLines().first().startsWith(QStringLiteral("Informazioni|La ditta è aperta in una sessione attiva")));
    EXPECT_TRUE(QFile::exists(database(QStringLiteral("SALA.mdb"))));
    EXPECT_EQ(companyRowText(QStringLiteral("SALA")), QStringLiteral("SALA|SALA|SALA.mdb"));
}

// The file cannot be renamed (it is gone): the row still names the old file.
TEST_F(UtilityWindowTest, Utility4WhoseRenameFailsLeavesTheRow)
{
    ASSERT_TRUE(openConsole());
    ASSERT_TRUE(addFileCompany(QStringLiteral("SALA")));
    ASSERT_NO_FATAL_FAILURE(openOn(QStringLiteral("SALA")));
    int reloads = 0;
    amministrazione::FrmUtilityDatabase form(state, [&reloads] { ++reloads; }, window);
    // The file is removed after the dialog is built, so the dialog opens normally and only the
    // rename step itself fails.
    ASSERT_TRUE(QFile::remove(database(QStringLiteral("SALA.mdb"))));
    typeName(form, QStringLiteral("Sala2"));
    boxes->answerBox(Button::Yes);

    form.cmdUtility4Prosegui_Click();

    // The first box is the confirmation and the second is the rename error naming the old path.
    ASSERT_GE(boxLines().size(), 2) << boxText().toStdString();
    EXPECT_TRUE(boxLines().at(1).startsWith(QStringLiteral("Errore|75 - Il file \"") + database(QStringLiteral("SALA.mdb"))
                                            + QStringLiteral("\" non è stato rinominato")))
        << boxText().toStdString();
    EXPECT_FALSE(boxText().contains(QStringLiteral("Elaborazione completata")));
    // Because the file was not renamed, the row keeps the old name, no new file appears and no
    // reload is requested.
    EXPECT_EQ(companyRowText(QStringLiteral("SALA")), QStringLiteral("SALA|SALA|SALA.mdb"));
    EXPECT_FALSE(QFile::exists(database(QStringLiteral("Sala2.mdb"))));
    EXPECT_EQ(reloads, 0);
}

// The row cannot be changed: the file gets its old name back.
TEST_F(UtilityWindowTest, Utility4WhoseRowUpdateFailsRenamesTheFileBack)
{
    ASSERT_TRUE(openConsole());
    ASSERT_TRUE(addFileCompany(QStringLiteral("SALA")));
    // A trigger on the suite's aziende table aborts every update with "riga bloccata", so the row
    // update fails after the file has already been renamed.
    suite()->executeNative(QStringLiteral("CREATE TRIGGER no_rename BEFORE UPDATE ON aziende BEGIN SELECT RAISE(ABORT, "
                                          "'riga bloccata'); END"));
    ASSERT_NO_FATAL_FAILURE(openOn(QStringLiteral("SALA")));
    amministrazione::FrmUtilityDatabase form(state, {}, window);
    typeName(form, QStringLiteral("Sala2"));
    boxes->answerBox(Button::Yes);

    form.cmdUtility4Prosegui_Click();

    // Exactly two boxes: the confirmation, then one error that carries the database's message and
    // ends with the path the file was renamed back to.
    ASSERT_EQ(boxLines().size(), 2) << boxText().toStdString();
    EXPECT_TRUE(boxLines().at(1).startsWith(QStringLiteral("Errore|"))) << boxText().toStdString();
    EXPECT_TRUE(boxLines().at(1).contains(QStringLiteral("riga bloccata"))) << boxText().toStdString();
    EXPECT_TRUE(boxLines().at(1).endsWith(QStringLiteral("Il file ha di nuovo il nome \"")
                                          + database(QStringLiteral("SALA.mdb")) + QStringLiteral("\".")))
        << boxText().toStdString();
    EXPECT_TRUE(QFile::exists(database(QStringLiteral("SALA.mdb"))));
    EXPECT_FALSE(QFile::exists(database(QStringLiteral("Sala2.mdb"))));
    EXPECT_EQ(companyRowText(QStringLiteral("SALA")), QStringLiteral("SALA|SALA|SALA.mdb"));
    // After the failure, the company's connection is open again on the restored file.
    EXPECT_TRUE(state.ConnessioneDitta) << "the company is open again";
}

} // namespace
