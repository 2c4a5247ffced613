/*
 * Builds the world each entry-form test runs in, and drives the form the way an operator would.
 * setUpOn must run before any other member. It points TMPDIR and the user settings at the test's
 * own directory, selects the scanner's test device, lays out the company and menu databases under
 * a fixture host, adds customer 1-7, and points the library's frame values at that host. TearDown
 * undoes these steps in reverse. form() wires each new form's dialog runner, so attachment dialogs
 * scan and save through scanAndSave and any other dialog goes to otherDialog. fill and leave type
 * a complete entry and trigger the amount's focus-out rules.
 */
#include "modules/winnings/tests/EntryFixture.h"

#include "controls/searchfield/TorRicerca.h"
#include "frame/LibraryValues.h"
#include "modules/winnings/FrmDocumenti1.h"
#include "modules/winnings/ModuloStampa.h"
#include "platform/db/Connection.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "platform/scanner/TorScanner.h"
#include "platform/settings/Settings.h"

#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using fixture::FixtureHost;
using torvincite::FrmDocumenti1;
using torvincite::FrmVincita;

// Shared with the entry tests through the header's extern declaration. Customer 1-7 gets this IBAN
// at setup, and tests compare the stored IBAN against it to prove that a refused save changed
// nothing.
const QString kIban = QStringLiteral("IT60X0542811101000000123456");

namespace {

// The attachment form as the operator uses it: a scan, then "Salva documento".
// A scan ends with its event or with a box (the control stops a scan past its
// own limit with one), which the failure then names.
void scanAndSave(FrmDocumenti1& attachment, platform::ui::ScriptedMessageService& messages)
{
    // The form takes the scanned page in its own handler of the event, which runs first.
    auto* scanner = attachment.TorScanner1;
    // The spy is attached before Scansiona, so a signal emitted during that call is still counted.
    QSignalSpy scanned(scanner, &platform::scanner::TorScanner::ScansioneEseguita);
    // Only boxes shown after this point count, so a box from earlier in the test cannot end the
    // wait.
    const qsizetype boxesBefore = messages.shown().size();
    scanner->Scansiona();
    // Read right after the call, so the failure message can tell a scan that never began from one
    // that hung.
    const bool started = scanner->scanning();
    // Stops at whichever comes first, the document or a new box, with the scanner's own timeout
    // plus 30 seconds as the limit. A scan stopped with a box ends the wait at once instead of
    // running to the limit.
    const bool ended = QTest::qWaitFor([&] { return !scanned.isEmpty() || messages.shown().size() > boxesBefore; },
                                       scanner->TimeoutMs() + 30000);
    ASSERT_TRUE(ended) << "the scan of " << scanner->PercorsoFile().toStdString() << " gave no document and no box; "
                       << (started ? "it was started" : "it never started") << ", "
                       << (scanner->scanning() ? "still running" : "not running");
    // A box without a signal fails here, and the message quotes the text of every box shown since
    // the scan began.
    ASSERT_EQ(scanned.size(), 1) << "the scan gave no document: "
                                 << messages.shownTexts().mid(boxesBefore).join(u'|').toStdString();
    // Reached only when exactly one document arrived: a failed ASSERT above returns from this
    // function, so the dialog is then left unsaved.
    attachment.CmdSalva->click();
}

} // namespace

void EntryTest::setUpOn(platform::db::Engine company, const QString& menu)
{
    // Runs first so that path() already names this test's fresh directory, which every later step
    // builds on.
    TempDirTest::SetUp();
    // the print's scratch folders are this test's own
    tmp.emplace("TMPDIR", path(QStringLiteral("tmp")));
    QDir().mkpath(path(QStringLiteral("tmp")));
    // Must precede SaveSetting, so the device chosen next is written inside this test's directory.
    platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
    // The attachment scans in scanAndSave then use the device named 'test'.
    platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Scanner"), QStringLiteral("Device"),
                                    QStringLiteral("test"));
    // The company lives in 'sala' under the test directory. The scanned files go to its temp
    // folder, and saved attachments go to Documenti under the customer's code.
    host = std::make_unique<FixtureHost>(path(QStringLiteral("sala")), company);
    host->setUser(QStringLiteral("mrossi"));
    host->setNomeDitta(QStringLiteral("Sala Roma"));
    QDir(host->percorso()).mkpath(QStringLiteral("temp"));
    QDir(host->percorso()).mkpath(QStringLiteral("Documenti"));
    const QString descriptions = testSourceDir() + QStringLiteral("/installation/databases");
    // A failure to lay out the company fails the test here and reports the thrown error.
    ASSERT_NO_THROW(host->layOutCompany(descriptions, QStringLiteral("database/Demo.mdb")));
    // Builds the menu database at the host's Parametri/Menu.mdb from the description named by
    // menu; the default 'menu-schema' holds no prints.
    reporttest::buildInto(descriptions,
                          QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + host->percorso()
                              + QStringLiteral("Parametri/Menu.mdb"),
                          menu);
    // The customer that fill() selects.
    addCustomer(QStringLiteral("1-7"), kIban);
    frame::LibraryValues& valori = frame::valori();
    // The frame values are process-wide, so they are reset to defaults before being pointed at
    // this host, and no value from a previous test carries over.
    valori = frame::LibraryValues();
    valori.Applicazione = host.get();
    valori.titolo = QStringLiteral("TorVincite");
    // Created last; each box the form shows from here on is recorded and answered from the script.
    messages.emplace();
}

void EntryTest::TearDown()
{
    // The frame values hold a raw pointer to the host, so they are cleared before host.reset().
    // After that the steps run in reverse of setup, with TMPDIR restored last.
    frame::valori() = frame::LibraryValues();
    messages.reset();
    host.reset();
    tmp.reset();
}

// The customer's names are fixed; only the code and IBAN vary. The IBAN is a QVariant, so a null
// can also be stored.
void EntryTest::addCustomer(const QString& code, const QVariant& iban) const
{
    host->exec(FixtureHost::Db::Ditta,
               QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome, Iban) VALUES (?, ?, ?, ?)"),
               {code, QStringLiteral("Neri"), QStringLiteral("Paolo"), iban});
}

QVariant EntryTest::scalar(const QString& sql, const QVariantList& values) const
{
    // Reads from the company database, where the form writes winnings. The values bind to the '?'
    // placeholders in order.
    return host->database(FixtureHost::Db::Ditta).scalar(sql, values);
}

int EntryTest::count(const char* table) const
{
    // The table name is joined into the SQL text rather than bound, so callers pass literal table
    // names.
    return scalar(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt();
}

std::unique_ptr<FrmVincita> EntryTest::form()
{
    auto made = std::make_unique<FrmVincita>(*host, frame::valori());
    // Every dialog the form hands to its runner is handled here. An attachment form is scanned and
    // saved at once. Any other dialog goes to otherDialog when one is set, and is otherwise left
    // without action.
    made->setDialogRunner([this](QDialog& dialog) {
        // qobject_cast matches only FrmDocumenti1, so the edit form FrmDocumenti falls through to
        // otherDialog.
        if (auto* attachment = qobject_cast<FrmDocumenti1*>(&dialog))
            scanAndSave(*attachment, **messages);
        else if (otherDialog)
            otherDialog(dialog);
    });
    return made;
}

void EntryTest::leave(QWidget* field)
{
    // A synthetic FocusOut runs the field's leave handling without a shown window or real keyboard
    // focus.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(field, &out);
}

void EntryTest::fill(FrmVincita& entry)
{
    entry.txeCliente->setText(QStringLiteral("1-7"));
    entry.txtTiket->setText(QStringLiteral("TK-0001"));
    entry.txtDataOperazione->setDate(QDate(2025, 6, 10));
    entry.txtDataTiket->setDate(QDate(2025, 6, 9));
    // With the dot read as a thousands separator, '1.500' is shown as 1500,00 once the field is
    // left.
    entry.txtValore->setText(QStringLiteral("1.500"));
    // Sent last, once the customer is set, so the amount's rules can fill the paid amount, the
    // payment type and the IBAN.
    leave(entry.txtValore);
}
