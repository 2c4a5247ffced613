// The yardstick of the start-up benchmark: a bare Qt widgets program that loads
// Qt's Italian translations as the suite's programs do, opens one window, says so
// on standard error once the window is shown, and ends.
#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTranslator translator;
    if (translator.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
    QLabel window(QStringLiteral("Finestra"));
    window.resize(834, 524);
    window.show();
    QTimer::singleShot(0, [] {
        std::fputs("window shown\n", stderr);
        std::fflush(stderr);
        QApplication::quit();
    });
    return QApplication::exec();
}
