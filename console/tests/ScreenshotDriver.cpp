// Runs the console on an installation under a display as a user would: the
// login window's start-up, the login of ADMIN to DEMO, the console window with
// its tree and sessions view; then a screenshot of the screen and the end. With a
// node key and a button, the node is clicked, then the button, and the screenshot
// shows what the command opened (with "-" for the button, the node's view); with
// "utility", DEMO's view and the utilities window over it.
//   amministrazione_shots <program folder> <picture.png> [<node key> <button name> | utility]
#include "console/src/FrmAmministra.h"
#include "console/src/FrmAmministrazione.h"
#include "console/src/FrmUtilityDatabase.h"
#include "console/src/ProgramState.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool utility = argc == 4 && qstrcmp(argv[3], "utility") == 0;
    if (argc != 3 && argc != 5 && !utility)
        return 100;
    QApplication::setApplicationName(QStringLiteral("Amministrazione"));
    platform::ui::startProgram(app);
    platform::ui::setDefaultTitle(QStringLiteral("Amministrazione"));
    const QString shot = QString::fromLocal8Bit(argv[2]);
    const QString nodeKey = argc == 5 ? QString::fromLocal8Bit(argv[3])
                            : utility ? QStringLiteral("Aziende:DEMO")
                                      : QString();
    const QString buttonName = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QString();
    amministrazione::FrmAmministra* console = nullptr;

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
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("FrmAmministra") && window->isVisible())
                    console = qobject_cast<amministrazione::FrmAmministra*>(window);
            if (!console)
                std::_Exit(2);
            console->findChild<QTreeWidget*>(QStringLiteral("TreeOperazioni"))->expandAll();
        } else if (step == 9 && !nodeKey.isEmpty()) {
            for (QTreeWidgetItemIterator it(console->findChild<QTreeWidget*>(QStringLiteral("TreeOperazioni"))); *it;
                 ++it) {
                QTreeWidgetItem* node = *it;
                // A company that does not open shows a modal box: clicked from the event loop too.
                if (node->data(0, amministrazione::kKeyRole).toString() == nodeKey)
                    QTimer::singleShot(0, console, [console, node] { console->TreeOperazioni_NodeClick(node); });
            }
        } else if (step == 10 && utility) {
            (new amministrazione::FrmUtilityDatabase(state, {}, console))->show();
        } else if (step == 10 && !buttonName.isEmpty() && buttonName != QLatin1String("-")) {
            auto* button = console->findChild<QPushButton*>(buttonName);
            if (!button)
                std::_Exit(4);
            // A box the node's view left open (a company that does not open) is closed
            // first. The command's box is modal: clicked from the event loop, this timer goes on.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            QTimer::singleShot(0, button, &QPushButton::click);
        } else if (step == 16) {
            const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
            if (!picture.save(shot))
                std::_Exit(3);
            state.endProgram(EXIT_SUCCESS);
        }
    });
    poll.start(250);
    return QApplication::exec();
}
