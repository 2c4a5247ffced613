// Shared main of every test program: a QApplication on the offscreen platform
// (as CTest runs it, and by hand too, display or not: one rule, so a test
// behaves the same wherever it runs; QT_QPA_PLATFORM set outside wins), and a
// pinned locale.
//
// The locale is C.UTF-8, or the one "--locale=<name>" names: CTest runs the
// programs of what writes and reads figures in files a second time under
// it_IT.UTF-8, as the halls' workstations run. That locale is the whole
// process's, as a program's QApplication takes it from the environment (the C
// library's LC_NUMERIC and Qt's default locale), and its children's.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The locale named on the command line, taken out of the arguments; "" when none is.
std::string takeLocale(int& argc, char** argv)
{
    constexpr const char* option = "--locale=";
    std::string name;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], option, std::strlen(option)) == 0)
            name = argv[i] + std::strlen(option);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return name;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string named = takeLocale(argc, argv);
    const std::string locale = named.empty() ? "C.UTF-8" : named;
    setenv("LC_ALL", locale.c_str(), 1);
    // a locale that is not installed would run the tests silently under "C"
    if (!std::setlocale(LC_ALL, locale.c_str())) {
        std::fprintf(stderr, "the locale %s is not installed (scripts/install-deps.sh makes it_IT.UTF-8)\n",
                     locale.c_str());
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    if (named.empty())
        QLocale::setDefault(QLocale::c());
    return RUN_ALL_TESTS();
}
