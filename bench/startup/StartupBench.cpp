// Start-up benchmark: from process start to the splash's step 4 of Varello on an
// installation, against the start of a bare Qt widgets program that opens one
// window, run side by side in alternating rounds.
//
//   bench_startup <Varello> <bare window program> [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds from the start of the program until its standard error shows the
// marker; -1 when it never does.
double timeUntil(const QString& program, const QString& marker, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    double elapsed = -1;
    if (process.waitForStarted(10000)) {
        while (clock.elapsed() < 30000) {
            if (process.waitForReadyRead(5))
                output += process.readAll();
            if (output.contains(marker.toUtf8())) {
                elapsed = double(clock.nsecsElapsed()) / 1e6;
                break;
            }
            if (process.state() == QProcess::NotRunning)
                break;
        }
    }
    if (elapsed < 0)
        std::fprintf(stderr, "%s did not reach \"%s\":\n%s\n", qPrintable(program), qPrintable(marker),
                     output.constData());
    process.kill();
    process.waitForFinished(5000);
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: bench_startup <Varello> <bare window program> [rounds]\n");
        return 2;
    }
    const QString varello = arguments.at(1);
    const QString bare = arguments.at(2);
    const int rounds = arguments.size() > 3 ? arguments.at(3).toInt() : 10;

    QTemporaryDir scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("settings")));
    // No box may wait for an answer: every box is answered and logged.
    environment.insert(QStringLiteral("BRX_UI_SCRIPT"), scratch.filePath(QStringLiteral("answers")));
    environment.insert(QStringLiteral("BRX_UI_LOG"), scratch.filePath(QStringLiteral("boxes.log")));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("brixola.varello.startup.info=true"));

    // One round of each first, not counted: the files come into the cache.
    timeUntil(bare, QStringLiteral("window shown"), environment);
    timeUntil(varello, QStringLiteral("splash step 4"), environment);

    std::vector<double> bareTimes;
    std::vector<double> varelloTimes;
    for (int round = 0; round < rounds; ++round) {
        const double b = timeUntil(bare, QStringLiteral("window shown"), environment);
        const double v = timeUntil(varello, QStringLiteral("splash step 4"), environment);
        if (b < 0 || v < 0)
            return 1;
        bareTimes.push_back(b);
        varelloTimes.push_back(v);
        std::printf("round %2d  bare window %7.1f ms   Varello to splash step 4 %7.1f ms\n", round + 1, b, v);
    }
    // The splash steps are 200 ms apart and the component check starts 100 ms
    // after its window opens: 900 ms of the start-up are fixed waits.
    const double fixedWaits = 4 * 200 + 100;
    const double bareMedian = median(bareTimes);
    const double varelloMedian = median(varelloTimes);
    std::printf("\nmedian   bare window %7.1f ms   Varello to splash step 4 %7.1f ms\n", bareMedian, varelloMedian);
    std::printf("ratio    %.2f, the splash's timers included\n", varelloMedian / bareMedian);
    std::printf("without the %.0f ms of fixed timer waits: %.1f ms, ratio %.2f (goal <= 1.3)\n", fixedWaits,
                varelloMedian - fixedWaits, (varelloMedian - fixedWaits) / bareMedian);
    return 0;
}
