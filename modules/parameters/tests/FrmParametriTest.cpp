// TorParametri's form on SQLite and on the test MariaDB: the lists, the stored
// value a list lacks, the SMTP password encrypted with the installation's key.
#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "modules/parameters/FrmAnagraficaOperatori.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/db/Recordset.h"
#include "platform/ui/PasswordBox.h"
#include "platform/errors/Error.h"
#include "platform/search/RecordsetTableModel.h"
#include "platform/secrets/InstallationKey.h"
#include "platform/secrets/SecretText.h"
#include "tests/support/RegistryFormTest.h"
#include "tests/support/ScopedEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using platform::db::Engine;
using torparametri::FrmAnagraficaOperatori;

// Fixture: an administrator logged in, three concessionaire rows (one with a Null code) in the
// company database, and three prints in the menu database. Each test opens its own form.
class ParametersTest : public RegistryFormTest {
protected:
    void SetUp() override
    {
        RegistryFormTest::SetUp();
        // Logged in as ADMIN, the user that the launcher later passes to the plugin as
        // Applicazione.
        host->exec(Db::Ditta, QStringLiteral("INSERT INTO operatori (CodiceUtente, Amministratore) VALUES ('ADMIN', True)"));
        logIn(QStringLiteral("ADMIN"));
        for (const QVariant& codice : {QVariant(QStringLiteral("NORD")), QVariant(), QVariant(QStringLiteral("SUD"))})
            host->exec(Db::Ditta, QStringLiteral("INSERT INTO AnagraficaConcessionari (CodiceConcessionario) VALUES (?)"),
                       {codice});
        // Two prints are in group Vincite and one in Registro. The query keeps only Vincite and
        // sorts by description, so Modello A comes before Modello B even though it is inserted
        // later.
        for (const auto& [gruppo, descrizione] : {std::pair{"Vincite", "Modello B"}, std::pair{"Registro", "Registro"},
                                                  std::pair{"Vincite", "Modello A"}})
            host->exec(Db::Menu, QStringLiteral("INSERT INTO stampe (codiceStampa, Descrizione) VALUES (?, ?)"),
                       {QString::fromLatin1(gruppo), QString::fromLatin1(descrizione)});
    }

    // One Parametri row whose print is Modello B; only the concessionaire and the SMTP password
    // vary, and either may be Null.
    void addParameters(const QVariant& concessionario, const QVariant& passwordServer) const
    {
        host->exec(Db::Ditta,
                   QStringLiteral("INSERT INTO Parametri (NomeSala, CodiceSala, CodConcessionario, NomeStampa, Mittente, "
                                  "IndirizzoServer, NomeProfilo, AuthLogin, UtenteServer, PasswordServer) "
                                  "VALUES ('Sala Roma', 'R1', ?, 'Modello B', 'sala@example.com', 'smtp.example.com', "
                                  "'Sala Roma', True, 'sala', ?)"),
                   {concessionario, passwordServer});
    }

    FrmAnagraficaOperatori& open()
    {
        // frame::valori().CodiceStampa is set to Parametri before each form is constructed.
        frame::valori().CodiceStampa = QStringLiteral("Parametri");
        form = &keep(new FrmAnagraficaOperatori(*host));
        return *form;
    }

    static QStringList items(const QComboBox* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // Reads Parametri afresh, so a test checks what was written, not what the form holds.
    platform::db::RecordsetPtr stored() const
    {
        return host->database(Db::Ditta).openRecordset(QStringLiteral("select * from Parametri order by id"));
    }

    FrmAnagraficaOperatori* form = nullptr;
};

TEST_P(ParametersTest, ListsOfferTheConcessionairesAndTheDeclarationPrints)
{
    // SUD and Modello B are stored, so both must come up chosen once the form shows the row.
    addParameters(QStringLiteral("SUD"), QVariant());
    FrmAnagraficaOperatori& f = open();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("..:: Anagrafica Parametri ::..   "));
    // A Null code is passed over, not the end of the list.
    EXPECT_EQ(items(control<QComboBox>("CmbCodConcessionario")), (QStringList{QStringLiteral("NORD"), QStringLiteral("SUD")}));
    // the installation's declaration and the two added here
    EXPECT_EQ(items(control<QComboBox>("CmbNomeStampa")),
              (QStringList{QStringLiteral("Modello A"), QStringLiteral("Modello B"),
                           QStringLiteral("Scheda identificazione cliente")}));
    EXPECT_EQ(control<QComboBox>("CmbCodConcessionario")->currentText(), QStringLiteral("SUD"));
    EXPECT_EQ(control<QComboBox>("CmbNomeStampa")->currentText(), QStringLiteral("Modello B"));
}

TEST_P(ParametersTest, AStoredConcessionaireTheListLacksSurvivesSavingAnotherField)
{
    // CHIUSO is stored but is not among the concessionaires. showStoredListEntry adds and chooses
    // it, so saving only a new hall name writes CHIUSO back rather than Null.
    addParameters(QStringLiteral("CHIUSO"), QVariant());
    FrmAnagraficaOperatori& f = open();
    EXPECT_EQ(control<QComboBox>("CmbCodConcessionario")->currentText(), QStringLiteral("CHIUSO"));
    f.Modifica();
    type("txtNomeSala", QStringLiteral("Sala Milano"));
    f.Salva();
    ASSERT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    const auto row = stored();
    EXPECT_EQ(row->text(QStringLiteral("NomeSala")), QStringLiteral("Sala Milano"));
    EXPECT_EQ(row->text(QStringLiteral("CodConcessionario")), QStringLiteral("CHIUSO"));
    EXPECT_EQ(row->text(QStringLiteral("NomeStampa")), QStringLiteral("Modello B"));
}

TEST_P(ParametersTest, TheSmtpPasswordIsStoredEncryptedAndOnlyTheSecretsLibraryReadsIt)
{
    // The key file must exist before the save; the test without it shows the save refused.
    platform::secrets::ensureKeyFile(host->percorso());
    addParameters(QStringLiteral("NORD"), QVariant());
    FrmAnagraficaOperatori& f = open();
    EXPECT_TRUE(control("txtPasswordServer")->text().isEmpty());
    EXPECT_EQ(control("txtPasswordServer")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control("txtPasswordServer")->maxLength(), 155); // text(255) once encrypted
    f.Modifica();
    type("txtPasswordServer", QStringLiteral("Posta2024"));
    f.Salva();
    ASSERT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    const QString sealed = stored()->text(QStringLiteral("PasswordServer"));
    EXPECT_TRUE(sealed.startsWith(QLatin1String("aes256gcm$"))) << sealed.toStdString();
    EXPECT_FALSE(sealed.contains(QLatin1String("Posta2024")));
    EXPECT_EQ(platform::secrets::decryptSecret(sealed, platform::secrets::readInstallationKey(host->percorso())),
              QStringLiteral("Posta2024"));
    // After the save the box shows the mask again, not the typed text.
    EXPECT_EQ(control("txtPasswordServer")->text(), platform::ui::storedPasswordMask());

    // Saving another field leaves it as it is.
    f.Modifica();
    type("txtCodiceSala", QStringLiteral("R2"));
    // Nothing typed in the password box: the stored value is already encrypted, so checkBeforeSave
    // leaves nothing to write and the ciphertext stays identical.
    f.Salva();
    EXPECT_EQ(stored()->text(QStringLiteral("PasswordServer")), sealed);

    // The search window is given the rows, and never shows the column.
    (*searches)->answerCancel();
    // AttivaRicerca hands the rows to the search window; they are inspected through a table model
    // built on them.
    f.AttivaRicerca();
    ASSERT_EQ((*searches)->requests().size(), 1);
    EXPECT_EQ((*searches)->requests().first().caption, QStringLiteral("Anagrafica Parametri"));
    platform::search::RecordsetTableModel model((*searches)->requests().first().rows);
    // -1 means PasswordServer is absent from the rows given, while UtenteServer is present.
    EXPECT_EQ(model.columnIndex(QStringLiteral("PasswordServer")), -1);
    EXPECT_GE(model.columnIndex(QStringLiteral("UtenteServer")), 0);
}

TEST_P(ParametersTest, APlainStoredPasswordIsEncryptedAtTheNextSave)
{
    platform::secrets::ensureKeyFile(host->percorso());
    // A plain stored password is shown masked and is encrypted at the next save, though nothing is
    // typed.
    addParameters(QStringLiteral("NORD"), QStringLiteral("vecchia"));
    FrmAnagraficaOperatori& f = open();
    EXPECT_EQ(control("txtPasswordServer")->text(), platform::ui::storedPasswordMask());
    f.Modifica();
    // Modifica then Salva with no typing is enough: checkBeforeSave meets the plain value and
    // encrypts it.
    f.Salva();
    const QString sealed = stored()->text(QStringLiteral("PasswordServer"));
    EXPECT_TRUE(platform::secrets::isEncrypted(sealed)) << sealed.toStdString();
    EXPECT_EQ(platform::secrets::decryptSecret(sealed, platform::secrets::readInstallationKey(host->percorso())),
              QStringLiteral("vecchia"));

    // Emptied: Null.
    f.Modifica();
    // Emptying the box counts as an edit, so checkBeforeSave asks for Null instead of keeping the
    // ciphertext.
    type("txtPasswordServer", QString());
    f.Salva();
    EXPECT_FALSE(stored()->value(QStringLiteral("PasswordServer")).isValid());
}

TEST_P(ParametersTest, WithoutTheKeyFileNothingIsSavedAndNothingInClear)
{
    // One pass with no stored password and one with a plain one; no key file is created here.
    for (const QVariant& before : {QVariant(), QVariant(QStringLiteral("vecchia"))}) {
        SCOPED_TRACE(before.toString().toStdString());
        host->exec(Db::Ditta, QStringLiteral("delete from Parametri"));
        addParameters(QStringLiteral("NORD"), before);
        FrmAnagraficaOperatori& f = open();
        f.Modifica();
        type("txtNomeSala", QStringLiteral("Sala Milano"));
        // With nothing stored, a password is typed, so both passes reach the encryption and fail
        // on the missing key.
        if (!before.isValid())
            type("txtPasswordServer", QStringLiteral("Posta2024"));
        f.Salva();
        // Exactly one box, the one from checkBeforeSave, naming the missing key file.
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().first().contains(QLatin1String("Secrets.key"))) << boxes().first().toStdString();
        EXPECT_TRUE(f.editing());
        const auto row = stored();
        // Neither the hall name nor the password changed: the refused check stops the whole save,
        // so no plain text is written.
        EXPECT_EQ(row->text(QStringLiteral("NomeSala")), QStringLiteral("Sala Roma"));
        EXPECT_EQ(row->value(QStringLiteral("PasswordServer")), before);
        // Each pass ends by closing the form and clearing the recorded messages, so the next pass
        // counts its boxes from zero.
        frame::valori().modifica = 0;
        f.close();
        (*messages)->clear();
    }
}

// An empty Parametri table: nothing is said on opening, and the first successful Salva after
// Modifica inserts the row.
TEST_P(ParametersTest, AnEmptyTableOpensSilentlyAndAModifyAddsTheFirstRow)
{
    FrmAnagraficaOperatori& f = open();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    // With no row, the title stays the form's caption rather than the one displayStarts sets.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("..:: Parametri ::.."));
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("0"));
    f.Modifica();
    f.Salva();
    // The five mandatory boxes are empty, so this first save is refused with the red-fields
    // message.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati.")});
    for (const auto& [name, text] : {std::pair{"txtNomeSala", "Sala"}, std::pair{"txtCodiceSala", "S1"},
                                     std::pair{"txtMittente", "a@b.it"}, std::pair{"txtIndirizzoServer", "smtp"},
                                     std::pair{"txtNomeProfilo", "Sala"}})
        type(name, QString::fromLatin1(text));
    // The concessionaire is mandatory too: red, and nothing saved.
    f.Salva();
    // A second refusal, caused only by the unchosen list in checkMandatory, with no row written.
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes().last(), QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati."));
    auto* concessionario = control<QComboBox>("CmbCodConcessionario");
    EXPECT_EQ(concessionario->palette().color(QPalette::Base), frame::kMandatoryColour);
    EXPECT_EQ(stored()->recordCount(), 0);
    EXPECT_TRUE(f.editing());
    // findText without flags matches exactly and with case; SUD comes from the fixture.
    concessionario->setCurrentIndex(concessionario->findText(QStringLiteral("SUD")));
    f.Salva();
    EXPECT_EQ(boxes().size(), 2); // nothing asked
    const auto row = stored();
    ASSERT_EQ(row->recordCount(), 1);
    EXPECT_EQ(row->text(QStringLiteral("CodConcessionario")), QStringLiteral("SUD"));
    // No print chosen and no password typed: both columns are stored as Null.
    EXPECT_FALSE(row->value(QStringLiteral("NomeStampa")).isValid());
    EXPECT_FALSE(row->value(QStringLiteral("PasswordServer")).isValid());
}

// A company without concessionaires: the list says so and where they come
// from, the refused save says it too, and the registry opens from the form
// through the launcher, modal; back from it the list holds what was stored there.
TEST_P(ParametersTest, AnEmptyConcessionaireListSaysWhyAndOpensTheRegistry)
{
    // Concessionaires are removed, so the list loads empty and the notice row shows.
    host->exec(Db::Ditta, QStringLiteral("delete from AnagraficaConcessionari"));
    const QString bin = host->percorso() + QStringLiteral("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString library = bin + QStringLiteral("/LauncherTestPlugin.so");
    // A test plugin is copied into the installation's bin folder and registered, and the
    // Concessionari extension row is pointed at it, so the launcher runs it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRX_TEST_PLUGIN), library));
    platform::components::ComponentRegistry(bin).add({QStringLiteral("LauncherTestPlugin.Configura")}, library);
    host->exec(Db::Menu, QStringLiteral("update estensioni set esecuzione=1, programma='LauncherTestPlugin.Configura' "
                                        "where codice='Concessionari'"));
    const QString log = path(QStringLiteral("plugin.txt"));
    // The environment variable names the log file the plugin writes to; ScopedEnv keeps it set for
    // this test.
    const ScopedEnv pluginLog("BRX_TESTPLUGIN_LOG", log);
    const QString notice = QStringLiteral("Nessun concessionario registrato: inserire il concessionario della sala in "
                                          "\"Anagrafica concessionari\", poi sceglierlo in questo elenco.");

    FrmAnagraficaOperatori& f = open();
    auto* list = control<QComboBox>("CmbCodConcessionario");
    auto* said = control<QLabel>("noConcessionaire");
    auto* registry = control<QPushButton>("concessionaireRegistry");
    ASSERT_TRUE(list && said && registry);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(said->isVisibleTo(&f));
    EXPECT_EQ(said->text(), notice);
    EXPECT_TRUE(registry->isVisibleTo(&f));
    EXPECT_TRUE(registry->isEnabled()) << "reachable while nothing is edited";

    f.Modifica();
    for (const auto& [name, text] : {std::pair{"txtNomeSala", "Sala"}, std::pair{"txtCodiceSala", "S1"},
                                     std::pair{"txtMittente", "a@b.it"}, std::pair{"txtIndirizzoServer", "smtp"},
                                     std::pair{"txtNomeProfilo", "Sala"}})
        type(name, QString::fromLatin1(text));
    f.Salva();
    // The refusal is the frame's text, a carriage return, then the notice, as mandatoryRefusalText
    // builds it.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere "
                                                  "compilati.\r") + notice});
    EXPECT_EQ(list->palette().color(QPalette::Base), frame::kMandatoryColour);

    // what the operator stores in the registry
    host->exec(Db::Ditta, QStringLiteral("INSERT INTO AnagraficaConcessionari (CodiceConcessionario) VALUES ('LAZIO1')"));
    // The row inserted just before stands for what the operator stores in the registry; the click
    // runs the plugin modally, then reloads the list.
    registry->click();
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << boxes().join(u'|').toStdString();
    // The context the plugin received: the Concessionari codes, code 0, empty parameters, the
    // logged user and Modale=1, then Start.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"CodiceStampa=Concessionari", "CodiceEsportazione=Concessionari", "Codice=0", "Parametri=",
                           "Applicazione=ADMIN", "Modale=1", "Start"}));
    EXPECT_EQ(items(list), QStringList{QStringLiteral("LAZIO1")});
    // Nothing was chosen before opening the registry, so nothing is chosen after the reload.
    EXPECT_EQ(list->currentIndex(), -1);
    // The list now has an entry, so the notice row hides along with its button.
    EXPECT_FALSE(said->isVisibleTo(&f));
    EXPECT_FALSE(registry->isVisibleTo(&f));
    // Opening the registry does not end the edit.
    EXPECT_TRUE(f.editing());

    list->setCurrentIndex(0);
    EXPECT_EQ(list->palette().color(QPalette::Base), frame::windowColour(list)) << "chosen, no longer red";
    f.Salva();
    // Still only the earlier refusal's box: this save succeeds.
    EXPECT_EQ(boxes().size(), 1) << boxes().join(u'|').toStdString();
    const auto row = stored();
    ASSERT_EQ(row->recordCount(), 1);
    EXPECT_EQ(row->text(QStringLiteral("CodConcessionario")), QStringLiteral("LAZIO1"));
}

// A field marked red by a refused save loses its mark as soon as it is filled.
TEST_P(ParametersTest, AFieldFilledAfterARefusedSaveIsNoLongerRed)
{
    FrmAnagraficaOperatori& f = open();
    f.Modifica();
    // Saving with every mandatory box empty colours them all.
    f.Salva();
    ASSERT_EQ(boxes().size(), 1);
    auto* nomeSala = control<QLineEdit>("txtNomeSala");
    auto* codiceSala = control<QLineEdit>("txtCodiceSala");
    ASSERT_TRUE(nomeSala && codiceSala);
    EXPECT_EQ(nomeSala->palette().color(QPalette::Base), frame::kMandatoryColour);
    type("txtNomeSala", QStringLiteral("Sala"));
    // Typing gives back the window colour to that box only.
    EXPECT_EQ(nomeSala->palette().color(QPalette::Base), frame::windowColour(nomeSala));
    EXPECT_EQ(codiceSala->palette().color(QPalette::Base), frame::kMandatoryColour) << "still empty, still red";
}

TEST_P(ParametersTest, ClosingWhileEditingIsRefused)
{
    addParameters(QStringLiteral("NORD"), QVariant());
    FrmAnagraficaOperatori& f = open();
    f.show();
    f.Modifica();
    // close returns false, the form stays visible, and one message shows the form's closeTitle.
    EXPECT_FALSE(f.close());
    ASSERT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ((*messages)->shown().first().message.title, QStringLiteral("Chiusura negata"));
    EXPECT_TRUE(f.isVisible());
}

// Every test runs once for each engine listed, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ParametersTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

} // namespace
