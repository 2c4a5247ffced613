// Runs the real start-up of the main program on an installation, under a
// display, and drives the session as an operator would: logs in, waits for the
// main window, takes a screenshot of the screen, asks to close. Every box
// answers its default (the close question: Yes); what was shown is logged.
//   varello_session_demo <program folder> <screenshot.png> <password>
#include "platform/process/Process.h"
#include "platform/ui/ScriptedMessageService.h"
#include "shell/src/FrmMainMenu.h"
#include "shell/src/MainVarello.h"
#include "shell/src/ProgramState.h"
#include "shell/src/frmLogin.h"

#include "platform/ui/ProgramStart.h"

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

template <typename T>
T* visibleWindow(const char* name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(name) && window->isVisible())
            return qobject_cast<T*>(window);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varello"));
    platform::ui::startProgram(app);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: varello_session_demo <program folder> <screenshot.png> <password>\n");
        return 2;
    }
    const QString folder = args.at(1);
    const QString shot = args.at(2);
    const QString password = args.at(3);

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
            if (auto* login = visibleWindow<varello::frmLogin>("frmLogin")) {
                loginSent = true;
                auto* users = login->findChild<QComboBox*>(QStringLiteral("txtUserName"));
                auto* companies = login->findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
                users->setCurrentIndex(users->findText(QStringLiteral("ADMIN")));
                companies->setCurrentIndex(companies->findText(QStringLiteral("DEMO")));
                login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
                // Let the filled window be painted before OK.
                QTimer::singleShot(500, login, [login] { login->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); });
            }
            return;
        }
        auto* main = visibleWindow<varello::FrmMainMenu>("FrmMainMenu");
        if (shotTaken || !main)
            return;
        auto* operatore = main->findChild<QLabel*>(QStringLiteral("LabOperatore"));
        if (!operatore || operatore->text() != QLatin1String("ADMIN"))
            return;
        shotTaken = true;
        QPointer<varello::FrmMainMenu> window = main;
        QTimer::singleShot(1500, [window, shot] {
            const int code = platform::process::runAndWait(QStringLiteral("/usr/bin/import"),
                                                           {QStringLiteral("-window"), QStringLiteral("root"), shot},
                                                           60000);
            if (code != 0)
                std::fprintf(stderr, "varello_session_demo: import ended with %d\n", code);
            if (window)
                window->MenuChiudi_Click();
        });
    });
    driver.start();

    varello::ProgramState state;
    if (!varello::Main(state, {}, folder + QStringLiteral("/bin")))
        return 3;
    return QApplication::exec();
}
