// The register print window: its lists of register prints, the check of the
// chosen one, the output buttons while the work copy is made, the period reset,
// the print with its modal preview, the close on the host's request, and one
// box for each thing that stops a print.
#include "RegisterFixture.h"

#include "frame/LibraryValues.h"
#include "modules/registerprint/FrmStampaCassa.h"
#include "modules/winnings/FrmAnteprima.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportViewer.h"
#include "platform/clock/Clock.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using Db = fixture::FixtureHost::Db;

namespace {

// Fixture for the register print window's own behaviour, with a helper that prints and inspects
// the preview.
class StampaCassaTest : public RegisterTest {
protected:
    // "&Stampa" with a look at the modal preview while it is shown; the preview
    // is then closed.
    struct Preview {
        // shown holds the preview's modality once it was visible. It stays false if no preview
        // ever appeared, and then pages and text keep their defaults.
        bool shown = false;
        int pages = 0;
        QString text;
    };
    // The timer fires every 10 ms inside CmdStampa_Click's modal loop. The first time the preview
    // is visible it is read and closed, which ends the loop and lets the click return. The timer
    // is stopped first so that the close does not lead to a second read.
    Preview print(torstampaa::FrmStampaCassa& w)
    {
        Preview seen;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            // qobject_cast gives null for anything that is not an FrmAnteprima, so the lambda just
            // waits.
            auto* anteprima = qobject_cast<torvincite::FrmAnteprima*>(w.anteprima());
            if (!anteprima || !anteprima->isVisible())
                return;
            look.stop();
            seen.shown = anteprima->isModal();
            seen.pages = anteprima->Report1->pageCount();
            seen.text = anteprima->Report1->report()->text();
            anteprima->close();
        });
        look.start(10);
        w.CmdStampa_Click();
        return seen;
    }
};

// Print 8 carries the code "Vincites" and is left out of the list, while print 7 is listed with
// the shipped register print. Print 7 is row 0, holds id 7 in UserRole and is the current row.
TEST_F(StampaCassaTest, OpensOnTheBasePrintsWithTheFirstChosenAndTheKeyRegistro)
{
    addPrint(Db::Menu, 7, QStringLiteral("Registro ridotto"), QStringLiteral("Stampe\\Registro.rpt"),
             QStringLiteral("Stampe\\Registro.mdb"), 0);
    addPrint(Db::Menu, 8, QStringLiteral("Dichiarazione"), QStringLiteral("Stampe\\Registro.rpt"),
             QStringLiteral("Stampe\\Registro.mdb"), 2, QStringLiteral("Vincite"));
    auto& w = window();
    EXPECT_EQ(w.windowTitle(), u"..:: Stampa registro ::..");
    EXPECT_EQ(frame::valori().CodiceStampa, u"Registro");
    ASSERT_EQ(w.List1->count(), 2);
    EXPECT_EQ(w.List1->item(0)->text(), u"Registro ridotto");
    EXPECT_EQ(w.List1->item(1)->text(), u"Registro antiriciclaggio delle vincite");
    EXPECT_EQ(w.List1->item(0)->data(Qt::UserRole).toInt(), 7);
    EXPECT_EQ(w.Pers->currentIndex(), 0);
    EXPECT_EQ(w.List1->currentRow(), 0);
    EXPECT_EQ(w.Pers->tabText(0), u"Stampe Base");
    EXPECT_EQ(w.Pers->tabText(1), u"Personalizzate");
    EXPECT_EQ(w.Tab1->tabText(0), u"Parametri per &stampa");
    EXPECT_EQ(w.Bar1->maximum(), 100);
    EXPECT_EQ(w.Timer1->interval(), 3000);
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.txtDallaData->date(), QDate(2024, 2, 1)); // as the test set it after the load's today
}

TEST_F(StampaCassaTest, ACustomisedRegisterPrintIsOfferedFirst)
{
    // With customisation on, a customised register print moves the window to page 1. List2 is
    // ordered by ordine: "Registro mensile" (ordine 1) comes first although it was added after
    // "Registro della sala" (ordine 2).
    host->setPersonalizzazione(true);
    addPrint(Db::Personalizzazioni, 3, QStringLiteral("Registro della sala"), QStringLiteral("Stampe\\Registro.rpt"),
             QStringLiteral("Stampe\\Registro.mdb"), 2);
    addPrint(Db::Personalizzazioni, 4, QStringLiteral("Registro mensile"), QStringLiteral("Stampe\\Registro.rpt"),
             QStringLiteral("Stampe\\Registro.mdb"), 1);
    auto& w = window();
    EXPECT_EQ(w.Pers->currentIndex(), 1);
    ASSERT_EQ(w.List2->count(), 2);
    EXPECT_EQ(w.List2->currentItem()->text(), u"Registro mensile");
    EXPECT_EQ(w.List1->currentRow(), 0);
}

struct EmptyListCase {
    const char* name;
    int page;
};

void PrintTo(const EmptyListCase& c, std::ostream* os) { *os << c.name; }

class EmptyList : public StampaCassaTest, public ::testing::WithParamInterface<EmptyListCase> {};

// Every output stops at the check with one box, and makes nothing.
TEST_P(EmptyList, EveryOutputAsksForAPrintAndMakesNothing)
{
    // Every menu stampe row is deleted before the window loads, so the base list starts empty.
    host->exec(Db::Menu, QStringLiteral("DELETE FROM stampe"));
    auto& w = window();
    w.Pers->setCurrentIndex(GetParam().page);
    // The box list is cleared before each output, so each output must give exactly this one box.
    for (const auto output : {&torstampaa::FrmStampaCassa::CmdStampa_Click, &torstampaa::FrmStampaCassa::CmdPdf_Click,
                              &torstampaa::FrmStampaCassa::CmdXls_Click,
                              &torstampaa::FrmStampaCassa::CmdExportExcel_Click}) {
        (*messages)->clear();
        (w.*output)();
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("Stampa non selezionata|Selezionare una stampa dall'elenco")});
    }
    // Neither the work copy nor the export folder may exist, so the check comes before any file is
    // touched.
    EXPECT_FALSE(QFile::exists(workCopy()));
    EXPECT_FALSE(QFile::exists(percorso() + QStringLiteral("export")));
}

INSTANTIATE_TEST_SUITE_P(Registro, EmptyList,
                         ::testing::Values(EmptyListCase{"Base", 0}, EmptyListCase{"Customised", 1}),
                         [](const auto& param) { return std::string(param.param.name); });

// When no row is current on the customised page, printing picks its first entry and makes row 0
// current, and that print's description appears in the preview.
TEST_F(StampaCassaTest, NothingChosenOnTheCustomisedPagePrintsItsFirstEntry)
{
    host->setPersonalizzazione(true);
    addPrint(Db::Personalizzazioni, 3, QStringLiteral("Registro della sala"), QStringLiteral("Stampe\\Registro.rpt"),
             QStringLiteral("Stampe\\Registro.mdb"), 1);
    auto& w = window();
    w.List2->setCurrentRow(-1);
    const Preview seen = print(w);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(w.List2->currentRow(), 0);
    EXPECT_TRUE(seen.text.contains(QStringLiteral("Registro della sala"))) << seen.text.toStdString();
}

TEST_F(StampaCassaTest, TheOutputButtonsGetTheirOwnStatesBack)
{
    auto& w = window();
    // CmdXls is disabled beforehand to show that the buttons get back their own earlier states and
    // are not all enabled.
    w.CmdXls->setEnabled(false);
    QList<QList<bool>> during;
    // Bar1 moves while the work copy is filled, so each value change records the six buttons at
    // that moment. During the fill the four outputs are off and Azzera and Chiudi stay on.
    QObject::connect(w.Bar1, &QProgressBar::valueChanged, [&] {
        QList<bool> states;
        for (QPushButton* b : {w.CmdExportExcel, w.CmdXls, w.CmdPdf, w.CmdStampa, w.CmdAzzera, w.CmdChiudi})
            states << b->isEnabled();
        during << states;
    });
    ASSERT_EQ(w.CaricaDati(), 1);
    ASSERT_FALSE(during.isEmpty());
    EXPECT_EQ(during.first(), (QList<bool>{false, false, false, false, true, true}));
    EXPECT_TRUE(w.CmdExportExcel->isEnabled());
    EXPECT_FALSE(w.CmdXls->isEnabled());
    EXPECT_TRUE(w.CmdPdf->isEnabled());
    EXPECT_TRUE(w.CmdStampa->isEnabled());
}

TEST_F(StampaCassaTest, AzzeraPutsBothDaysBackToToday)
{
    auto& w = window();
    w.txtDallaData->setDate(QDate(2026, 1, 1));
    // The clock is pinned after the start day was moved to 2026-01-01, so Azzera visibly puts both
    // days on the pinned today, 14 December 2026.
    const platform::clock::ScopedNow clock(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    w.CmdAzzera->click();
    EXPECT_EQ(w.txtDallaData->date(), QDate(2026, 12, 14));
    EXPECT_EQ(w.txtAllaData->date(), QDate(2026, 12, 14));
}

TEST_F(StampaCassaTest, StampaShowsTheRegistersPagesInAModalPreview)
{
    auto& w = window();
    const Preview seen = print(w);
    ASSERT_TRUE(seen.shown) << boxes().join(u'\n').toStdString();
    EXPECT_GE(seen.pages, 1);
    // "mrossi - SALA ROMA" is the register form of testoAutore. The last line totals the fixture's
    // four February winnings, and T-MAR-01 lies outside the period and must be missing.
    for (const char* expected : {"Registro antiriciclaggio delle vincite", "Registro Dal 01/02/2024 al 29/02/2024",
                                 "mrossi - SALA ROMA", "T-FEB-01", "T-FEB-29-1430", "ROSSI Mario",
                                 "Vincite: 4 — Totale vinto 4015,00 — Detrazioni 0,40"})
        EXPECT_TRUE(seen.text.contains(QString::fromUtf8(expected))) << expected << "\n" << seen.text.toStdString();
    EXPECT_FALSE(seen.text.contains(QStringLiteral("T-MAR-01")));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(StampaCassaTest, TheHostsCloseRequestClosesThePreviewAndTheWindowAtTheirNextTicks)
{
    // The window is built without window(), and WA_DeleteOnClose makes its close delete it. guard
    // becomes null once that has happened.
    auto* w = new torstampaa::FrmStampaCassa(*host, frame::valori());
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<torstampaa::FrmStampaCassa> guard(w);
    w->show();
    auto* windowTimer = w->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(windowTimer, nullptr);
    EXPECT_EQ(windowTimer->interval(), 3000);
    bool previewShown = false;
    QTimer ask;
    // Once the preview is visible, the host's close flag is set and both Timer1s are restarted
    // with interval 0, so their next checks come at once instead of after 3000 ms.
    QObject::connect(&ask, &QTimer::timeout, [&] {
        if (!w->anteprima() || !w->anteprima()->isVisible())
            return;
        ask.stop();
        previewShown = true;
        host->setChiudiFinestre(true);
        // Both next ticks now rather than in three seconds.
        if (auto* previewTimer = w->anteprima()->findChild<QTimer*>(QStringLiteral("Timer1")))
            previewTimer->start(0);
        windowTimer->start(0);
    });
    ask.start(10);
    // If the ticks never close the preview, this closes it after 10 s, so CmdStampa_Click returns
    // and the test can fail.
    QTimer::singleShot(10000, [&] { // a safety net only
        if (guard && guard->anteprima())
            guard->anteprima()->close();
    });
    w->CmdStampa_Click();
    EXPECT_TRUE(previewShown);
    // The window's deletion comes after its tick closes it, so this waits up to 20 s for guard to
    // become null.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 20000);
    // This deletes the window only when it outlived the wait; otherwise data() is null and the
    // delete does nothing.
    delete guard.data();
}

// One way a print can be stopped: arrange changes the host before the window loads, and box is
// text the single box must contain.
struct StopCase {
    const char* name;
    std::function<void(fixture::FixtureHost&)> arrange;
    const char* box; // a part of the one box's text
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// Points every menu stampe row at the given report and template.
void setPaths(fixture::FixtureHost& host, const char* report, const char* modello)
{
    host.exec(Db::Menu, QStringLiteral("UPDATE stampe SET NomeReport = ?, nomeTemporaneo = ?"),
              {QString::fromLatin1(report), QString::fromLatin1(modello)});
}

class Stop : public StampaCassaTest, public ::testing::WithParamInterface<StopCase> {};

// Each gives one box with the title of the library's boxes, no preview, and
// leaves the window usable.
TEST_P(Stop, OneBoxNoPreview)
{
    // The arrangement comes before window(), so the window loads the changed state.
    GetParam().arrange(*host);
    auto& w = window();
    const Preview seen = print(w);
    EXPECT_FALSE(seen.shown);
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("TorStampaA|"))) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains(QString::fromUtf8(GetParam().box))) << shown.first().toStdString();
    EXPECT_TRUE(w.CmdStampa->isEnabled());
    EXPECT_TRUE(w.CmdPdf->isEnabled());
}

const StopCase kStops[] = {
    {"MissingReport", [](fixture::FixtureHost& h) { setPaths(h, "Stampe\\Manca.rpt", "Stampe\\Registro.mdb"); },
     "Manca.rpt"},
    {"ReportNotInOurFormat",
     [](fixture::FixtureHost& h) {
         // The shipped report is overwritten with 17 bytes that are not a report of the viewer's
         // format. The length is given because the literal holds an embedded NUL, which would
         // otherwise cut the write short.
         QFile f(h.percorso() + QStringLiteral("Stampe/Registro.rpt"));
         f.open(QIODevice::WriteOnly);
         f.write("Crystal Reports\0\x01", 17);
     },
     "Registro.rpt"},
    {"MissingTemplate", [](fixture::FixtureHost& h) { setPaths(h, "Stampe\\Registro.rpt", "Stampe\\Manca.mdb"); },
     "Manca.mdb"},
    // the template's columns are the ones copied: one the company lacks stops the print
    {"TemplateColumnTheCompanyLacks",
     [](fixture::FixtureHost& h) {
         // The template is opened through the Access ODBC driver and its Clienti gets a column the
         // company's Clienti lacks. The copy then fails and the box names "Soprannome".
         auto copia = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=")
                                                     + h.percorso() + QStringLiteral("Stampe/Registro.mdb"));
         copia->execute(QStringLiteral("ALTER TABLE Clienti ADD COLUMN Soprannome TEXT"));
     },
     "\"Soprannome\""},
    {"CompanyWithoutTheWinningsTable",
     [](fixture::FixtureHost& h) { h.exec(Db::Ditta, QStringLiteral("DROP TABLE ClientiTeste")); }, "ClientiTeste"},
};

INSTANTIATE_TEST_SUITE_P(Registro, Stop, ::testing::ValuesIn(kStops),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(StampaCassaTest, AWorkCopyThatDoesNotOpenIsTriedAgainUntilCancel)
{
    // 4096 bytes of 'x' replace the template, so the work copy made from it cannot be opened.
    QFile f(percorso() + QStringLiteral("Stampe/Registro.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    (*messages)->answerBox(platform::ui::Button::Retry);
    (*messages)->answerBox(platform::ui::Button::Cancel);
    auto& w = window();
    const Preview seen = print(w);
    EXPECT_FALSE(seen.shown);
    const auto& shown = (*messages)->shown();
    // The answers are taken in order. Retry gives a second try and a second box, and Cancel ends
    // the print, so there are exactly two boxes, both Critical with Retry and Cancel.
    ASSERT_EQ(shown.size(), 2);
    for (const auto& item : shown) {
        EXPECT_EQ(item.message.buttons, platform::ui::Button::Retry | platform::ui::Button::Cancel);
        EXPECT_EQ(item.message.icon, platform::ui::Icon::Critical);
    }
}

} // namespace
