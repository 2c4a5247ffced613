#pragma once
// Files fetched one after the other into partial files ("<name>.part"): a file and
// its signature, or the update list with its signature and release stamp. The
// first that does not arrive whole stops the queue and every partial file goes.
#include <QList>
#include <QObject>
#include <QString>

namespace updater::stages {

class HttpDownload;

struct Fetch {
    QString url;      // host[:port]/path
    QString partFile; // where it is written
};

class FetchQueue : public QObject {
    Q_OBJECT
public:
    explicit FetchQueue(HttpDownload& download, QObject* parent = nullptr);

    void start(const QList<Fetch>& fetches);
    // Stops the download in progress; the partial files go.
    void abort();
    bool isRunning() const { return m_next > 0 && m_next <= m_fetches.size(); }

signals:
    void done();
    // Empty message: a silent stop; else what the box must say.
    void failed(const QString& message);

private:
    void fetchNext();
    void onCompleted();
    void onStopped(const QString& message);
    void removeParts();

    HttpDownload& m_download;
    QList<Fetch> m_fetches;
    qsizetype m_next = 0; // 1-based: the fetch in progress
};

} // namespace updater::stages
