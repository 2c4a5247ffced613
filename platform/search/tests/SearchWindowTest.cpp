// The search window on fixture rows: what it lists, its views and filter, and
// what it answers.
#include "platform/components/ComponentRegistry.h"
#include "platform/db/Field.h"
#include "platform/errors/Error.h"
#include "platform/search/SearchDialog.h"
#include "platform/search/RecordsetTableModel.h"
#include "platform/search/RowFilterModel.h"
#include "platform/search/SearchWindow.h"
#include "platform/search/SearchWindowService.h"
#include "platform/search/tests/SearchFixture.h"
#include "tests/support/TempDirTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

using platform::search::SearchDialog;
using platform::search::SearchWindow;

// Each test starts from a new temporary folder holding the fixture database. The rows are ordered
// by Cognome, so grid rows 0 to 4 hold codes 1-2, 1-5, 1-1, 1-3 and 1-4.
class SearchWindowTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        db = searchfixture::create(path());
        rows = db->openRecordset(QStringLiteral("select * from Clienti order by Cognome"));
        // Every module's views are passed; the dialog itself keeps those of its view name and
        // operator.
        views = db->openRecordset(QStringLiteral("select * from viste"));
    }

    // Fills every member Ricerca reads, with module Clienti so the fixture's saved views apply;
    // campo picks the column whose value becomes the answer.
    void writeMembers(platform::search::RicercaInterface& window, const QString& campo = QStringLiteral("CodCliente"))
    {
        window.setUser(QStringLiteral("Vezor"));
        window.setModulo(QStringLiteral("Clienti"));
        window.setCaption(QStringLiteral("Anagrafica Clienti"));
        window.setRecordset(rows);
        window.setRecordsetOperatori(nullptr);
        window.setRecordsetViste(views);
        window.setCampoRicerca(campo);
        window.setPercorsoPers(path() + QStringLiteral("/pers/"));
        window.setPercorso(path() + QStringLiteral("/"));
        window.setStatusBar(1);
        window.setToolbar(1);
        window.setFilterBar(1);
        window.setWindowsState(1);
    }

    // Runs Ricerca; while it is open, `drive` acts on the window.
    static void runSearch(platform::search::RicercaInterface& window, std::function<void(SearchDialog&)> drive)
    {
        bool driven = false;
        // A zero-delay timer fires only once Ricerca's exec loop is running, so the modal dialog
        // is then the active modal widget and can be driven from inside the blocking call.
        QTimer::singleShot(0, [&] {
            auto* open = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(open, nullptr);
            driven = true;
            drive(*open);
            // Rejecting a dialog the drive left open makes exec return, so the test never waits on
            // a window nobody closes.
            if (open->isVisible())
                open->reject();
        });
        window.Ricerca();
        // driven stays false if Ricerca returned without the timer ever reaching the dialog.
        EXPECT_TRUE(driven);
    }

    static QStringList columnsShown(const SearchDialog& window)
    {
        // Reads the model's columns, not the grid's shown ones, so it reports what the model
        // exposes whatever view is applied.
        QStringList names;
        for (int i = 0; i < window.model()->columnCount(); ++i)
            names.append(window.model()->columnName(i));
        return names;
    }

    platform::db::ConnectionPtr db;
    platform::db::RecordsetPtr rows;
    platform::db::RecordsetPtr views;
};

TEST_F(SearchWindowTest, ListsEveryRowButNeverAPasswordColumn)
{
    SearchWindow window;
    writeMembers(window);
    std::unique_ptr<SearchDialog> frm(window.createWindow());
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Anagrafica Clienti"));
    // Seven table columns minus PASSWORD leave six: the model itself drops the column, not just
    // the view.
    EXPECT_EQ(frm->model()->rowCount(), 5);
    EXPECT_EQ(columnsShown(*frm), (QStringList{QStringLiteral("id"), QStringLiteral("CodCliente"), QStringLiteral("Cognome"),
                                          QStringLiteral("Nome"), QStringLiteral("Citta"), QStringLiteral("DataNascita")}));
    // In the query's order, with dates day first.
    EXPECT_EQ(frm->model()->index(0, 2).data().toString(), QStringLiteral("Bianchi"));
    // Row 0 is code 1-2, born 1975-11-20, which is shown day first as 20/11/1975.
    EXPECT_EQ(frm->model()->index(0, 5).data().toString(), QStringLiteral("20/11/1975"));
    // View 0 shows every column, the widest case in which a password could leak.
    frm->applyView(0);
    EXPECT_FALSE(frm->visibleColumns().contains(QStringLiteral("PASSWORD"), Qt::CaseInsensitive));
    for (int row = 0; row < frm->model()->rowCount(); ++row) {
        for (int column = 0; column < frm->model()->columnCount(); ++column)
            EXPECT_NE(frm->model()->index(row, column).data().toString(), QStringLiteral("segreta"));
    }
}

TEST_F(SearchWindowTest, PasswordColumnsAreHiddenInAnyLetterCase)
{
    // Each alias starts with password in some letter case, including longer names; every one is
    // dropped, leaving only CodCliente.
    for (const char* name : {"password", "Password", "PassWord", "PasswordServer", "PASSWORDSERVER"}) {
        const auto other = db->openRecordset(QStringLiteral("select CodCliente, PASSWORD as %1 from Clienti")
                                                 .arg(QLatin1String(name)));
        platform::search::RecordsetTableModel model(other);
        EXPECT_EQ(model.columnCount(), 1) << name;
        EXPECT_EQ(model.columnIndex(QLatin1String(name)), -1) << name;
    }
}

TEST_F(SearchWindowTest, AmountsReadWithACommaAndSortAsNumbers)
{
    db->execute(QStringLiteral("CREATE TABLE Vincite (id counter primary key, Ticket text(20), Importo currency)"));
    // The amounts go in as text with a dot and are stored in a currency column.
    for (const auto& [ticket, importo] : {std::pair{"A", "900"}, std::pair{"B", "1250.5"}, std::pair{"C", "80.25"}})
        db->execute(QStringLiteral("INSERT INTO Vincite (Ticket, Importo) VALUES (?, ?)"),
                    {QString::fromLatin1(ticket), QString::fromLatin1(importo)});
    SearchWindow window;
    writeMembers(window);
    window.setRecordset(db->openRecordset(QStringLiteral("select * from Vincite order by Ticket")));
    window.setModulo(QStringLiteral("Vincite del giorno")); // no saved views
    window.setCampoRicerca(QStringLiteral("Importo"));
    std::unique_ptr<SearchDialog> frm(window.createWindow());
    QStringList shown;
    for (int row = 0; row < frm->model()->rowCount(); ++row)
        shown.append(frm->model()->index(row, 2).data().toString());
    // Currency is shown with a comma and two decimals: 900 becomes 900,00 and 1250.5 becomes
    // 1250,50, while 80.25 keeps its own two.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("900,00"), QStringLiteral("1250,50"), QStringLiteral("80,25")}));
    EXPECT_TRUE(frm->model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

    // Compared as numbers, 80.25 < 900 < 1250.5 gives C, A, B; compared as shown text, 1250,50 <
    // 80,25 < 900,00 would give B, C, A instead.
    frm->grid()->sortByColumn(2, Qt::AscendingOrder);
    QStringList sorted;
    // Rows are read through the filter model, the sorted order, where column 1 is Ticket.
    for (int row = 0; row < frm->visibleRowCount(); ++row)
        sorted.append(frm->filter()->index(row, 1).data().toString());
    EXPECT_EQ(sorted, (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));

    // The filter matches what the grid shows; the answer keeps the stored value.
    frm->findChild<QLineEdit*>(QStringLiteral("txtFiltro"))->setText(QStringLiteral("1250,5"));
    // 1250,5 is a substring of the shown 1250,50 but not of the stored 1250.5, so only the display
    // text can match.
    ASSERT_EQ(frm->visibleRowCount(), 1);
    frm->setCurrentRow(0);
    EXPECT_EQ(frm->currentValue().toDouble(), 1250.5);
}

TEST(SearchWindowText, AmountsOfEveryEngineReadAlike)
{
    namespace FT = platform::db::FieldType;
    // Currency, Decimal and Numeric values with a fraction get a comma and at least two decimals,
    // with extra decimals kept (0,1234). A whole Decimal stays 12, while a whole Currency gets
    // -5,00, and a text type keeps its dot.
    const struct {
        const char* stored;
        int type;
        const char* shown;
    } cases[] = {{"1250.5000", FT::Currency, "1250,50"}, {"1250.5000", FT::Decimal, "1250,50"},
                 {"0.1234", FT::Currency, "0,1234"},     {"-5", FT::Currency, "-5,00"},
                 {"12", FT::Decimal, "12"},              {"7.5", FT::Numeric, "7,50"},
                 {"7.5", FT::VarWChar, "7.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::search::RecordsetTableModel::displayText(QString::fromLatin1(c.stored), c.type),
                  QString::fromLatin1(c.shown))
            << c.stored << " type " << c.type;
}

TEST_F(SearchWindowTest, SavedViewsOfTheModuleAndOperator)
{
    SearchWindow window;
    writeMembers(window);
    // The operator set by writeMembers differs only in letter case from the owner of Codici, which
    // is still offered, so the owner match ignores case.
    std::unique_ptr<SearchDialog> frm(window.createWindow());
    auto* combo = frm->findChild<QComboBox*>(QStringLiteral("cmbVista"));
    ASSERT_NE(combo, nullptr);
    QStringList titles;
    for (int i = 0; i < combo->count(); ++i)
        titles.append(combo->itemText(i));
    // Views of another operator or another module are not offered.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Tutte le colonne"), QStringLiteral("Nominativo"),
                                   QStringLiteral("Codici")}));
    // It opens on the first view; a listed password column is still not shown.
    EXPECT_EQ(combo->currentIndex(), 1);
    // The first view lists Cognome and Nome with a space after the separator, then a password
    // column and an unknown column; only the two real, non-password columns remain.
    EXPECT_EQ(frm->visibleColumns(), (QStringList{QStringLiteral("Cognome"), QStringLiteral("Nome")}));
    combo->setCurrentIndex(2);
    EXPECT_EQ(frm->visibleColumns(),
              (QStringList{QStringLiteral("CodCliente"), QStringLiteral("Cognome"), QStringLiteral("Citta")}));
    combo->setCurrentIndex(0);
    // Index 0 is every column: the six that the model exposes.
    EXPECT_EQ(frm->visibleColumns().size(), 6);
}

TEST_F(SearchWindowTest, AViewNamingNoColumnOfTheRowsShowsThemAll)
{
    SearchWindow window;
    writeMembers(window);
    // The rows have only id and Codice, so the opening view, which names Cognome and Nome, matches
    // none of them.
    window.setRecordset(db->openRecordset(QStringLiteral("select id, CodCliente as Codice from Clienti")));
    std::unique_ptr<SearchDialog> frm(window.createWindow());
    EXPECT_EQ(frm->visibleColumns(), (QStringList{QStringLiteral("id"), QStringLiteral("Codice")}));
    // The filter then searches Codice too, and 1-3 matches exactly one row.
    frm->findChild<QLineEdit*>(QStringLiteral("txtFiltro"))->setText(QStringLiteral("1-3"));
    EXPECT_EQ(frm->visibleRowCount(), 1);
}

TEST_F(SearchWindowTest, FilterBarKeepsMatchingRows)
{
    SearchWindow window;
    writeMembers(window);
    std::unique_ptr<SearchDialog> frm(window.createWindow());
    auto* text = frm->findChild<QLineEdit*>(QStringLiteral("txtFiltro"));
    auto* column = frm->findChild<QComboBox*>(QStringLiteral("cmbCampoFiltro"));
    ASSERT_TRUE(text && column);

    // Matching ignores case: ROSS finds two surnames.
    text->setText(QStringLiteral("ROSS"));
    EXPECT_EQ(frm->visibleRowCount(), 2);
    // An apostrophe in the filter text is matched literally.
    text->setText(QStringLiteral("o'b"));
    EXPECT_EQ(frm->visibleRowCount(), 1);
    // Only the columns the view shows are searched.
    text->setText(QStringLiteral("treviso"));
    // Only the opening view's Cognome and Nome are searched, so the city finds nothing.
    EXPECT_EQ(frm->visibleRowCount(), 0);
    frm->applyView(0);
    // Every column now shows, and two customers live in Treviso.
    EXPECT_EQ(frm->visibleRowCount(), 2);
    // Narrowing the search to Cognome alone drops both rows again.
    column->setCurrentIndex(column->findText(QStringLiteral("Cognome")));
    EXPECT_EQ(frm->visibleRowCount(), 0);
    text->clear();
    // Empty text keeps all five rows.
    EXPECT_EQ(frm->visibleRowCount(), 5);
}

TEST_F(SearchWindowTest, ReturnsTheChosenRowsValue)
{
    SearchWindow window;
    writeMembers(window);
    runSearch(window, [](SearchDialog& frm) {
        // The row index counts filtered rows, so row 1 of the two matches is code 1-3, not the 1-5
        // that row 1 holds unfiltered.
        frm.findChild<QLineEdit*>(QStringLiteral("txtFiltro"))->setText(QStringLiteral("ross"));
        frm.setCurrentRow(1); // Rossi, Rossini
        frm.accept();
    });
    EXPECT_EQ(window.Risposta(), QStringLiteral("1-3"));
}

TEST_F(SearchWindowTest, EnterOnTheGridChoosesTheCurrentRow)
{
    SearchWindow window;
    // With campo id the answer is the row's counter id as text; grid row 3 holds code 1-3, the
    // third row inserted, so its id is 3.
    writeMembers(window, QStringLiteral("id"));
    // Return on the grid accepts with the current row, and runSearch's reject is skipped because
    // the dialog is already hidden.
    runSearch(window, [](SearchDialog& frm) {
        frm.setCurrentRow(3); // Rossini
        QTest::keyClick(frm.grid(), Qt::Key_Return);
    });
    EXPECT_EQ(window.Risposta(), QStringLiteral("3"));
}

TEST_F(SearchWindowTest, EmptyWhenCancelledOrNothingToChoose)
{
    SearchWindow window;
    writeMembers(window);
    runSearch(window, [](SearchDialog& frm) {
        frm.setCurrentRow(2);
        // Once the dialog is rejected, the current row no longer matters.
        frm.reject();
    });
    EXPECT_EQ(window.Risposta(), QString());

    runSearch(window, [](SearchDialog& frm) {
        // A filter that hides every row leaves no current row, so accepting gives an empty answer.
        frm.findChild<QLineEdit*>(QStringLiteral("txtFiltro"))->setText(QStringLiteral("nessuno"));
        frm.accept();
    });
    EXPECT_EQ(window.Risposta(), QString());

    // A column the rows lack, or a password, is never answered.
    for (const char* campo : {"Inesistente", "password"}) {
        // The same window is reused, and Ricerca clears the previous answer first, so an empty
        // answer here comes from this run.
        writeMembers(window, QString::fromLatin1(campo));
        runSearch(window, [](SearchDialog& frm) { frm.accept(); });
        EXPECT_EQ(window.Risposta(), QString()) << campo;
    }
}

TEST_F(SearchWindowTest, LeavesTheRecordsetWhereItWas)
{
    // The recordset is moved before the dialog opens. The dialog still opens on grid row 0 (code
    // 1-2), and the recordset ends where it was put.
    rows->setAbsolutePosition(4);
    SearchWindow window;
    writeMembers(window);
    runSearch(window, [](SearchDialog& frm) { frm.accept(); });
    EXPECT_EQ(window.Risposta(), QStringLiteral("1-2")); // the first row: Bianchi
    EXPECT_EQ(rows->absolutePosition(), 4);
}

TEST_F(SearchWindowTest, BarSwitchesAndWindowState)
{
    SearchWindow window;
    writeMembers(window);
    window.setToolbar(0);
    window.setFilterBar(0);
    window.setStatusBar(0);
    window.setWindowsState(2);
    std::unique_ptr<SearchDialog> frm(window.createWindow());
    // show is needed because children of a hidden dialog are never visible, so the checks would
    // pass whatever the switches said.
    frm->show();
    EXPECT_FALSE(frm->findChild<QToolBar*>(QStringLiteral("Toolbar"))->isVisible());
    EXPECT_FALSE(frm->findChild<QWidget*>(QStringLiteral("FilterBar"))->isVisible());
    EXPECT_FALSE(frm->findChild<QWidget*>(QStringLiteral("StatusBar"))->isVisible());
    EXPECT_TRUE(frm->windowState() & Qt::WindowMaximized);
}

TEST_F(SearchWindowTest, CreatedByProgIdThroughTheRegistry)
{
    const QString bin = path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString library = QDir(bin).filePath(QStringLiteral("KestraRicerca.so"));
    // The built library (path from KESTRA_RICERCA) is copied into bin and registered under the
    // ProgId, so createSearchWindow, with no factory installed, goes through the registry.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRA_RICERCA), library));
    platform::components::ComponentRegistry(bin).add({QStringLiteral("KestraRicerca.Ricerca")}, library);

    platform::search::SearchWindowObject created = platform::search::createSearchWindow(bin);
    ASSERT_NE(created.window, nullptr);
    writeMembers(*created.window);
    runSearch(*created.window, [](SearchDialog& frm) {
        frm.setCurrentRow(4);
        frm.accept();
    });
    EXPECT_EQ(created.window->Risposta(), QStringLiteral("1-4"));

    try {
        // A folder with no registration must throw platform::Error 429 rather than return an empty
        // object.
        platform::search::createSearchWindow(path(QStringLiteral("vuota")));
        ADD_FAILURE() << "created without a registration";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 429);
    }
}

} // namespace
