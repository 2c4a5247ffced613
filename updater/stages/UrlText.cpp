/*
 * Builds the update server's addresses as plain text, and pulls the host, path, port and file name
 * back out of such texts. None of these functions checks whether a host is well formed or
 * reachable.
 */
#include "updater/stages/UrlText.h"

namespace updater::stages {

QString listUrl(const QString& server)
{
    return server + QStringLiteral("/varello/live.tor");
}

QString archiveUrl(const QString& server, const QString& relativePath)
{
    // Backslashes become slashes and spaces become %20. Server s with "\bin\a b.dll" gives
    // s/varello/bin/a%20b.dll.zip; the path's leading separator supplies the slash after varello.
    QString url = server + QStringLiteral("/varello") + QString(relativePath).replace(QLatin1Char('\\'), QLatin1Char('/'))
        + QStringLiteral(".zip");
    return url.replace(QLatin1Char(' '), QLatin1String("%20"));
}

QString signatureUrl(const QString& url)
{
    return url + QStringLiteral(".sig");
}

QString stampUrl(const QString& listUrl)
{
    return listUrl + QStringLiteral(".stamp");
}

QString archivesUrl(const QString& listUrl)
{
    return listUrl + QStringLiteral(".archivi");
}

QString Extract_URL(QString& url, QString& requestPath)
{
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        url = url.mid(scheme + 3);
    const qsizetype slash = url.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        requestPath = url.mid(slash);
        return url.left(slash);
    }
    // With no slash, a host on its own gets path "/" and an empty text gets an empty path.
    requestPath = url.isEmpty() ? QString() : QStringLiteral("/");
    return url;
}

QString NomeFileDaUrl(const QString& url)
{
    // lastIndexOf gives -1 when there is no slash, so mid(0) returns the whole text.
    return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

bool splitHostPort(const QString& host, QString& name, quint16& port)
{
    const QString text = host.trimmed();
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // An IPv6 address in brackets keeps its own colons.
    if (colon < 0 || text.indexOf(QLatin1Char(']'), colon) >= 0) {
        name = text;
        port = 80;
        return true;
    }
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    // A port of 0, above 65535, or not numeric ("h:" or "h:x") fails and leaves name and port
    // unchanged.
    if (!ok || number == 0 || number > 65535)
        return false;
    name = text.left(colon);
    port = quint16(number);
    return true;
}

} // namespace updater::stages
