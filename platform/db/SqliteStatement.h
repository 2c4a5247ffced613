#pragma once
// A query read straight from the SQLite handle under Qt's connection: the declared
// type and the table of every result column are known before the first row, and
// each value is made once, already in the form the recordset hands out.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

class SqliteStatement {
public:
    // Prepares and binds (values already in their bound form); throws platform::Error.
    SqliteStatement(QSqlDatabase& db, const QString& sql, const QVariantList& values);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int columnCount() const { return m_columns; }
    QString name(int column) const;
    QString declaredType(int column) const; // empty for an expression
    QString table(int column) const;        // the table a column is read from, or empty
    QString origin(int column) const;       // its name in that table

    // Next row; false at the end. Throws platform::Error.
    bool step();
    // The value of a column of the current row for a field type code (-1: as stored).
    QVariant value(int column, int type, int scale) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    int m_columns = 0;
};

} // namespace platform::db
