#pragma once
// A statement through Qt's query API (MariaDB, SQL Server): prepared at its
// first run with values, run as plain text without.
#include "platform/db/Cursor.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

class QSqlField;

namespace platform::db {

// The type of a column that comes from no table, from the driver's description.
ColumnInfo typeFromField(const QSqlField& field);

class QtSqlCursor final : public Cursor {
public:
    // query: set up by the dialect, on the connection's database.
    QtSqlCursor(QSqlQuery query, const QString& sql);

    void run(const QVariantList& values) override;
    bool next() override;
    QVariant value(int column, int type, int scale) const override;
    int columnCount() const override { return int(m_record.count()); }
    ResultColumn column(int index) const override;
    int rowsAffected() const override;
    QVariant lastInsertId() const override;
    void release() override;
    bool lostConnection() const override { return m_lost; }
    QString failureCode() const override { return m_failureCode; }
    bool keepable() const override;
    void finish() override;

private:
    [[noreturn]] void fail(const QSqlQuery& query);
    QSqlQuery& query();
    std::optional<QSqlQuery> m_query;
    QSqlRecord m_record;
    bool m_prepared = false;
    bool m_lost = false;
    QString m_failureCode;
};

} // namespace platform::db
