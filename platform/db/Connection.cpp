#include "platform/db/Connection.h"

#include "platform/db/DialectBase.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/errors/Error.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QUrl>

Q_LOGGING_CATEGORY(lcDb, "brx.db")

namespace platform::db {

namespace {

QAtomicInt g_connectionCounter;

// A value of a connection string that goes into the FreeTDS string must not be
// able to add keys of its own.
void checkConnectionValue(const QString& value, const char* key)
{
    if (value.contains(u';') || value.contains(u'{') || value.contains(u'}'))
        throw Error(Error::DriverError,
                    QStringLiteral("Valore non ammesso nella stringa di connessione (%1): ';', '{' e '}' non sono consentiti.")
                        .arg(QLatin1StringView(key)));
}

bool isDdl(const QString& sql)
{
    const QString s = sql.trimmed().left(6).toLower();
    return s.startsWith(QStringLiteral("create")) || s.startsWith(QStringLiteral("alter"))
        || s.startsWith(QStringLiteral("drop"));
}

} // namespace

Connection::Connection(const ConnectionInfo& info)
    : m_info(info)
    , m_dialect(Dialect::forEngine(info.engine))
    , m_name(QStringLiteral("brx-db-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1) + 1))
{
}

Connection::~Connection() { close(); }

std::shared_ptr<Connection> Connection::open(const QString& connectionString)
{
    return open(ConnectionInfo::parse(connectionString));
}

std::shared_ptr<Connection> Connection::open(const ConnectionInfo& info)
{
    std::shared_ptr<Connection> c(new Connection(info));
    c->openDatabase();
    return c;
}

QString Connection::clean(const QString& text) const
{
    QString out = text;
    if (!m_info.password.isEmpty())
        out.replace(m_info.password, QStringLiteral("***"));
    return out;
}

void Connection::openDatabase()
{
    switch (m_info.engine) {
    case Engine::Access: {
        const QFileInfo fi(m_info.file);
        if (!fi.isFile())
            throw Error(Error::DriverError,
                        QStringLiteral("Impossibile trovare il file '%1'.").arg(m_info.file));
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // mode=rw (or ro): SQLite opens the file only if it exists, never creating it
        m_db.setDatabaseName(QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded)
                             + (m_info.readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        break;
    }
    case Engine::MySql: {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), m_name);
        QString host = m_info.server.trimmed();
        // "localhost" is a TCP connection for the ODBC driver, a unix socket for
        // the MariaDB client: keep the ODBC meaning
        if (host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
            host = QStringLiteral("127.0.0.1");
        m_db.setHostName(host);
        m_db.setPort(m_info.port > 0 ? m_info.port : 3306);
        m_db.setDatabaseName(m_info.database);
        m_db.setUserName(m_info.user);
        m_db.setPassword(m_info.password);
        m_db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;CLIENT_FOUND_ROWS"));
        break;
    }
    case Engine::SqlServer: {
        checkConnectionValue(m_info.server, "Server");
        checkConnectionValue(m_info.database, "Database");
        checkConnectionValue(m_info.user, "Uid");
        checkConnectionValue(m_info.password, "Pwd");
        if (m_info.server.trimmed().isEmpty())
            throw Error(Error::DriverError, QStringLiteral("La stringa di connessione SQL Server non indica il server."));
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        QString odbc = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;PORT=%2;TDS_Version=7.3;ClientCharset=UTF-8")
                           .arg(m_info.server.trimmed())
                           .arg(m_info.port > 0 ? m_info.port : 1433);
        if (!m_info.database.isEmpty())
            odbc += QStringLiteral(";DATABASE=") + m_info.database;
        if (m_info.integratedSecurity)
            odbc += QStringLiteral(";Trusted_Connection=Yes");
        m_db.setDatabaseName(odbc);
        // The ODBC driver appends UID and PWD itself; both were checked above.
        m_db.setUserName(m_info.user);
        m_db.setPassword(m_info.password);
        m_db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5;SQL_ATTR_CONNECTION_TIMEOUT=5"));
        break;
    }
    }
    if (!m_db.open()) {
        const QString why = clean(m_db.lastError().text());
        close();
        throw Error(Error::DriverError, QStringLiteral("Connessione al database non riuscita: %1").arg(why));
    }
    try {
        if (m_info.engine == Engine::Access) {
            run(QStringLiteral("PRAGMA foreign_keys = OFF"), {});
            run(QStringLiteral("PRAGMA busy_timeout = 5000"), {});
            checkAccessFile();
        } else if (m_info.engine == Engine::MySql) {
            run(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci"), {});
            // Access literals know no backslash escapes: 'C:\temp\' is a path
            run(QStringLiteral("SET SESSION sql_mode = IF(@@SESSION.sql_mode = '', 'NO_BACKSLASH_ESCAPES', "
                               "CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES'))"),
                {});
        }
    } catch (...) {
        close();
        throw;
    }
}

// SQLite opens any file and reads it only at the first statement: read the
// header and the schema now, so that a damaged file fails here, as the Jet
// engine failed. (An empty file is an empty database.)
void Connection::checkAccessFile()
{
    try {
        run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
    } catch (const Error& e) {
        throw Error(Error::DriverError,
                    QStringLiteral("Il file '%1' non è un database valido o è danneggiato: %2")
                        .arg(m_info.file, e.description()));
    }
}

void Connection::close()
{
    if (m_name.isEmpty())
        return;
    if (m_db.isValid()) {
        if (m_transactionDepth > 0 && m_db.isOpen())
            m_db.rollback();
        m_db.close();
    }
    m_db = QSqlDatabase();
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    m_catalogue.clear();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery Connection::run(const QString& sql, const QVariantList& values)
{
    if (!m_db.isValid() || !m_db.isOpen())
        throw Error(Error::DriverError, QStringLiteral("La connessione al database è chiusa."));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (m_info.engine == Engine::MySql)
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : values)
                q.addBindValue(m_dialect->bindValue(v));
            ok = q.exec();
        }
    }
    if (!ok) {
        const QString why = clean(q.lastError().text());
        qCDebug(lcDb) << "failed:" << sql << why;
        throw Error(Error::DriverError, why.isEmpty() ? QStringLiteral("Istruzione SQL non riuscita.") : why);
    }
    return q;
}

void Connection::forgetCatalogueAfter(const QString& nativeSql)
{
    if (isDdl(nativeSql))
        m_catalogue.clear();
}

int Connection::execute(const QString& sql, const QVariantList& values)
{
    return executeNative(m_dialect->translate(sql), values);
}

int Connection::executeNative(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = run(sql, values);
    forgetCatalogueAfter(sql);
    return q.numRowsAffected();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = run(m_dialect->translate(sql), values);
    if (!q.next())
        return QVariant();
    const QVariant v = q.value(0);
    return v.isNull() ? QVariant() : v;
}

RecordsetPtr Connection::openRecordset(const QString& sql, const QVariantList& values)
{
    auto rs = std::make_shared<Recordset>(
        shared_from_this(), sql, QList<ColumnInfo>{},
        QVector<QVector<QVariant>>{}, QString(), QStringList());
    rs->m_queryValues = values;
    load(*rs);
    return rs;
}

const QList<ColumnInfo>& Connection::tableColumns(const QString& table)
{
    const QString key = table.toLower();
    auto it = m_catalogue.find(key);
    if (it == m_catalogue.end())
        it = m_catalogue.insert(key, m_dialect->columns(m_db, table));
    return it.value();
}

// ---------------------------------------------------------------- transactions

void Connection::beginTransaction()
{
    if (m_transactionDepth == 0) {
        if (!m_db.isValid() || !m_db.isOpen())
            throw Error(Error::DriverError, QStringLiteral("La connessione al database è chiusa."));
        if (!m_db.transaction())
            throw Error(Error::DriverError,
                        QStringLiteral("Impossibile iniziare la transazione: %1").arg(clean(m_db.lastError().text())));
        m_rollbackOnly = false;
    }
    ++m_transactionDepth;
}

void Connection::commit()
{
    if (m_transactionDepth == 0)
        throw Error(Error::DriverError, QStringLiteral("Nessuna transazione aperta."));
    if (--m_transactionDepth > 0)
        return;
    if (m_rollbackOnly) {
        m_rollbackOnly = false;
        m_db.rollback();
        throw Error(Error::DriverError,
                    QStringLiteral("La transazione è stata annullata: una sua parte non è riuscita."));
    }
    if (!m_db.commit()) {
        const QString why = clean(m_db.lastError().text());
        m_db.rollback();
        throw Error(Error::DriverError, QStringLiteral("Conferma della transazione non riuscita: %1").arg(why));
    }
}

void Connection::rollback()
{
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    m_db.rollback();
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_connection.rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    m_connection.commit();
}

} // namespace platform::db
