// Runs the console on an installation under a display as a user would: the
// login window's start-up, the login of ADMIN to DEMO, the console window with
// its tree and sessions view (with "utility": DEMO's view and the utilities
// window over it); then a screenshot of the screen and the end.
//   amministrazione_shots <program folder> <picture.png> [utility]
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
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3 && !(argc == 4 && qstrcmp(argv[3], "utility") == 0))
        return 100;
    const bool utility = argc == 4;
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
            auto* tree = console->findChild<QTreeWidget*>(QStringLiteral("TreeOperazioni"));
            tree->expandAll();
            if (utility) {
                auto* frm = qobject_cast<amministrazione::FrmAmministra*>(console);
                for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                    if ((*it)->data(0, amministrazione::kKeyRole).toString() == QLatin1String("Aziende:DEMO"))
                        frm->TreeOperazioni_NodeClick(*it);
                }
                auto* form = new amministrazione::FrmUtilityDatabase(state, {}, console);
                form->show();
            }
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
