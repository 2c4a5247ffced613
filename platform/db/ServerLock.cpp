#include "platform/db/ServerLock.h"

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

#include <QCryptographicHash>

namespace platform::db {

namespace {

// The server's limit on a lock's name.
constexpr int kNameLimit = 64;
// Each wait on the server is short, so that a wait for ever can say it waits.
constexpr int kWaitSeconds = 1;

} // namespace

QString ServerLock::nameFor(const QString& purpose, const QString& database)
{
    const QString name = purpose + u' ' + database;
    if (name.size() <= kNameLimit)
        return name;
    return purpose.left(kNameLimit - 41) + u' '
        + QString::fromLatin1(QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Sha1).toHex());
}

ServerLock::ServerLock(Connection& connection, const QString& purpose, int timeoutSeconds,
                       const std::function<void()>& waiting)
    : m_connection(connection)
{
    const QString database = connection.prepareNative(QStringLiteral("SELECT DATABASE()")).rows().value(0).value(0).toString();
    m_name = nameFor(purpose, database);
    Statement take = connection.prepareNative(QStringLiteral("SELECT GET_LOCK(?, ?)"));
    bool told = false;
    for (int waited = 0;; waited += kWaitSeconds) {
        const int wait = timeoutSeconds < 0 ? kWaitSeconds : qMin(kWaitSeconds, qMax(0, timeoutSeconds - waited));
        const QVariant got = take.rows({m_name, wait}).value(0).value(0);
        if (got.isNull())
            throw Error(Error::DriverError, QStringLiteral("Il server non concede il blocco \"%1\"").arg(m_name));
        if (got.toInt() == 1)
            return;
        if (timeoutSeconds >= 0 && waited + wait >= timeoutSeconds)
            throw Error(Error::DriverError,
                        QStringLiteral("Il blocco \"%1\" è tenuto da un'altra postazione: riprovare più tardi").arg(m_name));
        if (!told && waiting) {
            told = true;
            waiting();
        }
    }
}

bool ServerLock::held() const
{
    try {
        // A connection made again after the old one was lost has another id.
        return m_connection.prepareNative(QStringLiteral("SELECT IS_USED_LOCK(?) = CONNECTION_ID()"))
                   .rows({m_name})
                   .value(0)
                   .value(0)
                   .toInt()
            == 1;
    } catch (const std::exception&) {
        return false;
    }
}

ServerLock::~ServerLock()
{
    try {
        m_connection.executeNative(QStringLiteral("SELECT RELEASE_LOCK(?)"), {m_name});
    } catch (...) {
        // A connection that is gone holds no lock.
    }
}

} // namespace platform::db
