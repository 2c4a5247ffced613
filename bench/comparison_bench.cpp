// Reading an update list, scanning an installation and comparing them, as an
// update run does, on a made-up installation of N files: half of the list's
// lines match their file, a quarter differ in size, a quarter are missing.
// Prints the milliseconds of each step, the median of the runs after a warm-up.
// Usage: comparison_bench <folder> <files> [runs]
#include "updater/stages/Comparison.h"
#include "updater/stages/ListFile.h"
#include "updater/stages/LocalScan.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTimeZone>

#include <algorithm>
#include <vector>

using namespace updater::stages;

namespace {

const QString kFormat = QStringLiteral("dd/MM/yyyy");

// Files spread over folders as an installation has them, and the list describing them.
QString makeInstallation(const QString& folder, int files)
{
    const QDateTime when = QDateTime(QDate(2014, 5, 30), QTime(10, 0), QTimeZone::utc());
    QStringList list;
    for (int i = 0; i < files; ++i) {
        const QString relative = QStringLiteral("moduli/m%1/sotto%2/file%3.dll").arg(i % 40).arg(i % 7).arg(i);
        const QString native = folder + u'/' + relative;
        QDir().mkpath(native.section(u'/', 0, -2));
        QFile file(native);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray(100 + i % 50, 'x'));
            file.flush();
            file.setFileTime(when, QFileDevice::FileModificationTime);
        }
        const qint64 listed = i % 4 == 1 ? 1 : file.size(); // a quarter changed
        const QString path = i % 4 == 3 ? relative + QStringLiteral(".nuovo") : relative; // a quarter new
        list << QStringLiteral("\\%1,%2,%3,|30374893,-349466624")
                    .arg(QString(path).replace(u'/', u'\\'))
                    .arg(listed)
                    .arg(when.date().toString(kFormat));
    }
    const QString listFile = folder + QStringLiteral("/temp/.html");
    QDir().mkpath(folder + QStringLiteral("/temp"));
    QFile out(listFile);
    if (out.open(QIODevice::WriteOnly))
        out.write((list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return listFile;
}

struct Times {
    qint64 read = 0, scan = 0, compare = 0;
    qint64 total() const { return read + scan + compare; }
};

Times once(const QString& folder, const QString& listFile, qsizetype& fetched)
{
    Times times;
    QElapsedTimer clock;
    clock.start();
    QStringList list1;
    const std::optional<QStringList> lines = readListLines(listFile);
    for (const QString& line : *lines) {
        if (!isFolderLine(line))
            list1 << line;
    }
    times.read = clock.restart();
    QStringList list2 = FindFilesAPI(folder + u'/', kFormat).lines;
    times.scan = clock.restart();
    fetched = VerificaAggiornamentiLista(list1, list2).size();
    times.compare = clock.restart();
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: comparison_bench <folder> <files> [runs]\n";
        return 2;
    }
    const QString folder = args.at(0);
    const int files = args.at(1).toInt();
    const int runs = args.value(2, QStringLiteral("5")).toInt();
    const QString listFile = makeInstallation(folder, files);

    qsizetype fetched = 0;
    once(folder, listFile, fetched); // warm-up
    std::vector<Times> all;
    for (int i = 0; i < runs; ++i)
        all.push_back(once(folder, listFile, fetched));
    std::sort(all.begin(), all.end(), [](const Times& a, const Times& b) { return a.total() < b.total(); });
    const Times& median = all.at(all.size() / 2);
    QTextStream(stdout) << files << " files: read " << median.read << " ms, scan " << median.scan << " ms, compare "
                        << median.compare << " ms, total " << median.total() << " ms (" << fetched
                        << " lines to fetch)" << Qt::endl;
    return 0;
}
