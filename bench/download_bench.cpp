// One file fetched by the updater's download into a folder: milliseconds from the
// request to the completion test finding every byte written. With "verify", the
// signature check of a file instead.
// Usage: download_bench fetch <host:port> <path> <file> <tick ms>
//        download_bench verify <file> <public key>
#include "updater/signing/SignatureCheck.h"
#include "updater/stages/HttpDownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using updater::stages::HttpDownload;

namespace {

int fetch(const QStringList& args)
{
    HttpDownload download;
    updater::stages::DownloadTimings timings;
    timings.secondMs = args.at(4).toInt();
    download.setTimings(timings);
    int result = 2;
    QObject::connect(&download, &HttpDownload::completed, [&] {
        result = 0;
        QCoreApplication::quit();
    });
    QObject::connect(&download, &HttpDownload::stopped, [&](const QString& message) {
        QTextStream(stderr) << "stopped: " << message << Qt::endl;
        QCoreApplication::quit();
    });
    QElapsedTimer clock;
    clock.start();
    if (!download.AvviaConnessione(args.at(1), args.at(2), args.at(3)))
        return 2;
    QCoreApplication::exec();
    QTextStream(stdout) << clock.elapsed() << Qt::endl;
    return result;
}

int verify(const QStringList& args)
{
    QElapsedTimer clock;
    clock.start();
    const auto verification = updater::signing::verifyFile(args.at(1), args.at(2));
    QTextStream(stdout) << clock.elapsed() << Qt::endl;
    return verification.verified() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("fetch") && args.size() == 5)
        return fetch(args);
    if (args.value(0) == QLatin1String("verify") && args.size() == 3)
        return verify(args);
    QTextStream(stderr) << "usage: download_bench fetch <host:port> <path> <file> <tick ms> | verify <file> <key>\n";
    return 2;
}
