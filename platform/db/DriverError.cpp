#include "platform/db/DriverError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QStringDecoder>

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

QString driverErrorText(const QSqlError& error, const QSqlDriver* driver)
{
    if (driver && driver->dbmsType() == QSqlDriver::MySqlServer)
        return utf8ReadAsLatin1(error.text());
    return error.text();
}

} // namespace platform::db
