/*
 * Turns a connection string into a ConnectionInfo. splitPairs cuts the text into a map of
 * lower-case keys to values, keeping the first occurrence of each key. first picks the value of
 * the earliest-listed alias that is present, and isTrue reads a flag. parse decides the engine
 * from the Provider and Driver values alone, trying Access, then SQL Server, then MySQL, and fills
 * that engine's fields from its own key aliases. It throws when an Access string names no file or
 * when no engine matches.
 */
#include "platform/db/Engine.h"

#include "platform/errors/Error.h"

#include <QHash>

namespace platform::db {

namespace {

// "key=value;key={va;lue};..." -> lower-case keys and trimmed values. A value
// in braces may hold ';'; "}}" inside braces is one "}".
QHash<QString, QString> splitPairs(const QString& text)
{
    QHash<QString, QString> pairs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // A piece with no '=' before its ';' is skipped. Once no '=' is left in the text, the
        // remaining pieces are skipped until the text ends.
        const qsizetype eq = text.indexOf(u'=', i);
        const qsizetype semi = text.indexOf(u';', i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            if (semi < 0)
                break;
            i = semi + 1; // a piece without '=' carries nothing
            continue;
        }
        // Keys are trimmed and lower-cased, so " Data Source =x" and "data source=x" give the same
        // key.
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        while (j < n && text[j].isSpace())
            ++j;
        QString value;
        // A braced value is taken verbatim up to the lone closing brace, with '}}' read as '}':
        // "Pwd={a;b}}c}" gives "a;b}c". Any text after the brace, up to the next ';', is
        // discarded, and an unclosed brace takes the rest of the string.
        if (j < n && text[j] == u'{') {
            ++j;
            while (j < n) {
                if (text[j] == u'}') {
                    if (j + 1 < n && text[j + 1] == u'}') {
                        value += u'}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            const qsizetype end = text.indexOf(u';', j);
            i = end < 0 ? n : end + 1;
        } else {
            // An unbraced value runs to the next ';', or to the end, and is trimmed.
            const qsizetype end = text.indexOf(u';', j);
            value = text.mid(j, (end < 0 ? n : end) - j).trimmed();
            i = end < 0 ? n : end + 1;
        }
        // The first occurrence of a key wins, and a piece with an empty key, such as "=x", is
        // dropped.
        if (!key.isEmpty() && !pairs.contains(key))
            pairs.insert(key, value);
    }
    return pairs;
}

// Returns the value of the first listed key that is present, so the order of the list sets the
// priority between aliases. An absent key and an empty value both give an empty string.
QString first(const QHash<QString, QString>& pairs, std::initializer_list<const char*> keys)
{
    for (const char* k : keys) {
        const auto it = pairs.constFind(QString::fromLatin1(k));
        if (it != pairs.constEnd())
            return it.value();
    }
    return {};
}

bool isTrue(const QString& v)
{
    const QString s = v.trimmed().toLower();
    // Accepts 1, -1, true, yes and sspi, ignoring case and surrounding spaces; anything else,
    // including an empty value, is false.
    return s == u"1" || s == u"true" || s == u"yes" || s == u"sspi" || s == u"-1";
}

} // namespace

ConnectionInfo ConnectionInfo::parse(const QString& connectionString)
{
    ConnectionInfo info;
    const auto pairs = splitPairs(connectionString);
    // Only the provider and the driver name the engine: a server, database, user
    // or password that happens to read "SQL Server" or "Microsoft Access" must
    // not open the company on another engine.
    const QString lower = (first(pairs, {"provider"}) + u';' + first(pairs, {"driver"})).toLower();

    // Engines are tried in the order Access, SQL Server, MySQL, so a value containing both "sql
    // server" and "mysql" opens as SQL Server.
    if (lower.contains(u"microsoft access") || lower.contains(u"microsoft.jet.oledb")) {
        info.engine = Engine::Access;
        info.file = first(pairs, {"dbq", "data source"});
        // Backslashes in the path become forward slashes: C:\data\co.mdb becomes C:/data/co.mdb.
        info.file.replace(u'\\', u'/');
        info.user = first(pairs, {"uid", "user id"});
        info.password = first(pairs, {"pwd", "password", "jet oledb:database password"});
        // Exclusive comes either from an Exclusive= flag or from any Mode= value containing
        // "exclusive", such as Mode=Share Exclusive.
        info.exclusive = isTrue(first(pairs, {"exclusive"}))
            || first(pairs, {"mode"}).contains(QStringLiteral("exclusive"), Qt::CaseInsensitive);
        if (info.file.trimmed().isEmpty())
            throw Error(Error::DriverError,
                        QStringLiteral("La stringa di connessione Access non indica il file del database."));
        return info;
    }
    if (lower.contains(u"sql server") || lower.contains(u"sqloledb")) {
        info.engine = Engine::SqlServer;
        QString server = first(pairs, {"data source", "server", "address", "addr"});
        // "host,port" is SQL Server's own way of giving a port
        const qsizetype comma = server.lastIndexOf(u',');
        if (comma >= 0) {
            bool ok = false;
            const int port = server.mid(comma + 1).trimmed().toInt(&ok);
            if (ok) {
                info.port = port;
                server = server.left(comma).trimmed();
            }
        }
        // The tcp: prefix is stripped after the port split, so "tcp:db,1433" gives server db.
        if (server.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
            server = server.mid(4);
        // A dot or (local) means this machine and is written as 127.0.0.1.
        if (server == u"." || server.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0)
            server = QStringLiteral("127.0.0.1");
        info.server = server;
        const QString port = first(pairs, {"port"});
        // An explicit Port= overrides a port taken from the server value. Text that is not a
        // number gives 0, which means the engine's default.
        if (!port.isEmpty())
            info.port = port.toInt();
        info.database = first(pairs, {"initial catalog", "database"});
        info.user = first(pairs, {"user id", "uid", "user"});
        info.password = first(pairs, {"password", "pwd"});
        info.integratedSecurity = isTrue(first(pairs, {"integrated security", "trusted_connection"}));
        return info;
    }
    if (lower.contains(u"mysql")) {
        info.engine = Engine::MySql;
        info.server = first(pairs, {"server", "host", "data source"});
        const QString port = first(pairs, {"port"});
        if (!port.isEmpty())
            info.port = port.toInt();
        info.database = first(pairs, {"database", "db", "initial catalog"});
        info.user = first(pairs, {"uid", "user", "user id"});
        info.password = first(pairs, {"pwd", "password"});
        // MySQL's ODBC driver's names for its waits on a server that stops answering
        const int readTimeout = first(pairs, {"readtimeout"}).toInt();
        const int writeTimeout = first(pairs, {"writetimeout"}).toInt();
        // A missing, zero, negative or unparsable timeout keeps the 60-second default.
        if (readTimeout > 0)
            info.readTimeout = readTimeout;
        if (writeTimeout > 0)
            info.writeTimeout = writeTimeout;
        return info;
    }
    // The text may hold a password: it never goes into the message.
    throw Error(Error::DriverError,
                QStringLiteral("Stringa di connessione non riconosciuta: il provider o il driver non indica né Access, "
                               "né SQL Server, né MySQL."));
}

} // namespace platform::db
