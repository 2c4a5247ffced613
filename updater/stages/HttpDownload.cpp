#include "updater/stages/HttpDownload.h"
#include "updater/stages/DownloadText.h"

#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <cmath>

namespace updater::stages {

namespace {

Q_LOGGING_CATEGORY(lcDownload, "brixola.updatestages.download")

constexpr qint64 kReadChunk = 1 << 20;
// What Qt's network thread may hold ahead of the file: a few chunks, so the
// socket keeps streaming while one is written.
constexpr qint64 kReadAhead = 4 * kReadChunk;

// The request the update server has always been sent, and no encoding Qt would
// unpack on its own: the file must arrive byte for byte.
QNetworkRequest updateRequest(const QUrl& url, const QString& host, bool throughProxy)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    request.setRawHeader("Accept-Language", "it");
    request.setRawHeader("User-Agent", "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; WOW64; Trident/6.0)");
    request.setRawHeader("Range", "bytes=0-");
    request.setRawHeader("Host", (throughProxy ? host.trimmed() : host).toUtf8());
    request.setRawHeader("Connection", "Keep-Alive");
    request.setRawHeader("Accept-Encoding", "identity");
    // A redirect is an answer like any other status: it is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

// The request path as sent: "#" and "?" of a file name are part of the path.
QString pathAsSent(QString requestPath)
{
    return requestPath.replace(QLatin1Char('#'), QLatin1String("%23")).replace(QLatin1Char('?'), QLatin1String("%3F"));
}

// What the administrator is told; Qt's own text, in English, goes to the log.
QString networkFailure(QNetworkReply::NetworkError error, const QString& url)
{
    QString why;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        why = QStringLiteral("il server ha rifiutato la connessione");
        break;
    case QNetworkReply::RemoteHostClosedError:
        why = QStringLiteral("il server ha chiuso la connessione");
        break;
    case QNetworkReply::HostNotFoundError:
        why = QStringLiteral("il server non è stato trovato");
        break;
    case QNetworkReply::TimeoutError:
        why = QStringLiteral("il server non ha risposto in tempo");
        break;
    case QNetworkReply::OperationCanceledError:
        why = QStringLiteral("la connessione è stata interrotta");
        break;
    case QNetworkReply::ProxyConnectionRefusedError:
        why = QStringLiteral("il proxy ha rifiutato la connessione");
        break;
    case QNetworkReply::ProxyConnectionClosedError:
        why = QStringLiteral("il proxy ha chiuso la connessione");
        break;
    case QNetworkReply::ProxyNotFoundError:
        why = QStringLiteral("il proxy non è stato trovato");
        break;
    case QNetworkReply::ProxyTimeoutError:
        why = QStringLiteral("il proxy non ha risposto in tempo");
        break;
    case QNetworkReply::ProxyAuthenticationRequiredError:
        why = QStringLiteral("il proxy chiede un'autenticazione");
        break;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        why = QStringLiteral("la rete non è disponibile");
        break;
    default:
        why = QStringLiteral("errore di rete %1").arg(int(error));
        break;
    }
    return QStringLiteral("Scaricamento di %1 non riuscito: %2.").arg(url, why);
}

} // namespace

HttpDownload::HttpDownload(QObject* parent)
    : QObject(parent)
{
    m_second.setInterval(m_timings.secondMs);
    m_percent.setInterval(m_timings.percentMs);
    connect(&m_second, &QTimer::timeout, this, &HttpDownload::Timer_Seconde_Timer);
    connect(&m_percent, &QTimer::timeout, this, &HttpDownload::Timer_Percent_Timer);
    m_proxyWait.setObjectName(QStringLiteral("proxyWait"));
    m_proxyWait.setSingleShot(true);
    connect(&m_proxyWait, &QTimer::timeout, this, &HttpDownload::startTimers);
}

HttpDownload::~HttpDownload()
{
    ArrestaConnessione();
}

bool HttpDownload::AvviaConnessione(const QString& host, const QString& requestPath, const QString& file)
{
    ArrestaConnessione();
    const QUrl url(QStringLiteral("http://") + host.trimmed() + pathAsSent(requestPath), QUrl::TolerantMode);
    if (host.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty())
        return false;
    m_url = url.toString();
    m_fileName = file;
    m_receiving = false;
    m_written = 0;
    m_total = 0;
    m_bytesThisSecond = 0;
    m_elapsedTicks = 0;
    m_idleTicks = 0;
    m_percentage = -1;
    m_received.clear();
    m_meanSpeed = 0;

    if (m_proxy.use)
        m_manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, m_proxy.address.trimmed(), m_proxy.port));
    else
        m_manager.setProxy(QNetworkProxy::NoProxy);
    m_reply = m_manager.get(updateRequest(url, host, m_proxy.use));
    // A main thread slower than the network slows the socket down instead of
    // piling the file up in memory.
    m_reply->setReadBufferSize(kReadAhead);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpDownload::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &HttpDownload::onError);
    connect(m_reply, &QNetworkReply::finished, this, &HttpDownload::onFinished);

    m_second.setInterval(m_timings.secondMs);
    m_percent.setInterval(m_timings.percentMs);
    if (m_proxy.wait)
        m_proxyWait.start(m_timings.proxyWaitMs);
    else
        startTimers();
    return true;
}

void HttpDownload::startTimers()
{
    m_elapsedTicks = 0;
    m_second.start();
    m_percent.start();
}

void HttpDownload::ArrestaConnessione()
{
    m_proxyWait.stop();
    m_second.stop();
    m_percent.stop();
    m_refused = false;
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        // A reply that already failed is over; aborting it would fail it twice.
        if (reply->error() == QNetworkReply::NoError)
            reply->abort();
        reply->deleteLater();
    }
    if (m_file.isOpen())
        m_file.close();
}

void HttpDownload::stop(const QString& message)
{
    ArrestaConnessione();
    emit stopped(message);
}

bool HttpDownload::openFile()
{
    m_file.setFileName(m_fileName);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
}

bool HttpDownload::writeWhole(const char* data, qint64 size)
{
    // A write cut short (the disk filling up) sets no error of its own: the next
    // write of the rest fails with the system's reason.
    while (size > 0) {
        const qint64 written = m_file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

void HttpDownload::refuse(const QString& message)
{
    // Qt is still handling the answer: the reply is let go once it is done with it.
    m_second.stop();
    m_percent.stop();
    m_refused = true;
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            if (m_refused)
                stop(message);
        },
        Qt::QueuedConnection);
}

void HttpDownload::onMetaData()
{
    if (m_receiving || m_refused || !m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 && status != 206) {
        refuse(QStringLiteral("Il server ha risposto \"%1 %2\" alla richiesta di %3.")
                 .arg(status)
                 .arg(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), m_url));
        return;
    }
    // Without these two headers the answer is not taken, as it never was.
    if (!m_reply->hasRawHeader("Content-Type") || !m_reply->hasRawHeader("Content-Length")) {
        refuse({});
        return;
    }
    bool ok = false;
    const qint64 total = m_reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    if (!ok || total < 0) {
        refuse(QStringLiteral("Il server ha indicato una lunghezza non valida per %1.").arg(m_url));
        return;
    }
    if (!openFile()) {
        refuse(QStringLiteral("Impossibile scrivere il file %1: %2").arg(m_fileName, m_file.errorString()));
        return;
    }
    m_total = total;
    m_receiving = true;
    m_sinceHeaders.start();
    m_bytesThisSecond = 0;
    setLabel(DownloadLabel::Taille, FormattaDimensione(m_total));
}

void HttpDownload::onReadyRead()
{
    if (!m_reply || m_refused)
        return;
    m_idleTicks = 0;
    if (!m_receiving) {
        onMetaData();
        if (!m_receiving)
            return;
    }
    if (m_buffer.isEmpty())
        m_buffer.resize(kReadChunk);
    for (;;) {
        const qint64 read = m_reply->read(m_buffer.data(), m_buffer.size());
        if (read <= 0)
            break;
        // Never more than the answer announced.
        const qint64 kept = qMin(read, m_total - m_written);
        if (kept > 0 && !writeWhole(m_buffer.constData(), kept)) {
            stop(QStringLiteral("Impossibile scrivere il file %1: %2").arg(m_fileName, m_file.errorString()));
            return;
        }
        m_written += qMax<qint64>(kept, 0);
        m_bytesThisSecond += read;
    }
}

void HttpDownload::onError()
{
    if (!m_reply || m_refused)
        return;
    // Data that came with the error still counts.
    if (m_receiving)
        onReadyRead();
    if (m_reply) {
        qCWarning(lcDownload).noquote() << m_url << m_reply->errorString();
        stop(networkFailure(m_reply->error(), m_url));
    }
}

void HttpDownload::onFinished()
{
    if (!m_reply || m_refused || m_reply->error() != QNetworkReply::NoError)
        return;
    if (m_receiving)
        onReadyRead();
    // Qt may end a reply whose connection closed early without an error.
    if (m_reply && m_receiving && m_written < m_total) {
        stop(QStringLiteral("Il server ha chiuso la connessione dopo %1 dei %2 byte di %3.")
                 .arg(m_written)
                 .arg(m_total)
                 .arg(m_url));
        return;
    }
    // An empty file is whole when its answer ends: no byte will come for the tick to count.
    if (m_reply && m_receiving && m_total == 0) {
        ArrestaConnessione();
        emit completed();
    }
}

void HttpDownload::Timer_Percent_Timer()
{
    if (!m_receiving || m_total < 1)
        return;
    setLabel(DownloadLabel::Recu, FormattaDimensione(position()));
    const int percentage = int(std::lround(double(position()) / double(m_total) * 100.0));
    if (percentage != m_percentage) {
        m_percentage = percentage;
        emit percentageChanged(percentage);
    }
}

void HttpDownload::Timer_Seconde_Timer()
{
    if (m_receiving) {
        const double currentSpeed = std::round(double(m_bytesThisSecond) / 1000.0 * 100.0) / 100.0;
        const double seconds = double(m_sinceHeaders.elapsed()) / 1000.0;
        m_meanSpeed = seconds > 0 ? std::floor(double(position()) / seconds / 1000.0) : 0;
        if (m_total >= 1 && m_written >= m_total) {
            // the bar ends full even when the last bytes came after its last tick
            Timer_Percent_Timer();
            setLabel(DownloadLabel::Recu, FormattaDimensione(position()));
            setLabel(DownloadLabel::VitesseM, FormattaDimensione(qint64(m_meanSpeed * 1000)));
            ArrestaConnessione();
            emit completed();
            return;
        }
        if (m_total >= 1) {
            ++m_elapsedTicks;
            setLabel(DownloadLabel::Tpasse, FormattaTempo(m_elapsedTicks));
            if (m_meanSpeed != 0) {
                setLabel(DownloadLabel::VitesseM, FormattaDimensione(qint64(m_meanSpeed * 1000)));
                setLabel(DownloadLabel::TRestant,
                         FormattaTempo(qint64(double(m_total - position()) / 1024.0 / m_meanSpeed)));
            }
            if (currentSpeed != 0)
                setLabel(DownloadLabel::Vitesse, FormattaDimensione(qint64(currentSpeed * 1000)));
        }
    }
    if (++m_idleTicks > m_timings.timeoutTicks) {
        stop({});
        return;
    }
    m_bytesThisSecond = 0;
}

void HttpDownload::setLabel(DownloadLabel label, const QString& text)
{
    if (label == DownloadLabel::Recu) {
        if (text == m_received)
            return;
        m_received = text;
    }
    emit labelChanged(label, text);
}

} // namespace updater::stages
