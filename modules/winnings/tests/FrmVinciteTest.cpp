// The winnings list offscreen on the demo company's schema, on SQLite and on
// the test MariaDB: the newest 501 winnings, the texts of a row, the entry form
// opened fresh and the list loaded again, the customer registry through the
// launcher, the spreadsheet export, and TorVincite created by its ProgID.
#include "modules/winnings/tests/EntryFixture.h"

#include "frame/LibraryValues.h"

#include "modules/winnings/FrmVincita.h"
#include "modules/winnings/FrmVincite.h"
#include "modules/winnings/ListaAllegati.h" // the two lists' column names, side by side in one file
#include "modules/winnings/VinciteExcel.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/plugin/ConfiguraInterface.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "tests/support/JobWatch.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SmallFilesystem.h"
#include "tests/support/Shots.h"
#include "tests/support/ToolRun.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <cerrno>
#include <cstring>
#include <memory>

using fixture::FixtureHost;
using platform::db::Engine;
using platform::ui::Button;
using torvincite::FrmVincita;
using torvincite::FrmVincite;
using Db = FixtureHost::Db;

namespace {

class FrmVinciteTest : public EntryTest, public ::testing::WithParamInterface<Engine> {
protected:
    // Each test case runs once per engine named by the parameter, so the fixture's databases are
    // built on SQLite or on the test MariaDB before the test body runs.
    void SetUp() override { setUpOn(GetParam()); }

    // Destroys every list window before the fixture's own teardown, so no form outlives the host
    // and databases it reads from.
    void TearDown() override
    {
        // Drops the list made by window() first; the scan below then only catches windows created
        // some other way, such as the one Start() opens in the ProgID test.
        list.reset();
        // QPointer entries turn null if a widget is deleted by another one's destruction while
        // qDeleteAll walks the list, so no window is deleted twice.
        QList<QPointer<QWidget>> forms;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmVincite"))
                forms.append(w);
        qDeleteAll(forms);
        EntryTest::TearDown();
    }

    // Winnings: id, customer, date, ticket, payout, Inviato, Sincronizzato.
    void addWinnings(const QList<QVariantList>& rows) const
    {
        // Writes straight into the company database's ClientiTeste table; each row passed must
        // list its values in the same ten-column order as the names below, with QVariant()
        // standing for a null.
        platform::db::insertRows(host->database(Db::Ditta), QStringLiteral("ClientiTeste"),
                                 {QStringLiteral("id"), QStringLiteral("CodCliente"), QStringLiteral("DataOperazione"),
                                  QStringLiteral("IdTiket"), QStringLiteral("Vincita"), QStringLiteral("Detrazione"),
                                  QStringLiteral("Valore"), QStringLiteral("TipoPagamento"), QStringLiteral("Inviato"),
                                  QStringLiteral("Sincronizzato")},
                                 rows);
    }

    // The list as the module's start loads it, filled as its timer's tick fills it.
    FrmVincite& window()
    {
        // Assigning a new list destroys any earlier one, so each call gives a freshly loaded
        // window built on the fixture's host.
        list = std::make_unique<FrmVincite>(*host, frame::valori());
        // Stopping the timer before the manual tick keeps a later real tick from reloading the
        // tree while a test is reading or changing it.
        list->Timer1->stop();
        // Calling the tick handler directly fills ListaTiket synchronously, so the rows are there
        // as soon as window() returns.
        list->Timer1_Timer();
        return *list;
    }

    // Collects one column's text from every top-level row, top to bottom, in the order the list
    // shows them.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int i = 0; i < list->ListaTiket->topLevelItemCount(); ++i)
            texts << list->ListaTiket->topLevelItem(i)->text(c);
        return texts;
    }
    // Returns every column's text for one row; an index past the end yields an empty list instead
    // of a crash, because the loop tests the item first.
    QStringList row(int index) const
    {
        QStringList texts;
        const QTreeWidgetItem* item = list->ListaTiket->topLevelItem(index);
        for (int c = 0; item && c < list->ListaTiket->columnCount(); ++c)
            texts << item->text(c);
        return texts;
    }

    // Joins the text of every message box raised so far, only to make assertion failures say what
    // the module reported.
    QString shown() { return (*messages)->shownTexts().join(u'|'); }

    // Owned by the fixture and reset in TearDown; helpers that read it assume window() has run.
    std::unique_ptr<FrmVincite> list;
};

// Checks the row cap and the sort: by date descending, then by id descending among winnings of the
// same day.
TEST_P(FrmVinciteTest, SixHundredWinningsShowTheNewest501HigherIdFirstOnADay)
{
    // Ids 2 to 600 get the day offset (id + 1) / 2: id 2 gives offset 1, ids 3 and 4 give offset
    // 2, and ids 599 and 600 share offset 300, so every later offset holds two winnings.
    QList<QVariantList> rows;
    // Two winnings a day, the oldest first; winning 1 is the newest of all.
    for (int id = 1; id <= 600; ++id) {
        // Winning 1 alone gets a later date than any other, so it sorts first although its id is
        // the lowest.
        const QDate day = id == 1 ? QDate(2026, 1, 1) : QDate(2024, 1, 1).addDays((id + 1) / 2);
        // Amounts are stored as text with a dot decimal; the list is expected to show them with a
        // comma.
        rows.append({id, QStringLiteral("1-7"), QDateTime(day, QTime()), QStringLiteral("T%1").arg(id),
                     QStringLiteral("1500.5"), QStringLiteral("0"), QStringLiteral("1500.5"), QStringLiteral("Assegno"),
                     false, false});
    }
    // All 600 rows go in through one insert call before the window loads.
    addWinnings(rows);

    window();
    // With 600 rows stored, the load must stop at kMaxRows; the messages are printed if the count
    // is wrong.
    ASSERT_EQ(list->ListaTiket->topLevelItemCount(), FrmVincite::kMaxRows) << shown().toStdString();
    // ColId is read even though it is hidden, since it is the only column that identifies a row
    // uniquely.
    const QStringList ids = column(torvincite::ColId);
    // Winning 1 comes first by its date; then 600 before 599 on the shared last day, then 598 from
    // the day before.
    EXPECT_EQ(ids.mid(0, 4), (QStringList{"1", "600", "599", "598"}));
    // 600 down to 101: the last one shown is 101, the next older would be 100.
    EXPECT_EQ(ids.last(), QStringLiteral("101"));
    // Expected texts in column order: date with a trailing space, ticket, the customer's name
    // looked up from code 1-7, three amounts with a comma decimal, payment type, id, and empty
    // text for both false flags.
    EXPECT_EQ(row(1), (QStringList{QDate(2024, 1, 1).addDays(300).toString(QStringLiteral("dd/MM/yyyy ")), "T600",
                                   "Neri Paolo", "1500,5", "0", "1500,5", "Assegno", "600", "", ""}));
    // The date keeps its trailing space even when it carries no time.
    EXPECT_EQ(row(0).first(), QStringLiteral("01/01/2026 "));
    // The id column is loaded but hidden from the operator.
    EXPECT_TRUE(list->ListaTiket->isColumnHidden(torvincite::ColId));
    EXPECT_EQ(list->ListaTiket->headerItem()->text(torvincite::ColId), QStringLiteral("id"));
    // A normal load raises no message box at all.
    EXPECT_TRUE((*messages)->shown().isEmpty()) << shown().toStdString();
}

// Covers a customer code with no match, null fields in either row, and each flag set on one row.
TEST_P(FrmVinciteTest, DeletedCustomerNullsAndFlags)
{
    // Row 1 uses a customer code that is not in the registry and has only its date and the Inviato
    // flag; row 2 has every field except the date and only Sincronizzato set.
    addWinnings({{1, QStringLiteral("1-99"), QDateTime(QDate(2025, 3, 4), QTime()), QVariant(), QVariant(), QVariant(),
                  QVariant(), QVariant(), true, QVariant()},
                 {2, QStringLiteral("1-7"), QVariant(), QStringLiteral("T2"), QStringLiteral("12"), QStringLiteral("0.25"),
                  QStringLiteral("11.75"), QStringLiteral("Contanti"), QVariant(), true}});
    // Loads the two rows through the same timer path as the other tests.
    window();
    // A missing customer or null fields must not drop a row from the list.
    ASSERT_EQ(list->ListaTiket->topLevelItemCount(), 2) << shown().toStdString();
    // The winning with a date comes before the one without.
    EXPECT_EQ(row(0), (QStringList{"04/03/2025 ", "", "", "0", "0", "0", "", "1", "Si", ""}));
    // A null date shows as a single space; an unmatched customer shows an empty name; null amounts
    // show 0; a true flag shows "Si" and a false or null one stays empty.
    EXPECT_EQ(row(1), (QStringList{" ", "T2", "Neri Paolo", "12", "0,25", "11,75", "Contanti", "2", "", "Si"}));
    // Nulls and unknown customers are shown without any message box.
    EXPECT_TRUE((*messages)->shown().isEmpty()) << shown().toStdString();
}

// With nothing stored the list is empty and quiet; the toolbar's captions and the button names
// they carry in data() are checked too.
TEST_P(FrmVinciteTest, EmptyTableShowsNoRowAndNoBox)
{
    window();
    EXPECT_EQ(list->ListaTiket->topLevelItemCount(), 0);
    EXPECT_TRUE((*messages)->shown().isEmpty()) << shown().toStdString();
    // Only the prefix is compared, since the version number that follows is not fixed by this
    // test.
    EXPECT_TRUE(list->windowTitle().startsWith(QStringLiteral("..:: Gestione Vincite ::..   Ver ")))
        << list->windowTitle().toStdString();
    // Each caption is paired with the action's data, which is the name passed to
    // Toolbar1_ButtonClick.
    QStringList captions;
    for (QAction* a : list->Toolbar1->actions())
        captions << a->text() + u'=' + a->data().toString();
    EXPECT_EQ(captions, (QStringList{"Inserisci nuova vincita=Nuovo", "Aggiorna=Aggiorna", "Clienti=Clienti",
                                     "Chiudi=Chiudi"}));
    // The third action, Clienti, carries its own tooltip.
    EXPECT_EQ(list->Toolbar1->actions().at(2)->toolTip(), QStringLiteral("Scheda identificativa del cliente"));
}

// Dropping the customer table after the first load makes the next reload's query fail.
TEST_P(FrmVinciteTest, AFailingReadShowsItsErrorAndKeepsTheWindow)
{
    window();
    // Clienti is the table the customer names are joined from; without it the reload's query
    // cannot run.
    host->exec(Db::Ditta, QStringLiteral("DROP TABLE Clienti"));
    (*messages)->clear();
    // The lowercase name still reaches the refresh action, so button names are matched ignoring
    // case.
    list->Toolbar1_ButtonClick(QStringLiteral("aggiorna"));
    // Exactly one box must appear: the read error, reported once.
    ASSERT_EQ((*messages)->shown().size(), 1);
    // A reference into the message list, only read while the list is not cleared.
    const auto& box = (*messages)->shown().first().message;
    // The box is titled with the module's name and uses the critical icon.
    EXPECT_EQ(box.title, QStringLiteral("TorVincite"));
    EXPECT_EQ(box.icon, platform::ui::Icon::Critical);
    // The tree is left with no rows after the failed read, and the window itself is not closed.
    EXPECT_EQ(list->ListaTiket->topLevelItemCount(), 0);
}

// Drives the entry form through the runner hook that replaces showing it, so save and the reload
// after it happen inside the toolbar click.
TEST_P(FrmVinciteTest, NewWinningThenDoubleClickEditAndCloseShowTheChange)
{
    window();
    QStringList entries;
    // Runs once per opened form; LabId text tells a new winning ("0") from an edited one, whose
    // label holds the row's id.
    list->setEntryRunner([&](FrmVincita& entry) {
        entries << entry.LabId->text();
        if (entry.LabId->text() == u"0") {
            // The fixture helper fills every field of a new winning, TK-0001 and 1500 among them.
            fill(entry);
        } else {
            EXPECT_EQ(entry.txtTiket->text(), QStringLiteral("TK-0001"));
            entry.txtTiket->setText(QStringLiteral("TK-CAMBIATO"));
        }
        (*messages)->answerBox(Button::Yes);
        entry.CmdSalva->click();
    });
    // Uppercase "NUOVO" still opens a new entry, matching buttons regardless of case.
    list->Toolbar1_ButtonClick(QStringLiteral("NUOVO"));
    // Saving and closing the form reloads the list, so the new winning is already listed.
    ASSERT_EQ(list->ListaTiket->topLevelItemCount(), 1) << shown().toStdString();
    EXPECT_EQ(list->ListaTiket->topLevelItem(0)->text(torvincite::ColTicket), QStringLiteral("TK-0001"));
    // A whole amount shows without decimals.
    EXPECT_EQ(list->ListaTiket->topLevelItem(0)->text(torvincite::ColWinning), QStringLiteral("1500"));

    // No row selected: nothing opens.
    list->ListaTiket->clearSelection();
    // With no row selected the double click opens no form, so entries still holds only the first
    // "0".
    list->ListaTiket_DblClick();
    EXPECT_EQ(entries, QStringList{"0"});

    // Making the row current also selects it, which the double click needs to open that winning.
    list->ListaTiket->setCurrentItem(list->ListaTiket->topLevelItem(0));
    list->ListaTiket_DblClick();
    // The id is read back from the table, since the insert from the form chose it.
    const QString id = scalar(QStringLiteral("select id from ClientiTeste")).toString();
    // The edit form was opened with the stored id in LabId.
    EXPECT_EQ(entries, (QStringList{"0", id}));
    ASSERT_EQ(list->ListaTiket->topLevelItemCount(), 1);
    // After the edit is saved the list reloads and shows the changed ticket.
    EXPECT_EQ(list->ListaTiket->topLevelItem(0)->text(torvincite::ColTicket), QStringLiteral("TK-CAMBIATO"));
    // Editing updated the row in place; no second winning was inserted.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ClientiTeste")).toInt(), 1);
}

// A new winning opens with the cursor in "Cliente": what the operator types
// through the window system as it comes up lands there.
TEST_P(FrmVinciteTest, WhatIsTypedAsANewWinningOpensLandsInTheCustomer)
{
    // The list is loaded empty; only the form's initial focus matters here.
    window();
    QString typed;
    QString focused;
    list->setEntryRunner([&](FrmVincita& entry) {
        // The form must be on screen so keystrokes can go through its platform window rather than
        // to a widget.
        entry.show();
        // Keys go to the window handle, so they land wherever the form put keyboard focus.
        for (const char key : {'R', 'o', 's'})
            QTest::keyClick(entry.windowHandle(), key);
        const auto* cliente = entry.findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
        typed = cliente ? cliente->text() : QStringLiteral("<none>");
        focused = entry.focusWidget() ? entry.focusWidget()->objectName() : QString();
    });
    // Opening with "Nuovo" runs the lambda synchronously before the checks.
    list->Toolbar1_ButtonClick(QStringLiteral("Nuovo"));
    EXPECT_EQ(focused, QStringLiteral("TxtRisultato"));
    EXPECT_EQ(typed, QStringLiteral("Ros"));
    EXPECT_TRUE((*messages)->shown().isEmpty()) << shown().toStdString();
}

// Sets up a test plugin under the program's bin folder and a menu extension naming it, then checks
// what the launcher sets on the plugin.
TEST_P(FrmVinciteTest, ClientiIgnoringCaseOpensTheRegistryThroughTheLauncher)
{
    // percorso() is used with a string appended directly, so it is expected to end with a
    // separator.
    const QString bin = host->percorso() + QStringLiteral("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString library = bin + QStringLiteral("/LauncherTestPlugin.so");
    // BRX_TEST_PLUGIN is given by the build; the copy must succeed or the registry would point to
    // a missing library.
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRX_TEST_PLUGIN), library));
    // Registers the ProgID that the estensioni row below refers to.
    platform::components::ComponentRegistry(bin).add({QStringLiteral("LauncherTestPlugin.Configura")}, library);
    // Maps the code Anagrafica to the plugin's ProgID with print and export codes of the same
    // name.
    host->exec(Db::Menu, QStringLiteral("INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, "
                                        "codiceesportazioni) VALUES ('Anagrafica', 1, 'LauncherTestPlugin.Configura', "
                                        "'Anagrafica', 'Anagrafica')"));
    const QString log = path(QStringLiteral("plugin.txt"));
    // The plugin writes one line per property set or call into this file; the guard restores the
    // variable when the test ends.
    const ScopedEnv pluginLog("BRX_TESTPLUGIN_LOG", log);

    window();
    // Lowercase "clienti" still reaches the customer action.
    list->Toolbar1_ButtonClick(QStringLiteral("clienti"));
    QFile file(log);
    // The file exists only if the plugin was loaded and called.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << shown().toStdString();
    const QStringList calls = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The launcher sets the print and export codes, code 0, empty parameters and the application's
    // operator, in that order, before Start.
    EXPECT_EQ(calls, (QStringList{"CodiceStampa=Anagrafica", "CodiceEsportazione=Anagrafica", "Codice=0", "Parametri=",
                                  "Applicazione=mrossi", "Start"}));
    EXPECT_TRUE((*messages)->shown().isEmpty()) << shown().toStdString();
}

// Exports two rows, checks the file's name, place and cells, and that a second export adds a new
// file and keeps the first.
TEST_P(FrmVinciteTest, ExportWritesTheListIntoANewSpreadsheetAndOpensIt)
{
    // Row 1 has a time of day and Inviato set; row 2 falls on a date at midnight.
    addWinnings({{1, QStringLiteral("1-7"), QDateTime(QDate(2025, 3, 4), QTime(12, 0)), QStringLiteral("00123"),
                  QStringLiteral("1500.5"), QStringLiteral("0"), QStringLiteral("1500.5"), QStringLiteral("Assegno"),
                  true, false},
                 {2, QStringLiteral("1-7"), QDateTime(QDate(2025, 3, 3), QTime()), QStringLiteral("00124"),
                  QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("Contanti"),
                  false, false}});
    window();
    const QString folder = host->percorso() + QStringLiteral("Documenti");
    // A file left from an earlier export format is planted to check that exporting removes it.
    QFile old(folder + QStringLiteral("/EsportazioneAss.xls"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vecchio");
    old.close();

    // "Export" is not among the four toolbar captions, so this action is reached only by name.
    list->Toolbar1_ButtonClick(QStringLiteral("Export"));
    const auto& items = (*messages)->shown();
    ASSERT_EQ(items.size(), 1) << shown().toStdString();
    // The module asks for the finished workbook to be opened as a document rather than showing a
    // message box.
    EXPECT_EQ(items.first().kind, platform::ui::ShownItem::Document);
    const QFileInfo first(items.first().target);
    // Canonical paths are compared so symbolic links in the temporary folder do not break the
    // check.
    EXPECT_EQ(first.canonicalPath(), QFileInfo(folder).canonicalFilePath());
    // The name carries date and time down to the second, with dashes instead of colons.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Tiket_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.xlsx$"))
                    .match(first.fileName())
                    .hasMatch())
        << first.fileName().toStdString();
    EXPECT_FALSE(old.exists());
    // The progress bar ends on the number of rows written, here two.
    EXPECT_EQ(list->prgBar->value(), 2);

    // unzip -p prints one archive entry to standard output; shared strings hold the title, headers
    // and text cells.
    const ToolRun strings = runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), first.filePath(), QStringLiteral("xl/sharedStrings.xml")});
    ASSERT_EQ(strings.exitCode, 0) << strings.err.toStdString();
    const QString text = QString::fromUtf8(strings.out);
    // Headers, the customer's name, the ticket kept as text with its leading zeros, and "Si" for
    // the sent flag.
    for (const char* expected : {"Esportazione Tiket ", "Beneficiario", "00123", "Neri Paolo", "Assegno", "Si"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    const ToolRun sheet = runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), first.filePath(), QStringLiteral("xl/worksheets/sheet1.xml")});
    const QString cells = QString::fromUtf8(sheet.out);
    // The amount is written as a number with a dot, not as the comma text shown in the list.
    EXPECT_TRUE(cells.contains(QStringLiteral("<v>1500.5</v>"))) << cells.toStdString();
    // 4 March 2025 at noon and 3 March 2025 as spreadsheet day numbers: a date with a time is written too
    EXPECT_TRUE(cells.contains(QStringLiteral("<v>45720.5</v>"))) << cells.toStdString();
    // A date with no time is a whole day number.
    EXPECT_TRUE(cells.contains(QStringLiteral("<v>45719</v>"))) << cells.toStdString();

    // a second export, within the same second or not, keeps the first
    QFile firstFile(first.filePath());
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = firstFile.readAll();
    firstFile.close();
    (*messages)->clear();
    list->Toolbar1_ButtonClick(QStringLiteral("Export"));
    ASSERT_EQ((*messages)->shown().size(), 1) << shown().toStdString();
    const QString second = (*messages)->shown().first().target;
    // Within one second both names would be equal, so a second export must pick a different name.
    EXPECT_NE(QFileInfo(second).fileName(), first.fileName());
    EXPECT_TRUE(QFileInfo(second).fileName().startsWith(QStringLiteral("Tiket_")));
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(firstFile.readAll(), firstBytes);
    // nothing else is left in the folder, no half-written workbook either
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u',').toStdString();
}

// Fills the tree far beyond a load so the export runs long, then watches what the window shows and
// where clicks go meanwhile.
TEST_P(FrmVinciteTest, ALongExportSaysWhichRowItWritesAndRefusesClicksElsewhere)
{
    window();
    // The list must be visible for repaints and progress text to be observed.
    list->show();
    // Far more rows than a load gives, so that writing them takes a while.
    constexpr int kRows = 20000;
    QList<QTreeWidgetItem*> items;
    items.reserve(kRows);
    // The items are built with the same ten texts a load puts in a row, so the export reads them
    // as it would loaded data.
    for (int i = 0; i < kRows; ++i)
        items << new QTreeWidgetItem(QStringList{QStringLiteral("04/03/2025 12:00:00"), QStringLiteral("T-%1").arg(i),
                                                 QStringLiteral("Rossi Mario"), QStringLiteral("1500,50"),
                                                 QStringLiteral("0"), QStringLiteral("1500,50"),
                                                 QStringLiteral("Assegno"), QString::number(i), QStringLiteral("No"),
                                                 QStringLiteral("No")});
    // Added in one call; the tree takes ownership of every item.
    list->ListaTiket->addTopLevelItems(items);
    // A separate window receives clicks during the export; none of them should reach it.
    OtherWindow other;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    JobWatch watch;
    // The watcher keeps clicking the other window while the export runs.
    watch.clickOn(&other);
    // The callback fires once the progress text has moved past row 0, so the shot shows an export
    // under way.
    watch.atText([](const QString& text) { return !text.startsWith(QLatin1String("Esportazione riga 0 ")); },
                 [this](QWidget* job) {
                     // The screenshot goes to a shots folder under the fixture's path.
                     job->grab().save(shotFile(path(QStringLiteral("shots")), QStringLiteral("winnings-export.png")));
                 });

    // Returns only after the workbook is written and handed to be opened.
    list->Toolbar1_ButtonClick(QStringLiteral("Export"));

    ASSERT_EQ((*messages)->shown().size(), 1) << shown().toStdString();
    EXPECT_EQ((*messages)->shown().first().kind, platform::ui::ShownItem::Document);
    // Keeps the texts shaped "Esportazione riga N di 20000"; the next check requires every text
    // shown to have this shape.
    const QStringList rowTexts = watch.mainTexts().filter(
        QRegularExpression(QStringLiteral("^Esportazione riga [0-9]+ di %1$").arg(kRows)));
    // At least two progress texts prove the label was updated more than once.
    EXPECT_GE(rowTexts.size(), 2) << watch.mainTexts().join(u'\n').toStdString();
    EXPECT_EQ(rowTexts.size(), watch.mainTexts().size()) << watch.mainTexts().join(u'\n').toStdString();
    // More than one paint proves the window stayed responsive while writing.
    EXPECT_GT(watch.paints(), 1) << "the window did not repaint during the export";
    // Delivers any click still queued, so a deferred click would also be counted below.
    QCoreApplication::processEvents();
    EXPECT_GT(watch.clicksSent(), 0);
    EXPECT_EQ(other.clicks(), 0) << "a click on another window got through, or was queued for later";
    EXPECT_EQ(list->prgBar->value(), kRows);
    // The wait cursor must be taken off after the export.
    EXPECT_FALSE(QApplication::overrideCursor()) << "the wait cursor stayed on";
}

// Calls the writer directly with a fixed time whose plain name is already taken.
TEST(VinciteExcel, AnExportOfTheSameSecondTakesTheNextNameAndReplacesNothing)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString folder = program.filePath(QStringLiteral("documenti"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    // The name the writer would give at that second is already used by another file.
    QFile earlier(folder + QStringLiteral("/Tiket_2026-01-02_03-04-05.xlsx"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("precedente");
    earlier.close();

    const QString programFolder = program.path() + QLatin1Char('/');
    const QStringList headers{QStringLiteral("Data")};
    // Empty rows and an empty fourth argument; only the chosen name is checked.
    const QString written = torvincite::VinciteExcel::write(programFolder, headers, {}, {}, when);
    // The taken name makes the writer add the suffix _2.
    EXPECT_EQ(QFileInfo(written).fileName(), QStringLiteral("Tiket_2026-01-02_03-04-05_2.xlsx"));
    const QString again = torvincite::VinciteExcel::write(programFolder, headers, {}, {}, when);
    // The same second again skips both taken names and gets _3.
    EXPECT_EQ(QFileInfo(again).fileName(), QStringLiteral("Tiket_2026-01-02_03-04-05_3.xlsx"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // The existing file keeps its bytes.
    EXPECT_EQ(earlier.readAll(), QByteArray("precedente"));
}

// The C library's number format switched for a scope, as an Italian
// workstation's program has it from the environment.
class ScopedNumbers {
public:
    // setlocale's returned name is copied into a std::string at once, since a later setlocale call
    // may overwrite the buffer it points to.
    explicit ScopedNumbers(const char* locale) : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        // A null result means the locale is not available; set() reports this so the test can fail
        // with a clear reason.
        m_set = std::setlocale(LC_NUMERIC, locale) != nullptr;
    }
    // Restores the saved setting even if the switch failed, leaving the process as it was.
    ~ScopedNumbers() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    // Copying is forbidden so the previous locale is restored exactly once.
    ScopedNumbers(const ScopedNumbers&) = delete;
    ScopedNumbers& operator=(const ScopedNumbers&) = delete;
    bool set() const { return m_set; }

private:
    std::string m_previous;
    bool m_set = false;
};

// Writes the same row under an Italian and a C numeric locale and requires equal numbers and
// identical sheet XML.
TEST(VinciteExcel, ASpreadsheetReadsBackTheTypedFiguresUnderEveryLocaleFromTheSameCells)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString programFolder = program.path() + QLatin1Char('/');
    const QStringList headers{QStringLiteral("Data"), QStringLiteral("Tiket"), QStringLiteral("Beneficiario"),
                              QStringLiteral("Vincita"), QStringLiteral("Detrazione"), QStringLiteral("Valore")};
    // Amounts carry comma decimals as the list shows them; the writer must turn them into numbers.
    const QList<QStringList> rows{{QStringLiteral("15/12/2026 10:00:00"), QStringLiteral("00123"),
                                   QStringLiteral("Rossi Mario"), QStringLiteral("12345,67"), QStringLiteral("3210,5"),
                                   QStringLiteral("9135,17")}};
    // 15 December 2026 at 10:00 as a spreadsheet's day number
    const double when = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 15))) + 10.0 / 24.0;
    QStringList sheets;
    // it_IT uses a comma as the C decimal separator, so any locale-dependent formatting in the
    // writer would change the cells.
    for (const char* locale : {"it_IT.UTF-8", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        QString xlsx;
        {
            // The locale holds only for the write inside this block.
            const ScopedNumbers numbers(locale);
            ASSERT_TRUE(numbers.set()) << "the locale is not installed";
            // Seconds taken from sheets.size() give each pass its own file name, so the second
            // write does not collide with the first.
            xlsx = torvincite::VinciteExcel::write(programFolder, headers, rows, {},
                                                   QDateTime(QDate(2026, 12, 15), QTime(11, 0, sheets.size())));
        }
        ASSERT_FALSE(xlsx.isEmpty());
        // Row 4 is the first data row, below the rows the writer puts first; exact equality proves
        // no digits were lost.
        EXPECT_EQ(reporttest::sheetNumber(xlsx, QStringLiteral("D4")), 12345.67);
        EXPECT_EQ(reporttest::sheetNumber(xlsx, QStringLiteral("E4")), 3210.5);
        EXPECT_EQ(reporttest::sheetNumber(xlsx, QStringLiteral("F4")), 9135.17);
        const std::optional<double> date = reporttest::sheetNumber(xlsx, QStringLiteral("A4"));
        ASSERT_TRUE(date);
        // A tolerance is used since the date is the sum of a day count and a fraction.
        EXPECT_NEAR(*date, when, 1e-9);
        sheets << reporttest::zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    }
    // The two passes must yield the very same worksheet XML.
    EXPECT_EQ(sheets.first(), sheets.last());
}

// The three ways a write is made to fail on a small filesystem.
enum class ExcelDisk { FolderFull, FolderReadOnly, TemporaryFolderFull };

struct ExcelDiskCase {
    const char* name;
    ExcelDisk disk;
    // Expected among the error words, naming which folder could not be written.
    const char* reason; // in the error, beside the system's words
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const ExcelDiskCase& c, std::ostream* os) { *os << c.name; }

// Each case is given one ExcelDiskCase.
class VinciteExcelOnSmallDisk : public ::testing::TestWithParam<ExcelDiskCase> {};

// A workbook that cannot be written whole, in its folder or in the temporary
// folder that holds its parts meanwhile, is not kept and says why.
TEST_P(VinciteExcelOnSmallDisk, NoWorkbookIsKeptAndTheReasonIsGiven)
{
    // Each case gets a 1 MiB filesystem of its own.
    const ExcelDiskCase& c = GetParam();
    SmallFilesystem fs(1024 * 1024);
    ASSERT_TRUE(fs.isMounted());
    QTemporaryDir elsewhere;
    // Only the temporary-folder case keeps the program folder on the ordinary disk.
    const bool onSmallDisk = c.disk != ExcelDisk::TemporaryFolderFull;
    const QString programFolder = (onSmallDisk ? fs.path() : elsewhere.path()) + QLatin1Char('/');
    const QString documenti = programFolder + QStringLiteral("documenti");
    // The documenti folder is made before the disk is made full or read-only.
    ASSERT_TRUE(QDir().mkpath(documenti));
    QList<QStringList> rows;
    // 500 rows make a workbook too large for what is left of the small filesystem.
    for (int i = 0; i < 500; ++i)
        rows.append({QStringLiteral("02/01/2026"), QStringLiteral("T-%1").arg(i), QStringLiteral("Cliente %1").arg(i),
                     QStringLiteral("1500,00"), QStringLiteral("0,00"), QStringLiteral("1500,00")});
    // Read-only makes writes fail with EROFS; filling it makes them fail with ENOSPC.
    if (c.disk == ExcelDisk::FolderReadOnly)
        fs.setReadOnly(true);
    else
        fs.fill(0);
    std::unique_ptr<ScopedEnv> temporary;
    // TMPDIR points the writer's temporary parts at the full filesystem while the workbook's own
    // folder has room.
    if (c.disk == ExcelDisk::TemporaryFolderFull)
        temporary = std::make_unique<ScopedEnv>("TMPDIR", fs.path());

    QString why;
    // The last argument receives the reason when writing fails.
    const QString written = torvincite::VinciteExcel::write(programFolder, {QStringLiteral("Data")}, rows, {},
                                                            QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), &why);
    // A failed write returns an empty path.
    EXPECT_EQ(written, QString());
    // The system's own error text must appear in the reason.
    EXPECT_TRUE(why.contains(QString::fromLocal8Bit(
        std::strerror(c.disk == ExcelDisk::FolderReadOnly ? EROFS : ENOSPC))))
        << why.toStdString();
    EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
    // Nothing at all may be left in documenti, hidden files included.
    EXPECT_EQ(QDir(documenti).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The names in the generator become the test names.
INSTANTIATE_TEST_SUITE_P(
    Winnings, VinciteExcelOnSmallDisk,
    ::testing::Values(ExcelDiskCase{"FolderFull", ExcelDisk::FolderFull, "documenti"},
                      ExcelDiskCase{"FolderReadOnly", ExcelDisk::FolderReadOnly, "documenti"},
                      ExcelDiskCase{"TemporaryFolderFull", ExcelDisk::TemporaryFolderFull, "cartella temporanea"}),
    [](const auto& param) { return std::string(param.param.name); });

// Loads the built library by its ProgID, starts it as a host would, and checks the window it opens
// and a Start with an unmatched code.
TEST_P(FrmVinciteTest, TorVinciteByItsProgIdOpensTheListForVincite)
{
    const QString bin = host->percorso() + QStringLiteral("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString library = bin + QStringLiteral("/TorVincite.so");
    // TORVINCITE_LIBRARY is given by the build; the copy is registered below.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TORVINCITE_LIBRARY), library));
    // Adds the operator mrossi, the same operator name the launcher test expects from the
    // application.
    host->exec(Db::Ditta, QStringLiteral("INSERT INTO operatori (CodiceUtente, Password) VALUES ('mrossi', 'x')"));
    addWinnings({{1, QStringLiteral("1-7"), QDateTime(QDate(2025, 3, 4), QTime()), QStringLiteral("T1"),
                  QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("Contanti"), false,
                  false}});
    platform::components::ComponentRegistry registry(bin);
    registry.add({QStringLiteral("TorVincite.Configura")}, library);
    platform::plugin::ConfiguraInterface* configura = nullptr;
    // create() sets configura to the interface of the new object; object keeps that object alive
    // for the rest of the test.
    const auto object = registry.create<platform::plugin::ConfiguraInterface>(QStringLiteral("TorVincite.Configura"),
                                                                              configura);
    ASSERT_TRUE(configura);
    EXPECT_EQ(configura->Ver(), QStringLiteral("1.000.000"));
    configura->setCodiceStampa(QStringLiteral("vincite"));
    configura->setCodiceEsportazione(QStringLiteral("Vincite"));
    // The fixture's host becomes the application the module reads its databases from.
    configura->setApplicazione(host.get());
    // With a code of "vincite" in lowercase, Start opens the list window.
    configura->Start();

    QWidget* shownList = nullptr;
    // The window is found by object name, since Start does not hand it back.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmVincite") && w->isVisible())
            shownList = w;
    ASSERT_NE(shownList, nullptr) << shown().toStdString();
    // The title carries the module's version in short form.
    EXPECT_EQ(shownList->windowTitle(), QStringLiteral("..:: Gestione Vincite ::..   Ver 1.0.0"));
    EXPECT_TRUE(shownList->windowState() & Qt::WindowMaximized);
    auto* rows = shownList->findChild<QTreeWidget*>(QStringLiteral("ListaTiket"));
    ASSERT_NE(rows, nullptr);
    // Filled at the timer's first tick, once the window is on screen.
    EXPECT_EQ(rows->topLevelItemCount(), 0);
    // Waits up to five seconds for that first tick to load the single winning.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->topLevelItemCount() == 1; }, 5000));
    EXPECT_EQ(rows->topLevelItem(0)->text(torvincite::ColTicket), QStringLiteral("T1"));

    // A trailing space makes the code unmatched, so this Start must open no list.
    configura->setCodiceStampa(QStringLiteral("Vincite "));
    shownList->close();
    configura->Start();
    // The earlier window was closed, so any visible list would have come from the second Start.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("FrmVincite") && w->isVisible());
}

// Engine::Access is run on SQLite, and the test names say so.
INSTANTIATE_TEST_SUITE_P(Engines, FrmVinciteTest, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& test) { return std::string(test.param == Engine::MySql ? "MariaDB" : "SQLite"); });

} // namespace
