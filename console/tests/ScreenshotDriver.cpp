// Runs the console on an installation under a display as a user would: the
// login window's start-up, the login of ADMIN to DEMO, the console window with
// its tree and sessions view; then a screenshot of the screen and the end.
//   amministrazione_shots <program folder> <picture.png>
#include "console/src/FrmAmministrazione.h"
#include "console/src/ProgramState.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 100;
    QApplication::setApplicationName(QStringLiteral("Amministrazione"));
    platform::ui::startProgram(app);
    platform::ui::setDefaultTitle(QStringLiteral("Amministrazione"));
    const QString shot = QString::fromLocal8Bit(argv[2]);

    amministrazione::ProgramState state;
    state.RigaComando = QString::fromLocal8Bit(argv[1]);
    auto* login = new amministrazione::FrmAmministrazione(state);
    login->show();

    QTimer poll;
    int step = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++step;
        if (step == 1) {
            if (login->findChild<QLabel*>(QStringLiteral("LabStato"))->text()
                != QLatin1String("Inserire Utente e password")) {
                step = 0;
                return;
            }
            auto* users = login->findChild<QComboBox*>(QStringLiteral("txtUserName"));
            users->setCurrentIndex(users->findText(QStringLiteral("ADMIN")));
            auto* companies = login->findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
            companies->setCurrentIndex(companies->findText(QStringLiteral("DEMO")));
            login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
            login->CmdLogin_Click();
        } else if (step == 8) {
            QWidget* console = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("FrmAmministra") && window->isVisible())
                    console = window;
            if (!console)
                std::_Exit(2);
            console->findChild<QTreeWidget*>(QStringLiteral("TreeOperazioni"))->expandAll();
        } else if (step == 12) {
            const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
            if (!picture.save(shot))
                std::_Exit(3);
            state.endProgram(EXIT_SUCCESS);
        }
    });
    poll.start(250);
    return QApplication::exec();
}
