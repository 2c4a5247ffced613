// The yardstick of the start-up benchmark: a bare Qt widgets program that opens
// one window, says so on standard error once the window is shown, and ends.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
