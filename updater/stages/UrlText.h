#pragma once
// The addresses of an update run: "host[:port]/path" texts without a scheme, as
// the wizard's URL box holds them, and the local names they are saved under.
#include <QString>

namespace updater::stages {

// The update list of a server setting (host[:port][/path]).
QString listUrl(const QString& server);
// The archive of a list line's relative path ("\bin\a b.dll" -> ".../varello/bin/a%20b.dll.zip").
QString archiveUrl(const QString& server, const QString& relativePath);
// The detached signature of a file, and the release stamp and the release's
// archives file beside the list.
QString signatureUrl(const QString& url);
QString stampUrl(const QString& listUrl);
QString archivesUrl(const QString& listUrl);

// Cuts a leading scheme off `url` (the caller's text too), returns the host (with
// its port, when one is given) and sets the request path, which starts with "/";
// both empty for an empty text.
QString Extract_URL(QString& url, QString& requestPath);

// The text after the last "/", or the whole text when there is none.
QString NomeFileDaUrl(const QString& url);

// "host" or "host:port" split; port 80 when none is given. False when the port is not 1-65535.
bool splitHostPort(const QString& host, QString& name, quint16& port);

} // namespace updater::stages
