// The console window's views: companies, users, access log, sessions, update.
#include "console/tests/WindowFixture.h"
#include "platform/text/ItalianDate.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

using amministrazione::kImageRole;

// The image role of each top-level item, in row order; tests compare these numbers directly.
QList<int> images(QTreeWidget* list)
{
    QList<int> numbers;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        numbers << list->topLevelItem(i)->data(0, kImageRole).toInt();
    return numbers;
}

// The same role read from the header, one value per column.
QList<int> headerImages(QTreeWidget* list)
{
    QList<int> numbers;
    for (int column = 0; column < list->columnCount(); ++column)
        numbers << list->headerItem()->data(column, kImageRole).toInt();
    return numbers;
}

// Current pixel width of each column.
QList<int> widths(QTreeWidget* list)
{
    QList<int> pixels;
    for (int column = 0; column < list->columnCount(); ++column)
        pixels << list->columnWidth(column);
    return pixels;
}

// Adds one versione row; the label is a QVariant, and changes defaults to an empty string.
void addVersion(platform::db::Connection& database, const QVariant& label, const QDateTime& when,
                const QString& changes = {})
{
    database.execute(QStringLiteral("insert into versione (Versione, DataAggiornamento, DescrizioneModifiche) "
                                    "values (?, ?, ?)"),
                     {label, when, changes});
}

// ---- companies --------------------------------------------------------------------------

TEST_F(ConsoleWindowTest, TheCompanyViewComparesTheNewestVersionWithTheReference)
{
    // The reference's newest label, and companies that carry it in another case, an
    // older one, and none at all.
    addVersion(*reference(), QStringLiteral("Rel-2025.B"), QDateTime(QDate(2025, 6, 1), QTime()));
    // The demo's rows are counted before the two additions, so the list is expected to hold
    // demoVersions + 2 rows.
    const int demoVersions = demo()->scalar(QStringLiteral("select count(*) from versione")).toInt();
    addVersion(*demo(), QStringLiteral("Rel-2025.a"), QDateTime(QDate(2025, 5, 1), QTime(10, 15)), QStringLiteral("Nuove"));
    // The newest row carries the reference label in another letter case and still gives "Database
    // ok", so the labels are compared without regard to case.
    addVersion(*demo(), QStringLiteral("REL-2025.b"), QDateTime(QDate(2025, 6, 2), QTime()), QStringLiteral("Ultime"));
    addVersion(*addFileCompany(QStringLiteral("VECCHIA")), QStringLiteral("0.9"), QDateTime(QDate(2024, 1, 1), QTime()));
    addFileCompany(QStringLiteral("VUOTA"))->execute(QStringLiteral("delete from versione"));
    ASSERT_TRUE(openConsole());
    // The same label and action are kept across the three clicks, because each view updates them
    // in place.
    auto* info = windowControl<QLabel>("LabInfo2");
    auto* utility = windowControl<QAction>("MenuStrumentiUtilityDB");

    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:DEMO")));
    EXPECT_EQ(shownPanel(), QStringLiteral("PicComandi"));
    EXPECT_EQ(windowControl<QLabel>("LabInfo")->text(), QStringLiteral("Azienda: -> DEMO"));
    EXPECT_EQ(info->text(), QStringLiteral("Database ok"));
    EXPECT_TRUE(utility->isEnabled());
    EXPECT_EQ(headers(), (QStringList{"Data Aggiornamento", "Versione Database", "Modifiche alla struttura"}));
    // Integer division gives 133, 133 and 533 pixels.
    EXPECT_EQ(widths(list()), (QList<int>{2000 / 15, 2000 / 15, 8000 / 15}));
    ASSERT_EQ(rows().size(), demoVersions + 2);
    // Newest date first. A zero time shows only the date, while 10:15 shows as "10:15:00"; the
    // first cell ends with a space.
    EXPECT_EQ(rows().at(0), QStringLiteral("02/06/2025 |REL-2025.b|Ultime"));
    EXPECT_EQ(rows().at(1), QStringLiteral("01/05/2025 10:15:00 |Rel-2025.a|Nuove"));

    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:VECCHIA")));
    // An older label marks the company for update and disables the database utilities action.
    EXPECT_EQ(info->text(), QStringLiteral("Attenzione! Database da aggiornare."));
    EXPECT_FALSE(utility->isEnabled());

    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:VUOTA")));
    // A company with no versione rows gets "Database Aperto" and an empty list, and the action
    // stays off.
    EXPECT_EQ(info->text(), QStringLiteral("Database Aperto"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(utility->isEnabled());
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConsoleWindowTest, ACompanyThatCannotBeOpenedLeavesItsViewEmpty)
{
    // The connection names a file that does not exist, so opening the company fails.
    addCompany(QStringLiteral("PERSA"), QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + folder
                                            + QStringLiteral("database/Persa.mdb;Uid=Admin;Pwd=;"));
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:PERSA")));
    EXPECT_EQ(windowControl<QLabel>("LabInfo2")->text(), QStringLiteral("Errore nell'apertura della ditta"));
    EXPECT_TRUE(rows().isEmpty());
    ASSERT_EQ(boxLines().size(), 1) << "ApriDitta's own box";
    // The log view of the same company reports its own failure label.
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Log:PERSA")));
    EXPECT_EQ(windowControl<QLabel>("LabInfo3")->text(), QStringLiteral("Errore Apertura Database"));
}

TEST_F(ConsoleWindowTest, AMariaDbCompanyShowsItsVersions)
{
    auto maria = addMariaDbCompany(QStringLiteral("MARIA"));
    ASSERT_TRUE(maria);
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:MARIA")));
    EXPECT_EQ(windowControl<QLabel>("LabInfo2")->text(), QStringLiteral("Database ok")) << boxText().toStdString();
    // A MariaDB company lists exactly as many rows as its versione table holds.
    EXPECT_EQ(rows().size(), maria->scalar(QStringLiteral("select count(*) from versione")).toInt());
}

// ---- users, log, sessions, update ----------------------------------------------------------

TEST_F(ConsoleWindowTest, TheUsersViewMarksTheAdministrator)
{
    // ADMIN is expected in the list without being inserted here, and the rows come out in code
    // order.
    suite()->execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {QStringLiteral("ADMINISTRATOR")});
    suite()->execute(QStringLiteral("insert into operatori (CodiceUtente) values (?)"), {QStringLiteral("BRUNO")});
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Utenti:")));
    EXPECT_EQ(shownPanel(), QStringLiteral("PicUtenti"));
    EXPECT_EQ(headers(), QStringList{QStringLiteral("Utente")});
    EXPECT_EQ(headerImages(list()), QList<int>{4});
    EXPECT_EQ(rows(), (QStringList{"ADMIN ", "ADMINISTRATOR ", "BRUNO "}));
    // Only ADMINISTRATOR's row carries the header's image; ADMIN and BRUNO carry 0.
    EXPECT_EQ(images(list()), (QList<int>{0, 4, 0}));
}

TEST_F(ConsoleWindowTest, TheLogListsEveryRowNewestFirstANullDateEmpty)
{
    // The log is emptied first so that only the three rows below are listed.
    demo()->execute(QStringLiteral("delete from LogAccesso"));
    const QString insert = QStringLiteral("insert into LogAccesso (utentelogin, NomePc, azione, data) values (?, ?, ?, ?)");
    demo()->execute(insert, {QStringLiteral("ADMIN"), QStringLiteral("cassa1"), QStringLiteral("Login Ok"),
                             QDateTime(QDate(2025, 3, 4), QTime(9, 5, 7))});
    demo()->execute(insert, {QStringLiteral("MARIO"), QStringLiteral("cassa2"), QStringLiteral("non abilitato"), QVariant()});
    demo()->execute(insert, {QStringLiteral("ANNA"), QStringLiteral("cassa1"), QStringLiteral("Login Ok"),
                             QDateTime(QDate(2025, 3, 5), QTime())});
    ASSERT_TRUE(openConsole());
    window->TreeOperazioni_NodeClick(node(QStringLiteral("Log:DEMO")));

    EXPECT_EQ(shownPanel(), QStringLiteral("PicLogAccessi"));
    EXPECT_EQ(windowControl<QLabel>("LabInfoLog")->text(), QStringLiteral("Azienda :> DEMO"));
    EXPECT_EQ(windowControl<QLabel>("LabInfo3")->text(), QStringLiteral("Database Aperto"));
    EXPECT_EQ(headers(), (QStringList{"Utente", "Accesso effettuato dal PC", "Stato accesso", "Data ora Accesso"}));
    EXPECT_EQ(headerImages(list()), (QList<int>{4, 8, 1, 5}));
    // The order is the insertion order reversed (ANNA, MARIO, ADMIN); the null date leaves an
    // empty cell.
    EXPECT_EQ(rows(), (QStringList{"ANNA |cassa1|Login Ok|05/03/2025", "MARIO |cassa2|non abilitato|",
                                   "ADMIN |cassa1|Login Ok|04/03/2025 09:05:07"}));
    // Only the row whose action is not "Login Ok" gets a different image.
    EXPECT_EQ(images(list()), (QList<int>{0, 13, 0}));
    EXPECT_EQ(windowControl<QProgressBar>("Bar1")->maximum(), 4);
    EXPECT_EQ(windowControl<QProgressBar>("Bar1")->value(), 0);
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

TEST_F(ConsoleWindowTest, TheSessionsViewShowsTheActiveOnesOrAll)
{
    // Kind "pc" is in lower case. The second session is inactive, and the third has a null kind
    // and a different company.
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("DEMO"), QStringLiteral("pc"));
    const qlonglong closed = addSession(QStringLiteral("CASSA2"), QStringLiteral("BRUNO"), QStringLiteral("DEMO"),
                                        QStringLiteral("PC"), false);
    const qlonglong web = addSession(QStringLiteral("CASSA3"), QStringLiteral("CARLA"), QStringLiteral("ALTRA"),
                                     std::nullopt);
    ASSERT_TRUE(openConsole());
    // The last column, holding the id, is zero wide.
    EXPECT_EQ(widths(list()), (QList<int>{133, 133, 133, 133, 133, 133, 66, 0}));
    EXPECT_EQ(headerImages(list()), (QList<int>{1, 4, 0, 0, 0, 0, 12, 0}));
    ASSERT_EQ(rows().size(), 2);
    // CASSA3's row has an empty kind cell before its id.
    EXPECT_EQ(rows().at(1), QStringLiteral("CASSA3 |CARLA|ALTRA|10.0.0.7|00-11-22-33-44-55|04/03/2025 08:30:00||")
                                + QString::number(web));
    EXPECT_EQ(images(list()), (QList<int>{8, 7}));

    windowControl<QCheckBox>("ChkSessioniChiuse")->setChecked(true);
    // The handler is called directly after the box is checked; the inactive session then shows as
    // the second of three rows.
    window->ChkSessioniChiuse_Click();
    ASSERT_EQ(rows().size(), 3);
    EXPECT_TRUE(rows().at(1).endsWith(QLatin1Char('|') + QString::number(closed)));
}

TEST_F(ConsoleWindowTest, TheUpdateViewShowsTheFirstRunRowOnly)
{
    ASSERT_TRUE(openConsole());
    window->Toolbar_ButtonClick(QStringLiteral("Aggiorna"));
    EXPECT_EQ(windowControl<QLabel>("LabInfoA")->text(), QStringLiteral("Nessun Update attivo"));
    EXPECT_EQ(windowControl<QLabel>("LabInfoAA")->text(), QStringLiteral("Situazione corretta"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(headers(), (QStringList{"Stato", "Data aggiornamento", "Orario", "Descrizione"}));

    const QString insert = QStringLiteral("insert into Tidewell (idData, Orario, descrizione) values (?, ?, ?)");
    // Only the first Tidewell row is listed, and the labels switch from the idle texts to the
    // open-update ones.
    sistema()->execute(insert, {QDate(2025, 3, 4), QStringLiteral("10:00:00"), QStringLiteral("Download in corso")});
    sistema()->execute(insert, {QDate(2025, 3, 5), QStringLiteral("11:00:00"), QStringLiteral("Altro")});
    window->Toolbar_ButtonClick(QStringLiteral("Aggiorna"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Aggiornamento aperto |04/03/2025|10:00:00|Download in corso")});
    EXPECT_EQ(windowControl<QLabel>("LabInfoA")->text(), QStringLiteral("Tidewell aperto"));
    EXPECT_EQ(windowControl<QLabel>("LabInfoAA")->text(),
              QStringLiteral("In caso di errore cliccare su Sblocca Aggiornamento"));
}

TEST_F(ConsoleWindowTest, AMissingColumnPassesOverItsStep)
{
    addSession(QStringLiteral("CASSA1"), QStringLiteral("ANNA"), QStringLiteral("DEMO"));
    // With MacAddress dropped, the sessions list still loads, with an empty MAC cell between IP
    // and date, and no box is shown.
    sistema()->execute(QStringLiteral("alter table Connessioni drop column MacAddress"));
    ASSERT_TRUE(openConsole()) << boxText().toStdString();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_TRUE(rows().first().startsWith(QStringLiteral("CASSA1 |ANNA|DEMO|10.0.0.7||04/03/2025 08:30:00|PC|")));
    EXPECT_TRUE(boxLines().isEmpty()) << boxText().toStdString();
}

} // namespace
