/*
 * Owns one named QSqlDatabase session and the engine's Dialect, which configures, translates,
 * prepares and explains its statements. Every prepared Cursor is tracked in m_cursors, and a few
 * finished ones wait in m_kept to be reused by identical native SQL. close and reopen detach all
 * of them. Transactions nest by a depth counter: only the outermost begin and commit reach the
 * engine, and an inner rollback makes the outer commit fail. A commit whose answer was lost is
 * settled by looking, from new sessions, for the save mark written when the transaction began.
 */
#include "platform/db/Connection.h"

#include "platform/db/Dialect.h"
#include "platform/db/DriverError.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSqlError>
#include <QThread>

Q_LOGGING_CATEGORY(lcDb, "brixola.db")

namespace platform::db {

namespace {

QAtomicInt g_connectionCounter;

// A lost save is looked for during this many seconds after its answer was
// lost, each look-up on a session that waits for its answer as long as the
// server's wait for the lost session's end takes (MariaDbDialect).
constexpr int kSettleSeconds = 10;
// The lowest read and write timeout given to each look-up session, above the total kSettleSeconds
// bound.
constexpr int kLookUpTimeoutSeconds = 20;

Error outcomeNotKnown(const QString& why)
{
    return Error(Error::DriverError,
                 QStringLiteral("Il server del database non ha risposto alla conferma del salvataggio: non si sa ancora "
                                "se lo ha registrato. Controllare nell'elenco prima di salvare di nuovo. (%1)")
                     .arg(why));
}

} // namespace

// The shared counter gives every connection its own registry name, even when built on several
// threads. The first is "brx-db-1", because fetchAndAdd returns the value before adding.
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
    // Made under a shared_ptr because openRecordset needs shared_from_this on it.
    std::shared_ptr<Connection> c(new Connection(info));
    c->openDatabase();
    return c;
}

QString Connection::clean(const QString& text) const
{
    QString out = text;
    // Skipped for an empty password. Otherwise every occurrence of it in the text becomes "***"
    // before the text is logged or shown.
    if (!m_info.password.isEmpty())
        out.replace(m_info.password, QStringLiteral("***"));
    return out;
}

Error Connection::failure(const Error& error, const QString& sql, const QString& nativeCode) const
{
    // A conflict undo is noted only inside a transaction, where it decides how the whole
    // transaction failed.
    if (m_transactionDepth > 0 && m_dialect->undidForConflict(nativeCode))
        m_undoneForConflict = true;
    // A name or a limit of the catalogue this connection holds may be out of
    // date (another workstation changed the table): it is read again next time.
    if (m_dialect->refusedByStructure(nativeCode))
        m_catalogue.clear();
    const QString why = clean(error.description());
    qCDebug(lcDb) << "failed:" << sql << why;
    return Error(error.number(), why.isEmpty() ? QStringLiteral("Istruzione SQL non riuscita.") : why);
}

void Connection::openDatabase()
{
    // The order matters: register, configure, open, then add functions and set up the session. A
    // failure at any step closes and unregisters the name, so no half-made connection stays
    // registered.
    m_db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
    try {
        m_dialect->configure(m_db, m_info);
    } catch (...) {
        close();
        throw;
    }
    if (!m_db.open()) {
        const QString why = clean(driverErrorText(m_db.lastError(), m_db.driver()));
        close();
        throw Error(Error::DriverError, QStringLiteral("Connessione al database non riuscita: %1").arg(why));
    }
    try {
        m_dialect->addFunctions(m_db);
        setUpSession();
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    if (m_name.isEmpty())
        return;
    // Statements still alive fail from now on; the engine gets back what they held.
    for (Cursor* cursor : std::as_const(m_cursors)) {
        cursor->release();
        cursor->m_connection = nullptr;
    }
    m_cursors.clear();
    m_kept.clear();
    if (m_db.isValid()) {
        if (m_transactionDepth > 0 && m_db.isOpen())
            m_db.rollback();
        m_db.close();
    }
    // The handle is emptied before removeDatabase, so no copy held here keeps the registered
    // connection in use.
    m_db = QSqlDatabase();
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    m_lost = false;
    m_marks = SaveMarks::None;
    m_mark.clear();
    m_catalogue.clear();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Connection::checkOpen() const
{
    if (!m_db.isValid() || !m_db.isOpen())
        throw Error(Error::DriverError, QStringLiteral("La connessione al database è chiusa."));
}

void Connection::reopenIfLost()
{
    // Reopens only between transactions. Inside one, the work done on the old session is gone, so
    // a new session cannot carry the transaction on.
    if (m_lost && m_transactionDepth == 0 && m_db.isValid())
        reopen();
}

void Connection::reopen()
{
    if (!m_db.isValid())
        throw Error(Error::DriverError, QStringLiteral("La connessione al database è chiusa."));
    qCWarning(lcDb) << "the server connection was lost: connecting again";
    // What was prepared on the lost connection cannot run on the new one.
    releaseStatements();
    // The same registered handle is closed and opened again. If opening fails, m_lost stays true,
    // so a later call tries again.
    m_db.close();
    m_rollbackOnly = false;
    if (!m_db.open()) {
        const QString why = clean(driverErrorText(m_db.lastError(), m_db.driver()));
        throw Error(Error::DriverError, QStringLiteral("Connessione al database non riuscita: %1").arg(why));
    }
    m_lost = false;
    m_dialect->addFunctions(m_db);
    setUpSession();
}

ServerSession Connection::serverSession() { return m_dialect->serverSession(*this); }

void Connection::releaseStatements()
{
    for (Cursor* cursor : std::as_const(m_cursors)) {
        cursor->release();
        cursor->m_connection = nullptr;
    }
    m_cursors.clear();
    m_kept.clear();
}

void Connection::dropServerConnection()
{
    // Cursors are released before the close, because statements prepared on this session cannot
    // run on the next one.
    releaseStatements();
    if (m_db.isValid())
        m_db.close();
    m_lost = true;
}

void Connection::setUpSession()
{
    // While the dialect sets up the session, marks are off, so any write transaction it begins
    // writes no save mark. keepsSaveMarks then decides.
    m_marks = SaveMarks::None;
    m_dialect->setUpSession(*this);
    m_session = m_dialect->serverSession(*this);
    m_marks = m_dialect->keepsSaveMarks(*this);
}

bool Connection::timedOut(qint64 elapsedMs) const
{
    // Only MySql waits are bounded, by the smaller of the two timeouts, with a 100 ms margin. With
    // read 30 and write 20 seconds, any wait of 19 900 ms or more counts as the server not
    // answering.
    const int waited = m_info.engine == Engine::MySql ? qMin(m_info.readTimeout, m_info.writeTimeout) : 0;
    return waited > 0 && elapsedMs >= qint64(waited) * 1000 - 100;
}

// There are three outcomes. If the mark is found, the save stands and the method returns quietly.
// If it is surely absent, the error says saving again is possible. If it cannot be known, the mark
// goes into m_unsettled, so a later beginTransaction with that same mark still reports an unknown
// outcome.
void Connection::settleLostCommit(const QString& why)
{
    const QString mark = m_mark;
    const ServerSession lost = m_session;
    m_mark.clear();
    // The lost session ends on the server once it finds its client gone.
    dropServerConnection();
    // Without a mark nothing can be looked up, and the outcome stays unknown.
    const std::optional<bool> stored = mark.isEmpty() ? std::nullopt : lookForLostSave(mark, lost);
    if (stored == true) {
        qCWarning(lcDb) << "the answer to a commit was lost; the save is stored";
        return;
    }
    if (stored == false)
        throw Error(Error::DriverError,
                    QStringLiteral("Il server del database non ha confermato il salvataggio e non lo ha registrato: "
                                   "nulla è stato salvato, si può salvare di nuovo. (%1)")
                        .arg(why));
    if (!mark.isEmpty())
        m_unsettled.insert(mark);
    throw outcomeNotKnown(why);
}

std::optional<bool> Connection::lookForLostSave(const QString& mark, const ServerSession& lost) const
{
    // Each attempt opens a new connection, and its timeouts are raised to at least
    // kLookUpTimeoutSeconds.
    ConnectionInfo info = m_info;
    info.readTimeout = qMax(info.readTimeout, kLookUpTimeoutSeconds);
    info.writeTimeout = qMax(info.writeTimeout, kLookUpTimeoutSeconds);
    const QDeadlineTimer deadline(kSettleSeconds * 1000);
    for (;;) {
        QElapsedTimer attempt;
        attempt.start();
        try {
            // A new session may reach another server of a cluster, which cannot
            // prove that the save is not stored: another one may.
            const std::shared_ptr<Connection> settling = Connection::open(info);
            // A nullopt answer, or a failing attempt, leads to another try after the pause.
            if (const std::optional<bool> stored = m_dialect->saveMarkStored(*settling, mark, lost))
                return stored;
        } catch (const Error& e) {
            qCWarning(lcDb) << "the outcome of a commit cannot be known yet:" << e.description();
        }
        constexpr qint64 pauseMs = 250;
        // one more only where it ends within the bound, as long as this one took
        if (deadline.remainingTime() < attempt.elapsed() + pauseMs)
            return std::nullopt;
        QThread::msleep(pauseMs);
    }
}

bool Connection::reopenToRunAgain(const Cursor& failed)
{
    if (!failed.lostConnection())
        return false;
    // The loss is recorded even when no rerun follows, so the next statement outside a transaction
    // reopens first.
    m_lost = true;
    // Only a SELECT outside a transaction, which did not fail by timing out, is run again on a new
    // session.
    if (failed.timedOut() || m_transactionDepth > 0 || !failed.sql().trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return false;
    reopen();
    return true;
}

Statement Connection::prepare(const QString& sql) { return prepareNative(m_dialect->translate(sql)); }

Statement Connection::prepareNative(const QString& nativeSql)
{
    reopenIfLost();
    checkOpen();
    // The newest kept cursors are searched first. base() of the following reverse iterator points
    // at the matching element, so that is the one erased.
    for (auto kept = m_kept.rbegin(); kept != m_kept.rend(); ++kept) {
        if ((*kept)->sql() == nativeSql) {
            std::unique_ptr<Cursor> cursor = std::move(*kept);
            m_kept.erase(std::next(kept).base());
            return Statement(std::move(cursor));
        }
    }
    std::unique_ptr<Cursor> cursor;
    try {
        cursor = m_dialect->prepare(m_db, nativeSql);
    } catch (const Error& e) {
        throw failure(e, nativeSql);
    }
    // The link back lets close and reopen detach this cursor later.
    cursor->m_connection = this;
    m_cursors.append(cursor.get());
    return Statement(std::move(cursor));
}

void Connection::giveBack(std::unique_ptr<Cursor> cursor)
{
    const int keep = m_dialect->keptStatements();
    // A keepable cursor is finished and kept for reuse. Past keptStatements, the oldest is
    // forgotten: with 2 kept, giving back a third drops the first.
    if (keep > 0 && cursor->keepable()) {
        cursor->finish();
        m_kept.push_back(std::move(cursor));
        if (int(m_kept.size()) > keep) {
            forget(m_kept.front().get());
            m_kept.erase(m_kept.begin());
        }
        return;
    }
    forget(cursor.get());
}

int Connection::execute(const QString& sql, const QVariantList& values)
{
    return prepare(sql).exec(values);
}

int Connection::executeNative(const QString& sql, const QVariantList& values)
{
    return prepareNative(sql).exec(values);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values)
{
    Statement statement = prepare(sql);
    statement.exec(values);
    // Gives the first column of the first row, or an invalid QVariant when no row comes back.
    return statement.next() ? statement.value(0) : QVariant();
}

RecordsetPtr Connection::openRecordset(const QString& sql, const QVariantList& values)
{
    return std::make_shared<Recordset>(shared_from_this(), sql, values);
}

const QList<ColumnInfo>& Connection::freshTableColumns(const QString& table)
{
    m_catalogue.clear();
    return tableColumns(table);
}

const QList<ColumnInfo>& Connection::tableColumns(const QString& table)
{
    // Lowercased, so "Clienti" and "clienti" share one entry. The returned reference is dropped
    // when the cache is cleared, as failure() may do.
    const QString key = table.toLower();
    auto it = m_catalogue.find(key);
    if (it == m_catalogue.end())
        it = m_catalogue.insert(key, m_dialect->columns(*this, table));
    return it.value();
}

// ---------------------------------------------------------------- transactions

void Connection::beginTransaction(bool takeWriteLock, const SaveMark& mark)
{
    // An unsettled mark belongs to a save whose commit answer was lost. kAlreadySaved proves that
    // save was stored, so the mark is dropped and the error passed on. Any other failure leaves
    // the outcome unknown.
    const bool unsettled = !mark.isNull() && m_unsettled.contains(mark.text());
    try {
        startTransaction(takeWriteLock, mark);
    } catch (const Error& e) {
        if (!unsettled)
            throw;
        if (e.number() == kAlreadySaved) {
            m_unsettled.remove(mark.text());
            throw;
        }
        // what the earlier Save of this entry did is still not known
        throw outcomeNotKnown(e.description());
    }
    // A mark written now means the earlier save stored nothing.
    if (unsettled && !m_mark.isEmpty())
        m_unsettled.remove(mark.text()); // written now: the earlier Save stored nothing
}

void Connection::startTransaction(bool takeWriteLock, const SaveMark& mark)
{
    // Only the outermost begin reaches the engine and resets the rollback-only, conflict and mark
    // state.
    if (m_transactionDepth == 0) {
        reopenIfLost();
        checkOpen();
        QElapsedTimer started;
        started.start();
        QSqlError error = m_dialect->beginTransaction(m_db, takeWriteLock);
        // A begin whose connection was lost is tried once more on a reopened session, unless the
        // wait shows the server stopped answering.
        if (connectionLost(error)) {
            m_lost = true;
            // A server that stopped answering would not answer a new connection either.
            if (timedOut(started.elapsed()))
                throw serverDidNotAnswer(qMin(m_info.readTimeout, m_info.writeTimeout),
                                         clean(driverErrorText(error, m_db.driver())));
            // Nothing has run in the transaction yet: on a new connection it starts as well.
            reopen();
            error = m_dialect->beginTransaction(m_db, takeWriteLock);
        }
        if (error.isValid()) {
            if (const std::optional<Error> explained = m_dialect->explained(m_db, error, m_info))
                throw *explained;
            throw Error(Error::DriverError, QStringLiteral("Impossibile iniziare la transazione: %1")
                                                .arg(clean(driverErrorText(error, m_db.driver()))));
        }
        m_rollbackOnly = false;
        m_undoneForConflict = false;
        m_mark.clear();
    }
    ++m_transactionDepth;
    // A save mark is written only by an outermost transaction that takes the write lock, and only
    // when the dialect keeps marks. A null mark gets a fresh one.
    if (m_transactionDepth > 1 || !takeWriteLock || m_marks == SaveMarks::None)
        return;
    const QString text = mark.isNull() ? SaveMark::fresh().text() : mark.text();
    bool written = false;
    try {
        written = m_dialect->writeSaveMark(*this, text, m_marks);
    } catch (...) {
        rollback();
        throw;
    }
    // false means the mark is already stored, so this save was done before. The transaction is
    // undone and kAlreadySaved is thrown.
    if (!written) {
        rollback();
        throw Error(kAlreadySaved, QStringLiteral("Questo salvataggio era già stato registrato: non è stato ripetuto."));
    }
    m_mark = text;
}

void Connection::commit()
{
    if (m_transactionDepth == 0)
        throw Error(Error::DriverError, QStringLiteral("Nessuna transazione aperta."));
    // An inner commit only lowers the depth. The outermost commit fails and undoes everything if
    // any inner part rolled back.
    if (--m_transactionDepth > 0)
        return;
    if (m_rollbackOnly) {
        m_rollbackOnly = false;
        undo();
        throw Error(Error::DriverError,
                    QStringLiteral("La transazione è stata annullata: una sua parte non è riuscita."));
    }
    if (!m_db.commit()) {
        const QSqlError error = m_db.lastError();
        // Whether the server received the COMMIT, and what it did, is not known.
        if (connectionLost(error))
            return settleLostCommit(clean(driverErrorText(error, m_db.driver())));
        m_lost = m_lost || connectionLost(error);
        if (m_dialect->undidForConflict(error.nativeErrorCode()))
            m_undoneForConflict = true;
        const QString why = clean(driverErrorText(error, m_db.driver()));
        const std::optional<Error> explained = m_dialect->explained(m_db, error, m_info);
        undo();
        if (explained)
            throw *explained;
        throw Error(Error::DriverError, QStringLiteral("Conferma della transazione non riuscita: %1").arg(why));
    }
    m_mark.clear();
}

void Connection::rollback()
{
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0) {
        // An inner rollback cannot undo part of the transaction. It makes the outermost commit
        // undo the whole of it.
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    undo();
}

void Connection::undo()
{
    m_mark.clear();
    // When a rollback fails outside Access, the server session is dropped, so the next use reopens
    // it rather than running in an unknown state.
    if (m_db.rollback() || m_info.engine == Engine::Access)
        return;
    if (m_db.isOpen() && !m_lost)
        qCWarning(lcDb) << "a rollback failed, the server connection is left:"
                        << clean(driverErrorText(m_db.lastError(), m_db.driver()));
    dropServerConnection();
}

Transaction::Transaction(Connection& connection, WriteLock lock, const SaveMark& mark) : m_connection(connection)
{
    // WriteLock::AtStart takes the engine's write lock at begin and is the only case that writes a
    // save mark.
    m_connection.beginTransaction(lock == WriteLock::AtStart, mark);
}

Transaction::~Transaction()
{
    // Rolls back unless commit was called. commit sets m_done before committing, so a commit that
    // throws is not rolled back again here.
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
