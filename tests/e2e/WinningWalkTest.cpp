// One winning walked through the windows a hall uses, on a company made as a
// hall's is: Fondaria's wizard on a copy of the installation, running the real
// Schemora from Parametri/StrutturaBase.mdb, on a SQLite file and on the test
// MariaDB. The hall's concessionaire and parameters are set in their registries,
// the customer is saved by the customer registry, the winning with two scanned
// attachments by the entry form, its declaration is previewed, the register of
// the day is written as PDF and the mail list shows the winning.
#include "tools/companycreator/ConnectionCheck.h"
#include "tools/companycreator/CreatorDefaults.h"
#include "tools/companycreator/FrmFondaria.h"

#include "controls/searchfield/TorRicerca.h"
#include "frame/LibraryValues.h"
#include "frame/FrameQueries.h"
#include "modules/concessionaires/FrmAnagConcessionari.h"
#include "modules/customers/FrmClienti.h"
#include "modules/parameters/FrmAnagraficaOperatori.h"
#include "modules/registerprint/FrmStampaCassa.h"
#include "modules/winnings/FrmAnteprima.h"
#include "modules/winnings/FrmDocumenti1.h"
#include "modules/winnings/FrmVincita.h"
#include "modules/winnings/ListaAllegati.h"
#include "modules/winnings/ModuloStampa.h"
#include "modules/winningsmail/FrmVincite.h"
#include "platform/clock/Clock.h"
#include "platform/db/CompanyConnectionString.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/db/Recordset.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/paths/Paths.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "platform/scanner/TorScanner.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/FixtureHost.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDirTest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using fixture::FixtureHost;
using platform::db::Engine;
using platform::ui::Button;

// This IBAN is typed on the customer. The winning form is expected to take it over once the
// customer is set.
const QString kIban = QStringLiteral("IT60X0542811101000000123456");
const QString kTicket = QStringLiteral("TK-GIRO-0001");
// This day fixes both the session clock and the form's dates, so the saved rows and the register
// all match it.
const QDate kDay(2026, 12, 14);

// Each parameter runs the whole walk on a fresh temporary folder, copy of the installation and
// company for one database engine.
class WinningWalkTest : public TempDirTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // TMPDIR points at the test's own folder. It is held in an optional so TearDown can
        // restore it explicitly.
        tmp.emplace("TMPDIR", path(QStringLiteral("tmp")));
        QDir().mkpath(path(QStringLiteral("tmp")));
        platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
        // The scanner device is set before any form opens, so the attachment form's scanner finds
        // it when the walk scans pages.
        platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Scanner"), QStringLiteral("Device"),
                                        QStringLiteral("test"));
        folder = path(QStringLiteral("sala")) + u'/';
        hosttest::copyInstallation(folder);
        // The tool built with the tests replaces the installed copy in the new installation's bin
        // folder.
        hosttest::copyFile(testBinDir() + QStringLiteral("/Schemora"), folder + QStringLiteral("bin/Schemora"));
        // One company a process and engine: ctest runs the engines side by side.
        company = QStringLiteral("Giro_%1_%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(GetParam() == Engine::MySql ? QStringLiteral("m") : QStringLiteral("s"));
        if (GetParam() == Engine::MySql) {
            // Any leftover database with the same name is dropped first. The name repeats whenever
            // the process id does.
            ASSERT_TRUE(server.dropDatabase(company));
        }
        messages.emplace();
    }

    void TearDown() override
    {
        // The frame values hold a raw pointer to the host, so they are cleared before the host is
        // destroyed.
        frame::valori() = frame::LibraryValues();
        host.reset();
        if (GetParam() == Engine::MySql)
            server.dropDatabase(company);
        messages.reset();
        tmp.reset();
    }

    // Fondaria's wizard as its program shows it: the company's name, the
    // engine (and the server's page), then Genera.
    void createCompany()
    {
        const fondaria::ConnectionOpener opener;
        fondaria::FrmFondaria wizard(folder, fondaria::CreatorDefaults::read(folder), opener);
        type(wizard, "TxtNomeDitta", company);
        auto* engines = wizard.findChild<QComboBox*>(QStringLiteral("CmbTipoDB"));
        ASSERT_NE(engines, nullptr);
        // The engine is chosen by its visible text in the list, as the operator would choose it.
        engines->setCurrentIndex(
            engines->findText(GetParam() == Engine::MySql ? QStringLiteral("MySQL") : QStringLiteral("Ms Access")));
        // Setting the index is not a click, so the wizard's own click handler is called to update
        // its pages for the chosen engine.
        wizard.CmbTipoDB_Click();
        auto* avanti = wizard.findChild<QPushButton*>(QStringLiteral("CmdAvanti"));
        // One advance moves past the first page unless the button already reads Genera.
        if (avanti->text() != u"&Genera")
            wizard.CmdAvanti_Click();
        if (GetParam() == Engine::MySql) {
            type(wizard, "TxtHostMysql", server.host);
            type(wizard, "TxtPortMysql", QString::number(server.port));
            type(wizard, "TxtUtMysql", server.user);
            type(wizard, "TxtPwdMysql", server.password);
        }
        ASSERT_EQ(avanti->text(), QStringLiteral("&Genera"));
        wizard.CmdAvanti_Click();
        // If the wizard did not end, the texts of every box it showed are printed to explain why.
        ASSERT_TRUE(wizard.programEnded()) << (*messages)->shownTexts().join(u'|').toStdString();
    }

    // A missing box is a fatal failure reported with its name. Because it returns only from this
    // helper, callers check HasFatalFailure afterwards.
    static void type(QWidget& form, const char* box, const QString& text)
    {
        auto* edit = form.findChild<QLineEdit*>(QLatin1String(box));
        ASSERT_NE(edit, nullptr) << box;
        edit->setText(text);
    }

    // A host on the installation whose company is the one the suite database
    // registers, joined as the main program joins it.
    void openCompany()
    {
        host = std::make_unique<FixtureHost>(folder);
        auto azienda = host->OpenRecordSetBrixola(QStringLiteral("select * from aziende where CodiceAzienda=?"),
                                                  {company});
        // Exactly one registry row must carry the new company's code. moveFirst positions the
        // recordset on that row before it is read.
        ASSERT_EQ(azienda->recordCount(), 1);
        azienda->moveFirst();
        host->useCompany(platform::db::companyConnectionString(*azienda, host->percorso()));
        // This confirms that the connection string really opened the engine under test.
        ASSERT_EQ(host->companyEngine(), GetParam());
        host->setUser(QStringLiteral("Administrator"));
        host->setNomeDitta(QStringLiteral("Sala Roma"));
    }

    // Each library has its own frame values in the program: set as its plug-in sets them.
    void libraryValues(const QString& titolo, const QString& codiceStampa = {})
    {
        frame::LibraryValues& valori = frame::valori();
        // Starting from a fresh value clears everything the previous module set, including
        // operatore. That is why callers set the operator again after calling this.
        valori = frame::LibraryValues();
        valori.Applicazione = host.get();
        valori.titolo = titolo;
        valori.CodiceStampa = codiceStampa;
    }

    QVariant scalar(const QString& sql, const QVariantList& values = {}) const
    {
        return host->database(FixtureHost::Db::Ditta).scalar(sql, values);
    }

    // Boxes and documents shown since the last look, as "title|text" or the document's path.
    QStringList shownSinceLastLook()
    {
        QStringList out;
        for (const platform::ui::ShownItem& item : (*messages)->shown())
            out << (item.kind == platform::ui::ShownItem::Document ? item.target
                                                                    : item.message.title + u'|' + item.message.text);
        (*messages)->clear();
        return out;
    }

    // Reads a work file as an Access file copy and joins each row's fields with '|', in recordset
    // order. A query with no rows gives an empty list.
    static QStringList rowsOf(const QString& file, const QString& sql)
    {
        auto copy = hosttest::openAccess(file);
        QStringList out;
        for (auto rs = copy->openRecordset(sql); !rs->eof(); rs->moveNext()) {
            QStringList fields;
            for (int i = 0; i < rs->fieldCount(); ++i)
                fields << rs->value(i).toString();
            out << fields.join(u'|');
        }
        return out;
    }

    // As the first member, the fixed clock is in place before anything else is built and is
    // removed last.
    const platform::clock::ScopedNow clock{QDateTime(kDay, QTime(10, 30))};
    const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    std::optional<ScopedEnv> tmp;
    std::optional<platform::ui::ScopedScriptedMessages> messages;
    std::unique_ptr<FixtureHost> host;
    QString folder;
    QString company;
};

TEST_P(WinningWalkTest, ACustomersWinningIsSavedDeclaredRegisteredAndListedForMail)
{
    createCompany();
    // A failed ASSERT in a helper only leaves that helper, so the test stops here instead of going
    // on with no company.
    ASSERT_FALSE(HasFatalFailure());
    // Creating the company shows only the wizard's single notice.
    EXPECT_EQ(shownSinceLastLook(),
              QStringList{QStringLiteral("Fondaria|La procedura potrebbe richiedere diversi minuti. \rPremere Ok per proseguire.")});
    openCompany();
    ASSERT_FALSE(HasFatalFailure());

    // the hall's concessionaire and parameters, through their registries
    libraryValues(QStringLiteral("TorConcessionari"), QStringLiteral("Concessionari"));
    // The operator row is read after the frame values are reset, so the registry has its operator.
    frame::valori().operatore = frame::openOperatorRow(*host, host->user());
    {
        torconcessionari::FrmAnagConcessionari concessionari(*host);
        concessionari.Nuovo();
        for (const auto& [box, text] :
             {std::pair{"txtCodiceConcessionario", "LAZIO1"}, std::pair{"txtDescrizione", "Concessionario Lazio"},
              std::pair{"txtIndirizzo", "Via Appia"}, std::pair{"txtCap", "00179"}, std::pair{"txtLocalita", "Roma"},
              std::pair{"txtProvincia", "RM"}, std::pair{"txtNcivico", "12"}, std::pair{"txtCodFiscale", "01234567890"},
              std::pair{"txtPiva", "01234567890"}, std::pair{"txtCIG", "ZA1B2C3D4E"}})
            type(concessionari, box, QString::fromLatin1(text));
        concessionari.Salva();
        // editing() being false shows that the save was completed and the form left edit mode.
        EXPECT_FALSE(concessionari.editing());
    }
    EXPECT_EQ(shownSinceLastLook(), QStringList{QStringLiteral("TorConcessionari|Salvataggio Effettuato")});
    libraryValues(QStringLiteral("TorParametri"), QStringLiteral("Parametri"));
    frame::valori().operatore = frame::openOperatorRow(*host, host->user());
    {
        torparametri::FrmAnagraficaOperatori parametri(*host);
        parametri.Modifica();
        for (const auto& [box, text] :
             {std::pair{"txtNomeSala", "Sala Giochi Appia"}, std::pair{"txtCodiceSala", "RM-APPIA"},
              std::pair{"txtMittente", "sala@example.com"}, std::pair{"txtIndirizzoServer", "smtp.example.com"},
              std::pair{"txtNomeProfilo", "Sala Appia"}})
            type(parametri, box, QString::fromLatin1(text));
        for (const auto& [list, entry] : {std::pair{"CmbCodConcessionario", "LAZIO1"},
                                          std::pair{"CmbNomeStampa", "Scheda identificazione cliente"}}) {
            auto* combo = parametri.findChild<QComboBox*>(QLatin1String(list));
            ASSERT_NE(combo, nullptr) << list;
            // If findText finds no entry, the index becomes -1. The assert on currentText catches
            // that case.
            combo->setCurrentIndex(combo->findText(QString::fromLatin1(entry)));
            ASSERT_EQ(combo->currentText(), QString::fromLatin1(entry));
        }
        parametri.Salva();
        EXPECT_FALSE(parametri.editing());
    }
    // Saving the parameters shows no box at all.
    EXPECT_EQ(shownSinceLastLook(), QStringList{});

    // the customer, through the registry's toolbar "Salva" (no documents now)
    libraryValues(QStringLiteral("TorClienti"));
    frame::valori().CodiceEsportazione = QStringLiteral("Anagrafica");
    frame::valori().operatore = frame::openOperatorRow(*host, host->user());
    // The documents form is replaced with a runner that does nothing while the customer is saved.
    // The previous runner is kept so it can be restored once the registry's scope ends.
    const auto previousRunner = torclienti::FrmClienti::setDocumentFormRunner([](torclienti::FrmDocumenti&) {});
    {
        torclienti::FrmClienti clienti(*host);
        clienti.Nuovo();
        // On an empty registry, the first new customer gets the code 1-1.
        EXPECT_EQ(clienti.txtCodCliente()->text(), QStringLiteral("1-1"));
        type(clienti, "txtCognome", QStringLiteral("Bianchi"));
        type(clienti, "txtNome", QStringLiteral("Laura"));
        type(clienti, "txtCodFiscale", QStringLiteral("BNCLRA82C45F205Y"));
        type(clienti, "txtIban", kIban);
        (*messages)->answerBox(Button::No);
        clienti.BarraBase_ButtonClick(QStringLiteral("Salva"));
        EXPECT_FALSE(clienti.editing());
    }
    torclienti::FrmClienti::setDocumentFormRunner(previousRunner);
    // The one box is the documents question, which is answered No.
    EXPECT_EQ(shownSinceLastLook().size(), 1); // the documents question
    EXPECT_EQ(scalar(QStringLiteral("select Cognome from Clienti where CodCliente=?"), {QStringLiteral("1-1")}).toString(),
              QStringLiteral("Bianchi"));

    // the winning: the declaration previewed, two signed pages scanned, saved
    libraryValues(QStringLiteral("TorVincite"));
    QStringList previews;
    {
        torvincite::FrmVincita entry(*host, frame::valori());
        // The runner handles every dialog the form opens. An attachment form scans once, waits up
        // to 60 s for the scan and saves. A preview has its report text captured. A failed wait
        // inside the lambda only returns from the lambda.
        entry.setDialogRunner([&previews](QDialog& dialog) {
            if (auto* attachment = qobject_cast<torvincite::FrmDocumenti1*>(&dialog)) {
                QSignalSpy scanned(attachment->TorScanner1, &platform::scanner::TorScanner::ScansioneEseguita);
                attachment->TorScanner1->Scansiona();
                ASSERT_TRUE(scanned.wait(60000)) << "the scan gave no document";
                attachment->CmdSalva->click();
            } else if (auto* anteprima = qobject_cast<torvincite::FrmAnteprima*>(&dialog)) {
                previews << anteprima->Report1->report()->text();
            }
        });
        EXPECT_EQ(shownSinceLastLook(), QStringList{});
        entry.txeCliente->setText(QStringLiteral("1-1"));
        entry.txtTiket->setText(kTicket);
        entry.txtDataOperazione->setDate(kDay);
        entry.txtDataTiket->setDate(kDay);
        entry.txtValore->setText(QStringLiteral("12.345,67"));
        QFocusEvent out(QEvent::FocusOut);
        // The form reacts to the amount when the field loses focus. The payment type and the IBAN
        // checks below depend on that reaction.
        QCoreApplication::sendEvent(entry.txtValore, &out);
        EXPECT_EQ(entry.CmbTipoPagamento->currentText(), QStringLiteral("Bonifico"));
        EXPECT_EQ(entry.txtIban->text(), kIban);

        // the hall's declaration, as its parameters name it
        ASSERT_NE(entry.List1->currentItem(), nullptr);
        // The declaration offered is the one the parameters named, which shows that the earlier
        // registry save took effect.
        EXPECT_EQ(entry.List1->currentItem()->text(), QStringLiteral("Scheda identificazione cliente"));
        entry.CmdStampaTiket->click();
        // Exactly one preview means the print opened the preview once. Any boxes shown instead are
        // printed with the failure.
        ASSERT_EQ(previews.size(), 1) << shownSinceLastLook().join(u'\n').toStdString();
        // typed as 12.345,67; the declaration writes amounts without a thousands point
        for (const QString& expected :
             {QStringLiteral("BIANCHI LAURA"), QStringLiteral("BNCLRA82C45F205Y"), kTicket,
              QStringLiteral("Importo lordo\n€ 12345,67"), QStringLiteral("Importo pagato\n€ 12345,67"),
              QStringLiteral("euro dodicimilatrecentoquarantacinque/67"), QStringLiteral("Bonifico"), kIban,
              QStringLiteral("Codice sala: RM-APPIA"), QStringLiteral("Sala Giochi Appia")})
            EXPECT_TRUE(previews.first().contains(expected)) << expected.toStdString() << "\n"
                                                             << previews.first().toStdString();
        // The print leaves its work copy in this private temporary folder. It holds the customer
        // row and the not-yet-saved winning, whose amount is stored with four decimals, so
        // 12.345,67 becomes 12345.6700.
        const QString declaration =
            platform::paths::privateTempFolder(QStringLiteral("temp1")) + QStringLiteral("/Dichiarazione.mdb");
        EXPECT_EQ(rowsOf(declaration, QStringLiteral("select CodCliente, Cognome, Nome from Clienti")),
                  QStringList{QStringLiteral("1-1|Bianchi|Laura")});
        EXPECT_EQ(rowsOf(declaration, QStringLiteral("select CodCliente, IdTiket, Vincita, TipoPagamento from ClientiTeste")),
                  QStringList{QStringLiteral("1-1|%1|12345.6700|Bonifico").arg(kTicket)});

        entry.Command2->click();
        // Each click opens an attachment form, which the runner scans and saves, so two clicks
        // give two attachment rows.
        entry.Command2->click();
        ASSERT_EQ(entry.Lista->topLevelItemCount(), 2) << shownSinceLastLook().join(u'\n').toStdString();
        (*messages)->answerBox(Button::Yes);
        entry.CmdSalva->click();
        // The form closes as accepted only when the save, with its confirmation answered Yes, has
        // gone through.
        EXPECT_EQ(entry.result(), QDialog::Accepted) << shownSinceLastLook().join(u'\n').toStdString();
    }
    // Boxes shown by the save are discarded here, so the later checks start empty.
    shownSinceLastLook();
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from ClientiTeste")).toInt(), 1);
    const int id = scalar(QStringLiteral("select id from ClientiTeste")).toInt();
    // The winning row carries the customer, ticket, operator and the hall's code and name taken
    // from the parameters saved earlier.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ClientiTeste where Vincita = 12345.67 and CodCliente = ? "
                                    "and IdTiket = ? and idoperatore = ? and NomeGestore = ? and NomeSala = ?"),
                     {QStringLiteral("1-1"), kTicket, QStringLiteral("Administrator"), QStringLiteral("RM-APPIA"),
                      QStringLiteral("Sala Giochi Appia")})
                  .toInt(),
              1);
    // There is one detail row for each scanned attachment, linked by the head row's id.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Clientirighe where idTesta=?"), {id}).toInt(), 2);
    // The second attachment is stored with an "A" prefix, so the two files do not clash.
    for (const char* file : {"Documenti/1-1/Scheda firmata.pdf", "Documenti/1-1/AScheda firmata.pdf"})
        EXPECT_TRUE(QFileInfo(folder + QLatin1String(file)).isFile()) << file;
    {
        torvincite::FrmVincita reopened(*host, frame::valori());
        reopened.LabId->setText(QString::number(id));
        // Setting the id and then refreshing loads the saved winning into a new form. Its
        // attachment paths are stored with backslashes.
        reopened.aggiornaVideo();
        ASSERT_EQ(reopened.Lista->topLevelItemCount(), 2);
        EXPECT_EQ(reopened.Lista->topLevelItem(0)->text(torvincite::Documento),
                  QStringLiteral("Documenti\\1-1\\Scheda firmata.pdf"));
        EXPECT_EQ(reopened.txtTiket->text(), kTicket);
    }
    EXPECT_EQ(shownSinceLastLook(), QStringList{});

    // the register of the day, as PDF
    libraryValues(QStringLiteral("TorStampaA"), QStringLiteral("Stampe"));
    {
        torstampaa::FrmStampaCassa registro(*host, frame::valori());
        // Exactly one entry is expected in the register's list.
        EXPECT_EQ(registro.List1->count(), 1);
        registro.txtDallaData->setDate(kDay);
        registro.txtAllaData->setDate(kDay);
        registro.CmdPdf->click();
        // The PDF button shows the produced file as a document item, and the item's target is the
        // file's path.
        const auto& shown = (*messages)->shown();
        ASSERT_EQ(shown.size(), 1) << shownSinceLastLook().join(u'\n').toStdString();
        ASSERT_EQ(shown.first().kind, platform::ui::ShownItem::Document);
        const QString pdf = shown.first().target;
        ASSERT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString();
        const QString text = reporttest::pdfText(pdf);
        for (const QString& expected : {kTicket, QStringLiteral("BIANCHI Laura"), QStringLiteral("BNCLRA82C45F205Y"),
                                        QStringLiteral("12345,67"), QStringLiteral("Bonifico")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
        // The register's data is also written to a work copy in a private temporary folder, and
        // the saved winning must appear there.
        const QString registerCopy =
            platform::paths::privateTempFolder(QStringLiteral("Brixola")) + QStringLiteral("/Registro.mdb");
        EXPECT_EQ(rowsOf(registerCopy, QStringLiteral("select CodCliente, IdTiket, Vincita from ClientiTeste")),
                  QStringList{QStringLiteral("1-1|%1|12345.6700").arg(kTicket)});
        shownSinceLastLook();
    }

    // the winnings mail list
    libraryValues(QStringLiteral("TorEmail"), QStringLiteral("email"));
    {
        toremail::FrmVincite mail(*host, frame::valori());
        using Col = toremail::FrmVincite::Column;
        ASSERT_EQ(mail.ListaTiket->topLevelItemCount(), 1);
        QTreeWidgetItem* row = mail.ListaTiket->topLevelItem(0);
        EXPECT_EQ(row->text(Col::Ticket), kTicket);
        EXPECT_EQ(row->text(Col::Beneficiary), QStringLiteral("Bianchi Laura"));
        // The mail list writes the amount with a decimal comma and no thousands separator.
        EXPECT_EQ(row->text(Col::Winning), QStringLiteral("12345,67"));
        EXPECT_EQ(row->text(Col::PaymentType), QStringLiteral("Bonifico"));
        EXPECT_EQ(row->text(Col::Id), QString::number(id));
        // A checked date column is expected for the winning that was just saved.
        EXPECT_EQ(row->checkState(Col::Date), Qt::Checked);
    }
    EXPECT_EQ(shownSinceLastLook(), QStringList{});
}

// Test names end in MariaDB or SQLite, so the engine under test shows in each test's name.
INSTANTIATE_TEST_SUITE_P(Engines, WinningWalkTest, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& test) { return test.param == Engine::MySql ? "MariaDB" : "SQLite"; });

} // namespace
