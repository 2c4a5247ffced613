// Shared main of every test program: a QApplication on the offscreen platform
// (as CTest runs it, and by hand too, display or not: one rule, so a test
// behaves the same wherever it runs; QT_QPA_PLATFORM set outside wins), and a
// pinned locale.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    return RUN_ALL_TESTS();
}
