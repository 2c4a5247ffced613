// Drives a winning through the real session on an installation, under a
// display, as the operator enters one: logs in, opens "&Inserimento vincita",
// photographs the list, enters a new winning for the demo customer 1-1 with
// 1500 (typing its surname), photographs the form, prints the declaration and
// photographs its preview, saves the winning answering Yes, then reports the
// list's first row and the main window's "Ultima vincita:" after its next
// refresh, and closes the program. Every other box answers its default; what
// was shown is logged beside the screenshots.
//   winnings_session_demo <program folder> <screenshot folder>
// Writes <folder>/vincite-list.png, vincite-form.png, vincite-preview.png,
// vincite-saved.png, the preview's text in vincite-preview.txt, and prints
// "title: ...", "labels: Lab1=#rrggbb ...", "first row: a|b|...",
// "LabVincita: ..." on stdout.
#include "platform/report/ReportViewer.h"
#include "platform/ui/ProgramStart.h"
#include "platform/ui/ScriptedMessageService.h"
#include "shell/src/FrmMainMenu.h"
#include "shell/src/MainVarello.h"
#include "shell/src/ProgramState.h"
#include "shell/tests/DriverParts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

using drivertest::after;
using drivertest::Step;
using drivertest::visibleWindow;

// Passes the program's name along with the file, so each step only has to give the path.
void takeScreenshot(const QString& file)
{
    drivertest::takeScreenshot(file, "winnings_session_demo");
}

// Flushes each line at once, because the timeout handler ends the process with std::_Exit, which
// does not flush stdio. Without the flush, lines already printed could be lost before the parent
// reads stdout.
void report(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// A failure to open or write is only reported on stderr and the run goes on, so a missing text
// file shows up later as a failed check on the preview text.
void writeText(const QString& file, const QString& text)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0)
        std::fprintf(stderr, "winnings_session_demo: cannot write %s\n", qPrintable(file));
}

// Joins every column of the row with '|', keeping empty columns. For example, the columns "a", ""
// and "b" give "a||b". A null item gives an empty string, because the loop condition checks the
// item first.
QString rowText(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int c = 0; item && c < item->columnCount(); ++c)
        texts << item->text(c);
    return texts.join(u'|');
}

} // namespace

// The order matters here: the scripted message service and the step script are set up before
// varello::Main starts the program, so boxes are answered and the login window is caught from the
// first moment. Each step returns false while what it waits for is not there yet, and true once it
// has acted.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varello"));
    platform::ui::startProgram(app);
    const QStringList args = QApplication::arguments();
    // Exit code 2 is for usage. The other codes used are 3 when startup fails, 4 on timeout and 5
    // when no preview appeared.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: winnings_session_demo <program folder> <screenshot folder>\n");
        return 2;
    }
    const QString folder = args.at(1);
    // The trailing slash lets every file name be appended directly.
    const QString shots = args.at(2) + u'/';

    platform::ui::setDefaultTitle(QStringLiteral("Varello"));
    auto owned = std::make_unique<platform::ui::ScriptedMessageService>();
    // The raw pointer is kept because owned is moved into setService. The save step uses it to
    // queue its Yes answer.
    platform::ui::ScriptedMessageService* boxes = owned.get();
    // The box log sits beside the screenshots. The session test reads it to show what was
    // displayed and to check that no error was shown.
    boxes->setLogFile(shots + QStringLiteral("boxes.txt"));
    platform::ui::setService(std::move(owned));

    // Nothing may hang a test run.
    QTimer::singleShot(150000, [] {
        std::fprintf(stderr, "winnings_session_demo: timed out\n");
        // std::_Exit ends the process without running destructors or unwinding any open modal
        // loops, so even a blocked dialog cannot stop a test run that has gone past 150 seconds.
        std::_Exit(4);
    });

    QPointer<varello::FrmMainMenu> main;
    QPointer<QWidget> list;
    // These are QPointers, so they become null once their window is destroyed. The final step
    // relies on this: it waits for entry to turn null, which shows that the entry form is gone
    // after saving.
    QPointer<QWidget> entry;
    // Each deadline stays empty until its step first calls after. From then on it holds that step
    // back until the given number of milliseconds has passed.
    std::optional<QDeadlineTimer> listShown, loginFilled, formFilled, previewShown;
    // This is set only once the print click returns. That happens when the preview closes, or at
    // once if no preview opened.
    bool printReturned = false;

    const QList<Step> steps{
        {"login", [&] {
             QWidget* login = visibleWindow("frmLogin");
             if (!login)
                 return false;
             // The fields are filled only on the first pass. Later passes, while the 500 ms wait
             // runs, leave them as they are.
             if (!loginFilled) {
                 auto* users = login->findChild<QComboBox*>(QStringLiteral("txtUserName"));
                 auto* companies = login->findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
                 // If findText finds no entry it returns -1, which clears the selection. Login
                 // would then not complete, and the next step would wait until the timeout.
                 users->setCurrentIndex(users->findText(QStringLiteral("ADMIN")));
                 companies->setCurrentIndex(companies->findText(QStringLiteral("DEMO")));
                 login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
             }
             // Let the filled window be painted before OK.
             if (!after(loginFilled, 500))
                 return false;
             login->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
             return true;
         }},
        {"main window", [&] {
             main = qobject_cast<varello::FrmMainMenu*>(visibleWindow("FrmMainMenu"));
             auto* label = main ? main->findChild<QLabel*>(QStringLiteral("LabOperatore")) : nullptr;
             // The operator label showing ADMIN is the sign that login is complete and the main
             // window is filled.
             if (!label || label->text() != u"ADMIN")
                 return false;
             main->findChild<QAbstractButton*>(QStringLiteral("CmdVincita"))->click();
             return true;
         }},
        {"winnings list", [&] {
             list = visibleWindow("FrmVincite");
             // the list is filled at its timer's first tick
             if (!list || !after(listShown, 1000))
                 return false;
             // The session test expects this exact title line on stdout.
             report(QStringLiteral("title: ") + list->windowTitle());
             takeScreenshot(shots + QStringLiteral("vincite-list.png"));
             return true;
         }},
        {"new winning", [&] {
             QAction* nuovo = list ? list->findChild<QAction*>(QStringLiteral("Nuovo")) : nullptr;
             if (!nuovo)
                 return false;
             // The action is triggered from a zero timer so that this step returns before the
             // modal entry form starts its own event loop. Otherwise the step would block until
             // the form closed.
             QTimer::singleShot(0, nuovo, &QAction::trigger);
             return true;
         }},
        {"customer", [&] {
             entry = QApplication::activeModalWidget();
             // Checking the object name keeps a message box, or any other modal, from being taken
             // for the entry form.
             if (!entry || entry->objectName() != u"FrmVincita")
                 return false;
             auto* cliente = entry->findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
             // Focus is set first so that the simulated key clicks go to the customer field.
             cliente->setFocus();
             // the demo customer 1-1 by the surname: the one match is taken
             QTest::keyClicks(cliente, QStringLiteral("Rossi"));
             // a search window it might open would not hold up the steps
             QTimer::singleShot(0, cliente, [cliente] { QTest::keyClick(cliente, Qt::Key_Return); });
             return true;
         }},
        {"amount", [&] {
             auto* iban = entry ? entry->findChild<QLineEdit*>(QStringLiteral("txtIban")) : nullptr;
             // A filled IBAN field is the sign that the customer lookup has finished and has
             // filled the form.
             if (!iban || iban->text().isEmpty())
                 return false;
             auto* valore = entry->findChild<QLineEdit*>(QStringLiteral("txtValore"));
             valore->setText(QStringLiteral("1500"));
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             // setText alone does not run the field's focus-out handling. A FocusOut event with a
             // tab reason makes the form react to the amount as if the operator had tabbed away.
             QCoreApplication::sendEvent(valore, &out);
             return true;
         }},
        {"form shot", [&] {
             // This gives the form 700 ms to repaint with the amount before the screenshot.
             if (!after(formFilled, 700))
                 return false;
             takeScreenshot(shots + QStringLiteral("vincite-form.png"));
             return true;
         }},
        {"declaration print", [&] {
             auto* print = entry->findChild<QPushButton*>(QStringLiteral("CmdStampaTiket"));
             // the click returns once the preview is closed, or at once when none opened
             QTimer::singleShot(0, print, [print, &printReturned] {
                 print->click();
                 printReturned = true;
             });
             return true;
         }},
        {"preview", [&] {
             // If the click has already returned when this step first runs, no preview opened. The
             // run ends with code 5, and the step returns true so it is not called again.
             if (printReturned) {
                 std::fprintf(stderr, "winnings_session_demo: the print showed no preview\n");
                 QCoreApplication::exit(5);
                 return true;
             }
             QWidget* preview = QApplication::activeModalWidget();
             if (!preview || preview->objectName() != u"FrmAnteprima" || !after(previewShown, 1500))
                 return false;
             const auto* viewer = preview->findChild<platform::report::ReportViewer*>(QStringLiteral("Report1"));
             writeText(shots + QStringLiteral("vincite-preview.txt"),
                       viewer && viewer->report() ? viewer->report()->text() : QString());
             takeScreenshot(shots + QStringLiteral("vincite-preview.png"));
             // Closing the preview ends its modal loop. The print click then returns and the entry
             // form becomes the active modal again, which the next step waits for.
             preview->close();
             return true;
         }},
        {"step labels", [&] {
             if (!entry || QApplication::activeModalWidget() != entry)
                 return false;
             QStringList colours;
             // The names are matched case by case with the form's object names. A missing label is
             // reported as "name=" with no colour.
             for (const char* name : {"Lab1", "lab2", "lab3", "lab4"}) {
                 const auto* label = entry->findChild<QLabel*>(QLatin1String(name));
                 colours << QLatin1String(name) + u'='
                                + (label ? label->palette().color(QPalette::Window).name() : QString());
             }
             report(QStringLiteral("labels: ") + colours.join(u' '));
             return true;
         }},
        {"save", [&] {
             // The Yes answer is queued before the click, so the save's confirmation box gets Yes.
             // Every other box answers its default.
             boxes->answerBox(platform::ui::Button::Yes);
             QTimer::singleShot(0, entry->findChild<QPushButton*>(QStringLiteral("CmdSalva")), &QPushButton::click);
             return true;
         }},
        {"saved", [&] {
             auto* rows = list ? list->findChild<QTreeWidget*>(QStringLiteral("ListaTiket")) : nullptr;
             // This waits until the entry form is destroyed, no modal is open, and the list shows
             // at least one row.
             if (entry || QApplication::activeModalWidget() || !rows || rows->topLevelItemCount() == 0)
                 return false;
             report(QStringLiteral("first row: ") + rowText(rows->topLevelItem(0)));
             // The refresh is called directly, so the label reflects the new winning without
             // waiting for the main window's own update.
             main->AggiornaDati();
             report(QStringLiteral("LabVincita: ") + main->findChild<QLabel*>(QStringLiteral("LabVincita"))->text());
             list->raise();
             // Raising the list and processing events lets it be painted on top before the
             // screenshot.
             QCoreApplication::processEvents();
             takeScreenshot(shots + QStringLiteral("vincite-saved.png"));
             list->close();
             main->MenuChiudi_Click();
             return true;
         }},
    };
    // The script is built before the program starts, so its first step can catch the login window.
    drivertest::Script script("winnings_session_demo", steps);

    varello::ProgramState state;
    // The program is started from the installation's bin folder. If it fails to start, the driver
    // ends with code 3 before entering the event loop.
    if (!varello::Main(state, {}, folder + QStringLiteral("/bin")))
        return 3;
    return QApplication::exec();
}
