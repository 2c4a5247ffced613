#pragma once
// A statement run straight on the SQLite handle under Qt's connection: the
// table and column every result column is read from are known before the first
// row, and each value is made once, already in the form the recordset hands out.
#include "platform/db/Cursor.h"
#include "platform/db/LocalDateTimes.h"
#include "platform/db/SqliteDialect.h"

#include <QDateTime>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {
class Error;
}

namespace platform::db {

// The SQLite handle under an open Qt connection; throws platform::Error when
// the connection is closed.
sqlite3* sqliteHandle(QSqlDatabase& db);

// The errors of those numbers (SqliteDialect.h), naming the file.
Error sqliteFileInUse(const QString& file);
Error sqliteDiskFull(const QString& file);

class SqliteCursor final : public Cursor {
public:
    // Prepares the statement; throws platform::Error.
    SqliteCursor(QSqlDatabase& db, const QString& sql);
    ~SqliteCursor() override;

    void run(const QVariantList& values) override;
    bool next() override;
    QVariant value(int column, int type, int scale) const override;
    int columnCount() const override { return m_columns; }
    ResultColumn column(int index) const override;
    int rowsAffected() const override;
    QVariant lastInsertId() const override;
    void release() override;

private:
    void bind(int index, const QVariant& value);
    [[noreturn]] void fail() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    int m_columns = 0;
    bool m_rowPending = false; // run() has stepped onto the first row already
    bool m_ran = false;
    mutable LocalDateTimes m_dates;
    QList<QByteArray> m_boundText; // the texts bound to the last run, by parameter
};

} // namespace platform::db
