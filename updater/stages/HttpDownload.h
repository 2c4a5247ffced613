#pragma once
// One file of an update run fetched by HTTP GET, with the request lines the update
// server has always received, straight or through the run's proxy. The body goes
// into one file held open for the whole download. Two timers do what the wizard's
// timers did: every 10 ms the received size and the percentage, every second the
// speeds, the times, the completion test and the count of idle seconds.
#include "updater/stages/DownloadSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace updater::stages {

class HttpDownload : public QObject {
    Q_OBJECT
public:
    explicit HttpDownload(QObject* parent = nullptr);
    ~HttpDownload() override;

    void setProxy(const RunProxy& proxy) { m_proxy = proxy; }
    void setTimings(const DownloadTimings& timings) { m_timings = timings; }

    // Fetches http://<host><requestPath> into `file`, which is created (or emptied)
    // when the answer's headers come. False when host and path make no address.
    bool AvviaConnessione(const QString& host, const QString& requestPath, const QString& file);
    // Closes the connection and stops the timers; the file keeps what it got.
    void ArrestaConnessione();
    bool isRunning() const { return m_reply != nullptr; }

    qint64 written() const { return m_written; }
    qint64 total() const { return m_total; }

signals:
    // The one-second test found every byte of Content-Length written; the file is closed.
    void completed();
    // Stopped without a complete file; the file is closed. Empty message: a silent
    // stop (missing headers, no data for too long), else what the box must say.
    void stopped(const QString& message);
    void labelChanged(updater::stages::DownloadLabel label, const QString& text);
    void percentageChanged(int percentage);

private:
    void onMetaData();
    void onReadyRead();
    void onError();
    void onFinished();
    void Timer_Seconde_Timer();
    void Timer_Percent_Timer();
    void startTimers();
    void stop(const QString& message);
    // Stops for what the answer's headers say, once Qt has finished with them.
    void refuse(const QString& message);
    bool openFile();
    // False, with the file's error set, when not all of it is written.
    bool writeWhole(const char* data, qint64 size);
    void setLabel(DownloadLabel label, const QString& text);
    // The byte position of the next write, as the progress texts count it: written + 1.
    qint64 position() const { return m_written + 1; }

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_second;
    QTimer m_percent;
    // The proxy's wait before the two timers start ("proxyWait").
    QTimer m_proxyWait{this};
    QFile m_file;
    QByteArray m_buffer;
    QString m_fileName;
    QString m_url;
    RunProxy m_proxy;
    DownloadTimings m_timings;

    bool m_receiving = false;
    bool m_refused = false;
    qint64 m_written = 0;
    qint64 m_total = 0;
    qint64 m_bytesThisSecond = 0;
    QElapsedTimer m_sinceHeaders;
    qint64 m_elapsedTicks = 0;
    int m_idleTicks = 0;
    int m_percentage = -1;
    QString m_received;
    double m_meanSpeed = 0; // thousands of bytes a second
};

} // namespace updater::stages
