/*
 * Downloads a list of fetches one after another through a single HttpDownload. start resets the
 * queue and begins the first fetch, each completed signal begins the next one, and done is emitted
 * after the last. A stop, a connection that cannot start, or abort ends the run and deletes every
 * fetch's partial file. m_next is set back to 0 whenever a run ends.
 */
#include "updater/stages/FetchQueue.h"
#include "updater/stages/HttpDownload.h"
#include "updater/stages/UrlText.h"

#include <QFile>

namespace updater::stages {

FetchQueue::FetchQueue(HttpDownload& download, QObject* parent)
    : QObject(parent)
    , m_download(download)
{
    connect(&m_download, &HttpDownload::completed, this, &FetchQueue::onCompleted);
    connect(&m_download, &HttpDownload::stopped, this, &FetchQueue::onStopped);
}

void FetchQueue::start(const QList<Fetch>& fetches)
{
    // A run still in progress is stopped and its parts are deleted before the list is replaced.
    abort();
    m_fetches = fetches;
    m_next = 0;
    // Whatever a stopped run left under these names is not this download.
    removeParts();
    fetchNext();
}

void FetchQueue::abort()
{
    if (!isRunning())
        return;
    m_download.ArrestaConnessione();
    m_next = 0;
    removeParts();
}

void FetchQueue::fetchNext()
{
    if (m_next >= m_fetches.size()) {
        m_next = 0;
        emit done();
        return;
    }
    // m_next moves forward before the connection starts, so a completion or stop that arrives
    // later sees the following index.
    const Fetch& fetch = m_fetches.at(m_next++);
    QString url = fetch.url;
    QString requestPath;
    const QString host = Extract_URL(url, requestPath);
    if (!m_download.AvviaConnessione(host, requestPath, fetch.partFile))
        onStopped(QStringLiteral("Problema con lo scaricamento. Azione Fallita"));
}

void FetchQueue::onCompleted()
{
    // A completion that arrives when no run is in progress is ignored.
    if (isRunning())
        fetchNext();
}

void FetchQueue::onStopped(const QString& message)
{
    if (!isRunning())
        return;
    m_next = 0;
    removeParts();
    emit failed(message);
}

void FetchQueue::removeParts()
{
    for (const Fetch& fetch : m_fetches)
        QFile::remove(fetch.partFile);
}

} // namespace updater::stages
