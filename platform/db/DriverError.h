#pragma once
// The text of an error a Qt SQL driver reports, as the server wrote it.
#include "platform/errors/Error.h"

#include <QString>

class QSqlDriver;
class QSqlError;

namespace platform::db {

// Qt's MariaDB driver reads the server's messages as Latin-1, though the
// session speaks utf8mb4: "Duplicate entry 'cittÃ ...'". Its text is decoded
// again as UTF-8 where its bytes are UTF-8; any other text is as reported.
QString driverErrorText(const QSqlError& error, const QSqlDriver* driver);

// True when the error says the server connection is gone (the server restarted
// or stopped, the connection killed): the connection must be opened again.
bool connectionLost(const QSqlError& error);
// The same for the server's or the client library's error number ("2006").
bool connectionLostCode(const QString& nativeCode);

// A statement that waited the connection's time-out (seconds) on a server
// that stopped answering; driverText: the client library's own words.
Error serverDidNotAnswer(int seconds, const QString& driverText);
// A MariaDB server whose disk is full (ER_RECORD_FILE_FULL): nothing was written.
Error serverDiskFull();

// The repair itself: text whose characters are all bytes (Latin-1) and that
// reads as valid UTF-8 with some character beyond ASCII, decoded as UTF-8.
QString utf8ReadAsLatin1(const QString& text);

} // namespace platform::db
