// Runs the real start-up of the main program on an installation, under a
// display, and drives the session as an operator would: logs in, waits for the
// main window, takes a screenshot of the screen, asks to close. Every box
// answers its default (the close question: Yes); what was shown is logged.
//   varello_session_demo <program folder> <screenshot.png> <password> [<operator> [<button>...]]
// The operator is ADMIN unless named. Each button named after it is then
// clicked in turn on the main window; a window it opens is photographed into
// <screenshot>-<button>.png and closed.
#include "platform/ui/ScriptedMessageService.h"
#include "shell/tests/DriverParts.h"
#include "shell/src/FrmMainMenu.h"
#include "shell/src/MainVarello.h"
#include "shell/src/ProgramState.h"
#include "shell/src/frmLogin.h"

#include "platform/ui/ProgramStart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

void takeScreenshot(const QString& file)
{
    drivertest::takeScreenshot(file, "varello_session_demo");
}

// Clicks the first button, photographs and closes the window it opened, goes on
// with the others; then asks the program to close.
void clickInTurn(QPointer<varello::FrmMainMenu> window, QStringList buttons, const QString& shot)
{
    if (!window)
        return;
    if (buttons.isEmpty()) {
        window->MenuChiudi_Click();
        return;
    }
    const QString name = buttons.takeFirst();
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    if (auto* button = window->findChild<QAbstractButton*>(name))
        button->click();
    else
        std::fprintf(stderr, "varello_session_demo: no button %s\n", qPrintable(name));
    QTimer::singleShot(1500, [window, buttons, shot, name, before] {
        // Closing one window may delete others of the list: each is held by a guard.
        QList<QPointer<QWidget>> windows;
        for (QWidget* opened : QApplication::topLevelWidgets())
            windows << opened;
        for (const QPointer<QWidget>& opened : std::as_const(windows)) {
            if (!opened || before.contains(opened.data()) || !opened->isVisible())
                continue;
            std::printf("%s opened %s: %s\n", qPrintable(name), qPrintable(opened->objectName()),
                        qPrintable(opened->windowTitle()));
            std::fflush(stdout);
            takeScreenshot(QString(shot).replace(QLatin1String(".png"), QLatin1Char('-') + name + QLatin1String(".png")));
            opened->close();
        }
        clickInTurn(window, buttons, shot);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varello"));
    platform::ui::startProgram(app);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: varello_session_demo <program folder> <screenshot.png> <password> "
                             "[<operator> [<button>...]]\n");
        return 2;
    }
    const QString folder = args.at(1);
    const QString shot = args.at(2);
    const QString password = args.at(3);
    const QString operatore = args.size() > 4 ? args.at(4) : QStringLiteral("ADMIN");
    const QStringList buttons = args.mid(5);

    platform::ui::setDefaultTitle(QStringLiteral("Varello"));
    auto scripted = std::make_unique<platform::ui::ScriptedMessageService>();
    scripted->setLogFile(shot + QStringLiteral(".boxes.txt"));
    platform::ui::setService(std::move(scripted));

    // Nothing may hang a test run.
    QTimer::singleShot(150000, [] {
        std::fprintf(stderr, "varello_session_demo: timed out\n");
        std::_Exit(4);
    });

    bool loginSent = false;
    bool shotTaken = false;
    QTimer driver;
    driver.setInterval(250);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!loginSent) {
            if (auto* login = drivertest::visibleWindow<varello::frmLogin>("frmLogin")) {
                loginSent = true;
                auto* users = login->findChild<QComboBox*>(QStringLiteral("txtUserName"));
                auto* companies = login->findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
                users->setCurrentIndex(users->findText(operatore));
                companies->setCurrentIndex(companies->findText(QStringLiteral("DEMO")));
                login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
                // Let the filled window be painted before OK.
                QTimer::singleShot(500, login, [login] { login->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); });
            }
            return;
        }
        auto* main = drivertest::visibleWindow<varello::FrmMainMenu>("FrmMainMenu");
        if (shotTaken || !main)
            return;
        auto* label = main->findChild<QLabel*>(QStringLiteral("LabOperatore"));
        if (!label || label->text() != operatore)
            return;
        shotTaken = true;
        QPointer<varello::FrmMainMenu> window = main;
        QTimer::singleShot(1500, [window, shot, buttons] {
            takeScreenshot(shot);
            clickInTurn(window, buttons, shot);
        });
    });
    driver.start();

    varello::ProgramState state;
    if (!varello::Main(state, {}, folder + QStringLiteral("/bin")))
        return 3;
    return QApplication::exec();
}
