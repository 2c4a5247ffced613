// "Stampa Scheda Identificazione" offscreen, with the installation's print (its
// stampe row, report and template database) on the demo company, on SQLite and
// on the test MariaDB: the work copy read back with sqlite3, the preview's text,
// the step labels, and one box and no preview for each print that cannot be made.
#include "modules/winnings/tests/EntryFixture.h"

#include "controls/searchfield/TorRicerca.h"
#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "modules/winnings/FrmAnteprima.h"
#include "modules/winnings/FrmVincita.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/paths/Paths.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "tests/support/JobWatch.h"
#include "tests/support/Shots.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using fixture::FixtureHost;
using platform::db::Engine;
using platform::ui::Icon;
using torvincite::FrmVincita;

namespace {

// The print's description. The list's current item must carry it, and each preview must contain
// it.
const QString kDescrizione = QStringLiteral("Scheda identificazione cliente");
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
// Yellow is painted on the step labels before a print. Any label still yellow afterwards was not
// touched.
const QColor kGiallo(255, 255, 0);

// Adds the installation's declaration print to the entry fixture: the template database is built
// into the host folder, the report is copied beside it, and the text of each preview dialog is
// collected in previews.
class DeclarationTest : public EntryTest {
public:
    void setUpOn(Engine company)
    {
        EntryTest::setUpOn(company, QStringLiteral("Parametri/Menu.mdb"));
        const QString descriptions = testSourceDir() + QStringLiteral("/installation/databases");
        // Builds Stampe/Dichiarazione.mdb from the installation's descriptions into the host's
        // folder, where the print looks for its template.
        reporttest::buildDatabase(descriptions, host->percorso(), QStringLiteral("Stampe/Dichiarazione.mdb"));
        // A failing ASSERT only returns from setUpOn; the fatal failure it records still stops the
        // test after SetUp.
        ASSERT_TRUE(QFile::copy(testSourceDir() + QStringLiteral("/installation/files/Stampe/Dichiarazione.rpt"),
                                report()));
        // Every dialog the form opens that the fixture does not handle must be the preview. Its
        // report text is recorded, so previews.size() counts the previews shown.
        otherDialog = [this](QDialog& dialog) {
            auto* anteprima = qobject_cast<torvincite::FrmAnteprima*>(&dialog);
            ASSERT_NE(anteprima, nullptr);
            previews.append(anteprima->Report1->report()->text());
        };
    }

    QString report() const { return host->percorso() + QStringLiteral("Stampe/Dichiarazione.rpt"); }
    QString templateDatabase() const { return host->percorso() + QStringLiteral("Stampe/Dichiarazione.mdb"); }
    QString workCopy() const
    {
        // The scratch copy the print fills, under the private temp folder "temp1".
        return platform::paths::privateTempFolder(QStringLiteral("temp1")) + QStringLiteral("/Dichiarazione.mdb");
    }

    // One row of a query on the work copy, read with the sqlite3 shell.
    QString workRow(const QString& sql) const
    {
        // sqlite3 prints columns separated by "|" by default. trimmed() drops the final newline,
        // so a one-row query compares as a single line.
        const reporttest::ProcessRun r = reporttest::run(QStringLiteral("sqlite3"), {workCopy(), sql});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out.trimmed();
    }

    // Every file under the temporary folder, with its size and time.
    QStringList scratchListing() const
    {
        QStringList listing;
        // Recursive and including hidden entries. Each line holds path, size and modification time
        // in milliseconds, and the sort makes two listings comparable regardless of iteration
        // order.
        QDirIterator it(path(QStringLiteral("tmp")), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            listing.append(QStringLiteral("%1 %2 %3").arg(info.filePath()).arg(info.size()).arg(
                info.lastModified().toMSecsSinceEpoch()));
        }
        listing.sort();
        return listing;
    }

    // The step labels in colours no print gives them.
    static void paintLabels(FrmVincita& entry)
    {
        for (QLabel* label : {entry.Lab1, entry.lab2, entry.lab3, entry.lab4})
            frame::impostaColoreSfondo(label, kGiallo);
    }
    static void expectLabelsUntouched(const FrmVincita& entry)
    {
        for (const QLabel* label : {entry.Lab1, entry.lab2, entry.lab3, entry.lab4})
            EXPECT_EQ(frame::backgroundColour(label), kGiallo) << label->objectName().toStdString();
    }

    // Exactly one box, with the given title. The text is checked only when one is passed, and no
    // preview may have been recorded.
    void expectOneBoxAndNoPreview(const QString& title, const QString& text = {})
    {
        const auto& shown = (*messages)->shown();
        ASSERT_EQ(shown.size(), 1) << (*messages)->shownTexts().join(u'|').toStdString();
        EXPECT_EQ(shown.first().message.title, title);
        if (!text.isEmpty()) {
            EXPECT_EQ(shown.first().message.text, text);
        }
        EXPECT_TRUE(previews.isEmpty());
    }

    QStringList previews;
};

class DeclarationPrintTest : public DeclarationTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override { setUpOn(GetParam()); }
};

TEST_P(DeclarationPrintTest, AnUnsavedWinningFillsTheWorkCopyAndIsPreviewed)
{
    // The customer's fiscal code is stored in lower case. The preview shows it in upper case,
    // while the work copy keeps it as stored, and the work copy's Banca stays null.
    host->exec(FixtureHost::Db::Ditta, QStringLiteral("UPDATE Clienti SET Banca=?, CodFiscale=? WHERE CodCliente=?"),
               {QStringLiteral("Banca Demo"), QStringLiteral("nripla80a01h501z"), QStringLiteral("1-7")});
    auto entry = form();
    EXPECT_EQ(entry->List1->currentItem()->text(), kDescrizione);
    fill(*entry);
    // Forty characters are typed. The work copy's length(Apparecchio) of 30 shows the value is cut
    // to 30.
    entry->txtApparecchio->setText(QString(40, QLatin1Char('s')));
    paintLabels(*entry);
    // With lab2 green beforehand, the print still ends with Lab1 green and the other three red.
    frame::impostaColoreSfondo(entry->lab2, kGreen);
    entry->CmdStampaTiket->click();

    ASSERT_EQ(previews.size(), 1) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(u'|').toStdString();
    const QString& text = previews.first();
    for (const QString& expected :
         {kDescrizione, QStringLiteral("SALA ROMA - MROSSI"), QStringLiteral("millecinquecento/00"),
          QStringLiteral("NERI PAOLO"), QStringLiteral("NRIPLA80A01H501Z"), QStringLiteral("TK-0001"),
          QStringLiteral("1500,00"), QStringLiteral("10/06/2025"), QStringLiteral("Sala Giochi Demo"),
          QStringLiteral("Assegno"), kIban})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

    // The customer's id from the company database; the work copy's Clienti row must carry that
    // same id.
    const QString idCliente = scalar(QStringLiteral("select id from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString();
    EXPECT_EQ(workRow(QStringLiteral("select count(*), count(Banca), max(CodCliente), max(id), max(CodFiscale) from Clienti")),
              QStringLiteral("1|0|1-7|%1|nripla80a01h501z").arg(idCliente));
    // One winning in the work copy: id 1, the customer's code, CodLocale stored as text, the
    // amount as 1500 in Valore and Vincita, and the amount in words in ValoreOperazione.
    EXPECT_EQ(workRow(QStringLiteral("select id, CodCliente, CodLocale, typeof(CodLocale), Email, Import, Inviato, "
                                     "Sincronizzato, Valore, Detrazione, Vincita, ValoreOperazione, idoperatore, "
                                     "length(Apparecchio), NomeGestore from ClientiTeste")),
              QStringLiteral("1|1-7|1|text|0|0|0|0|1500|0|1500|millecinquecento/00|mrossi|30|DEMO"));
    // printed, not saved
    EXPECT_EQ(count("ClientiTeste"), 0);

    EXPECT_EQ(frame::backgroundColour(entry->Lab1), kGreen);
    for (const QLabel* label : {entry->lab2, entry->lab3, entry->lab4})
        EXPECT_EQ(frame::backgroundColour(label), kRed) << label->objectName().toStdString();
}

// The second print must not pile onto the first one's work copy. After the amount changes to 2000,
// the work copy holds one customer and one winning with Valore 2000.
TEST_P(DeclarationPrintTest, ASecondPrintStartsFromAFreshCopy)
{
    auto entry = form();
    fill(*entry);
    entry->CmdStampaTiket->click();
    entry->txtValore->setText(QStringLiteral("2000"));
    leave(entry->txtValore);
    entry->CmdStampaTiket->click();
    ASSERT_EQ(previews.size(), 2) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(previews.last().contains(QStringLiteral("duemila/00")));
    EXPECT_EQ(workRow(QStringLiteral("select (select count(*) from Clienti), count(*), Valore from ClientiTeste")),
              QStringLiteral("1|1|2000"));
}

TEST_P(DeclarationPrintTest, AnEmptyCustomerAsksForOneAndLeavesTheScratchFolderAlone)
{
    auto entry = form();
    // The form is shown and active, so the test can check that activation and focus come back to
    // it.
    entry->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry.get()));
    fill(*entry);
    entry->CmdStampaTiket->click();
    ASSERT_EQ(previews.size(), 1);
    // the print's progress window has handed the activation back, as the user sees it
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry.get()));
    previews.clear();
    // Focus starts on the ticket field, so focus later found on the customer field was moved there
    // by the refused print.
    entry->txtTiket->setFocus();
    // Taken after a successful print, so the scratch folder already exists and the refused print
    // must leave it byte for byte the same.
    const QStringList before = scratchListing();
    entry->txeCliente->setText(QString());
    paintLabels(*entry);
    (*messages)->clear();
    entry->CmdStampaTiket->click();
    expectOneBoxAndNoPreview(QStringLiteral("Dati mancanti"),
                             QStringLiteral("Il modulo può essere stampato solo dopo aver selezionato il cliente"));
    EXPECT_EQ((*messages)->shown().first().message.icon, Icon::Exclamation);
    EXPECT_EQ(scratchListing(), before);
    expectLabelsUntouched(*entry);
    const QWidget* focus = QApplication::focusWidget();
    // The focus may sit on a child widget of the customer field, so either the field or one of its
    // descendants passes.
    EXPECT_TRUE(focus == entry->txeCliente || entry->txeCliente->isAncestorOf(focus));
}

// Codes that match no customer give "Nessun dato da stampare", and the work copy
// holds the winning with no customer; a quote in a code is only a character.
TEST_P(DeclarationPrintTest, ACodeOfNoCustomerGivesNothingToPrint)
{
    // A code of no customer, a code full of quotes and SQL words, and a real code with a quote
    // appended. Each gives the same box, and the work copy stores the code verbatim.
    for (const QString& code : {QStringLiteral("1-99"), QStringLiteral("x' OR '1'='1"), QStringLiteral("1-7'")}) {
        SCOPED_TRACE(code.toStdString());
        auto entry = form();
        fill(*entry);
        entry->txeCliente->setText(code);
        paintLabels(*entry);
        (*messages)->clear();
        entry->CmdStampaTiket->click();
        expectOneBoxAndNoPreview(QStringLiteral("TorSalaGiochi"), QStringLiteral("Nessun dato da stampare"));
        EXPECT_EQ((*messages)->shown().first().message.icon, Icon::Information);
        // No Clienti row, one winning, the typed code as CodCliente, and id 1.
        EXPECT_EQ(workRow(QStringLiteral("select (select count(*) from Clienti), count(*), CodCliente, id "
                                         "from ClientiTeste")),
                  QStringLiteral("0|1|%1|1").arg(code));
        expectLabelsUntouched(*entry);
    }
}

TEST_P(DeclarationPrintTest, ACustomerWhoseCodeHasAQuoteIsPrinted)
{
    // A stored customer whose code contains a quote must be found and printed, with the code
    // reaching the work copy unchanged.
    const QString code = QStringLiteral("1-8'b");
    addCustomer(code, QStringLiteral("IT11"));
    auto entry = form();
    fill(*entry);
    entry->txeCliente->setText(code);
    entry->CmdStampaTiket->click();
    ASSERT_EQ(previews.size(), 1) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_EQ(workRow(QStringLiteral("select count(*), max(CodCliente) from Clienti")), QStringLiteral("1|") + code);
}

// The amount as an operator types it, confirmed by Enter or by nothing at all,
// then "Stampa Scheda Identificazione": the declaration the customer signs holds
// the paid amount, the deduction and the payment type the amount rules give.
struct TypedAmount {
    const char* name;
    const char* typed;
    bool enter;
    // The expected gross and paid amounts in the declaration's own format, without the euro sign
    // the test adds.
    const char* gross;   // as the declaration writes them
    const char* paid;
    const char* type;
};

void PrintTo(const TypedAmount& c, std::ostream* os)
{
    *os << c.name;
}

class TypedAmountPrintTest : public DeclarationTest, public ::testing::WithParamInterface<TypedAmount> {
protected:
    void SetUp() override { setUpOn(Engine::Access); }
};

// The text of the line after a caption's in the report's text output (a table
// cell a line).
QString valueAfter(const QString& text, const QString& caption)
{
    const QStringList lines = text.split(u'\n');
    const qsizetype at = lines.indexOf(caption);
    return at < 0 ? QStringLiteral("<no %1>").arg(caption) : lines.value(at + 1).trimmed();
}

TEST_P(TypedAmountPrintTest, TheDeclarationFollowsTheAmountRules)
{
    auto entry = form();
    entry->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry.get()));
    entry->txeCliente->setText(QStringLiteral("1-7"));
    entry->txtTiket->setText(QStringLiteral("TK-0001"));
    // Focusing and selecting everything makes the keystrokes replace whatever fill() or the form
    // put in the field.
    entry->txtValore->setFocus();
    entry->txtValore->selectAll();
    QTest::keyClicks(entry->txtValore, QString::fromUtf8(GetParam().typed));
    // Without Enter, the click on the print button is the only thing that confirms the typed
    // amount.
    if (GetParam().enter)
        QTest::keyClick(entry->txtValore, Qt::Key_Return);
    // Enter printed nothing by itself
    EXPECT_TRUE(previews.isEmpty());
    entry->CmdStampaTiket->click();

    ASSERT_EQ(previews.size(), 1) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(u'|').toStdString();
    const QString& text = previews.first();
    const QString euro = QStringLiteral("€ ");
    EXPECT_EQ(valueAfter(text, QStringLiteral("Importo lordo")), euro + QString::fromUtf8(GetParam().gross))
        << text.toStdString();
    // Every case here expects a zero deduction, so paid equals gross.
    EXPECT_EQ(valueAfter(text, QStringLiteral("Detrazione")), QStringLiteral("€ 0,00"));
    EXPECT_EQ(valueAfter(text, QStringLiteral("Importo pagato")), euro + QString::fromUtf8(GetParam().paid));
    EXPECT_EQ(valueAfter(text, QStringLiteral("Pagamento con")), QString::fromUtf8(GetParam().type));
}

// Each amount is tried with and without Enter. "12.345,67" checks that the thousands point is read
// as a separator, giving 12345,67. The payment type expected for each amount comes from the rows
// themselves.
const TypedAmount kTypedAmounts[] = {
    {"Cheque", "1500", true, "1500,00", "1500,00", "Assegno"},
    {"ChequeNotConfirmed", "1500", false, "1500,00", "1500,00", "Assegno"},
    {"BankTransfer", "6000", true, "6000,00", "6000,00", "Bonifico"},
    {"BankTransferNotConfirmed", "6000", false, "6000,00", "6000,00", "Bonifico"},
    {"ThousandsPoint", "12.345,67", true, "12345,67", "12345,67", "Bonifico"},
    {"ThousandsPointNotConfirmed", "12.345,67", false, "12345,67", "12345,67", "Bonifico"},
    {"Cash", "800", true, "800,00", "800,00", "Contanti"},
};

INSTANTIATE_TEST_SUITE_P(Declaration, TypedAmountPrintTest, ::testing::ValuesIn(kTypedAmounts),
                         [](const auto& test) { return std::string(test.param.name); });

class DeclarationPdfTest : public DeclarationTest {
protected:
    void SetUp() override { setUpOn(Engine::Access); }
};

// The declaration as a PDF, read as the compliance officer's viewer searches it.
TEST_F(DeclarationPdfTest, ThePdfTextReadsAsTyped)
{
    host->exec(FixtureHost::Db::Ditta, QStringLiteral("UPDATE Clienti SET CodFiscale=? WHERE CodCliente=?"),
               {QStringLiteral("nripla80a01h501z"), QStringLiteral("1-7")});
    const QString pdf = path(QStringLiteral("dichiarazione.pdf"));
    // Replaces the base handler: the preview is exported to a PDF instead of having its text
    // recorded.
    otherDialog = [&pdf](QDialog& dialog) {
        auto* anteprima = qobject_cast<torvincite::FrmAnteprima*>(&dialog);
        ASSERT_NE(anteprima, nullptr);
        anteprima->Report1->report()->exportPdf(pdf);
    };
    auto entry = form();
    fill(*entry);
    // The table above expects this amount to print as "Bonifico".
    entry->txtValore->setText(QStringLiteral("6000"));
    entry->CmdStampaTiket->click();
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << (*messages)->shownTexts().join(u'|').toStdString();
    const QString text = reporttest::pdfText(pdf);
    for (const char* expected : {"Codice fiscale", "Bonifico", "NRIPLA80A01H501Z", "Importo pagato"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // U+FB00 to U+FB04 are the Unicode Latin ligatures ff, fi, fl, ffi and ffl. A search for plain
    // letters would not match any of them in the extracted text.
    for (const char16_t ligature : {u'\uFB00', u'\uFB01', u'\uFB02', u'\uFB03', u'\uFB04'})
        EXPECT_FALSE(text.contains(QChar(ligature))) << text.toStdString();
}

// What stops a print before its preview: one box with the library's title (or
// the print check's own), no preview, the step labels as they were.
class FailedPrintTest;

struct Failure {
    const char* name;
    // Function pointers rather than lambdas with captures, so the cases can sit in a constant
    // array for ValuesIn.
    void (*arrange)(FailedPrintTest& test);  // before the form opens; may be null
    void (*edit)(FrmVincita& entry);         // on the filled form; may be null
    // nullptr means the default title the test supplies, "TorVincite".
    const char* title;                       // nullptr: the library's title
};

void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << failure.name;
}

// The helpers are public so the plain function pointers in kFailures can call them through a
// FailedPrintTest reference.
class FailedPrintTest : public DeclarationTest, public ::testing::WithParamInterface<Failure> {
protected:
    void SetUp() override { setUpOn(Engine::Access); }

public:
    void removeReport() const { ASSERT_TRUE(QFile::remove(report())); }
    void removeTemplate() const { ASSERT_TRUE(QFile::remove(templateDatabase())); }
    // Changes the built template database directly through a fresh connection, with a statement
    // passed to the engine as written.
    void onTemplate(const QString& statement) const
    {
        auto db = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=")
                                                 + templateDatabase());
        db->executeNative(statement);
    }
    void onMenu(const QString& statement) const { host->exec(FixtureHost::Db::Menu, statement); }
    // Reads the whole report, asserts that the text to replace is there, and replaces every
    // occurrence. The file is then emptied and written anew, so a shorter result leaves none of
    // the old bytes at its end.
    void replaceInReport(const QByteArray& from, const QByteArray& to) const
    {
        QFile rpt(report());
        ASSERT_TRUE(rpt.open(QIODevice::ReadWrite));
        QByteArray text = rpt.readAll();
        ASSERT_TRUE(text.contains(from));
        text.replace(from, to);
        rpt.resize(0);
        rpt.write(text);
    }
};

const Failure kFailures[] = {
    {"TemplateDatabaseRemoved", [](FailedPrintTest& t) { t.removeTemplate(); }, nullptr, nullptr},
    {"ReportRemoved", [](FailedPrintTest& t) { t.removeReport(); }, nullptr, nullptr},
    {"TemplateLacksAListedColumn",
     [](FailedPrintTest& t) { t.onTemplate(QStringLiteral("ALTER TABLE Clienti DROP COLUMN LuogoRilascio")); }, nullptr,
     nullptr},
    {"TemplateLacksAWinningColumn",
     [](FailedPrintTest& t) { t.onTemplate(QStringLiteral("ALTER TABLE ClientiTeste DROP COLUMN Sincronizzato")); },
     nullptr, nullptr},
    {"ReportReadsAColumnTheTemplateLacks",
     [](FailedPrintTest& t) {
         // The column is dropped and the report is also pointed at it; only together do they give
         // a report reading a column the template lacks.
         t.onTemplate(QStringLiteral("ALTER TABLE ClientiTeste DROP COLUMN NumeroVincita"));
         t.replaceInReport("{{Vincita.Apparecchio}}", "{{Vincita.NumeroVincita}}");
     },
     nullptr, nullptr},
    {"ReportPathLeavesTheProgramFolder",
     [](FailedPrintTest& t) { t.onMenu(QStringLiteral("UPDATE stampe SET NomeReport='..\\..\\x.rpt'")); }, nullptr,
     nullptr},
    {"UnreadableAmount", nullptr, [](FrmVincita& entry) { entry.txtValore->setText(QStringLiteral("abc,")); },
     "Importo"},
    {"NoPrintOfTheGroup", [](FailedPrintTest& t) { t.onMenu(QStringLiteral("DELETE * FROM stampe")); }, nullptr,
     "Stampa non selezionata"},
    {"CustomisedTabWithoutPrints", nullptr, [](FrmVincita& entry) { entry.Pers->setCurrentIndex(1); },
     "Stampa non selezionata"},
};

TEST_P(FailedPrintTest, OneBoxAndNoPreview)
{
    if (GetParam().arrange)
        GetParam().arrange(*this);
    // Stops here if an arrange helper's ASSERT failed, instead of testing a setup that never
    // happened.
    ASSERT_FALSE(HasFatalFailure());
    auto entry = form();
    fill(*entry);
    paintLabels(*entry);
    if (GetParam().edit)
        GetParam().edit(*entry);
    (*messages)->clear();
    entry->CmdStampaTiket->click();
    expectOneBoxAndNoPreview(GetParam().title ? QString::fromUtf8(GetParam().title) : QStringLiteral("TorVincite"));
    expectLabelsUntouched(*entry);
}

// The company's MariaDB session lost between two actions (the server restarted,
// or the session killed): the database layer connects again before the print's
// first statement, so the operator's next action works.
class LostServerTest : public DeclarationTest {
protected:
    void SetUp() override { setUpOn(Engine::MySql); }
};

TEST_F(LostServerTest, ThePrintAfterALostSessionConnectsAgainAndShowsThePreview)
{
    auto entry = form();
    fill(*entry);
    // The current session id as seen through the fixture's company connection.
    const QVariant session = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    auto admin = platform::db::Connection::open(host->companyConnectionString());
    // A separate administrative connection ends that session, as a server restart would.
    admin->execute(QStringLiteral("KILL ?"), {session});
    (*messages)->clear();
    entry->CmdStampaTiket->click();
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(u'|').toStdString();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_FALSE(previews.first().isEmpty());
    // A different session id afterwards shows that a new session was opened.
    EXPECT_NE(scalar(QStringLiteral("SELECT CONNECTION_ID()")), session) << "a new session";
}

class DeclarationShotTest : public DeclarationTest {
protected:
    void SetUp() override { setUpOn(Engine::Access); }
};

// The preview of a printed declaration on a display: a page of dark text on
// white, kept in BRX_SHOTS_DIR when it is set.
TEST_F(DeclarationShotTest, UnderXvfbThePreviewShowsThePage)
{
    // Fills every identity field of customer 1-7, so the page carries a full declaration.
    host->exec(FixtureHost::Db::Ditta,
               QStringLiteral("UPDATE Clienti SET CodFiscale=?, DataNascita=?, ComuneN=?, ProvinciaN=?, Cittadinanza=?, "
                              "Indirizzo=?, Civico=?, Cap=?, Comune=?, Provincia=?, TipoDocumento=?, NumeroDocumento=?, "
                              "DataRilascio=?, DataScadenza=?, LuogoRilascio=?, AutoritaCompetente=? WHERE CodCliente=?"),
               {QStringLiteral("NRIPLA80A01H501Z"), QDate(1980, 1, 1), QStringLiteral("Roma"), QStringLiteral("RM"),
                QStringLiteral("Italiana"), QStringLiteral("Via dei Gerani"), QStringLiteral("12"), QStringLiteral("00100"),
                QStringLiteral("Roma"), QStringLiteral("RM"), QStringLiteral("Carta di identità"),
                QStringLiteral("CA12345AB"), QDate(2021, 3, 15), QDate(2031, 3, 15), QStringLiteral("Roma"),
                QStringLiteral("Comune"), QStringLiteral("1-7")});
    auto entry = form();
    fill(*entry);
    entry->txtBanca->setText(QStringLiteral("Banca Demo"));
    entry->txtApparecchio->setText(QStringLiteral("AWP-000123"));
    entry->CmdStampaTiket->click();
    ASSERT_EQ(previews.size(), 1) << (*messages)->shownTexts().join(u'|').toStdString();

    const QString picture = shotFile(path(), QStringLiteral("dichiarazione.png"));
    // Runs the preview shot program on a virtual display of the given screen size. It takes the
    // host folder, the report, the output picture and the print's description.
    const reporttest::ProcessRun r =
        reporttest::runUnderXvfb(QStringLiteral("1280x900x24"), QStringLiteral(ANTEPRIMA_SHOT),
                                 {path(QStringLiteral("sala")), report(), picture, kDescrizione});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const reporttest::PageShades shades = reporttest::pageShades(picture);
    ASSERT_GT(shades.samples, 0);
    // More than a fifth of the samples must be white and more than one in two thousand dark,
    // meaning a white page with text on it.
    EXPECT_GT(shades.white, shades.samples / 5);
    EXPECT_GT(shades.dark, shades.samples / 2000);
}

class DeclarationProgressTest : public DeclarationTest {
protected:
    void SetUp() override { setUpOn(Engine::Access); }
};

// Sees each progress window as it opens, and sends a click to another window
// while it is shown.
class JobWindowsOpened : public QObject {
public:
    explicit JobWindowsOpened(QWidget* other) : m_other(other) { qApp->installEventFilter(this); }
    ~JobWindowsOpened() override { qApp->removeEventFilter(this); }

    QStringList captions;
    QList<QWidget*> owners;
    QList<bool> clickedWhileShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && window && window->objectName() == QLatin1String("JobWindow")) {
            captions << window->windowTitle();
            owners << window->parentWidget();
            // At the next pass of the event loop: the window is on screen by then,
            // and the job's work has not ended before its loop ran.
            QTimer::singleShot(0, this, [this, job = QPointer<QWidget>(window)] {
                clickedWhileShown << (job && job->isVisible());
                QTest::mouseClick(m_other->windowHandle(), Qt::LeftButton, {}, m_other->rect().center());
            });
        }
        // Never consumes the event, so the window still shows normally.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_other;
};

// The declaration print runs in a progress window over the entry form: the
// report reads the work copy beside it, clicks on other windows are refused,
// and the form takes input again afterwards.
TEST_F(DeclarationProgressTest, ThePrintRunsInAProgressWindowOverTheForm)
{
    auto entry = form();
    fill(*entry);
    entry->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry.get()));
    OtherWindow other;
    other.move(700, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // This first click checks that the test's clicks reach the other window at all. Without it, an
    // unchanged count later would prove nothing.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
    ASSERT_EQ(other.clicks(), 1) << "the click the test sends does not reach a window";
    JobWatch watch;
    // Each job window seen is saved as a picture, whatever its text.
    watch.atText([](const QString&) { return true; }, [this](QWidget* job) {
        job->grab().save(shotFile(path(QStringLiteral("shots")), QStringLiteral("declaration-print.png")));
    });
    JobWindowsOpened opened(&other);

    entry->CmdStampaTiket->click();

    ASSERT_EQ(previews.size(), 1) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(u'|').toStdString();
    // Exactly one progress window opens during the print, and its parent is the entry form.
    EXPECT_EQ(opened.captions, QStringList{QStringLiteral("Stampa dichiarazione")});
    EXPECT_EQ(opened.owners, QList<QWidget*>{entry.get()});
    EXPECT_EQ(opened.clickedWhileShown, QList<bool>{true});
    // Every main text the job window showed is one of the two step texts.
    for (const QString& seen : watch.mainTexts())
        EXPECT_TRUE(seen == QLatin1String("Preparazione dei dati della dichiarazione")
                    || seen == QLatin1String("Lettura dei dati della dichiarazione"))
            << seen.toStdString();
    // Any click that was queued rather than refused would arrive here and raise the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(other.clicks(), 1) << "a click on another window got through, or was queued for later";
    EXPECT_FALSE(QApplication::overrideCursor()) << "the wait cursor stayed on";
    EXPECT_TRUE(QTest::qWaitForWindowActive(entry.get())) << "the form did not take input again";
}

// The installation's report passes torreport's check on its template database.
TEST(DeclarationTemplate, PassesTheCheckOnItsTemplateDatabase)
{
    // Removed with its contents when the test ends, so the built template leaves nothing behind.
    QTemporaryDir folder;
    const QString database = reporttest::buildDatabase(testSourceDir() + QStringLiteral("/installation/databases"),
                                                       folder.path() + u'/', QStringLiteral("Stampe/Dichiarazione.mdb"));
    // Runs the installation's report against the freshly built template through torreport's check
    // command; exit code 0 means it passed.
    const reporttest::ProcessRun r =
        reporttest::torreport({QStringLiteral("check"),
                               testSourceDir() + QStringLiteral("/installation/files/Stampe/Dichiarazione.rpt"),
                               QStringLiteral("--data"), database});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
}

// MySql instances are named "MariaDB", and every other engine "SQLite".
INSTANTIATE_TEST_SUITE_P(Engines, DeclarationPrintTest, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& test) { return std::string(test.param == Engine::MySql ? "MariaDB" : "SQLite"); });
INSTANTIATE_TEST_SUITE_P(Declaration, FailedPrintTest, ::testing::ValuesIn(kFailures),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
