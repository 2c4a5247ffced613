// Shows the search window on the fixture rows, for a screenshot:
//   search_window_demo <folder> [seconds] [view name]
// The view name "Clienti" opens on its saved views; the default has none, so
// every column but the password shows.
#include "platform/search/SearchWindow.h"
#include "platform/search/tests/SearchFixture.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::ui::startProgram(app);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    auto db = searchfixture::create(args.at(1));
    platform::search::SearchWindow window;
    window.setUser(QStringLiteral("Vezor"));
    window.setModulo(args.size() > 3 ? args.at(3) : QStringLiteral("Anagrafica"));
    window.setCaption(QStringLiteral("Anagrafica Clienti"));
    window.setRecordset(db->openRecordset(QStringLiteral("select * from Clienti order by Cognome")));
    window.setRecordsetViste(db->openRecordset(QStringLiteral("select * from viste")));
    window.setCampoRicerca(QStringLiteral("id"));
    if (args.size() > 2)
        QTimer::singleShot(args.at(2).toInt() * 1000, &app, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
    window.Ricerca();
    return 0;
}
