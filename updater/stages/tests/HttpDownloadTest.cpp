// One file fetched from the test server: the request as the server has always
// received it, straight and through a proxy, and when a file counts as complete.
#include "updater/stages/HttpDownload.h"
#include "updater/stages/tests/UpdateTest.h"

#include "tests/support/SmallFilesystem.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>

using namespace updater::stages;
using namespace stagestest;

namespace {

// Records which final signal a download gave. A stop with an empty message is a silent stop.
struct Outcome {
    bool completed = false;
    bool stopped = false;
    QString message;
};

class HttpDownloadTest : public UpdateTest {
protected:
    QString serve(const QString& name, const QByteArray& content)
    {
        // The file is placed under the served space's varello/ folder, creating any missing
        // subfolders.
        const QString file = space + QStringLiteral("/varello/") + name;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return file;
    }
    // The served space's folder name with a leading slash. Every request path below starts with
    // it.
    QString spacePath() const { return u'/' + QFileInfo(space).fileName(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(httpPort()); }

    // Connects every signal, starts the download and turns the event loop until either completed
    // or stopped arrives. Label texts are kept by label number and percentages in arrival order.
    // The default proxy leaves the connection direct.
    Outcome fetch(const QString& requestPath, const RunProxy& proxy = {}, DownloadTimings timings = fastTimings())
    {
        HttpDownload download;
        download.setProxy(proxy);
        download.setTimings(timings);
        Outcome outcome;
        QObject::connect(&download, &HttpDownload::completed, [&] { outcome.completed = true; });
        QObject::connect(&download, &HttpDownload::stopped, [&](const QString& message) {
            outcome.stopped = true;
            outcome.message = message;
        });
        QObject::connect(&download, &HttpDownload::labelChanged,
                         [&](DownloadLabel label, const QString& text) { labels[int(label)] = text; });
        QObject::connect(&download, &HttpDownload::percentageChanged, [&](int p) { percentages << p; });
        EXPECT_TRUE(download.AvviaConnessione(host(), requestPath, target()));
        EXPECT_TRUE(waitUntil([&] { return outcome.completed || outcome.stopped; }));
        return outcome;
    }
    QString target() const { return targetFile.isEmpty() ? path(QStringLiteral("download.part")) : targetFile; }
    QByteArray received() const
    {
        QFile in(target());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
    }

    QHash<int, QString> labels;
    QList<int> percentages;
    QString targetFile; // empty: download.part in the test's folder
};

// The header lines as sent, in order.
std::string requestHeaders(const QList<QPair<QString, QString>>& headers)
{
    QStringList lines;
    // Each pair becomes a "Name: value" line, keeping the order in which the server logged them.
    for (const auto& [name, value] : headers)
        lines << name + QStringLiteral(": ") + value;
    return lines.join(u'\n').toStdString();
}

std::string expectedHeaders(const QString& host)
{
    // The exact seven headers, in this order. Range bytes=0- asks for the file from its first
    // byte, and Accept-Encoding identity asks for an uncompressed body. The same Host value is
    // expected both straight and through a proxy.
    return requestHeaders({{QStringLiteral("Accept"), QStringLiteral("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*")},
                           {QStringLiteral("Accept-Language"), QStringLiteral("it")},
                           {QStringLiteral("User-Agent"),
                            QStringLiteral("Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; WOW64; Trident/6.0)")},
                           {QStringLiteral("Range"), QStringLiteral("bytes=0-")},
                           {QStringLiteral("Host"), host},
                           {QStringLiteral("Connection"), QStringLiteral("Keep-Alive")},
                           {QStringLiteral("Accept-Encoding"), QStringLiteral("identity")}});
}

TEST_F(HttpDownloadTest, SendsTheRequestLinesOfTheUpdateServerStraight)
{
    serve(QStringLiteral("bin/a b.dll.zip"), "contenuto");
    // The space in the file name has to reach the server as %20.
    const Outcome outcome = fetch(spacePath() + QStringLiteral("/varello/bin/a%20b.dll.zip"));
    ASSERT_TRUE(outcome.completed) << outcome.message.toStdString();
    EXPECT_EQ(received(), QByteArray("contenuto"));
    const QList<LoggedRequest> logged = requests();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.at(0).line.toStdString(),
              QStringLiteral("GET %1/varello/bin/a%20b.dll.zip HTTP/1.1").arg(spacePath()).toStdString());
    EXPECT_EQ(requestHeaders(logged.at(0).headers), expectedHeaders(host()));
}

TEST_F(HttpDownloadTest, ThroughTheProxyTheRequestLineCarriesTheWholeAddress)
{
    // The test server answers proxy requests too, so it shows what a proxy receives.
    serve(QStringLiteral("live.tor"), "elenco");
    const Outcome outcome =
        fetch(spacePath() + QStringLiteral("/varello/live.tor"), RunProxy{true, QStringLiteral("127.0.0.1"), httpPort(), false});
    ASSERT_TRUE(outcome.completed) << outcome.message.toStdString();
    const QList<LoggedRequest> logged = requests();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.at(0).line.toStdString(),
              QStringLiteral("GET http://%1%2/varello/live.tor HTTP/1.1").arg(host(), spacePath()).toStdString());
    EXPECT_EQ(requestHeaders(logged.at(0).headers), expectedHeaders(host()));
}

TEST_F(HttpDownloadTest, ThroughTinyproxy)
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset, and the assert turns that
    // case into a clear message.
    const quint16 proxyPort = quint16(qEnvironmentVariableIntValue("BRX_PROXY_PORT"));
    ASSERT_NE(proxyPort, 0) << "BRX_PROXY_PORT is not set: run the tests with scripts/test.sh";
    serve(QStringLiteral("live.tor"), QByteArray(300000, 'l'));
    const Outcome outcome =
        fetch(spacePath() + QStringLiteral("/varello/live.tor"), RunProxy{true, QStringLiteral("127.0.0.1"), proxyPort, false});
    ASSERT_TRUE(outcome.completed) << outcome.message.toStdString();
    EXPECT_EQ(received(), QByteArray(300000, 'l'));
    ASSERT_EQ(requests().size(), 1);
    // The proxy adds a Via header naming itself, which proves the request really went through it.
    EXPECT_TRUE(requests().at(0).header(QStringLiteral("Via")).contains(QLatin1String("tinyproxy")));
}

TEST_F(HttpDownloadTest, AWholeAnswerIsTakenToo)
{
    serve(QStringLiteral("a.zip"), "intero");
    // The "full" fault makes the server send the whole file in its answer to the ranged request.
    // The download accepts that too.
    setFaults(QJsonObject{{QStringLiteral("varello/a.zip"), QJsonObject{{QStringLiteral("full"), true}}}});
    ASSERT_TRUE(fetch(spacePath() + QStringLiteral("/varello/a.zip")).completed);
    EXPECT_EQ(received(), QByteArray("intero"));
}

// Qt's network thread holds only a few megabytes ahead of the file: a file many
// times that still streams to its end, byte for byte.
TEST_F(HttpDownloadTest, AFileManyTimesTheReadAheadArrivesWhole)
{
    // 24 MiB, built so that the byte value shifts with the position. A chunk written out of order
    // or twice would then fail the comparison.
    QByteArray content(24 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char((i * 7919) >> 8);
    serve(QStringLiteral("grande.zip"), content);
    const Outcome outcome = fetch(spacePath() + QStringLiteral("/varello/grande.zip"));
    ASSERT_TRUE(outcome.completed) << outcome.message.toStdString();
    EXPECT_TRUE(received() == content);
    ASSERT_FALSE(percentages.isEmpty());
    // The last percentage reported is 100, so progress is shown up to the very end.
    EXPECT_EQ(percentages.last(), 100);
}

TEST_F(HttpDownloadTest, CompleteAtTheFirstTickAfterTheLastByteAndNeverBefore)
{
    serve(QStringLiteral("a.zip"), QByteArray(1000, 'a'));
    // One byte short, then nothing: never complete; the idle count ends it silently.
    setFaults(QJsonObject{{QStringLiteral("varello/a.zip"), QJsonObject{{QStringLiteral("stall"), 999}}}});
    const Outcome outcome = fetch(spacePath() + QStringLiteral("/varello/a.zip"));
    EXPECT_FALSE(outcome.completed);
    EXPECT_TRUE(outcome.stopped);
    // An empty message marks a silent stop: the idle count gives up without a box.
    EXPECT_TRUE(outcome.message.isEmpty());
    // The 999 bytes that did arrive stay in the target file.
    EXPECT_EQ(received().size(), 999);
    // The size label comes from the announced length of 1000, not from the 999 bytes received.
    EXPECT_EQ(labels.value(int(DownloadLabel::Taille)), QStringLiteral("1000 Bytes"));
}

TEST_F(HttpDownloadTest, ContentLengthZeroIsAWholeFileAtTheAnswersEnd)
{
    serve(QStringLiteral("vuoto.zip"), {});
    // No tick comes while the test waits: the completion is the answer's own.
    DownloadTimings timings = fastTimings();
    // One tick every hour means no tick comes during the test.
    timings.secondMs = 3600 * 1000;
    const Outcome outcome = fetch(spacePath() + QStringLiteral("/varello/vuoto.zip"), {}, timings);
    ASSERT_TRUE(outcome.completed) << outcome.message.toStdString();
    // An empty answer still creates the target file.
    EXPECT_TRUE(QFileInfo(target()).isFile());
    EXPECT_EQ(received(), QByteArray());
}

// name labels the generated test, and fault is the key sent to the server's fault table.
struct SilentCase {
    const char* name;
    const char* fault;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const SilentCase& c, std::ostream* os)
{
    *os << c.name;
}

class SilentStopTest : public HttpDownloadTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentStopTest, NothingIsWritten)
{
    serve(QStringLiteral("a.zip"), "dati");
    // The server leaves out the named header. Either omission must stop the download silently
    // before any file exists.
    setFaults(QJsonObject{{QStringLiteral("varello/a.zip"), QJsonObject{{QString::fromUtf8(GetParam().fault), true}}}});
    const Outcome outcome = fetch(spacePath() + QStringLiteral("/varello/a.zip"));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target()));
}

INSTANTIATE_TEST_SUITE_P(Headers, SilentStopTest,
                         ::testing::Values(SilentCase{"NoContentLength", "no_length"}, SilentCase{"NoContentType", "no_type"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(HttpDownloadTest, AnotherStatusStopsWithItsNumber)
{
    setFaults(QJsonObject{{QStringLiteral("varello/a.zip"), QJsonObject{{QStringLiteral("status"), 404}}}});
    const Outcome outcome = fetch(spacePath() + QStringLiteral("/varello/a.zip"));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.message.contains(QLatin1String("404"))) << outcome.message.toStdString();
    // A status other than the expected ones leaves no target file.
    EXPECT_FALSE(QFileInfo::exists(target()));

    setFaults(QJsonObject{{QStringLiteral("varello/a.zip"), QJsonObject{{QStringLiteral("status"), 302}}}});
    // A redirect is not followed either; it stops with 302 in its message.
    EXPECT_TRUE(fetch(spacePath() + QStringLiteral("/varello/a.zip")).message.contains(QLatin1String("302")));
}

// The download's log lines while it lives.
class DownloadLog {
public:
    // The handler is a plain function pointer with no context, so the previous handler and the
    // lines live in static members.
    DownloadLog() { s_previous = qInstallMessageHandler(&DownloadLog::handle); }
    ~DownloadLog()
    {
        qInstallMessageHandler(s_previous);
        // The lines are cleared so the next DownloadLog starts empty.
        s_lines.clear();
    }
    QString text() const { return s_lines.join(u'\n'); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Only the download's category is captured. Any other message goes on to the handler that
        // was there before, if there was one.
        if (context.category && QByteArray(context.category) == "brixola.updatestages.download")
            s_lines << text;
        else if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

TEST_F(HttpDownloadTest, ACutAnswerStopsInItalianWithQtsTextInTheLog)
{
    const DownloadLog log;
    serve(QStringLiteral("a.zip"), QByteArray(100000, 'c'));
    // The server closes the connection after 5000 of the 100000 bytes.
    setFaults(QJsonObject{{QStringLiteral("varello/a.zip"), QJsonObject{{QStringLiteral("cut"), 5000}}}});
    const Outcome outcome = fetch(spacePath() + QStringLiteral("/varello/a.zip"));
    EXPECT_FALSE(outcome.completed);
    const QString url = QStringLiteral("http://%1%2/varello/a.zip").arg(host(), spacePath());
    // Qt reports the cut either as an error of the socket or as an early end of the answer.
    const QStringList told{QStringLiteral("Scaricamento di %1 non riuscito: il server ha chiuso la connessione.").arg(url),
                           QStringLiteral("Il server ha chiuso la connessione dopo 5000 dei 100000 byte di %1.").arg(url)};
    EXPECT_TRUE(told.contains(outcome.message)) << outcome.message.toStdString();
    // Qt's own English text reaches the log only on the socket-error path, so it is checked just
    // in that case.
    if (outcome.message == told.at(0)) {
        EXPECT_TRUE(log.text().contains(QLatin1String("closed"))) << log.text().toStdString();
    }
    // The 5000 bytes received before the cut stay on disk.
    EXPECT_EQ(received().size(), 5000);
}

// The disk fills up during the download: whichever write meets the end of the
// room, the box gives the system's reason.
TEST_F(HttpDownloadTest, AFullDiskStopsWithTheSystemsReason)
{
    QByteArray content(400000, Qt::Uninitialized);
    // 400000 bytes of varied content, more than the small filesystem can take once it has been
    // filled.
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 31 + (i >> 9));
    serve(QStringLiteral("a.zip"), content);
    // A 1 MiB filesystem that is mounted just for this test.
    SmallFilesystem disk(1024 * 1024);
    ASSERT_TRUE(disk.isMounted());
    disk.fill(10000);
    // The download writes onto the small filesystem, so some write runs out of room.
    targetFile = disk.path(QStringLiteral("a.zip.part"));
    const Outcome outcome = fetch(spacePath() + QStringLiteral("/varello/a.zip"));
    EXPECT_FALSE(outcome.completed);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("Impossibile scrivere il file %1: ").arg(targetFile)))
        << outcome.message.toStdString();
    // The system's reason may come in English or Italian, depending on the locale.
    EXPECT_TRUE(outcome.message.contains(QLatin1String("No space left on device"))
                || outcome.message.contains(QLatin1String("Spazio esaurito")))
        << outcome.message.toStdString();
}

TEST_F(HttpDownloadTest, NoServerStopsInItalianWithQtsTextInTheLog)
{
    const DownloadLog log;
    HttpDownload download;
    download.setTimings(fastTimings());
    QString message;
    bool stopped = false;
    QObject::connect(&download, &HttpDownload::stopped, [&](const QString& text) {
        stopped = true;
        message = text;
    });
    // A port nothing listens on: the server's own port plus one is not guaranteed free, port 1 is.
    ASSERT_TRUE(download.AvviaConnessione(QStringLiteral("127.0.0.1:1"), QStringLiteral("/x"), target()));
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    EXPECT_EQ(message.toStdString(),
              "Scaricamento di http://127.0.0.1:1/x non riuscito: il server ha rifiutato la connessione.");
    // Qt's English text goes to the log, while the message shown to the user is in Italian.
    EXPECT_TRUE(log.text().contains(QLatin1String("refused"))) << log.text().toStdString();
    // An empty host is refused before any connection is attempted.
    EXPECT_FALSE(download.AvviaConnessione(QString(), QStringLiteral("/x"), target()));
    // 99999 is outside the 16-bit port range (0–65535), so it is refused at once.
    EXPECT_FALSE(download.AvviaConnessione(QStringLiteral("host:99999"), QStringLiteral("/x"), target()));
}

// The whole file is in while the proxy's wait lasts, yet nothing is measured or
// completed: the timers start only when the wait ends.
TEST_F(HttpDownloadTest, TheProxysWaitComesBeforeTheTimers)
{
    serve(QStringLiteral("a.zip"), "xyz");
    DownloadTimings timings = fastTimings();
    // The proxy's wait lasts an hour, so it never ends on its own during the test.
    timings.proxyWaitMs = 3600 * 1000;
    HttpDownload download;
    // The last field true turns the proxy's wait on.
    download.setProxy(RunProxy{true, QStringLiteral("127.0.0.1"), httpPort(), true});
    download.setTimings(timings);
    bool completed = false;
    QObject::connect(&download, &HttpDownload::completed, [&] { completed = true; });
    QObject::connect(&download, &HttpDownload::percentageChanged, [&](int p) { percentages << p; });
    ASSERT_TRUE(download.AvviaConnessione(host(), spacePath() + QStringLiteral("/varello/a.zip"), target()));
    // All 3 bytes reach the file while the wait is still running.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(target()).size() == 3; })) << QFileInfo(target()).size();

    // The wait is the download's child timer named "proxyWait". The test finds it by that object
    // name.
    auto* wait = download.findChild<QTimer*>(QStringLiteral("proxyWait"));
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isActive());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(percentages.isEmpty()) << percentages.size();

    // start(0) restarts the timer with a zero interval, so it fires on the next pass of the event
    // loop.
    wait->start(0); // the wait's end brought forward
    ASSERT_TRUE(waitUntil([&] { return completed; }));
    EXPECT_EQ(received(), QByteArray("xyz"));

    // Without the wait the timers start with the request.
    percentages.clear();
    const Outcome straight = fetch(spacePath() + QStringLiteral("/varello/a.zip"),
                                   RunProxy{true, QStringLiteral("127.0.0.1"), httpPort(), false}, timings);
    EXPECT_TRUE(straight.completed);
}

TEST_F(HttpDownloadTest, ShowsTheSizeAndReachesAHundredPercent)
{
    serve(QStringLiteral("a.zip"), QByteArray(2048, 'a'));
    ASSERT_TRUE(fetch(spacePath() + QStringLiteral("/varello/a.zip")).completed);
    // 2048 bytes are shown as 2048 / 1024 = 2.00 KB, with two decimals.
    EXPECT_EQ(labels.value(int(DownloadLabel::Taille)), QStringLiteral("2.00 KB"));
    ASSERT_FALSE(percentages.isEmpty());
    ASSERT_FALSE(percentages.isEmpty());
    EXPECT_EQ(percentages.last(), 100);
}

} // namespace
