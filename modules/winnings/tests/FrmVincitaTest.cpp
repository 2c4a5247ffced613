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
#include "tests/support/TempDirTest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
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

class FrmVincitaTest : public EntryTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override { setUpOn(GetParam()); }
};

TEST_P(FrmVincitaTest, LeavingTheAmountShowsTheFiguresAndThePaymentType)
{
    auto entry = form();
    fill(*entry);
    EXPECT_EQ(entry->txtValore->text(), QStringLiteral("1500,00"));
    EXPECT_EQ(entry->txtVincita->text(), QStringLiteral("1500"));
    EXPECT_EQ(entry->txtDetrazione->text(), QStringLiteral("0"));
    EXPECT_EQ(entry->CmbTipoPagamento->currentText(), QStringLiteral("Assegno"));
    EXPECT_EQ(entry->txtIban->text(), kIban);
    EXPECT_TRUE(entry->Label10->text().startsWith(QStringLiteral("Informativa.\rSulle vincite")));
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(u'|').toStdString();
}

TEST_P(FrmVincitaTest, TwoScansAndYesWriteTheWinningAndTwoAttachmentsAndReopenWithThem)
{
    auto entry = form();
    fill(*entry);
    entry->Command2->click();
    entry->Command2->click();
    ASSERT_EQ(entry->Lista->topLevelItemCount(), 2) << (*messages)->shownTexts().join(u'|').toStdString();
    EXPECT_EQ(entry->Lista->topLevelItem(0)->text(torvincite::Documento), QStringLiteral("Documenti\\1-7\\Scheda firmata.pdf"));
    EXPECT_EQ(entry->Lista->topLevelItem(1)->text(torvincite::Documento), QStringLiteral("Documenti\\1-7\\AScheda firmata.pdf"));
    EXPECT_TRUE(QFileInfo(document(QStringLiteral("Documenti/1-7/Scheda firmata.pdf"))).isFile());
    EXPECT_TRUE(QFileInfo(document(QStringLiteral("Documenti/1-7/AScheda firmata.pdf"))).isFile());
    EXPECT_EQ(frame::backgroundColour(entry->lab2), QColor(0, 255, 0));

    entry->txtIban->setText(QStringLiteral("IT99X"));
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    EXPECT_EQ(entry->result(), QDialog::Accepted) << (*messages)->shownTexts().join(u'|').toStdString();
    ASSERT_EQ(count("ClientiTeste"), 1);
    const int id = scalar(QStringLiteral("select id from ClientiTeste")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("select ValoreOperazione from ClientiTeste")).toString(),
              QStringLiteral("millecinquecento/00"));
    EXPECT_EQ(scalar(QStringLiteral("select CodLocale from ClientiTeste")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select NomeGestore from ClientiTeste")).toString(), QStringLiteral("DEMO"));
    EXPECT_EQ(scalar(QStringLiteral("select NomeSala from ClientiTeste")).toString(), QStringLiteral("Sala Giochi Demo"));
    EXPECT_EQ(scalar(QStringLiteral("select idoperatore from ClientiTeste")).toString(), QStringLiteral("mrossi"));
    EXPECT_EQ(scalar(QStringLiteral("select TipoPagamento from ClientiTeste")).toString(), QStringLiteral("Assegno"));
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
              QStringLiteral("IT99X"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Clientirighe where idTesta=? and Data=?"),
                     {id, QDate(2025, 6, 10)}).toInt(), 2);

    auto reopened = form();
    reopened->LabId->setText(QString::number(id));
    reopened->aggiornaVideo();
    EXPECT_EQ(reopened->Lista->topLevelItemCount(), 2);
    EXPECT_FALSE(reopened->Command2->isEnabled());
    EXPECT_FALSE(reopened->Command3->isEnabled());
    EXPECT_EQ(reopened->txtValore->text(), QStringLiteral("1500"));
    (*messages)->answerBox(Button::Yes);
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
    EXPECT_NE(entry->result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
              kIban);
    EXPECT_EQ(count("ClientiTeste"), 0);
}

TEST_P(FrmVincitaTest, ARefusedWriteShowsTheErrorWritesNothingAndKeepsWhatWasTyped)
{
    platform::db::Connection& company = host->database(FixtureHost::Db::Ditta);
    company.executeNative(GetParam() == Engine::Access
                              ? QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON Clientirighe "
                                               "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                              : QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON Clientirighe FOR EACH ROW "
                                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rifiutato'"));
    auto entry = form();
    fill(*entry);
    entry->Command3->click();
    ASSERT_EQ(entry->Lista->topLevelItemCount(), 1);
    entry->txtIban->setText(QStringLiteral("IT99X"));
    (*messages)->clear();
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    ASSERT_EQ((*messages)->shown().size(), 2);
    EXPECT_EQ((*messages)->shown().at(1).message.title, QStringLiteral("Errore"));
    EXPECT_EQ((*messages)->shown().at(1).message.icon, platform::ui::Icon::Critical);
    EXPECT_NE(entry->result(), QDialog::Accepted);
    EXPECT_EQ(count("ClientiTeste"), 0);
    EXPECT_EQ(count("Clientirighe"), 0);
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
              kIban);
    EXPECT_EQ(entry->txtValore->text(), QStringLiteral("1500,00"));
    EXPECT_EQ(entry->txtIban->text(), QStringLiteral("IT99X"));
    EXPECT_EQ(entry->Lista->topLevelItemCount(), 1);
}

TEST_P(FrmVincitaTest, AnUnreadableAmountOrAnOverlongIbanIsShownAndNothingIsWritten)
{
    for (const auto& [valore, iban] : {std::pair{QStringLiteral("abc,"), kIban},
                                       std::pair{QStringLiteral("100"), QString(60, QLatin1Char('X'))}}) {
        auto entry = form();
        fill(*entry);
        entry->txtValore->setText(valore);
        entry->txtIban->setText(iban);
        (*messages)->clear();
        (*messages)->answerBox(Button::Yes);
        entry->CmdSalva->click();
        ASSERT_EQ((*messages)->shown().size(), 2) << valore.toStdString();
        EXPECT_EQ((*messages)->shown().at(1).message.title, QStringLiteral("Errore"));
        EXPECT_EQ(count("ClientiTeste"), 0);
        EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
                  kIban);
    }
}

TEST_P(FrmVincitaTest, ACodeWithAQuoteSavesAndLoadsAndLeavesOtherCustomersAlone)
{
    const QString code = QStringLiteral("1-7'x");
    addCustomer(code, QStringLiteral("IT11"));
    auto entry = form();
    entry->txeCliente->setText(code);
    EXPECT_EQ(entry->txtIban->text(), QStringLiteral("IT11"));
    entry->txtIban->setText(QStringLiteral("IT22"));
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

TEST_P(FrmVincitaTest, AnEmptyParametriWarnsOnceAndStoresNullHallValues)
{
    host->exec(FixtureHost::Db::Ditta, QStringLiteral("delete * from Parametri"));
    auto entry = form();
    ASSERT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ((*messages)->shown().first().message.title, QStringLiteral("Attenzione"));
    fill(*entry);
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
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
    entry->Lista->setCurrentItem(entry->Lista->topLevelItem(0));
    (*messages)->answerBox(Button::Yes);
    entry->CmdElimina->click();
    ASSERT_EQ(entry->Lista->topLevelItemCount(), 1);
    EXPECT_EQ(entry->Lista->topLevelItem(0)->text(torvincite::TipoDocumento), QStringLiteral("Tiket"));
}

TEST_P(FrmVincitaTest, EditingAStoredAttachmentChangesItsRowAndNoIdentityDocument)
{
    host->exec(FixtureHost::Db::Ditta,
               QStringLiteral("INSERT INTO ClientiDocumenti (CodCliente, tipodocumento, percorso) VALUES (?, ?, ?)"),
               {QStringLiteral("1-1"), QStringLiteral("Patente"), QStringLiteral("Documenti\\1-1\\Patente.pdf")});
    auto entry = form();
    fill(*entry);
    entry->Command2->click();
    (*messages)->answerBox(Button::Yes);
    entry->CmdSalva->click();
    const int id = scalar(QStringLiteral("select id from ClientiTeste")).toInt();

    auto reopened = std::make_unique<FrmVincita>(*host);
    reopened->setDialogRunner([](QDialog& dialog) {
        auto& edit = dynamic_cast<torvincite::FrmDocumenti&>(dialog);
        EXPECT_EQ(edit.txtDocumento->text(), QStringLiteral("Documenti\\1-7\\Scheda firmata.pdf"));
        EXPECT_FALSE(edit.txtDocumento->isEnabled());
        edit.CmbTipoDocumento->setCurrentText(QStringLiteral("Patente"));
        edit.CmdSalva->click();
    });
    reopened->LabId->setText(QString::number(id));
    reopened->aggiornaVideo();
    reopened->Lista->setCurrentItem(reopened->Lista->topLevelItem(0));
    reopened->CmdModifica->click();
    EXPECT_EQ(scalar(QStringLiteral("select tipodocumento from Clientirighe")).toString(), QStringLiteral("Patente"));
    EXPECT_EQ(reopened->Lista->topLevelItem(0)->text(torvincite::TipoDocumento), QStringLiteral("Patente"));
    EXPECT_EQ(count("ClientiDocumenti"), 1);
    EXPECT_EQ(scalar(QStringLiteral("select tipodocumento from ClientiDocumenti")).toString(), QStringLiteral("Patente"));
    EXPECT_EQ(scalar(QStringLiteral("select CodCliente from ClientiDocumenti")).toString(), QStringLiteral("1-1"));
}

TEST_P(FrmVincitaTest, ATypeIsOnePlainFileNameInTemp)
{
    auto entry = form();
    FrmDocumenti1 attachment(*host, QStringLiteral("1-7"), entry->Lista);
    const QString temp = host->percorso() + QStringLiteral("temp/");
    for (const QString& tipo : {QStringLiteral("../../x"), QString(), QStringLiteral("a'b")}) {
        attachment.impostaTipo(tipo);
        const QString output = attachment.TorScanner1->PercorsoFile();
        EXPECT_EQ(QFileInfo(output + QStringLiteral(".pdf")).absolutePath() + QLatin1Char('/'), temp) << tipo.toStdString();
    }
    (*messages)->clear();
    attachment.txtDocumento->setText(path(QStringLiteral("manca.pdf")));
    attachment.CmdSalva->click();
    EXPECT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ(entry->Lista->topLevelItemCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, FrmVincitaTest, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& test) { return std::string(test.param == Engine::MySql ? "MariaDB" : "SQLite"); });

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
    std::latch started(2);
    QString otherError;
    std::thread other([&] {
        try {
            FixtureHost workstation(path(QStringLiteral("sala")));
            workstation.setUser(QStringLiteral("bverdi"));
            torvincite::VincitaInserita dati;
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
    other.join();

    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_EQ(count("ClientiTeste"), kOtherSaves + kFormSaves);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ClientiTeste where idoperatore=?"), {QStringLiteral("mrossi")})
                  .toInt(),
              kFormSaves);
    EXPECT_EQ((*messages)->shownTexts(), QStringList(kFormSaves, QStringLiteral("Confermi il salvataggio?")));
}

// On MariaDB each prepare and each read is a round trip: a workstation's next
// save prepares nothing again and reads none of the rows it wrote back.
class MariaDbSaveTest : public EntryTest {
protected:
    void SetUp() override { setUpOn(Engine::MySql); }
    int status(const char* name) const
    {
        return host->database(FixtureHost::Db::Ditta)
            .prepareNative(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name)))
            .rows()
            .at(0)
            .at(1)
            .toInt();
    }
};

TEST_F(MariaDbSaveTest, ANextSavePreparesNothingAndReadsNoWrittenRowBack)
{
    torvincite::VincitaInserita dati;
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
    const int first = torvincite::SalvaVincita(*host, dati, {allegato}, true);
    const int prepares = status("Com_stmt_prepare");
    const int executes = status("Com_stmt_execute");
    dati.idTiket = QStringLiteral("TK-2");
    dati.iban = QStringLiteral("IT98X");
    const int second = torvincite::SalvaVincita(*host, dati, {allegato}, true);

    EXPECT_EQ(status("Com_stmt_prepare") - prepares, 0);
    // the customer read and written, the new winning's empty recordset and its
    // insert, its attachments' recordset and the attachment's insert
    EXPECT_LE(status("Com_stmt_execute") - executes, 6);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(scalar(QStringLiteral("select IdTiket from ClientiTeste where id=?"), {second}).toString(),
              QStringLiteral("TK-2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Clientirighe where idTesta=?"), {second}).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select Iban from Clienti where CodCliente=?"), {QStringLiteral("1-7")}).toString(),
              QStringLiteral("IT98X"));
}

} // namespace
