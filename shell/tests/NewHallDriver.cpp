// A new hall's first winning, under a display, following only what the windows
// say: Fondaria's wizard makes the company (SQLite) with its first operator,
// who logs in; "Parametri non impostati" opens the parameters, whose empty
// concessionaire list says where concessionaires come from and opens their
// registry; the concessionaire stored there is chosen and the parameters saved;
// "&Inserimento vincita" opens the winnings, whose "Clienti" opens the customer
// registry for the first customer; "Inserisci nuova vincita" opens the entry
// form, where the customer's surname is typed at once and the winning saved.
// Every other box answers its default; what was shown is logged beside the
// screenshots.
//   new_hall_session_demo <program folder> <screenshot folder> <company>
// Prints "notice: ...", "concessionaires: ...", "entry focus: ...", "typed: ...",
// "clienti fits: ...", "vincita fits: ...", "print list fits: ...",
// "first row: ...", "LabConcessionario: ..." on stdout.
#include "platform/ui/ProgramStart.h"
#include "platform/ui/ScriptedMessageService.h"
#include "shell/src/FrmMainMenu.h"
#include "shell/src/MainVarello.h"
#include "shell/src/ProgramState.h"
#include "shell/tests/DriverParts.h"
#include "tools/companycreator/ConnectionCheck.h"
#include "tools/companycreator/CreatorDefaults.h"
#include "tools/companycreator/FrmFondaria.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

namespace {

using drivertest::after;
using drivertest::Step;
using drivertest::visibleWindow;

// Used as the prefix of error messages and passed to each screenshot.
const char* const kDriver = "new_hall_session_demo";

void report(const QString& line)
{
    // Each line is flushed at once, because an exit through _Exit later does not flush the stdio
    // buffers.
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void fail(const QString& why)
{
    // Flushed before _Exit, which skips destructors and buffer flushing; code 5 sets this apart
    // from 2 (usage), 3 (start failed) and 4 (timeout).
    std::fprintf(stderr, "%s: %s\n", kDriver, qPrintable(why));
    std::fflush(stderr);
    std::_Exit(5);
}

// The top-level window of that name whose title starts so (TorParametri's and
// TorOperatori's forms share a name).
QWidget* visibleWindowTitled(const char* name, const QString& title)
{
    // The name alone is not enough here, so the title prefix chooses between windows that share
    // it.
    QWidget* window = visibleWindow(name);
    return window && window->windowTitle().startsWith(title) ? window : nullptr;
}

void type(QWidget* form, const char* box, const QString& text)
{
    auto* edit = form->findChild<QLineEdit*>(QLatin1String(box));
    // fail never returns, so setText is reached only for a box that was found.
    if (!edit)
        fail(QStringLiteral("no box %1 on %2").arg(QLatin1String(box), form->objectName()));
    edit->setText(text);
}

void trigger(QWidget* form, const char* action)
{
    auto* found = form->findChild<QAction*>(QLatin1String(action));
    if (!found)
        fail(QStringLiteral("no action %1 on %2").arg(QLatin1String(action), form->objectName()));
    found->trigger();
}

void choose(QWidget* form, const char* list, const QString& entry)
{
    auto* combo = form->findChild<QComboBox*>(QLatin1String(list));
    // A missing combo gives -1, so the one check below covers both a missing list and a missing
    // entry.
    const int index = combo ? combo->findText(entry) : -1;
    if (index < 0)
        fail(QStringLiteral("%1 does not offer %2").arg(QLatin1String(list), entry));
    combo->setCurrentIndex(index);
}

QStringList entries(const QComboBox* list)
{
    QStringList texts;
    // A null list yields an empty result.
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// Whether the window, frame included, lies inside its screen's free area.
// Without a window manager (no frame at all) a title bar of 40 px is counted,
// as a desktop's window manager adds one above where the window was placed.
QString fits(const QWidget* window)
{
    const QRect area = window->screen()->availableGeometry();
    QRect frame = window->frameGeometry();
    // A frame equal to the client geometry means no window manager has added a frame; the 40 px
    // added at the bottom counts the title bar. For example, a window 800x560 at (0,0) becomes
    // 800x600 and fits a free area of 800x600, while one 580 px high would not fit.
    if (frame == window->geometry())
        frame.setBottom(frame.bottom() + 40);
    // Reports the verdict with the frame counted, as in "yes (800x600+0+0 in 800x600)".
    return (area.contains(frame) ? QStringLiteral("yes") : QStringLiteral("no"))
        + QStringLiteral(" (%1x%2+%3+%4 in %5x%6)")
              .arg(frame.width())
              .arg(frame.height())
              .arg(frame.x())
              .arg(frame.y())
              .arg(area.width())
              .arg(area.height());
}

// Every tab of the print lists' tab bar and every print's name shown whole.
QString printListFits(QWidget* entry)
{
    auto* pers = entry->findChild<QTabWidget*>(QStringLiteral("Pers"));
    auto* prints = entry->findChild<QListWidget*>(QStringLiteral("List1"));
    if (!pers || !prints)
        return QStringLiteral("no list");
    QStringList cut;
    const QTabBar* bar = pers->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        // A tab is counted as cut if it lies outside the bar, or if it is narrower than half the
        // average width hint; a hint of 600 px over three tabs sets the limit at 50 px.
        if (!bar->rect().contains(bar->tabRect(i)) || bar->tabRect(i).width() < bar->sizeHint().width() / bar->count() / 2)
            cut << bar->tabText(i);
    }
    for (int i = 0; i < prints->count(); ++i) {
        const QListWidgetItem* item = prints->item(i);
        // A print name is counted as cut when it is wider than the list's visible area.
        if (prints->fontMetrics().horizontalAdvance(item->text()) > prints->viewport()->width())
            cut << item->text();
    }
    return cut.isEmpty() ? QStringLiteral("yes") : QStringLiteral("no: ") + cut.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varello"));
    platform::ui::startProgram(app);
    const QStringList args = QApplication::arguments();
    // Without all three arguments, the program prints its usage and returns 2.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s <program folder> <screenshot folder> <company>\n", kDriver);
        return 2;
    }
    // The program folder gets a trailing slash, because paths such as "bin" are appended to it
    // directly.
    const QString folder = args.at(1).endsWith(u'/') ? args.at(1) : args.at(1) + u'/';
    const QString shots = args.at(2) + u'/';
    const QString company = args.at(3);

    platform::ui::setDefaultTitle(QStringLiteral("Varello"));
    auto owned = std::make_unique<platform::ui::ScriptedMessageService>();
    // The raw pointer is taken before ownership moves to setService, so later steps can queue
    // answers and clear the log.
    platform::ui::ScriptedMessageService* boxes = owned.get();
    boxes->setLogFile(shots + QStringLiteral("boxes.txt"));
    platform::ui::setService(std::move(owned));

    // Nothing may hang a test run.
    QTimer::singleShot(240000, [] {
        std::fprintf(stderr, "%s: timed out\n", kDriver);
        std::_Exit(4);
    });

    // The company, as Fondaria's window makes it.
    const fondaria::CreatorDefaults defaults = fondaria::CreatorDefaults::read(folder);
    {
        const fondaria::ConnectionOpener opener;
        fondaria::FrmFondaria wizard(folder, defaults, opener);
        type(&wizard, "TxtNomeDitta", company);
        choose(&wizard, "CmbTipoDB", QStringLiteral("Ms Access"));
        // The selection is applied through the wizard's own handler, since setting the index alone
        // does not run it.
        wizard.CmbTipoDB_Click();
        auto* avanti = wizard.findChild<QPushButton*>(QStringLiteral("CmdAvanti"));
        // If the button does not yet offer generation, one more Avanti reaches that page; the
        // click that follows generates the company.
        if (avanti->text() != u"&Genera")
            wizard.CmdAvanti_Click();
        wizard.CmdAvanti_Click();
        // programEnded tells whether the wizard finished, which is taken as the company having
        // been made; otherwise the driver stops.
        if (!wizard.programEnded())
            fail(QStringLiteral("Fondaria did not make the company"));
    }
    report(QStringLiteral("company: ") + company);

    QPointer<varello::FrmMainMenu> main;
    QPointer<QWidget> parametri;
    QPointer<QWidget> registry;
    QPointer<QWidget> list;
    QPointer<QWidget> clienti;
    QPointer<QWidget> entry;
    // One deadline per step that waits, handed to after() with a delay in milliseconds before that
    // step continues.
    std::optional<QDeadlineTimer> loginFilled, parametriShown, registryShown, parametriFilled, listShown, clientiShown,
        entryFilled;

    // Each step is polled until it returns true; returning false means its window or condition is
    // not there yet.
    const QList<Step> steps{
        {"login", [&] {
             QWidget* login = visibleWindow("frmLogin");
             if (!login)
                 return false;
             // The form is filled only while loginFilled is unset, so later polls of this step
             // only wait for the delay and then click.
             if (!loginFilled) {
                 auto* users = login->findChild<QComboBox*>(QStringLiteral("txtUserName"));
                 auto* companies = login->findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
                 if (users->findText(defaults.operatorCode) < 0)
                     fail(QStringLiteral("the login does not list %1: %2")
                              .arg(defaults.operatorCode, entries(users).join(u',')));
                 users->setCurrentIndex(users->findText(defaults.operatorCode));
                 if (companies->findText(company) < 0)
                     fail(QStringLiteral("the login does not list %1: %2").arg(company, entries(companies).join(u',')));
                 companies->setCurrentIndex(companies->findText(company));
                 login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(defaults.operatorPassword);
             }
             if (!after(loginFilled, 500))
                 return false;
             login->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
             return true;
         }},
        // "Parametri non impostati" (answered OK) opens the parameters.
        {"parameters", [&] {
             // The parameters form has the same object name as the operators form, so the title
             // tells them apart.
             parametri = visibleWindowTitled("FrmAnagraficaOperatori", QStringLiteral("..:: Parametri ::.."));
             main = qobject_cast<varello::FrmMainMenu*>(visibleWindow("FrmMainMenu"));
             if (!parametri || !main || !after(parametriShown, 700))
                 return false;
             auto* notice = parametri->findChild<QLabel*>(QStringLiteral("noConcessionaire"));
             report(QStringLiteral("notice: ") + (notice && notice->isVisible() ? notice->text() : QString()));
             report(QStringLiteral("LabConcessionario: ") + main->findChild<QLabel*>(QStringLiteral("LabConcessionario"))->text());
             drivertest::takeScreenshot(shots + QStringLiteral("parametri-vuoti.png"), kDriver);
             auto* open = parametri->findChild<QPushButton*>(QStringLiteral("concessionaireRegistry"));
             if (!open || !open->isVisible())
                 fail(QStringLiteral("the parameters offer no way to the concessionaires"));
             // Deferred, because the registry opens as a modal window and a direct click would
             // block inside this step; the next step finds it through activeModalWidget.
             QTimer::singleShot(0, open, &QPushButton::click);
             return true;
         }},
        {"concessionaire", [&] {
             registry = QApplication::activeModalWidget();
             if (!registry || registry->objectName() != u"FrmAnagConcessionari")
                 return false;
             trigger(registry, "Nuovo");
             for (const auto& [box, text] :
                  {std::pair{"txtCodiceConcessionario", "LAZIO1"}, std::pair{"txtDescrizione", "Concessionario Lazio"},
                   std::pair{"txtIndirizzo", "Via Appia"}, std::pair{"txtCap", "00179"},
                   std::pair{"txtLocalita", "Roma"}, std::pair{"txtProvincia", "RM"}, std::pair{"txtNcivico", "12"},
                   std::pair{"txtCodFiscale", "01234567890"}, std::pair{"txtPiva", "01234567890"},
                   std::pair{"txtCIG", "ZA1B2C3D4E"}})
                 type(registry, box, QString::fromLatin1(text));
             return true;
         }},
        {"concessionaire saved", [&] {
             if (!after(registryShown, 500))
                 return false;
             drivertest::takeScreenshot(shots + QStringLiteral("concessionari.png"), kDriver);
             trigger(registry, "Salva");
             trigger(registry, "Chiudi");
             return true;
         }},
        {"parameters filled", [&] {
             // Waits until the registry is gone (its QPointer is null) and no modal window is open
             // before filling the parameters.
             if (registry || QApplication::activeModalWidget() || !parametri)
                 return false;
             auto* concessionari = parametri->findChild<QComboBox*>(QStringLiteral("CmbCodConcessionario"));
             report(QStringLiteral("concessionaires: ") + entries(concessionari).join(u','));
             trigger(parametri, "Nuovo");
             for (const auto& [box, text] :
                  {std::pair{"txtNomeSala", "Sala Giochi Appia"}, std::pair{"txtCodiceSala", "RM-APPIA"},
                   std::pair{"txtMittente", "sala@example.com"}, std::pair{"txtIndirizzoServer", "smtp.example.com"},
                   std::pair{"txtNomeProfilo", "Sala Appia"}})
                 type(parametri, box, QString::fromLatin1(text));
             choose(parametri, "CmbCodConcessionario", QStringLiteral("LAZIO1"));
             choose(parametri, "CmbNomeStampa", QStringLiteral("Scheda identificazione cliente"));
             return true;
         }},
        {"parameters saved", [&] {
             if (!after(parametriFilled, 500))
                 return false;
             drivertest::takeScreenshot(shots + QStringLiteral("parametri.png"), kDriver);
             trigger(parametri, "Salva");
             trigger(parametri, "Chiudi");
             return true;
         }},
        {"winnings", [&] {
             // The parameters pointer becomes null once that form is destroyed; only then are the
             // winnings opened.
             if (parametri)
                 return false;
             main->findChild<QAbstractButton*>(QStringLiteral("CmdVincita"))->click();
             return true;
         }},
        {"customers", [&] {
             list = visibleWindow("FrmVincite");
             if (!list || !after(listShown, 1000))
                 return false;
             trigger(list, "Clienti");
             return true;
         }},
        {"customer", [&] {
             clienti = visibleWindow("FrmClienti");
             if (!clienti || !after(clientiShown, 700))
                 return false;
             trigger(clienti, "Nuovo");
             type(clienti, "txtCognome", QStringLiteral("Bianchi"));
             type(clienti, "txtNome", QStringLiteral("Laura"));
             type(clienti, "txtCodFiscale", QStringLiteral("BNCLRA82C45F205Y"));
             type(clienti, "txtIban", QStringLiteral("IT60X0542811101000000123456"));
             report(QStringLiteral("clienti fits: ") + fits(clienti));
             drivertest::takeScreenshot(shots + QStringLiteral("clienti.png"), kDriver);
             // no identity document now
             boxes->answerBox(platform::ui::Button::No);
             trigger(clienti, "Salva");
             trigger(clienti, "Chiudi");
             return true;
         }},
        {"new winning", [&] {
             if (clienti)
                 return false;
             QAction* nuovo = list->findChild<QAction*>(QStringLiteral("Nuovo"));
             // Deferred like the registry's button, since the entry form is found next as the
             // active modal window.
             QTimer::singleShot(0, nuovo, &QAction::trigger);
             return true;
         }},
        // The surname typed the moment the form is there, through the window system.
        {"customer typed", [&] {
             entry = QApplication::activeModalWidget();
             if (!entry || entry->objectName() != u"FrmVincita")
                 return false;
             report(QStringLiteral("entry focus: ")
                    + (entry->focusWidget() ? entry->focusWidget()->objectName() : QStringLiteral("<none>")));
             // Keys go to the window handle rather than a widget, so they reach whichever box
             // holds focus when the form opens.
             for (const QChar c : QStringLiteral("Bianchi"))
                 QTest::keyClick(entry->windowHandle(), c.toLatin1());
             auto* cliente = entry->findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
             report(QStringLiteral("typed: ") + cliente->text());
             // Return is sent from a fresh event-loop turn, so this step returns first.
             QTimer::singleShot(0, cliente, [cliente] { QTest::keyClick(cliente, Qt::Key_Return); });
             return true;
         }},
        {"amount", [&] {
             auto* iban = entry ? entry->findChild<QLineEdit*>(QStringLiteral("txtIban")) : nullptr;
             // Continues only once txtIban holds text after the Return.
             if (!iban || iban->text().isEmpty())
                 return false;
             auto* valore = entry->findChild<QLineEdit*>(QStringLiteral("txtValore"));
             valore->setText(QStringLiteral("1500"));
             // A focus-out event is sent straight to the amount box, so its leave-the-box handling
             // runs without focus moving anywhere.
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QCoreApplication::sendEvent(valore, &out);
             return true;
         }},
        {"entry shot", [&] {
             if (!after(entryFilled, 700))
                 return false;
             report(QStringLiteral("vincita fits: ") + fits(entry));
             report(QStringLiteral("print list fits: ") + printListFits(entry));
             drivertest::takeScreenshot(shots + QStringLiteral("vincita.png"), kDriver);
             // Yes is queued for the box the save shows.
             boxes->answerBox(platform::ui::Button::Yes);
             QTimer::singleShot(0, entry->findChild<QPushButton*>(QStringLiteral("CmdSalva")), &QPushButton::click);
             return true;
         }},
        {"saved", [&] {
             auto* rows = list ? list->findChild<QTreeWidget*>(QStringLiteral("ListaTiket")) : nullptr;
             // Waits for the entry form to be gone, no modal window to be open, and the list to
             // have at least one row.
             if (entry || QApplication::activeModalWidget() || !rows || rows->topLevelItemCount() == 0)
                 return false;
             QStringList texts;
             for (int c = 0; c < rows->columnCount(); ++c)
                 texts << rows->topLevelItem(0)->text(c);
             report(QStringLiteral("first row: ") + texts.join(u'|'));
             // The data is refreshed first, so the concessionaire label is reported after the
             // parameters were saved and can be compared with its earlier value.
             main->AggiornaDati();
             report(QStringLiteral("LabConcessionario: ") + main->findChild<QLabel*>(QStringLiteral("LabConcessionario"))->text());
             list->close();
             main->MenuChiudi_Click();
             return true;
         }},
    };
    // The script is created before the program starts, so its steps are ready for the login window
    // Main shows.
    drivertest::Script script(kDriver, steps);

    varello::ProgramState state;
    // A failed start returns 3; otherwise the event loop runs until the steps close the program or
    // the watchdog fires.
    if (!varello::Main(state, {}, folder + QStringLiteral("bin")))
        return 3;
    return QApplication::exec();
}
