// The winning entry form offscreen on the demo company's schema, on SQLite and
// on the test MariaDB: amounts, the attachments scanned from SANE's test device,
// the save in one transaction, reopening, deleting and editing attachments.
#include "modules/winnings/tests/EntryFixture.h"

#include "controls/searchfield/TorRicerca.h"
#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "modules/winnings/FrmDocumenti.h"
#include "modules/winnings/FrmDocumenti1.h"
#include "modules/winnings/FrmVincita.h"
#include "modules/winnings/ListaAllegati.h"
#include "modules/winnings/SalvaVincita.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/errors/Error.h"
#include "platform/scanner/TorScanner.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedMessageService.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "tests/support/FixtureHost.h"
#include "tests/support/Shots.h"
#include "tests/support/TempDirTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <optional>
#include <thread>

using fixture::FixtureHost;
using platform::db::Engine;
using platform::ui::Button;
using torvincite::FrmDocumenti1;
using torvincite::FrmVincita;

namespace {

// Each test runs on both engines, set up with the default menu description, which holds no prints.
class FrmVincitaTest : public EntryTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override { setUpOn(GetParam()); }
};

TEST_P(FrmVincitaTest, LeavingTheAmountShowsTheFiguresAndThePaymentType)
{
    auto entry = form();
    fill(*entry);
    EXPECT_EQ(entry->txtValore->text(), QStringLiteral("1500,00"));
    // Leaving '1.500' fills a paid amount of 1500 with no deduction and chooses 'Assegno'. In
    // later tests, 12345,67 and 6000 choose 'Bonifico' instead.
    EXPECT_EQ(entry->txtVincita->text(), QStringLiteral("1500"));
    EXPECT_EQ(entry->txtDetrazione->text(), QStringLiteral("0"));
    EXPECT_EQ(entry->CmbTipoPagamento->currentText(), QStringLiteral("Assegno"));
    // The IBAN comes from the customer's record once the customer is set.
    EXPECT_EQ(entry->txtIban->text(), kIban);
    EXPECT_TRUE(entry->Label10->text().startsWith(QStringLiteral("Informativa.\nSulle vincite")));
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(u'|').toStdString();
}

TEST_P(FrmVincitaTest, TwoScansAndYesWriteTheWinningAndTwoAttachmentsAndReopenWithThem)
{
    auto entry = form();
    fill(*entry);
    // Each click runs one scan through the fixture's runner. The second file of the same kind gets
    // an 'A' prefix, as the paths below show, instead of overwriting the first.
    entry->Command2->click();
    entry->Command2->click();
    ASSERT_EQ(entry->Lista->topLevelItemCount(), 2) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_EQ(entry->Lista->topLevelItem(0)->text(torvincite::Documento), QStringLiteral("Documenti\\1-7\\Scheda firmata.pdf"));
    EXPECT_EQ(entry->Lista->topLevelItem(1)->text(torvincite::Documento), QStringLiteral("Documenti\\1-7\\AScheda firmata.pdf"));
    EXPECT_TRUE(QFileInfo(document(QStringLiteral("Documenti/1-7/Scheda firmata.pdf"))).isFile());
    EXPECT_TRUE(QFileInfo(document(QStringLiteral("Documenti/1-7/AScheda firmata.pdf"))).isFile());
    // Once the attachments are listed, lab2's background is pure green (0, 255, 0).
    EXPECT_EQ(frame::backgroundColour(entry->lab2), QColor(0, 255, 0));

    // A changed IBAN is written back to the customer's record when the save is confirmed.
    entry->txtIban->setText(QStringLiteral("IT99X"));
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    EXPECT_EQ(entry->result(), QDialog::Accepted) << (*messages)->shownTexts().join(u'|').toStdString();
    ASSERT_EQ(count("ClientiTeste"), 1);
    const int id = scalar(QStringLiteral("select id from ClientiTeste")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("select ValoreOperazione from ClientiTeste")).toString(),
              QStringLiteral("millecinquecento/00"));
    // The hall's code, manager and name are copied from the company's Parametri table.
    EXPECT_EQ(scalar(QStringLiteral("select CodLocale from ClientiTeste")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select NomeGestore from ClientiTeste")).toString(), QStringLiteral("DEMO"));
    EXPECT_EQ(scalar(QStringLiteral("select NomeSala from ClientiTeste")).toString(), QStringLiteral("Sala Giochi Demo"));
    EXPECT_EQ(scalar(QStringLiteral("select idoperatore from ClientiTeste")).toString(), QStringLiteral("mrossi"));
    EXPECT_EQ(scalar(QStringLiteral("select TipoPagamento from ClientiTeste")).toString(), QStringLiteral("Assegno"));
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
              QStringLiteral("IT99X"));
    // Both attachment rows point at the new winning through idTesta and carry the operation's
    // date.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Clientirighe where idTesta=? and Data=?"),
                     {id, QDate(2025, 6, 10)}).toInt(), 2);

    auto reopened = form();
    // Setting LabId to a saved id and calling aggiornaVideo loads that winning into the form.
    reopened->LabId->setText(QString::number(id));
    reopened->aggiornaVideo();
    EXPECT_EQ(reopened->Lista->topLevelItemCount(), 2);
    // On a saved winning, both scan buttons are disabled.
    EXPECT_FALSE(reopened->Command2->isEnabled());
    EXPECT_FALSE(reopened->Command3->isEnabled());
    // The amount is shown as stored, without the two-decimal format that leaving the field would
    // add.
    EXPECT_EQ(reopened->txtValore->text(), QStringLiteral("1500"));
    (*messages)->answerBox(Button::Yes);
    // Saving a reopened winning updates it in place: there is still one winning and still two
    // attachment rows.
    reopened->CmdSalva->click();
    EXPECT_EQ(count("ClientiTeste"), 1);
    EXPECT_EQ(count("Clientirighe"), 2);
}

TEST_P(FrmVincitaTest, AnsweringNoChangesNeitherTheIbanNorAnyTable)
{
    auto entry = form();
    fill(*entry);
    entry->txtIban->setText(QStringLiteral("IT99X"));
    (*messages)->answerBox(Button::No);
    entry->CmdSalva->click();
    // Answering No to the confirmation leaves the dialog open, and neither the winning nor the
    // customer's new IBAN is written.
    EXPECT_NE(entry->result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
              kIban);
    EXPECT_EQ(count("ClientiTeste"), 0);
}

TEST_P(FrmVincitaTest, ARefusedWriteShowsTheErrorWritesNothingAndKeepsWhatWasTyped)
{
    platform::db::Connection& company = host->database(FixtureHost::Db::Ditta);
    // Engine::Access runs on SQLite, where the trigger uses RAISE, and MySql runs on MariaDB,
    // where it uses SIGNAL, as the suite's names show. On both, inserting an attachment row fails.
    company.executeNative(GetParam() == Engine::Access
                              ? QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON Clientirighe "
                                               "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                              : QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON Clientirighe FOR EACH ROW "
                                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rifiutato'"));
    auto entry = form();
    fill(*entry);
    // One attachment is added so that the save reaches the failing insert.
    entry->Command3->click();
    ASSERT_EQ(entry->Lista->topLevelItemCount(), 1);
    entry->txtIban->setText(QStringLiteral("IT99X"));
    (*messages)->clear();
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    // Two boxes appear: the confirmation, then a critical 'Errore' box for the refused insert.
    ASSERT_EQ((*messages)->shown().size(), 2);
    EXPECT_EQ((*messages)->shown().at(1).message.title, QStringLiteral("Errore"));
    EXPECT_EQ((*messages)->shown().at(1).message.icon, platform::ui::Icon::Critical);
    EXPECT_NE(entry->result(), QDialog::Accepted);
    // The winning and the customer's IBAN were written before the attachments, yet neither
    // remains, so the whole save rolled back.
    EXPECT_EQ(count("ClientiTeste"), 0);
    EXPECT_EQ(count("Clientirighe"), 0);
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
              kIban);
    // Everything typed stays in the form so the operator can try again.
    EXPECT_EQ(entry->txtValore->text(), QStringLiteral("1500,00"));
    EXPECT_EQ(entry->txtIban->text(), QStringLiteral("IT99X"));
    EXPECT_EQ(entry->Lista->topLevelItemCount(), 1);
}

TEST_P(FrmVincitaTest, AnOverlongIbanIsShownAndNothingIsWritten)
{
    auto entry = form();
    fill(*entry);
    // Too long for the column. Unlike the bank name, which is cut to fit, the IBAN is refused with
    // an error box.
    entry->txtIban->setText(QString(60, QLatin1Char('X')));
    (*messages)->clear();
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    ASSERT_EQ((*messages)->shown().size(), 2);
    EXPECT_EQ((*messages)->shown().at(1).message.title, QStringLiteral("Errore"));
    EXPECT_EQ(count("ClientiTeste"), 0);
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
              kIban);
}

TEST_P(FrmVincitaTest, ACodeWithAQuoteSavesAndLoadsAndLeavesOtherCustomersAlone)
{
    // The quote checks that the code reaches the database as a bound value. The checks below show
    // that only this customer is read and updated.
    const QString code = QStringLiteral("1-7'x");
    addCustomer(code, QStringLiteral("IT11"));
    auto entry = form();
    entry->txeCliente->setText(code);
    // Set without leaving the field; the save applies the amount rules anyway.
    entry->txtValore->setText(QStringLiteral("700"));
    // Setting the customer loads that customer's own IBAN.
    EXPECT_EQ(entry->txtIban->text(), QStringLiteral("IT11"));
    entry->txtIban->setText(QStringLiteral("IT22"));
    // 60 characters are cut to 50 when saved, as the length check below shows.
    entry->txtBanca->setText(QString(60, QLatin1Char('b')));
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    ASSERT_EQ(entry->result(), QDialog::Accepted) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {code}).toString(), QStringLiteral("IT22"));
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(), kIban);
    EXPECT_EQ(scalar(QStringLiteral("select Banca from ClientiTeste")).toString().length(), 50);

    auto reopened = form();
    reopened->LabId->setText(scalar(QStringLiteral("select id from ClientiTeste")).toString());
    reopened->aggiornaVideo();
    EXPECT_EQ(reopened->txeCliente->Text(), code);
    EXPECT_EQ(reopened->txtIban->text(), QStringLiteral("IT22"));
}

TEST_P(FrmVincitaTest, BankAndMachineAreCutWithoutSplittingACharacter)
{
    const QString slot = QString::fromUtf8("\xF0\x9F\x8E\xB0"); // two UTF-16 units
    struct Case {
        QString banca, apparecchio, storedBanca, storedApparecchio;
    };
    // The limits are 50 units for the bank and 30 for the machine. In the first case, 49 + 2 = 51
    // and 29 + 2 = 31 would overrun, so the pair is dropped. In the second, 48 + 2 = 50 and 28 + 2
    // = 30 fit exactly, so it stays.
    const Case cases[] = {
        // the character would straddle the limit: it goes whole
        {QString(49, u'b') + slot + u'x', QString(29, u'a') + slot, QString(49, u'b'), QString(29, u'a')},
        // it ends on the limit: it stays whole
        {QString(48, u'b') + slot + u'x', QString(28, u'a') + slot + u'y', QString(48, u'b') + slot,
         QString(28, u'a') + slot},
    };
    // Each case uses a fresh form and reads back the newest winning by its highest id.
    for (const Case& c : cases) {
        auto entry = form();
        fill(*entry);
        entry->txtBanca->setText(c.banca);
        entry->txtApparecchio->setText(c.apparecchio);
        (*messages)->answerBox(Button::Yes);
        entry->CmdSalva->click();
        ASSERT_EQ(entry->result(), QDialog::Accepted) << (*messages)->shownTexts().join(u'|').toStdString();
        const QString newest = QStringLiteral("select %1 from ClientiTeste where id = (select max(id) from ClientiTeste)");
        EXPECT_EQ(scalar(newest.arg(QStringLiteral("Banca"))).toString(), c.storedBanca);
        EXPECT_EQ(scalar(newest.arg(QStringLiteral("Apparecchio"))).toString(), c.storedApparecchio);
    }
}

TEST_P(FrmVincitaTest, AnEmptyParametriWarnsOnceAndStoresNullHallValues)
{
    // With the hall's parameters gone, the form warns once as it opens.
    host->exec(FixtureHost::Db::Ditta, QStringLiteral("delete * from Parametri"));
    auto entry = form();
    ASSERT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ((*messages)->shown().first().message.title, QStringLiteral("Attenzione"));
    fill(*entry);
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    // Only the confirmation is added at save; the missing parameters are stored as nulls rather
    // than asked about again.
    EXPECT_EQ((*messages)->shown().size(), 2);
    EXPECT_TRUE(scalar(QStringLiteral("select NomeGestore from ClientiTeste")).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("select NomeSala from ClientiTeste")).isNull());
}

TEST_P(FrmVincitaTest, DeletingOneOfTwoUnsavedAttachmentsKeepsTheOther)
{
    auto entry = form();
    fill(*entry);
    entry->Command2->click();
    entry->Command3->click();
    ASSERT_EQ(entry->Lista->topLevelItemCount(), 2);
    // Selects the Command2 scan and answers Yes to the delete question. Only Command3's
    // attachment, of type 'Tiket', remains.
    entry->Lista->setCurrentItem(entry->Lista->topLevelItem(0));
    (*messages)->answerBox(Button::Yes);
    entry->CmdElimina->click();
    ASSERT_EQ(entry->Lista->topLevelItemCount(), 1);
    EXPECT_EQ(entry->Lista->topLevelItem(0)->text(torvincite::TipoDocumento), QStringLiteral("Tiket"));
}

TEST_P(FrmVincitaTest, EditingAStoredAttachmentChangesItsRowAndNoIdentityDocument)
{
    // An identity document of a different customer, 1-1, which editing this winning's attachment
    // must leave alone.
    host->exec(FixtureHost::Db::Ditta,
               QStringLiteral("INSERT INTO ClientiDocumenti (CodCliente, tipodocumento, percorso) VALUES (?, ?, ?)"),
               {QStringLiteral("1-1"), QStringLiteral("Patente"), QStringLiteral("Documenti\\1-1\\Patente.pdf")});
    auto entry = form();
    fill(*entry);
    entry->Command2->click();
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    const int id = scalar(QStringLiteral("select id from ClientiTeste")).toInt();

    auto reopened = std::make_unique<FrmVincita>(*host, frame::valori());
    reopened->setDialogRunner([](QDialog& dialog) {
        // A reference dynamic_cast throws std::bad_cast if the form opens any dialog other than
        // FrmDocumenti.
        auto& edit = dynamic_cast<torvincite::FrmDocumenti&>(dialog);
        EXPECT_EQ(edit.txtDocumento->text(), QStringLiteral("Documenti\\1-7\\Scheda firmata.pdf"));
        // The file path of a stored attachment is shown but cannot be changed.
        EXPECT_FALSE(edit.txtDocumento->isEnabled());
        edit.CmbTipoDocumento->setCurrentText(QStringLiteral("Patente"));
        edit.CmdSalva->click();
    });
    reopened->LabId->setText(QString::number(id));
    reopened->aggiornaVideo();
    reopened->Lista->setCurrentItem(reopened->Lista->topLevelItem(0));
    reopened->CmdModifica->click();
    // Only the attachment row and its list entry take the new type. ClientiDocumenti keeps its
    // single row for customer 1-1.
    EXPECT_EQ(scalar(QStringLiteral("select tipodocumento from Clientirighe")).toString(), QStringLiteral("Patente"));
    EXPECT_EQ(reopened->Lista->topLevelItem(0)->text(torvincite::TipoDocumento), QStringLiteral("Patente"));
    EXPECT_EQ(count("ClientiDocumenti"), 1);
    EXPECT_EQ(scalar(QStringLiteral("select tipodocumento from ClientiDocumenti")).toString(), QStringLiteral("Patente"));
    EXPECT_EQ(scalar(QStringLiteral("select CodCliente from ClientiDocumenti")).toString(), QStringLiteral("1-1"));
}

TEST_P(FrmVincitaTest, ATypeIsOnePlainFileNameInTemp)
{
    auto entry = form();
    // A standalone attachment form that adds to the entry's list.
    FrmDocumenti1 attachment(*host, frame::valori(), QStringLiteral("1-7"), entry->Lista);
    const QString temp = host->percorso() + QStringLiteral("temp/");
    // A path that climbs out of the folder, an empty type and a quote each produce an output file
    // whose folder is exactly the host's temp folder.
    for (const QString& tipo : {QStringLiteral("../../x"), QString(), QStringLiteral("a'b")}) {
        attachment.impostaTipo(tipo);
        const QString output = attachment.TorScanner1->PercorsoFile();
        EXPECT_EQ(QFileInfo(output + QStringLiteral(".pdf")).absolutePath() + QLatin1Char('/'), temp) << tipo.toStdString();
    }
    (*messages)->clear();
    // Saving a file that does not exist shows one box and adds nothing to the list.
    attachment.txtDocumento->setText(path(QStringLiteral("manca.pdf")));
    attachment.CmdSalva->click();
    EXPECT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ(entry->Lista->topLevelItemCount(), 0);
}

TEST_P(FrmVincitaTest, LeavingTheAmountUnreadableSaysSoAndKeepsWhatWasTyped)
{
    auto entry = form();
    fill(*entry);
    (*messages)->clear();
    // The thousands dot is followed by one digit, so the text cannot be read. The box names the
    // field by its label, and the text stays as typed.
    entry->txtValore->setText(QStringLiteral("1.2,5"));
    leave(entry->txtValore);
    ASSERT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ((*messages)->shown().first().message.text, QStringLiteral("Importo non valido in Importo Tiket: 1.2,5"));
    EXPECT_EQ(entry->txtValore->text(), QStringLiteral("1.2,5"));

    // A readable amount afterwards adds no box: it is formatted, copied to the paid amount, and
    // chooses 'Bonifico'.
    entry->txtValore->setText(QStringLiteral("12.345,67"));
    leave(entry->txtValore);
    EXPECT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ(entry->txtValore->text(), QStringLiteral("12345,67"));
    EXPECT_EQ(entry->txtVincita->text(), QStringLiteral("12345,67"));
    EXPECT_EQ(entry->CmbTipoPagamento->currentText(), QStringLiteral("Bonifico"));
}

// Letters alone hold no amount: refused and kept like any unreadable amount,
// whether the operator leaves the field or presses Enter in it.
TEST_P(FrmVincitaTest, LettersAloneInTheAmountAreRefusedAndKept)
{
    auto entry = form();
    fill(*entry);
    // The paid amount from fill must survive each refusal unchanged.
    const QString paid = entry->txtVincita->text();
    for (const bool byEnter : {false, true}) {
        SCOPED_TRACE(byEnter ? "Enter" : "leaving");
        (*messages)->clear();
        entry->txtValore->setText(QStringLiteral("abc"));
        // Enter and leaving the field go through the same rules, and give the same box and the
        // same kept text.
        if (byEnter)
            QTest::keyClick(entry->txtValore, Qt::Key_Return);
        else
            leave(entry->txtValore);
        ASSERT_EQ((*messages)->shown().size(), 1);
        EXPECT_EQ((*messages)->shown().first().message.text, QStringLiteral("Importo non valido in Importo Tiket: abc"));
        EXPECT_EQ(entry->txtValore->text(), QStringLiteral("abc"));
        EXPECT_EQ(entry->txtVincita->text(), paid);
    }
}

TEST_P(FrmVincitaTest, TheCustomerFieldIsAsTallAsATextBoxAndTheInformationBreaksItsLine)
{
    auto entry = form();
    fill(*entry);
    entry->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(entry.get()));
    // The customer's search box is at least as tall as a plain text box.
    EXPECT_GE(entry->txeCliente->height(), entry->txtTiket->height());
    EXPECT_EQ(entry->Label10->text().section(u'\n', 0, 0), QStringLiteral("Informativa."));
    // kept in BRX_SHOTS_DIR when it is set, to be looked at
    entry->grab().save(shotFile(path(), QStringLiteral("inserimento-vincita-%1.png").arg(
                                            GetParam() == Engine::MySql ? "mariadb" : "sqlite")));
}

TEST_P(FrmVincitaTest, EnterInAFieldNeverPressesAButton)
{
    auto entry = form();
    QStringList dialogs;
    // Records each dialog the form opens; none is expected here.
    otherDialog = [&dialogs](QDialog& dialog) { dialogs << dialog.objectName(); };
    entry->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry.get()));
    fill(*entry);
    (*messages)->clear();
    // The customer's own box searches on Enter (its tests show it); every other field:
    QWidget* const fields[] = {entry->txtTiket, entry->txtDataOperazione, entry->txtDataTiket, entry->txtValore,
                               entry->txtVincita, entry->txtDetrazione, entry->CmbTipoPagamento, entry->txtIban,
                               entry->txtBanca, entry->txtApparecchio, entry->List1};
    // Both Return and Enter are pressed in every field. None may open a dialog, show a box or
    // close the form.
    for (QWidget* field : fields) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            field->setFocus();
            QTest::keyClick(field, key);
            EXPECT_TRUE(dialogs.isEmpty()) << field->objectName().toStdString() << ": " << dialogs.join(u',').toStdString();
            EXPECT_TRUE((*messages)->shown().isEmpty())
                << field->objectName().toStdString() << ": " << (*messages)->shownTexts().join(u'|').toStdString();
            EXPECT_TRUE(entry->isVisible()) << field->objectName().toStdString();
            dialogs.clear();
            (*messages)->clear();
        }
    }
    // A QDialog presses its default or auto-default button on Enter, so no button may be either.
    for (const QPushButton* button : entry->findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().toStdString();
    // No key press saved anything.
    EXPECT_EQ(count("ClientiTeste"), 0);
}

TEST_P(FrmVincitaTest, EnterInTheAmountAppliesTheRulesAsLeavingDoes)
{
    auto entry = form();
    entry->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry.get()));
    entry->txtValore->setFocus();
    entry->txtValore->selectAll();
    // Real key clicks rather than setText, so the field's own Enter handling is what gets tested.
    QTest::keyClicks(entry->txtValore, QStringLiteral("12.345,67"));
    QTest::keyClick(entry->txtValore, Qt::Key_Return);
    EXPECT_EQ(entry->txtValore->text(), QStringLiteral("12345,67"));
    EXPECT_EQ(entry->txtVincita->text(), QStringLiteral("12345,67"));
    EXPECT_EQ(entry->txtDetrazione->text(), QStringLiteral("0"));
    EXPECT_EQ(entry->CmbTipoPagamento->currentText(), QStringLiteral("Bonifico"));
    // After the rules run, focus stays in the amount field.
    EXPECT_EQ(QApplication::focusWidget(), entry->txtValore);
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(u'|').toStdString();
}

TEST_P(FrmVincitaTest, AnAmountTypedAndNotLeftIsSavedWithItsRules)
{
    auto entry = form();
    fill(*entry);
    // Typed but never left: the save still reads 6.000 as 6000, chooses 'Bonifico' and stores the
    // amount in words.
    entry->txtValore->setText(QStringLiteral("6.000"));
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    ASSERT_EQ(entry->result(), QDialog::Accepted) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select Valore from ClientiTeste")).toDouble(), 6000);
    EXPECT_EQ(scalar(QStringLiteral("select Vincita from ClientiTeste")).toDouble(), 6000);
    EXPECT_EQ(scalar(QStringLiteral("select TipoPagamento from ClientiTeste")).toString(), QStringLiteral("Bonifico"));
    EXPECT_EQ(scalar(QStringLiteral("select ValoreOperazione from ClientiTeste")).toString(), QStringLiteral("seimila/00"));
}

TEST_P(FrmVincitaTest, AReopenedWinningShowsAndKeepsTheIbanItWasPaidTo)
{
    auto entry = form();
    fill(*entry);
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    ASSERT_EQ(entry->result(), QDialog::Accepted) << (*messages)->shownTexts().join(u'|').toStdString();
    // The customer's IBAN changes after the winning was saved.
    const QString now = QStringLiteral("IT02L1234512345123456789012");
    host->exec(FixtureHost::Db::Ditta, QStringLiteral("UPDATE Clienti SET Iban=? WHERE CodCliente=?"),
               {now, QStringLiteral("1-7")});

    auto reopened = form();
    reopened->LabId->setText(scalar(QStringLiteral("select id from ClientiTeste")).toString());
    reopened->aggiornaVideo();
    // A reopened winning shows the IBAN stored with it, not the customer's current one.
    EXPECT_EQ(reopened->txtIban->text(), kIban);
    reopened->txtApparecchio->setText(QStringLiteral("SN-42"));
    (*messages)->answerBox(Button::Yes);
    reopened->CmdSalva->click();
    ASSERT_EQ(reopened->result(), QDialog::Accepted) << (*messages)->shownTexts().join(u'|').toStdString();
    // Saving the reopened winning keeps the IBAN it was paid to, and leaves the customer's new
    // IBAN untouched.
    EXPECT_EQ(scalar(QStringLiteral("select iban from ClientiTeste")).toString(), kIban);
    EXPECT_EQ(scalar(QStringLiteral("select Apparecchio from ClientiTeste")).toString(), QStringLiteral("SN-42"));
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
              now);
}

TEST_P(FrmVincitaTest, AWinningWithoutACustomerIsRefused)
{
    auto entry = form();
    fill(*entry);
    entry->txeCliente->setText(QString());
    (*messages)->clear();
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    // Only the 'Dati mancanti' box is shown: a missing customer stops the save before the
    // confirmation is asked.
    ASSERT_EQ((*messages)->shown().size(), 1) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_EQ((*messages)->shown().first().message.title, QStringLiteral("Dati mancanti"));
    EXPECT_EQ((*messages)->shown().first().message.text,
              QStringLiteral("La vincita può essere salvata solo dopo aver selezionato il cliente"));
    EXPECT_NE(entry->result(), QDialog::Accepted);
    EXPECT_EQ(count("ClientiTeste"), 0);
}

TEST_P(FrmVincitaTest, ThePaymentTypeIsOneOfTheList)
{
    auto entry = form();
    // Not editable and holding three entries, so the operator can only pick one of the listed
    // types.
    EXPECT_FALSE(entry->CmbTipoPagamento->isEditable());
    EXPECT_EQ(entry->CmbTipoPagamento->count(), 3);
    // A winning inserted directly, bypassing the form, with a type it would not offer.
    host->exec(FixtureHost::Db::Ditta,
               QStringLiteral("INSERT INTO ClientiTeste (CodCliente, Valore, Vincita, Detrazione, TipoPagamento) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {QStringLiteral("1-7"), QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("0"),
                QStringLiteral("Vaglia")});
    // a type stored before is shown as it was paid
    entry->LabId->setText(scalar(QStringLiteral("select id from ClientiTeste")).toString());
    entry->aggiornaVideo();
    EXPECT_EQ(entry->CmbTipoPagamento->currentText(), QStringLiteral("Vaglia"));
}

TEST_P(FrmVincitaTest, EscOnAFilledEntryAsksAndLeavingRemovesTheCopiedFiles)
{
    auto untouched = form();
    untouched->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(untouched.get()));
    // An untouched form closes on Esc without asking.
    QTest::keyClick(untouched.get(), Qt::Key_Escape);
    EXPECT_FALSE(untouched->isVisible());
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(u'|').toStdString();
    untouched.reset();

    auto entry = form();
    entry->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry.get()));
    fill(*entry);
    entry->Command2->click();
    // Both scans are already copied into the customer's folder before any save.
    entry->Command3->click();
    ASSERT_EQ(entry->Lista->topLevelItemCount(), 2);
    const QString folder = document(QStringLiteral("Documenti/1-7"));
    ASSERT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

    (*messages)->clear();
    (*messages)->answerBox(Button::No);
    // Esc from a field with unsaved data asks. Answering No keeps the form, what was typed and
    // both files.
    QTest::keyClick(entry->txtTiket, Qt::Key_Escape);
    ASSERT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ((*messages)->shown().first().message.text,
              QStringLiteral("Modifica in corso non salvata! Uscire senza salvare?"));
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->txtTiket->text(), QStringLiteral("TK-0001"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

    // the window's close box asks alike
    (*messages)->answerBox(Button::No);
    // Closing the window asks the same question, which is the second box.
    entry->close();
    EXPECT_EQ((*messages)->shown().size(), 2);
    EXPECT_TRUE(entry->isVisible());

    (*messages)->answerBox(Button::Yes);
    // Answering Yes rejects the dialog and removes the copied files; no table gets a row.
    QTest::keyClick(entry->txtTiket, Qt::Key_Escape);
    EXPECT_FALSE(entry->isVisible());
    EXPECT_EQ(entry->result(), QDialog::Rejected);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << QDir(folder).entryList().join(u',').toStdString();
    EXPECT_EQ(count("ClientiTeste"), 0);
    EXPECT_EQ(count("Clientirighe"), 0);
    entry.reset();

    // the next entry's scan takes the plain name again
    auto next = form();
    fill(*next);
    next->Command2->click();
    ASSERT_EQ(next->Lista->topLevelItemCount(), 1);
    // The customer's folder was emptied, so the new scan takes the plain name with no 'A' prefix.
    EXPECT_EQ(next->Lista->topLevelItem(0)->text(torvincite::Documento), QStringLiteral("Documenti\\1-7\\Scheda firmata.pdf"));
}

TEST_P(FrmVincitaTest, EscAfterTypingOnlyTheCustomersNameAsks)
{
    auto entry = form();
    entry->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry.get()));
    // typed as the form opens, it lands in the customer's box
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Rossi Mar"));
    ASSERT_EQ(entry->txeCliente->TextTxe(), QStringLiteral("Rossi Mar"));
    ASSERT_TRUE(entry->txeCliente->Text().isEmpty());

    (*messages)->answerBox(Button::No);
    // The typed search text alone counts as unsaved data, so Esc asks.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ((*messages)->shown().size(), 1) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_EQ((*messages)->shown().first().message.text,
              QStringLiteral("Modifica in corso non salvata! Uscire senza salvare?"));
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->txeCliente->TextTxe(), QStringLiteral("Rossi Mar"));

    (*messages)->answerBox(Button::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(entry->isVisible());
}

TEST_P(FrmVincitaTest, ASavedOrReopenedEntryLeavesWithoutAQuestion)
{
    auto entry = form();
    fill(*entry);
    entry->Command2->click();
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    ASSERT_EQ(entry->result(), QDialog::Accepted);
    // The attachment file stays in place once the winning is saved.
    EXPECT_TRUE(QFileInfo(document(QStringLiteral("Documenti/1-7/Scheda firmata.pdf"))).isFile());

    auto reopened = form();
    reopened->LabId->setText(scalar(QStringLiteral("select id from ClientiTeste")).toString());
    reopened->aggiornaVideo();
    reopened->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(reopened.get()));
    // passing through the amount rewrites "1500" as "1500,00": no change of the winning
    reopened->txtValore->setFocus();
    // Passing focus through the amount runs its leave handling, which reformats the stored 1500.
    reopened->txtTiket->setFocus();
    (*messages)->clear();
    // The reformatting is not taken as a change, so Esc leaves without a box and the saved file
    // stays.
    QTest::keyClick(reopened.get(), Qt::Key_Escape);
    EXPECT_FALSE(reopened->isVisible());
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(document(QStringLiteral("Documenti/1-7/Scheda firmata.pdf"))).isFile());
}

// Engine::Access is named SQLite in test names and Engine::MySql MariaDB.
INSTANTIATE_TEST_SUITE_P(Engines, FrmVincitaTest, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& test) { return std::string(test.param == Engine::MySql ? "MariaDB" : "SQLite"); });

// An amount the form cannot read, or a winning of nothing: one box naming the
// field, nothing written, and the field never emptied.
struct BadAmount {
    const char* name;
    const char* field;   // objectName of the amount field
    const char* typed;
    const char* shown;   // the field's text after the refusal
    const char* box;
};

void PrintTo(const BadAmount& c, std::ostream* os)
{
    *os << c.name;
}

// Runs on SQLite only.
class BadAmountTest : public EntryTest, public ::testing::WithParamInterface<BadAmount> {
protected:
    // with the installation's prints, so that the print gets as far as the amounts
    void SetUp() override { setUpOn(Engine::Access, QStringLiteral("Parametri/Menu.mdb")); }
};

TEST_P(BadAmountTest, IsRefusedWithABoxNamingTheFieldAndNothingIsWritten)
{
    auto entry = form();
    fill(*entry);
    entry->txtIban->setText(QStringLiteral("IT99X"));
    // The field under test is found by its objectName.
    auto* field = entry->findChild<QLineEdit*>(QString::fromLatin1(GetParam().field));
    ASSERT_NE(field, nullptr);
    const QString typed = QString::fromUtf8(GetParam().typed);
    field->setText(typed);
    (*messages)->clear();
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    // Only the amount's box is shown: the refusal comes before the confirmation is asked.
    ASSERT_EQ((*messages)->shown().size(), 1) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_EQ((*messages)->shown().first().message.text, QString::fromUtf8(GetParam().box));
    EXPECT_NE(entry->result(), QDialog::Accepted);
    // Text that cannot be read is kept as typed. A readable Importo Tiket is formatted before its
    // sign is checked, so '-5' shows and is quoted as -5,00.
    EXPECT_EQ(field->text(), QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(count("ClientiTeste"), 0);
    EXPECT_EQ(count("Clientirighe"), 0);
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
              kIban);

    // the print refuses it alike
    (*messages)->clear();
    // The print button refuses with the same box.
    entry->CmdStampaTiket->click();
    ASSERT_EQ((*messages)->shown().size(), 1) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_EQ((*messages)->shown().first().message.text, QString::fromUtf8(GetParam().box));
}

// Each row names a field, what is typed, what it shows after the refusal, and the box's text. The
// amount and the paid amount must be greater than zero, while the deduction may be zero but not
// negative. An empty amount becomes 0,00 and is refused like zero. The paid and deduction fields
// keep their text unformatted, so '-1' stays '-1'.
const BadAmount kBadAmounts[] = {
    {"MisplacedThousandsDot", "txtValore", "1.2,5", "1.2,5", "Importo non valido in Importo Tiket: 1.2,5"},
    {"TwoCommas", "txtValore", "1,5,3", "1,5,3", "Importo non valido in Importo Tiket: 1,5,3"},
    {"CurrencySign", "txtValore", "€ 100", "€ 100", "Importo non valido in Importo Tiket: € 100"},
    {"CurrencyWord", "txtValore", "100 EUR", "100 EUR", "Importo non valido in Importo Tiket: 100 EUR"},
    {"Letters", "txtValore", "abc", "abc", "Importo non valido in Importo Tiket: abc"},
    {"Negative", "txtValore", "-5", "-5,00",
     "Importo non valido in Importo Tiket: -5,00 (deve essere maggiore di zero)"},
    {"Zero", "txtValore", "0", "0,00", "Importo non valido in Importo Tiket: 0,00 (deve essere maggiore di zero)"},
    {"Nothing", "txtValore", "", "0,00", "Importo non valido in Importo Tiket: 0,00 (deve essere maggiore di zero)"},
    {"PaidUnreadable", "txtVincita", "12.34,5", "12.34,5", "Importo non valido in Vincita cliente: 12.34,5"},
    {"PaidWithCurrency", "txtVincita", "1500 €", "1500 €", "Importo non valido in Vincita cliente: 1500 €"},
    {"PaidZero", "txtVincita", "0", "0", "Importo non valido in Vincita cliente: 0 (deve essere maggiore di zero)"},
    {"DeductionUnreadable", "txtDetrazione", "x", "x", "Importo non valido in Detrazioni: x"},
    {"DeductionNegative", "txtDetrazione", "-1", "-1",
     "Importo non valido in Detrazioni: -1 (non può essere negativo)"},
};

INSTANTIATE_TEST_SUITE_P(Entry, BadAmountTest, ::testing::ValuesIn(kBadAmounts),
                         [](const auto& test) { return std::string(test.param.name); });

// Two workstations on one SQLite company file: while another workstation
// saves winning after winning through its own connection, the operator's
// saves through the entry form wait for its write lock and every save lands.
class TwoWorkstationsTest : public EntryTest {
protected:
    void SetUp() override { setUpOn(Engine::Access); }
};

TEST_F(TwoWorkstationsTest, FormSavesWhileAnotherWorkstationSavesAllLand)
{
    constexpr int kOtherSaves = 20;
    constexpr int kFormSaves = 6;
    // Both threads arrive before either starts saving, so the two workstations' writes overlap.
    std::latch started(2);
    QString otherError;
    std::thread other([&] {
        try {
            // A separate host on the same company folder, so its saves go through a connection of
            // their own.
            FixtureHost workstation(path(QStringLiteral("sala")));
            workstation.setUser(QStringLiteral("bverdi"));
            torvincite::WinningEntry dati;
            dati.codCliente = QStringLiteral("1-7");
            dati.dataOperazione = QDate(2025, 6, 11);
            dati.dataTiket = QDate(2025, 6, 11);
            dati.valore = QStringLiteral("2000,00");
            dati.detrazione = QStringLiteral("0");
            dati.vincita = QStringLiteral("2000");
            dati.tipoPagamento = QStringLiteral("Assegno");
            dati.iban = kIban;
            started.arrive_and_wait();
            for (int i = 0; i < kOtherSaves; ++i) {
                dati.idTiket = QStringLiteral("ALTRA-%1").arg(i);
                torvincite::SalvaVincita(workstation, dati, {}, true);
            }
        } catch (const platform::Error& e) {
            otherError = e.description();
        }
    });
    started.arrive_and_wait();
    for (int i = 0; i < kFormSaves; ++i) {
        auto entry = form();
        fill(*entry);
        (*messages)->answerBox(Button::Yes);
        entry->CmdSalva->click();
        EXPECT_EQ(entry->result(), QDialog::Accepted) << (*messages)->shownTexts().join(u'|').toStdString();
    }
    // Joined before the counts are read, so every save of the other workstation is included.
    other.join();

    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    // All 26 saves landed, none lost to the other workstation's lock.
    EXPECT_EQ(count("ClientiTeste"), kOtherSaves + kFormSaves);
    // Exactly the form's saves carry this host's user.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ClientiTeste where idoperatore=?"), {QStringLiteral("mrossi")})
                  .toInt(),
              kFormSaves);
    // Each form save showed only its confirmation box, with no error from the busy database.
    EXPECT_EQ((*messages)->shownTexts(), QStringList(kFormSaves, QStringLiteral("Confermi il salvataggio?")));
}

// On MariaDB each prepare and each read is a round trip: a workstation's next
// save prepares nothing again and reads none of the rows it wrote back.
class MariaDbSaveTest : public EntryTest {
protected:
    void SetUp() override { setUpOn(Engine::MySql); }
    int status(const char* name) const
    {
        // Reads the value column of this session's counter, so differences count only this
        // connection's statements.
        return host->database(FixtureHost::Db::Ditta)
            .prepareNative(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name)))
            .rows()
            .at(0)
            .at(1)
            .toInt();
    }
};

// A second Save of one entry (its mark), after a first whose answer was lost
// but which the company stored, writes nothing and says so.
TEST_F(MariaDbSaveTest, ASecondSaveOfTheSameEntryIsNotStoredTwice)
{
    // a workstation connecting to the company as it is laid out now keeps marks
    host->useCompany(host->companyConnectionString());
    // Without marks the duplicate check below could not work, so the test stops here.
    ASSERT_TRUE(host->companyConnection()->keepsSaveMarks());
    torvincite::WinningEntry dati;
    dati.codCliente = QStringLiteral("1-7");
    dati.dataOperazione = QDate(2025, 6, 11);
    dati.dataTiket = QDate(2025, 6, 11);
    dati.idTiket = QStringLiteral("TK-DOPPIO");
    dati.valore = QStringLiteral("2000,00");
    dati.detrazione = QStringLiteral("0");
    dati.vincita = QStringLiteral("2000");
    dati.tipoPagamento = QStringLiteral("Assegno");
    // One mark is reused for both calls, which is how a retried Save of the same entry looks.
    const platform::db::SaveMark segno = platform::db::SaveMark::fresh();
    torvincite::SalvaVincita(*host, dati, {}, true, segno);
    try {
        // The repeated mark must make this call throw kAlreadySaved. ADD_FAILURE is reached only
        // if it does not.
        torvincite::SalvaVincita(*host, dati, {}, true, segno);
        ADD_FAILURE() << "the same entry was saved twice";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), platform::db::kAlreadySaved) << e.description().toStdString();
    }
    // The first save's row is the only one.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ClientiTeste where IdTiket=?"), {dati.idTiket}).toInt(), 1);
    // another entry saves as ever
    torvincite::SalvaVincita(*host, dati, {}, true, platform::db::SaveMark::fresh());
    // With a fresh mark the same data saves again, so the duplicate is detected by the mark, not
    // by the ticket's id.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ClientiTeste where IdTiket=?"), {dati.idTiket}).toInt(), 2);
}

TEST_F(MariaDbSaveTest, ANextSavePreparesNothingAndReadsNoWrittenRowBack)
{
    torvincite::WinningEntry dati;
    dati.codCliente = QStringLiteral("1-7");
    dati.dataOperazione = QDate(2025, 6, 11);
    dati.dataTiket = QDate(2025, 6, 11);
    dati.idTiket = QStringLiteral("TK-1");
    dati.valore = QStringLiteral("2000,00");
    dati.detrazione = QStringLiteral("0");
    dati.vincita = QStringLiteral("2000");
    dati.tipoPagamento = QStringLiteral("Assegno");
    dati.iban = QStringLiteral("IT99X");
    const torvincite::AllegatoNuovo allegato{QStringLiteral("Scheda"), QStringLiteral("Documenti\\1-7\\a.pdf")};
    // The first save prepares the statements; the counters are read only after it.
    const int first = torvincite::SalvaVincita(*host, dati, {allegato}, true);
    const int prepares = status("Com_stmt_prepare");
    const int executes = status("Com_stmt_execute");
    dati.idTiket = QStringLiteral("TK-2");
    dati.iban = QStringLiteral("IT98X");
    const int second = torvincite::SalvaVincita(*host, dati, {allegato}, true);

    // The second save reuses every statement and prepares none.
    EXPECT_EQ(status("Com_stmt_prepare") - prepares, 0);
    // the customer read and written, the new winning's empty recordset and its
    // insert, its attachments' recordset and the attachment's insert
    EXPECT_LE(status("Com_stmt_execute") - executes, 6);
    // The ids returned are consecutive, so the new id was not found by reading written rows back.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(scalar(QStringLiteral("select IdTiket from ClientiTeste where id=?"), {second}).toString(),
              QStringLiteral("TK-2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Clientirighe where idTesta=?"), {second}).toInt(), 1);
    // The second save's IBAN is written to the customer's record.
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
              QStringLiteral("IT98X"));
}

} // namespace
