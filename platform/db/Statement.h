#pragma once
// A statement prepared once on a connection and run as often as needed, each
// run with its own values ("?" placeholders, in order, bound through the
// engine's dialect). Rows are read forward. Every failure throws
// platform::Error whose text never holds the connection's password.
//
//     Statement insert = db.prepare("insert into Righe (idcliente, descrizione) values (?, ?)");
//     for (const Line& line : lines)
//         insert.exec({line.customer, line.text});
//
//     Statement select = db.prepare("select Codice, Nome from Clienti where Attivo = ?");
//     select.exec({true});
//     while (select.next())
//         show(select.value(0), select.value(1));
//     // or all at once: const QList<QVariantList> rows = select.rows({true});
#include "platform/db/Cursor.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace platform::db {

class Statement {
public:
    Statement(Statement&& other) noexcept = default;
    Statement& operator=(Statement&& other) noexcept;
    ~Statement();

    // Runs the statement with the values; returns the rows a command affected.
    int exec(const QVariantList& values = {});
    // The next row of the last run; false after the last one.
    bool next();
    // A column of the current row as stored; Null is an invalid QVariant.
    QVariant value(int column) const;
    // Runs the statement with the values and reads every row.
    QList<QVariantList> rows(const QVariantList& values = {});
    // The columns of the last run.
    int columnCount() const;
    // The counter value the last insert was given; invalid when none.
    QVariant lastInsertId() const;

    // For a reader that knows the column's type: the value in the form a
    // recordset hands out for a field type code, and the engine's description.
    QVariant value(int column, int type, int scale) const;
    ResultColumn column(int index) const;

    const QString& sql() const { return m_cursor->sql(); }

private:
    friend class Connection;
    explicit Statement(std::unique_ptr<Cursor> cursor);
    Connection& connection() const;
    // Runs a step of the cursor; a failure comes out without the password.
    template<typename Step>
    auto guarded(Step step) const -> decltype(step());
    void detach();

    std::unique_ptr<Cursor> m_cursor;
};

} // namespace platform::db
