// Starts the register print through the component registry of a program folder
// (as the main window's "&Stampe" does) and takes a screenshot of the display
// with ImageMagick's import:
//   stampa_shot <program folder> <picture>
// Run under Xvfb (xvfb-run -a).
#include "platform/errors/Error.h"
#include "platform/plugin/StartConfigura.h"
#include "tests/support/FixtureHost.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: stampa_shot <program folder> <picture>\n");
        return 2;
    }
    fixture::FixtureHost host(QString::fromLocal8Bit(argv[1]));
    host.setUser(QStringLiteral("mrossi"));
    host.setNomeDitta(QStringLiteral("Sala Roma"));
    host.setPersonalizzazione(true);
    platform::plugin::ConfiguraObject started;
    try {
        platform::plugin::ConfiguraValues values;
        values.progId = QStringLiteral("TorStampaA.Configura");
        values.CodiceStampa = QStringLiteral("Stampe");
        values.CodiceEsportazione = QStringLiteral("Stampe");
        values.Codice = QStringLiteral("0");
        values.Parametri = QString();
        started = platform::plugin::startConfigura(host, values);
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    int code = 1;
    QTimer::singleShot(1500, [&] {
        code = QProcess::execute(QStringLiteral("/usr/bin/import"),
                                 {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(argv[2])});
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::quit();
    });
    QApplication::exec();
    return code;
}
