#include "platform/db/DriverError.h"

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
    // server's own words for a connection it killed or is shutting down.
    static const QStringList lost{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                                  QStringLiteral("1927"), QStringLiteral("1053")};
    return lost.contains(nativeCode);
}

bool connectionLost(const QSqlError& error) { return error.isValid() && connectionLostCode(error.nativeErrorCode()); }

QString driverErrorText(const QSqlError& error, const QSqlDriver* driver)
{
    if (driver && driver->dbmsType() == QSqlDriver::MySqlServer)
        return utf8ReadAsLatin1(error.text());
    return error.text();
}

} // namespace platform::db
