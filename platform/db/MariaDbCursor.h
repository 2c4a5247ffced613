#pragma once
// A statement on the MariaDB client library under Qt's connection: prepared at
// its first run with values, sent as text without, each result stored whole,
// so the connection is free for the next statement as soon as a run returns.
// Values come in the forms Qt's driver gave, but text is read exactly: Qt's
// driver drops a leading byte order mark.
#include "platform/db/Cursor.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <memory>

class QSqlDriver;
struct st_mysql;
struct st_mysql_res;

namespace platform::db {

class MariaDbCursor final : public Cursor {
public:
    // db: an open connection of Qt's MariaDB driver.
    MariaDbCursor(QSqlDatabase& db, const QString& sql);
    ~MariaDbCursor() override;

    void run(const QVariantList& values) override;
    bool next() override;
    QVariant value(int column, int type, int scale) const override;
    int columnCount() const override { return int(m_columns.size()); }
    ResultColumn column(int index) const override;
    int rowsAffected() const override { return m_rowsAffected; }
    QVariant lastInsertId() const override;
    void release() override;
    bool lostConnection() const override { return m_lost; }
    bool timedOut() const override { return m_timedOut; }
    bool sawStructureChange() const override { return m_structureChanged; }
    QString failureCode() const override { return m_failureCode; }
    bool keepable() const override;
    void finish() override;

private:
    struct Prepared;
    // The connection's handle as the driver holds it now (a reopened
    // connection has a new one).
    st_mysql* handle() const;
    void runText(st_mysql* mysql);
    void runPrepared(st_mysql* mysql, const QVariantList& values);
    void prepare(st_mysql* mysql);
    // What a run of the prepared statement did, for a table another session
    // may have changed since the prepare.
    enum class Run { Ran, RanUnderNewNames, RanUnreadable, NotRun };
    // Binds the values and runs the prepared statement.
    Run execute(const QVariantList& values);
    // Fails a write the server rounded to its column's places.
    void refuseRounded(st_mysql* mysql);
    // The shorter of the connection's read and write time-outs, in seconds (0: none).
    int waitLimit() const;
    void closeStatement();
    void freeResult();
    [[noreturn]] void fail(unsigned code, const char* message, const char* driverText);

    QSqlDriver* m_driver = nullptr; // null once released
    std::unique_ptr<Prepared> m_prepared;
    st_mysql_res* m_result = nullptr; // a text run's stored rows
    char** m_row = nullptr;
    const unsigned long* m_lengths = nullptr;
    QList<ResultColumn> m_columns;
    QList<int> m_types; // per column: the Qt type its values take
    int m_rowsAffected = -1;
    unsigned long long m_insertId = 0;
    bool m_active = false;
    bool m_lost = false;
    bool m_timedOut = false;
    bool m_structureChanged = false;
    bool m_returnedRows = false; // a run gave rows
    QList<std::pair<QString, QString>> m_sentNames; // the last run's column and table names, where they changed
    QElapsedTimer m_running; // since the last run started
    QString m_failureCode;
};

} // namespace platform::db
