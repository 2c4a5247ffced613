// The customer registry on the company schema of the installation, on SQLite
// and on the test MariaDB.
#include "frame/LibraryValues.h"
#include "modules/customers/tests/CustomersFixture.h"
#include "platform/db/Recordset.h"
#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

namespace {

using platform::db::Engine;
using platform::ui::Button;
using torclienti::FrmClienti;
using torclienti::FrmDocumenti;

// Each test runs once for each engine in the instantiation at the bottom; GetParam hands that
// engine to the fixture, which lays out the company on it.
class FrmClientiTest : public CustomersFixture, public ::testing::WithParamInterface<Engine> {
protected:
    FrmClientiTest() : CustomersFixture(GetParam()) {}

    QLineEdit* box(const char* name) const
    {
        // EXPECT rather than ASSERT, so a missing box is reported with its name while the caller
        // still gets null back.
        auto* widget = form->findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // Fills what a new customer needs.
    void fillMandatory(const QString& cognome = QStringLiteral("Bianchi")) const
    {
        // Surname, name and fiscal code are the three fields the save requires. This fiscal code
        // differs from the one addCustomer stores, so it raises no duplicate question.
        box("txtCognome")->setText(cognome);
        box("txtNome")->setText(QStringLiteral("Laura"));
        box("txtCodFiscale")->setText(QStringLiteral("BNCLRA82C45F205Y"));
    }
    QString code(qlonglong id) const
    {
        return rows(QStringLiteral("SELECT CodCliente FROM Clienti WHERE id=?"), {id})->text(QStringLiteral("CodCliente"));
    }
};

TEST_P(FrmClientiTest, TheFirstCustomerOfAnEmptyTableIsProposed1Dash1)
{
    FrmClienti& f = open();
    // A new company's empty registry opens empty, without a box.
    EXPECT_TRUE(messages.value()->shown().isEmpty()) << messages.value()->shownTexts().join(u'|').toStdString();
    // The status line counts the rows the form selected, zero here.
    EXPECT_EQ(f.statusText(), QStringLiteral("Totale record selezionati 0"));
    EXPECT_TRUE(box("txtCognome")->text().isEmpty());
    EXPECT_EQ(f.Lista()->topLevelItemCount(), 0);
    f.Nuovo();
    // The proposed code is "1-" followed by the next id, so an empty table gives 1-1. The code box
    // is disabled so the proposal cannot be typed over.
    EXPECT_EQ(f.txtCodCliente()->text(), QStringLiteral("1-1"));
    EXPECT_FALSE(f.txtCodCliente()->isEnabled());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("..:: -> Inserimento nuova anagrafica"));
    fillMandatory();
    // The answer is queued before the click because the box is asked during the save; No saves
    // without documents.
    messages.value()->answerBox(Button::No);
    f.BarraBase_ButtonClick(QStringLiteral("Salva"));
    ASSERT_EQ(messages.value()->shown().size(), 1); // the documents question; No saves at once
    messages.value()->clear();
    // The first row of the empty table gets id 1.
    EXPECT_EQ(code(1), QStringLiteral("1-1"));
}

TEST_P(FrmClientiTest, TheProposalIsTheHighestIdPlusOne)
{
    // Rows with ids 3 and 57: the proposal follows the highest id, 57 + 1 = 58, and ignores how
    // many rows there are.
    addCustomer(QStringLiteral("1-3"), QStringLiteral("Rossi"), QStringLiteral("Mario"), 3);
    addCustomer(QStringLiteral("1-57"), QStringLiteral("Verdi"), QStringLiteral("Luca"), 57);
    FrmClienti& f = open();
    EXPECT_EQ(f.statusText(), QStringLiteral("Totale record selezionati 2"));
    f.Nuovo();
    EXPECT_EQ(f.txtCodCliente()->text(), QStringLiteral("1-58"));
    EXPECT_TRUE(messages.value()->shown().isEmpty());
}

TEST_P(FrmClientiTest, TheDisplayShowsThePositionCaptionAndDocumentList)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"), QStringLiteral("Mario"));
    addCustomer(QStringLiteral("1-2"), QStringLiteral("Bianchi"), QStringLiteral("Laura"));
    addDocument(QStringLiteral("1-2"), QStringLiteral("Patente"), QStringLiteral("Documenti\\1-2\\Patente.pdf"));
    // The form opens with search field codCliente and answer 1-2; the status line then shows
    // "Banca n di m" for the current position.
    FrmClienti& f = open({}, {}, QStringLiteral("codCliente"), QStringLiteral("1-2"));
    EXPECT_EQ(f.statusText(), QStringLiteral("Totale record selezionati 2"));
    f.Primo();
    EXPECT_EQ(f.statusText(), QStringLiteral("Banca 1 di 2"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("..:: Anagrafica Clienti ::..    Rossi Mario"));
    // Rossi, 1-1, has no document rows, so the list is empty; moving on to Bianchi fills it with
    // her one document.
    EXPECT_EQ(f.Lista()->topLevelItemCount(), 0);
    f.Avanti();
    EXPECT_EQ(f.statusText(), QStringLiteral("Banca 2 di 2"));
    EXPECT_EQ(frame::valori().Risposta, QStringLiteral("1-2"));
    ASSERT_EQ(f.Lista()->topLevelItemCount(), 1);
    // Column 0 holds the document type followed by a space; column 4 holds the stored path as
    // written, with backslashes.
    EXPECT_EQ(f.Lista()->topLevelItem(0)->text(0), QStringLiteral("Patente "));
    EXPECT_EQ(f.Lista()->topLevelItem(0)->text(4), QStringLiteral("Documenti\\1-2\\Patente.pdf"));
    EXPECT_EQ(box("txtCodCliente")->maxLength(), 20);
    EXPECT_TRUE(messages.value()->shown().isEmpty());
}

TEST_P(FrmClientiTest, AQuotedSurnameIsSavedAndFound)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    FrmClienti& f = open();
    f.Nuovo();
    fillMandatory(QStringLiteral("D'Angelo"));
    // Salva called directly asks no documents question, unlike the toolbar's save button.
    f.Salva();
    ASSERT_TRUE(messages.value()->shown().isEmpty()) << messages.value()->shownTexts().join(u'|').toStdString();
    // The first form is deleted so that form, and box(), refer to the form opened next.
    delete form.data();

    // Codice "D'Ang" with parametri "Cognome" selects only surnames matching it: one row out of
    // two, with the apostrophe in the search.
    FrmClienti& found = open(QStringLiteral("D'Ang"), QStringLiteral("Cognome"));
    EXPECT_EQ(found.recordset()->recordCount(), 1);
    EXPECT_EQ(box("txtCognome")->text(), QStringLiteral("D'Angelo"));
    EXPECT_EQ(found.windowTitle(), QStringLiteral("..:: Anagrafica Clienti ::..    D'Angelo Laura"));
}

TEST_P(FrmClientiTest, DatesAreStoredAsTheDayTypedAndTheAuditDateHasNoTime)
{
    // The clock is fixed at 10:30; the audit date iddata is stored as midnight of that day.
    const platform::clock::ScopedNow clock(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    const qlonglong id = addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    FrmClienti& f = open();
    f.Modifica();
    EXPECT_FALSE(f.txtCodCliente()->isEnabled());
    // Dates are typed day first: 05/04/2024 is stored as 5 April 2024, and 1/2/2020 as 1 February
    // 2020.
    box("txtDataNascita")->setText(QStringLiteral("05/04/2024"));
    box("txtDataRilascio")->setText(QStringLiteral("1/2/2020"));
    QTest::keyClick(&f, Qt::Key_F12);
    ASSERT_TRUE(messages.value()->shown().isEmpty()) << messages.value()->shownTexts().join(u'|').toStdString();
    const auto row = rows(QStringLiteral("SELECT * FROM Clienti WHERE id=?"), {id});
    EXPECT_EQ(row->value(QStringLiteral("DataNascita")).toDate(), QDate(2024, 4, 5));
    EXPECT_EQ(row->value(QStringLiteral("DataRilascio")).toDate(), QDate(2020, 2, 1));
    EXPECT_EQ(row->value(QStringLiteral("iddata")).toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    // idoperatore is the user of the operator set in SetUp.
    EXPECT_EQ(row->text(QStringLiteral("idoperatore")), QStringLiteral("ADMIN"));
    EXPECT_EQ(box("txtDataNascita")->text(), QStringLiteral("05/04/2024"));
}

// Two workstations on one customer: the other one saves first; this form's save
// is refused with the stale-row box, keeps what was typed, and overwrites nothing.
TEST_P(FrmClientiTest, ACustomerChangedByAnotherWorkstationMeanwhileIsNotOverwritten)
{
    const qlonglong id = addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    FrmClienti& f = open();
    f.Modifica();
    box("txtCognome")->setText(QStringLiteral("Verdi"));

    // A second connection acts as the other workstation; its update lands after Modifica has
    // loaded the row into this form.
    const platform::db::ConnectionPtr other = platform::db::Connection::open(host->companyConnectionString());
    const platform::db::RecordsetPtr theirs =
        other->openRecordset(QStringLiteral("SELECT * FROM Clienti WHERE id=?"), {id});
    theirs->setValue(QStringLiteral("Cognome"), QStringLiteral("Bruni"));
    theirs->update();

    messages.value()->clear();
    QTest::keyClick(&f, Qt::Key_F12);
    ASSERT_EQ(messages.value()->shown().size(), 1) << messages.value()->shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(messages.value()->shown().first().message.text.contains(QStringLiteral("altra postazione")))
        << messages.value()->shown().first().message.text.toStdString();
    // After the refusal the form is still editing and shows Verdi, while the stored row keeps the
    // other workstation's Bruni.
    EXPECT_TRUE(f.editing());
    EXPECT_EQ(box("txtCognome")->text(), QStringLiteral("Verdi"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Cognome FROM Clienti WHERE id=?"), {id})->text(QStringLiteral("Cognome")),
              QStringLiteral("Bruni"));
}

TEST_P(FrmClientiTest, TheToolbarSaveWithoutDocumentsAsksAndYesOpensTheDocumentForm)
{
    FrmClienti& f = open();
    messages.value()->clear();
    f.Nuovo();
    fillMandatory();
    // The runner stands in for the operator: it attaches carta.pdf and saves it in the document
    // form opened by the Yes.
    onDocumentForm([&](FrmDocumenti& d) {
        d.txtDocumento()->setText(sourceFile(QStringLiteral("carta.pdf")));
        d.CmdSalva_Click();
    });
    messages.value()->answerBox(Button::Yes);
    // The button name is given in lower case here and with a capital later; both reach the save.
    f.BarraBase_ButtonClick(QStringLiteral("salva"));
    ASSERT_EQ(messages.value()->shown().size(), 1);
    const platform::ui::Message& question = messages.value()->shown().first().message;
    EXPECT_EQ(question.title, QStringLiteral("Documenti"));
    EXPECT_EQ(question.text, QStringLiteral("Occorre inserire il documento di riconoscimento da allegare "
                                            "all'anagrafica.\rInserisco il documento=Si\rsalvo l'anagrafica senza "
                                            "documento=No"));
    EXPECT_EQ(question.defaultButton, Button::Yes);
    // The document row is stored under the proposed code 1-1 while the customer itself is not
    // stored yet.
    EXPECT_EQ(documentForms, 1);
    EXPECT_TRUE(f.editing()); // the customer is not saved yet
    EXPECT_EQ(count(QStringLiteral("Clienti")), 0);
    EXPECT_EQ(count(QStringLiteral("ClientiDocumenti"), QStringLiteral("CodCliente=?"), {QStringLiteral("1-1")}), 1);
    EXPECT_EQ(f.Lista()->topLevelItemCount(), 1);

    f.BarraBase_ButtonClick(QStringLiteral("Salva")); // a document now: no question
    // The count stays at 1: the second save showed no box.
    EXPECT_EQ(messages.value()->shown().size(), 1);
    EXPECT_FALSE(f.editing());
    EXPECT_EQ(code(1), QStringLiteral("1-1"));
}

TEST_P(FrmClientiTest, F12SavesWithoutAskingForDocuments)
{
    FrmClienti& f = open();
    messages.value()->clear();
    f.Nuovo();
    fillMandatory();
    // F12 saves straight away: no question is asked and no document form is run.
    QTest::keyClick(&f, Qt::Key_F12);
    EXPECT_TRUE(messages.value()->shown().isEmpty());
    EXPECT_EQ(documentForms, 0);
    EXPECT_EQ(count(QStringLiteral("Clienti")), 1);
}

TEST_P(FrmClientiTest, TheThreeMandatoryFieldsBlockTheSave)
{
    FrmClienti& f = open();
    messages.value()->clear();
    f.Nuovo();
    box("txtCognome")->setText(QStringLiteral("Bianchi"));
    QTest::keyClick(&f, Qt::Key_F12);
    ASSERT_EQ(messages.value()->shown().size(), 1);
    EXPECT_EQ(messages.value()->shown().first().message.title, QStringLiteral("Campi obbligatori non compilati"));
    // The missing field's background turns pure red, and the customer stays unsaved.
    EXPECT_EQ(box("txtNome")->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_TRUE(f.editing());
    EXPECT_EQ(count(QStringLiteral("Clienti")), 0);
}

// The top customer is deleted with its documents kept: the next new customer is
// proposed the deleted customer's code, and gets an unused one instead.
TEST_P(FrmClientiTest, AfterDeletingTheTopCustomerTheNextNewOneGetsAnUnusedCode)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    const qlonglong top = addCustomer(QStringLiteral("1-2"), QStringLiteral("Verdi"));
    addDocument(QStringLiteral("1-2"), QStringLiteral("Patente"));
    // Codice is given the id of the customer to open.
    FrmClienti& f = open(QString::number(top));
    messages.value()->answerBox(Button::Yes);
    f.Elimina();
    EXPECT_EQ(count(QStringLiteral("Clienti")), 1);
    // The deleted customer's document row under 1-2 stays in the table.
    EXPECT_EQ(count(QStringLiteral("ClientiDocumenti"), QStringLiteral("CodCliente=?"), {QStringLiteral("1-2")}), 1);
    delete form.data();
    messages.value()->clear();

    FrmClienti& g = open();
    g.Nuovo();
    EXPECT_EQ(g.txtCodCliente()->text(), QStringLiteral("1-2")); // highest id 1, plus one
    EXPECT_EQ(g.Lista()->topLevelItemCount(), 0);
    fillMandatory();
    // The proposal 1-2 is still named by the kept document row; the save gives 1-3 instead and
    // leaves that row where it was, since the list of the new customer was empty.
    g.Salva();
    // The operator is told the code the customer got.
    ASSERT_EQ(messages.value()->shownTexts(), QStringList{QStringLiteral("Codice cliente assegnato: 1-3")});
    const QString given = g.txtCodCliente()->text();
    EXPECT_NE(given, QStringLiteral("1-2"));
    EXPECT_EQ(given, QStringLiteral("1-3"));
    EXPECT_EQ(count(QStringLiteral("Clienti"), QStringLiteral("CodCliente=?"), {given}), 1);
    EXPECT_EQ(count(QStringLiteral("ClientiDocumenti"), QStringLiteral("CodCliente=?"), {QStringLiteral("1-2")}), 1);
}

// A code used by winnings is not given again; the documents attached while the
// customer was entered follow the code it gets.
TEST_P(FrmClientiTest, ACodeUsedByWinningsIsNotGivenAndTheEntrysDocumentsFollow)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    // A ClientiTeste row naming 1-2 stands for winnings registered under that code.
    host->exec(fixture::FixtureHost::Db::Ditta, QStringLiteral("INSERT INTO ClientiTeste (CodCliente) VALUES (?)"),
               {QStringLiteral("1-2")});
    FrmClienti& f = open();
    f.Nuovo();
    // The proposal comes from the highest id (1 + 1) and does not look at the winnings.
    ASSERT_EQ(f.txtCodCliente()->text(), QStringLiteral("1-2"));
    onDocumentForm([&](FrmDocumenti& d) {
        d.txtDocumento()->setText(sourceFile(QStringLiteral("carta.pdf")));
        d.CmdSalva_Click();
    });
    // The document button opens the document form, whose runner attaches a file under the proposed
    // 1-2 before the customer is saved.
    f.CmdNuovo_Click();
    ASSERT_EQ(count(QStringLiteral("ClientiDocumenti"), QStringLiteral("CodCliente=?"), {QStringLiteral("1-2")}), 1);
    fillMandatory();
    f.Salva();
    ASSERT_EQ(messages.value()->shownTexts(), QStringList{QStringLiteral("Codice cliente assegnato: 1-3")});
    // The save moves off the code that winnings name, to 1-3, and the document row follows it.
    EXPECT_EQ(f.txtCodCliente()->text(), QStringLiteral("1-3"));
    EXPECT_EQ(count(QStringLiteral("ClientiDocumenti"), QStringLiteral("CodCliente=?"), {QStringLiteral("1-3")}), 1);
    EXPECT_EQ(f.Lista()->topLevelItemCount(), 1);
}

TEST_P(FrmClientiTest, ACustomerStoredWithoutACodeGetsOneAtItsNextSave)
{
    const qlonglong id = addCustomer(QString(), QStringLiteral("Rossi"));
    // The code is cleared straight in the table, since the helper stores an empty string rather
    // than Null.
    host->exec(fixture::FixtureHost::Db::Ditta, QStringLiteral("UPDATE Clienti SET CodCliente=Null"));
    FrmClienti& f = open();
    f.Modifica();
    QTest::keyClick(&f, Qt::Key_F12);
    // With no stored code, the save gives "1-" followed by the row's id.
    EXPECT_EQ(code(id), QStringLiteral("1-") + QString::number(id));
    EXPECT_EQ(f.txtCodCliente()->text(), QStringLiteral("1-") + QString::number(id));
}

TEST_P(FrmClientiTest, A250DocumentCustomerLists201)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    QVariantList values;
    for (int i = 0; i < 250; ++i)
        addDocument(QStringLiteral("1-1"), QStringLiteral("Patente"), QStringLiteral("Documenti\\1-1\\%1.pdf").arg(i));
    FrmClienti& f = open();
    // Of the 250 document rows of the one customer, the list shows 201.
    EXPECT_EQ(f.Lista()->topLevelItemCount(), 201);
}

TEST_P(FrmClientiTest, DocumentButtonsNeedACodeAndDeleteRowsButNotFiles)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    FrmClienti& f = open();
    f.Modifica();
    onDocumentForm([&](FrmDocumenti& d) {
        d.txtDocumento()->setText(sourceFile(QStringLiteral("carta.pdf")));
        d.CmdSalva_Click();
    });
    // Attaching the same file twice: the copies go under Documenti/1-1/, the second one prefixed
    // "A".
    f.CmdNuovo_Click();
    f.CmdNuovo_Click();
    ASSERT_EQ(f.Lista()->topLevelItemCount(), 2);
    EXPECT_TRUE(QFileInfo::exists(percorso() + QStringLiteral("Documenti/1-1/carta.pdf")));
    EXPECT_TRUE(QFileInfo::exists(percorso() + QStringLiteral("Documenti/1-1/Acarta.pdf")));

    // Item 1 is the second attachment, so opening it shows Acarta.pdf, as a document rather than a
    // box, by its full path.
    f.Lista()->topLevelItem(1)->setSelected(true);
    f.CmApri_Click();
    ASSERT_EQ(messages.value()->shown().size(), 1);
    EXPECT_EQ(messages.value()->shown().first().kind, platform::ui::ShownItem::Document);
    EXPECT_EQ(messages.value()->shown().first().target, percorso() + QStringLiteral("Documenti/1-1/Acarta.pdf"));

    f.Lista()->topLevelItem(0)->setSelected(true);
    // Both answers are queued before the delete, to be taken in order by the boxes it asks.
    messages.value()->answerBox(Button::No);
    messages.value()->answerBox(Button::Yes);
    f.CmdElimina_Click();
    ASSERT_EQ(messages.value()->shown().size(), 3);
    // The second box shown is the confirmation, naming the type the document form gave, followed
    // by a space.
    EXPECT_EQ(messages.value()->shown().at(1).message.text,
              QStringLiteral("Confermi la cancellazione del documento: Documenti identita "));
    EXPECT_EQ(messages.value()->shown().at(1).message.title, QStringLiteral("Cancellazione"));
    EXPECT_EQ(f.Lista()->topLevelItemCount(), 1);
    EXPECT_EQ(count(QStringLiteral("ClientiDocumenti")), 1);
    EXPECT_TRUE(QFileInfo::exists(percorso() + QStringLiteral("Documenti/1-1/Acarta.pdf")));

    // With the code box empty, the document button is refused with a box instead of opening the
    // document form.
    f.txtCodCliente()->clear();
    messages.value()->clear();
    f.CmdNuovo_Click();
    ASSERT_EQ(messages.value()->shownTexts(), QStringList{QStringLiteral("Inserire il codice locale prima di procedere")});
}

TEST_P(FrmClientiTest, AStoredPathLeavingDocumentiIsNotOpened)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    // The stored path climbs out of Documenti with "..".
    addDocument(QStringLiteral("1-1"), QStringLiteral("Patente"), QStringLiteral("Documenti\\..\\Parametri\\Menu.mdb"));
    FrmClienti& f = open();
    f.Lista()->topLevelItem(0)->setSelected(true);
    f.CmApri_Click();
    ASSERT_EQ(messages.value()->shown().size(), 1);
    // Opening it shows a box, not the file.
    EXPECT_EQ(messages.value()->shown().first().kind, platform::ui::ShownItem::Box);
}

TEST_P(FrmClientiTest, TheSearchWindowGetsTheCustomersAndShowsTheChosenOne)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    addCustomer(QStringLiteral("1-2"), QStringLiteral("Bianchi"));
    FrmClienti& f = open();
    // Ultimo moves to Bianchi first, so finding Rossi through row 0 shows the search really
    // changed the record.
    f.Ultimo();
    searches.value()->answerRow(0);
    QTest::keyClick(&f, Qt::Key_F2);
    ASSERT_EQ(searches.value()->requests().size(), 1);
    EXPECT_EQ(searches.value()->requests().first().modulo, QStringLiteral("Clienti"));
    EXPECT_EQ(searches.value()->requests().first().caption, QStringLiteral("Anagrafica Clienti"));
    // The search window is asked for with window state 2.
    EXPECT_EQ(searches.value()->requests().first().windowsState, 2);
    EXPECT_EQ(box("txtCognome")->text(), QStringLiteral("Rossi"));
}

// Workstations adding customers at once, each a process of its own with the
// real form, each adding `each` customers: every save lands.
void addAtOnce(const QString& folder, const QString& company, int workstations, int each)
{
    // Every process is started before any is waited on, so the workstations run at the same time;
    // with ForwardedErrorChannel the adders' error output reaches the test's own.
    std::vector<std::unique_ptr<QProcess>> adders;
    for (int i = 0; i < workstations; ++i) {
        auto adder = std::make_unique<QProcess>();
        adder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // BRX_CUSTOMER_ADDER is the path of the adder program, given as a macro; each adder gets
        // the program folder, the company's connection string and its count.
        adder->start(QStringLiteral(BRX_CUSTOMER_ADDER), {folder, company, QString::number(each)});
        adders.push_back(std::move(adder));
    }
    for (const auto& adder : adders) {
        // Each adder gets up to ten minutes. An ASSERT failing here returns only from this helper,
        // not from the calling test.
        ASSERT_TRUE(adder->waitForFinished(600000));
        EXPECT_EQ(adder->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(adder->exitCode(), 0);
    }
}

// Two workstations adding customers at once: every customer gets a code of its
// own, none is refused.
TEST_P(FrmClientiTest, TwoWorkstationsAddingAtOnceGiveEveryCustomerItsOwnCode)
{
    constexpr int kEach = 100;
    addAtOnce(percorso(), host->companyConnectionString(), 2, kEach);
    // 2 × 100 = 200 rows, and 200 distinct codes among them, so no two customers share a code.
    EXPECT_EQ(count(QStringLiteral("Clienti")), 2 * kEach);
    EXPECT_EQ(count(QStringLiteral("Clienti"), QStringLiteral("CodCliente IS NULL")), 0);
    EXPECT_EQ(host->database(fixture::FixtureHost::Db::Ditta)
                  .scalar(QStringLiteral("SELECT count(DISTINCT CodCliente) FROM Clienti"))
                  .toInt(),
              2 * kEach);
}

// A company that already held a code twice has no unique index on the code
// (the upgrader cannot make it): the codes of new customers are still their own.
TEST_P(FrmClientiTest, WithoutTheUniqueIndexEightWorkstationsAddingAtOnceStillGiveCodesOfTheirOwn)
{
    platform::db::Connection& company = host->database(fixture::FixtureHost::Db::Ditta);
    // MySQL's DROP INDEX needs the table after ON; the other engine takes the index name alone.
    company.executeNative(GetParam() == Engine::MySql ? QStringLiteral("DROP INDEX Clienti_CodClienteUnivoco ON Clienti")
                                                      : QStringLiteral("DROP INDEX Clienti_CodClienteUnivoco"));
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    // Without the index, the same code can now be stored twice.
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Verdi"));

    constexpr int kWorkstations = 8;
    constexpr int kEach = 40;
    addAtOnce(percorso(), host->companyConnectionString(), kWorkstations, kEach);
    // The two added here plus 8 × 40 = 320 new rows, 322 in all; the distinct count is 1 + 320 =
    // 321, the shared 1-1 plus one for each new customer.
    EXPECT_EQ(count(QStringLiteral("Clienti")), 2 + kWorkstations * kEach);
    EXPECT_EQ(count(QStringLiteral("Clienti"), QStringLiteral("CodCliente IS NULL")), 0);
    // the two that were there keep their one code; each new one has its own
    EXPECT_EQ(company.scalar(QStringLiteral("SELECT count(DISTINCT CodCliente) FROM Clienti")).toInt(),
              1 + kWorkstations * kEach);
}

// The index decides where two saves meet: a code stored twice is refused.
TEST_P(FrmClientiTest, TheCompanyRefusesACodeTwice)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    // With the unique index in place the second insert throws and the table keeps one row.
    EXPECT_THROW(addCustomer(QStringLiteral("1-1"), QStringLiteral("Verdi")), platform::Error);
    EXPECT_EQ(count(QStringLiteral("Clienti")), 1);
}

// The register keeps who won: a customer whom winnings name is never deleted;
// one without winnings is, after the question.
TEST_P(FrmClientiTest, ACustomerWithWinningsIsRefusedTheDeleteOneWithoutIsDeleted)
{
    const qlonglong winner = addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    const qlonglong other = addCustomer(QStringLiteral("1-2"), QStringLiteral("Verdi"));
    // The ClientiTeste row naming 1-1 makes Rossi a customer with winnings.
    host->exec(fixture::FixtureHost::Db::Ditta, QStringLiteral("INSERT INTO ClientiTeste (CodCliente) VALUES (?)"),
               {QStringLiteral("1-1")});
    FrmClienti& f = open(QString::number(winner));
    messages.value()->answerBox(Button::Yes); // would confirm a delete, were it asked
    f.Elimina();
    ASSERT_EQ(messages.value()->shownTexts(),
              QStringList{QStringLiteral("Il cliente ha vincite registrate e non può essere eliminato.")});
    EXPECT_EQ(count(QStringLiteral("Clienti"), QStringLiteral("id=?"), {winner}), 1);
    EXPECT_EQ(box("txtCognome")->text(), QStringLiteral("Rossi"));
    delete form.data();
    messages.value()->clear();

    FrmClienti& g = open(QString::number(other));
    messages.value()->answerBox(Button::Yes);
    // The Delete key with the form focused deletes the customer, after one question.
    QTest::keyClick(&g, Qt::Key_Delete);
    ASSERT_EQ(messages.value()->shownTexts(), QStringList{QStringLiteral("Confermi l'eliminazione?")});
    EXPECT_EQ(count(QStringLiteral("Clienti"), QStringLiteral("id=?"), {other}), 0);
    EXPECT_FALSE(g.editing());
}

// A fiscal code another customer has (in another letter case) is saved only
// after Yes to a question that names that customer; No keeps the form editing.
TEST_P(FrmClientiTest, ADuplicateFiscalCodeAsksNamingTheOtherCustomer)
{
    const qlonglong rossi = addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"), QStringLiteral("Mario"));
    FrmClienti& f = open();
    f.Nuovo();
    box("txtCognome")->setText(QStringLiteral("Rossi"));
    box("txtNome")->setText(QStringLiteral("Marco"));
    // Every row from addCustomer has RSSMRA70A01H501X, so this lower-case copy matches Rossi's.
    box("txtCodFiscale")->setText(QStringLiteral("rssmra70a01h501x"));
    messages.value()->answerBox(Button::No);
    QTest::keyClick(&f, Qt::Key_F12);
    ASSERT_EQ(messages.value()->shown().size(), 1);
    const platform::ui::Message& question = messages.value()->shown().first().message;
    EXPECT_EQ(question.text, QStringLiteral("Esiste già un cliente con questo codice fiscale (1-1 Rossi Mario). "
                                            "Salvare comunque?"));
    // No is the default button here, the reverse of the documents question.
    EXPECT_EQ(question.defaultButton, Button::No);
    EXPECT_TRUE(f.editing());
    EXPECT_EQ(count(QStringLiteral("Clienti")), 1);

    messages.value()->clear();
    messages.value()->answerBox(Button::Yes);
    QTest::keyClick(&f, Qt::Key_F12);
    // One box: the question, answered Yes; the customer is then saved and editing ends.
    EXPECT_EQ(messages.value()->shown().size(), 1);
    EXPECT_FALSE(f.editing());
    EXPECT_EQ(count(QStringLiteral("Clienti")), 2);

    // The customer's own code does not count: saving Rossi again asks nothing.
    f.Primo();
    // Primo reaches Rossi; the assertion checks it by id before changing the row.
    ASSERT_EQ(f.recordset()->value(QStringLiteral("id")).toLongLong(), rossi);
    messages.value()->clear();
    f.Modifica();
    box("txtCodFiscale")->setText(QStringLiteral("RSSMRA70A01H501Y"));
    QTest::keyClick(&f, Qt::Key_F12);
    EXPECT_TRUE(messages.value()->shown().isEmpty()) << messages.value()->shownTexts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("Clienti"), QStringLiteral("CodFiscale=?"), {QStringLiteral("RSSMRA70A01H501Y")}), 1);
}

// Del acts on the control that has the focus: in the document list the
// document's delete (its button's rule: only while editing), never the customer's.
TEST_P(FrmClientiTest, DelInTheDocumentListDeletesTheDocumentNotTheCustomer)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    addDocument(QStringLiteral("1-1"), QStringLiteral("Patente"));
    addDocument(QStringLiteral("1-1"), QStringLiteral("Passaporto"));
    FrmClienti& f = open();
    ASSERT_EQ(f.Lista()->topLevelItemCount(), 2);
    f.Lista()->topLevelItem(0)->setSelected(true);
    // Not editing yet: Del in the list shows nothing and deletes nothing.
    QTest::keyClick(f.Lista(), Qt::Key_Delete);
    EXPECT_TRUE(messages.value()->shown().isEmpty()) << messages.value()->shownTexts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("Clienti")), 1);

    f.Modifica();
    f.Lista()->topLevelItem(0)->setSelected(true);
    messages.value()->answerBox(Button::Yes);
    // While editing, Del in the list asks about the selected document only; the customer stays and
    // the form stays editing.
    QTest::keyClick(f.Lista(), Qt::Key_Delete);
    ASSERT_EQ(messages.value()->shownTexts(),
              QStringList{QStringLiteral("Confermi la cancellazione del documento: Patente ")});
    EXPECT_EQ(count(QStringLiteral("ClientiDocumenti")), 1);
    EXPECT_EQ(count(QStringLiteral("Clienti")), 1);
    EXPECT_EQ(f.Lista()->topLevelItemCount(), 1);
    EXPECT_TRUE(f.editing());
}

// A date that is no date names its field and keeps what was typed, on leaving
// the box and at the save.
TEST_P(FrmClientiTest, AnImpossibleDateNamesItsFieldAndKeepsTheText)
{
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"));
    FrmClienti& f = open();
    f.Modifica();
    QLineEdit* nato = box("txtDataNascita");
    nato->setText(QStringLiteral("31/02/1985"));
    QFocusEvent out(QEvent::FocusOut);
    // The focus-out event is sent straight to the box, so the check runs without moving the real
    // focus.
    QApplication::sendEvent(nato, &out);
    // 31 February is no day: the box names the field by its label and the text stays as typed.
    ASSERT_EQ(messages.value()->shownTexts(), QStringList{QStringLiteral("Data non valida in Nato il: 31/02/1985")});
    EXPECT_EQ(nato->text(), QStringLiteral("31/02/1985"));

    messages.value()->clear();
    box("txtDataRilascio")->setText(QStringLiteral("1/13/2020"));
    nato->setText(QStringLiteral("01/02/1985"));
    QTest::keyClick(&f, Qt::Key_F12);
    ASSERT_EQ(messages.value()->shownTexts(),
              QStringList{QStringLiteral("Errore durante il salvataggio!\r13 - Data non valida in Rilasciato il: 1/13/2020")});
    EXPECT_TRUE(f.editing());
    EXPECT_EQ(box("txtDataRilascio")->text(), QStringLiteral("1/13/2020"));
    // Nothing was stored: the birth date stays Null even though its box now holds a valid date.
    EXPECT_TRUE(rows(QStringLiteral("SELECT DataNascita FROM Clienti"))->value(QStringLiteral("DataNascita")).isNull());
}

// The form opens inside the screen's free area, made smaller where it would
// not fit (the offscreen screen is 800x600), never left of or above it.
TEST_P(FrmClientiTest, TheFormOpensInsideTheScreen)
{
    FrmClienti& f = open();
    const QRect area = f.screen()->availableGeometry();
    // The free area is narrower than 1120 pixels, so the form has to be made smaller to fit.
    ASSERT_LT(area.width(), 1120);
    EXPECT_TRUE(area.contains(f.geometry())) << f.geometry().x() << "," << f.geometry().y() << " "
                                             << f.width() << "x" << f.height();
}

// Each test runs on both engines; the Access engine's runs are named SQLite, the MySql ones
// MariaDB.
INSTANTIATE_TEST_SUITE_P(Engines, FrmClientiTest, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& test) { return test.param == Engine::MySql ? "MariaDB" : "SQLite"; });

} // namespace
