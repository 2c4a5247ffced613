// Shows the preview window of a report on the display and takes a screenshot
// with ImageMagick's import:
//   anteprima_shot <program folder> <report template> <picture> [title]
// The report reads its template's own data file. Run under Xvfb (xvfb-run -a).
#include "frame/LibraryValues.h"
#include "tests/support/FixtureHost.h"
#include "modules/winnings/FrmAnteprima.h"
#include "platform/errors/Error.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: anteprima_shot <program folder> <report template> <picture> [title]\n");
        return 2;
    }
    fixture::FixtureHost host(QString::fromLocal8Bit(argv[1]));
    host.setUser(QStringLiteral("mrossi"));
    host.setNomeDitta(QStringLiteral("Sala Roma"));
    torvincite::FrmAnteprima window(host);
    try {
        platform::report::Report report(QString::fromLocal8Bit(argv[2]));
        report.setTitle(argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("Dichiarazione di vincita"));
        window.AnteprimaReport(report, QString());
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    int code = 1;
    QTimer::singleShot(1500, &window, [&] {
        const QRect frame = window.frameGeometry();
        std::printf("window %dx%d+%d+%d\n", frame.width(), frame.height(), frame.x(), frame.y());
        std::fflush(stdout);
        code = QProcess::execute(QStringLiteral("/usr/bin/import"),
                                 {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(argv[3])});
        window.close();
    });
    window.exec();
    return code;
}
