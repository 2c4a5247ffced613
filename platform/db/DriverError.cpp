#include "platform/db/DriverError.h"

#include "platform/db/SqliteDialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QStringDecoder>
#include <QStringList>

namespace platform::db {

QString utf8ReadAsLatin1(const QString& text)
{
    bool beyondAscii = false;
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return text;
        beyondAscii = beyondAscii || c.unicode() > 0x7F;
    }
    if (!beyondAscii)
        return text;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder(text.toLatin1());
    return decoder.hasError() ? text : decoded;
}

bool connectionLostCode(const QString& nativeCode)
{
    // MariaDB's client: server gone, lost during a query, lost at a stage; the
    // server's own words for a connection it killed or is shutting down; a
    // cluster node out of the cluster ("WSREP has not yet prepared node for
    // application use"), whose session is left for a new connection that may
    // reach a node in it.
    static const QStringList lost{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                                  QStringLiteral("1927"), QStringLiteral("1053"), QStringLiteral("1047")};
    return lost.contains(nativeCode);
}

bool connectionLost(const QSqlError& error) { return error.isValid() && connectionLostCode(error.nativeErrorCode()); }

Error serverDidNotAnswer(int seconds, const QString& driverText)
{
    return Error(Error::DriverError,
                 QStringLiteral("Il server del database non ha risposto entro %1 secondi: la connessione è stata chiusa e "
                                "l'operazione non è stata ripetuta. La prossima operazione si ricollega. (%2)")
                     .arg(seconds)
                     .arg(driverText));
}

Error serverDiskFull()
{
    return Error(kDiskFull, QStringLiteral("Il disco del server del database è pieno: i dati non sono stati salvati. "
                                           "Liberare spazio sul disco del server e riprovare."));
}

QString driverErrorText(const QSqlError& error, const QSqlDriver* driver)
{
    if (driver && driver->dbmsType() == QSqlDriver::MySqlServer)
        return utf8ReadAsLatin1(error.text());
    return error.text();
}

} // namespace platform::db
