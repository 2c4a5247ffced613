// The identity-document form: files chosen or scanned with SANE's test device,
// copied into the customer's folder, rows of ClientiDocumenti.
#include "modules/customers/tests/CustomersFixture.h"
#include "platform/clock/Clock.h"
#include "platform/db/Recordset.h"
#include "platform/scanner/TorScanner.h"
#include "platform/settings/Settings.h"
#include "tests/support/ToolRun.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using platform::db::Engine;
using platform::ui::Button;
using torclienti::FrmDocumenti;

// Each test in this fixture runs once for each engine in the instantiation at the end of the file.
// The pinned day member makes dates such as 17/05/2024 predictable.
class FrmDocumentiTest : public CustomersFixture, public ::testing::WithParamInterface<Engine> {
protected:
    FrmDocumentiTest() : CustomersFixture(GetParam()) {}

    std::unique_ptr<FrmDocumenti> newDocument(const QString& code) const
    {
        // The lambda returns the customer code given here by value, so the form files its document
        // under that customer.
        return std::make_unique<FrmDocumenti>(*host, [code] { return code; });
    }
    std::unique_ptr<FrmDocumenti> storedDocument(qlonglong id) const
    {
        // The code source deliberately returns a code no test uses, so a stored row showing its
        // own code (as "1-4" below) proves the code comes from the row and not from the lambda.
        auto d = std::make_unique<FrmDocumenti>(*host, [] { return QStringLiteral("not this one"); });
        // The id must be in LabId before AggiornaDati, which loads by that id. An unknown id shows
        // a box, as AStoredDocumentThatIsGoneShowsItsBox checks.
        d->LabId()->setText(QString::number(id));
        d->AggiornaDati();
        return d;
    }
    static void chooseType(FrmDocumenti& d, const QString& type)
    {
        // If the text is unknown, findText gives -1 and the selection is cleared. The click
        // handler is then called as a user's pick would call it.
        d.CmbTipoDocumento()->setCurrentIndex(d.CmbTipoDocumento()->findText(type));
        d.CmbTipoDocumento_Click();
    }
    QStringList filesOf(const QString& code) const
    {
        // Gives only file names, sorted by name. A folder that does not exist gives an empty list.
        return QDir(percorso() + QStringLiteral("Documenti/") + code).entryList(QDir::Files, QDir::Name);
    }
    QStringList storedPaths() const
    {
        QStringList paths;
        // Ordered by id, so the list follows the order of the saves.
        const auto all = rows(QStringLiteral("SELECT percorso FROM ClientiDocumenti ORDER BY id"));
        for (all->moveFirst(); !all->eof(); all->moveNext())
            paths.append(all->text(QStringLiteral("percorso")));
        return paths;
    }
    // Joins every shown box text with '|', so a failed assertion prints them all.
    QString boxes() { return messages.value()->shownTexts().join(u'|'); }

    // The day the documents are stored on.
    const platform::clock::ScopedNow day{QDateTime(QDate(2024, 5, 17), QTime(11, 20))};
};

// The second save of the same scan name gets an "A" prefix. Sorted by name the folder reads
// APatente.pdf, Patente.pdf, while the rows in id order store Patente.pdf first. Stored paths use
// backslashes.
TEST_P(FrmDocumentiTest, TwoScansOfPatenteForCustomer1Dash12)
{
    for (int i = 0; i < 2; ++i) {
        auto d = newDocument(QStringLiteral("1-12"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("..:: Inserimento documenti ::.."));
        chooseType(*d, QStringLiteral("Patente"));
        // The scanner target has no extension. The scan adds ".pdf", as the next check on
        // txtDocumento shows.
        EXPECT_EQ(d->TorScanner1()->PercorsoFile(), percorso() + QStringLiteral("temp/Patente"));
        ASSERT_TRUE(scan(*d)) << boxes().toStdString();
        EXPECT_EQ(d->txtDocumento()->text(), percorso() + QStringLiteral("temp/Patente.pdf"));
        d->CmdSalva_Click();
        ASSERT_EQ(d->result(), QDialog::Accepted) << boxes().toStdString();
    }
    EXPECT_TRUE(messages.value()->shown().isEmpty()) << boxes().toStdString();
    EXPECT_EQ(filesOf(QStringLiteral("1-12")), (QStringList{"APatente.pdf", "Patente.pdf"}));
    // The file tool checks that both copies really hold PDF content, not just a .pdf name.
    for (const QString& name : {QStringLiteral("Patente.pdf"), QStringLiteral("APatente.pdf")})
        EXPECT_TRUE(runTool(QStringLiteral("file"), {percorso() + QStringLiteral("Documenti/1-12/") + name})
                        .out.contains("PDF document"));
    EXPECT_EQ(storedPaths(), (QStringList{"Documenti\\1-12\\Patente.pdf", "Documenti\\1-12\\APatente.pdf"}));
    // Only the first row (lowest id) is checked. Its date is the pinned day, and its operator is
    // ADMIN.
    const auto row = rows(QStringLiteral("SELECT * FROM ClientiDocumenti ORDER BY id"));
    EXPECT_EQ(row->text(QStringLiteral("CodCliente")), QStringLiteral("1-12"));
    EXPECT_EQ(row->text(QStringLiteral("tipodocumento")), QStringLiteral("Patente"));
    EXPECT_EQ(row->value(QStringLiteral("Data")).toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(row->text(QStringLiteral("idoperatore")), QStringLiteral("ADMIN"));
}

TEST_P(FrmDocumentiTest, TheDefaultTypeAlreadyNamesTheScannersOutput)
{
    auto d = newDocument(QStringLiteral("1-1"));
    EXPECT_EQ(d->CmbTipoDocumento()->currentText(), QStringLiteral("Documenti identita"));
    EXPECT_EQ(d->TorScanner1()->PercorsoFile(), percorso() + QStringLiteral("temp/Documenti identita"));
    EXPECT_EQ(d->txtData()->text(), QStringLiteral("17/05/2024"));
    // The combo must hold exactly nine document types.
    EXPECT_EQ(d->CmbTipoDocumento()->count(), 9);
}

TEST_P(FrmDocumentiTest, AChosenFileIsCopiedWithTheTypedFields)
{
    auto d = newDocument(QStringLiteral("1-3"));
    // The answer is queued before Command1_Click, so the file dialog it opens returns this path.
    messages.value()->answerFile(sourceFile(QStringLiteral("carta identita.pdf")));
    d->Command1_Click();
    chooseType(*d, QStringLiteral("Carta d'identità"));
    // The date is read as day/month/year, so "05/04/2024" is stored as 5 April 2024.
    d->txtData()->setText(QStringLiteral("05/04/2024"));
    d->txtDescrizione()->setText(QStringLiteral("fronte e retro"));
    d->txtProtocollo()->setText(QStringLiteral("P-7"));
    d->CmdSalva_Click();
    ASSERT_EQ(d->result(), QDialog::Accepted) << boxes().toStdString();
    const auto row = rows(QStringLiteral("SELECT * FROM ClientiDocumenti"));
    EXPECT_EQ(row->text(QStringLiteral("percorso")), QStringLiteral("Documenti\\1-3\\carta identita.pdf"));
    EXPECT_EQ(row->text(QStringLiteral("tipodocumento")), QStringLiteral("Carta d'identità"));
    EXPECT_EQ(row->value(QStringLiteral("Data")).toDate(), QDate(2024, 4, 5));
    EXPECT_EQ(row->text(QStringLiteral("Descrizione")), QStringLiteral("fronte e retro"));
    EXPECT_EQ(row->text(QStringLiteral("NumProtocollo")), QStringLiteral("P-7"));
    EXPECT_TRUE(QFileInfo::exists(sourceFile(QStringLiteral("carta identita.pdf")))); // the source stays
}

// On a stored document the file field and scanning are disabled. Emptying the description keeps
// the stored "vecchia", while a new type does replace the old one. The folder still holds a single
// copy after the second save.
TEST_P(FrmDocumentiTest, AStoredDocumentKeepsItsFileCodeAndAnEmptiedDescription)
{
    auto d = newDocument(QStringLiteral("1-4"));
    d->txtDocumento()->setText(sourceFile(QStringLiteral("patente.pdf")));
    d->txtDescrizione()->setText(QStringLiteral("vecchia"));
    d->CmdSalva_Click();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    const qlonglong id = d->savedId();

    auto stored = storedDocument(id);
    EXPECT_FALSE(stored->txtDocumento()->isEnabled());
    EXPECT_FALSE(stored->TorScanner1()->ScanEnabled());
    EXPECT_EQ(stored->txtDocumento()->text(), QStringLiteral("Documenti\\1-4\\patente.pdf"));
    EXPECT_EQ(stored->txtDescrizione()->text(), QStringLiteral("vecchia"));
    stored->txtDescrizione()->clear();
    chooseType(*stored, QStringLiteral("Patente"));
    stored->CmdSalva_Click();
    ASSERT_EQ(stored->result(), QDialog::Accepted) << boxes().toStdString();
    const auto row = rows(QStringLiteral("SELECT * FROM ClientiDocumenti WHERE id=?"), {id});
    EXPECT_EQ(row->text(QStringLiteral("Descrizione")), QStringLiteral("vecchia"));
    EXPECT_EQ(row->text(QStringLiteral("tipodocumento")), QStringLiteral("Patente"));
    EXPECT_EQ(row->text(QStringLiteral("CodCliente")), QStringLiteral("1-4"));
    EXPECT_EQ(row->text(QStringLiteral("percorso")), QStringLiteral("Documenti\\1-4\\patente.pdf"));
    EXPECT_EQ(filesOf(QStringLiteral("1-4")), QStringList{"patente.pdf"});

    stored->CmApri_Click();
    ASSERT_EQ(messages.value()->shown().size(), 1);
    // Opening is recorded by the message service as one entry whose target is the full path, with
    // forward slashes.
    EXPECT_EQ(messages.value()->shown().first().target, percorso() + QStringLiteral("Documenti/1-4/patente.pdf"));
}

struct RefusalCase {
    const char* name;
    const char* document;   // relative to the test folder, or a literal when it starts with "="
    const char* protocol;
    const char* date;
    const char* box;        // the one box starts with this
};

// Makes googletest print only the case name when it shows a RefusalCase.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class FrmDocumentiRefusalTest : public CustomersFixture,
                                public ::testing::WithParamInterface<std::tuple<Engine, RefusalCase>> {
protected:
    FrmDocumentiRefusalTest() : CustomersFixture(std::get<0>(GetParam())) {}
};

// A new document that cannot be stored: one clear box, no row, no stray file, the form open.
TEST_P(FrmDocumentiRefusalTest, StoresNothingAndLeavesNoFile)
{
    const RefusalCase& c = std::get<1>(GetParam());
    FrmDocumenti d(*host, [] { return QStringLiteral("1-5"); });
    const QString document = QString::fromUtf8(c.document);
    // A document that is just "=" becomes an empty path, which gives the NoFile case.
    d.txtDocumento()->setText(document.startsWith(QLatin1Char('=')) ? document.mid(1)
                                                                    : sourceFile(document));
    d.txtProtocollo()->setText(QString::fromUtf8(c.protocol));
    d.txtData()->setText(QString::fromUtf8(c.date));
    d.CmdSalva_Click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    ASSERT_EQ(messages.value()->shown().size(), 1);
    EXPECT_TRUE(messages.value()->shown().first().message.text.startsWith(QString::fromUtf8(c.box)))
        << messages.value()->shown().first().message.text.toStdString();
    // A refused save must leave no row, and the customer's folder must hold no file.
    EXPECT_EQ(count(QStringLiteral("ClientiDocumenti")), 0);
    EXPECT_TRUE(QDir(percorso() + QStringLiteral("Documenti/1-5")).entryList(QDir::Files).isEmpty());
}

// Each box is checked as a prefix. After "\r" the error text goes on with detail that may vary, so
// only the fixed start is fixed here.
const RefusalCase kRefusals[] = {
    {"NoFile", "=", "", "01/01/2024", "Bisogna selezionare un documento da allegare!"},
    {"MissingSource", "=/nonesiste/patente.pdf", "", "01/01/2024", "Errore durante il salvataggio!\r53 - "},
    {"TextThatIsNoDate", "patente.pdf", "", "32/13/2024", "Errore durante il salvataggio!\r13 - "},
    {"RowWriteRefused", "patente.pdf", "PROTOCOLLO-TROPPO-LUNGO-PER-LA-COLONNA-DELLA-TABELLA-DOCUMENTI", "01/01/2024",
     "Errore durante il salvataggio!\r"},
};

// Crosses both engines with every refusal case. The generated name joins an engine label and the
// case name with "_".
INSTANTIATE_TEST_SUITE_P(Cases, FrmDocumentiRefusalTest,
                         ::testing::Combine(::testing::Values(Engine::Access, Engine::MySql),
                                            ::testing::ValuesIn(kRefusals)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param) == Engine::MySql ? "MariaDB" : "SQLite") + "_"
                                 + std::get<1>(test.param).name;
                         });

TEST_P(FrmDocumentiTest, AFailingScanLeavesTheFieldAndTheFolderAsTheyWere)
{
    // The scanner device is set to a name that matches no device, so the scan must fail.
    platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Scanner"), QStringLiteral("Device"),
                                    QStringLiteral("brx-no-such-device"));
    auto d = newDocument(QStringLiteral("1-6"));
    chooseType(*d, QStringLiteral("Patente"));
    d->TorScanner1()->Scansiona();
    // The box may come after Scansiona returns. qWaitFor keeps processing events for up to 60000
    // ms until one box is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.value()->shown().isEmpty(); }, 60000));
    EXPECT_EQ(messages.value()->shown().size(), 1);
    EXPECT_TRUE(d->txtDocumento()->text().isEmpty());
    // The failed scan must leave the text field empty and no file in temp.
    EXPECT_TRUE(QDir(percorso() + QStringLiteral("temp")).entryList(QDir::Files).isEmpty());
}

TEST_P(FrmDocumentiTest, AMissingTypeIsAsked)
{
    auto d = newDocument(QStringLiteral("1-1"));
    // Index -1 leaves no type selected, and saving then shows only the request for a type.
    d->CmbTipoDocumento()->setCurrentIndex(-1);
    d->CmdSalva_Click();
    EXPECT_EQ(messages.value()->shownTexts(), QStringList{QStringLiteral("Selezionare un tipo di documento")});
}

TEST_P(FrmDocumentiTest, AStoredDocumentThatIsGoneShowsItsBox)
{
    // No row has id 99. The returned form is discarded, and only the critical box it showed is
    // checked.
    storedDocument(99);
    ASSERT_EQ(messages.value()->shown().size(), 1);
    EXPECT_EQ(messages.value()->shown().first().message.icon, platform::ui::Icon::Critical);
}

INSTANTIATE_TEST_SUITE_P(Engines, FrmDocumentiTest, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& test) { return test.param == Engine::MySql ? "MariaDB" : "SQLite"; });

} // namespace
