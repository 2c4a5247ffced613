// One ccZip operation, run by the tests in a child process under limits the test
// process itself must not take (a maximum file size). Exit code = the result.
//   zip_probe decompress <archive> <folder> <entry>
//   zip_probe add <archive> <spec>          (recursive, paths left out)
#include "updater/zip/ccZip.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    updater::ccZip zip;
    int result = -1;
    if (args.size() == 5 && args.at(1) == QLatin1String("decompress")) {
        zip.Init(args.at(2));
        result = zip.Decompress(args.at(3), args.at(4));
    } else if (args.size() == 4 && args.at(1) == QLatin1String("add")) {
        zip.Init(args.at(2));
        result = zip.AddFile(args.at(3), true, true);
    } else {
        return 255;
    }
    QTextStream(stdout) << zip.GetZipInfo() << Qt::endl;
    return result;
}
