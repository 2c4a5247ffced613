#pragma once
// Rows copied from one SQLite file into another by the engine itself: the
// source file is attached to the target's connection and one INSERT ... SELECT
// moves the rows, with no value passing through the program.
//
//     TableCopy copy{"Clienti", "", {}, "Clienti", {"id", "Cognome"}, "id", true};
//     if (canCopyAttached(work, company))
//         copied = copyAttached(work, company, copy); // nullopt: copy row by row
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class QSqlDatabase;

namespace platform::db {

class Connection;

// A SQLite database file attached read-only to a SQLite connection under a
// schema name while the guard lives. The file name is bound, never spliced into
// the statement; a missing file is an error (never created). Throws
// platform::Error: not SQLite, a transaction open on the connection (the engine
// attaches and detaches only outside one), a file that cannot be attached.
class AttachedDatabase {
public:
    AttachedDatabase(Connection& connection, const QString& file, const QString& schema);
    ~AttachedDatabase();
    AttachedDatabase(const AttachedDatabase&) = delete;
    AttachedDatabase& operator=(const AttachedDatabase&) = delete;

    const QString& schema() const { return m_schema; }

private:
    Connection& m_connection;
    QString m_schema;
};

// Rows of one table of the source database to add to a table of the target.
struct TableCopy {
    QString sourceTable;
    QString condition;       // Access SQL on the source table's columns, "" for every row
    QVariantList values;     // bound to the condition's "?"
    QString targetTable;
    QStringList columns;     // in both tables
    QString newKeyColumn;    // "": every row; else only rows whose key the target lacks
    bool nullAsNo = false;   // a Null arrives as No (0) in a yes/no column of the target
};

// True when the target's engine can copy from the source's database itself:
// both are SQLite files and no transaction is open on either.
bool canCopyAttached(const Connection& target, const Connection& source);

// Copies by the engine, in one transaction of the target, what reading the
// source's rows into a recordset and writing them with insertRows would write:
// each value as the layer would write it back. Returns the rows added, or
// nullopt with nothing written when any row would not arrive exactly so by the
// engine (a value stored in another form than the layer writes it, a text too
// long for the target, columns of different types, a key that is not the
// source's primary key, a failing statement): the caller then copies row by
// row, which writes it, or refuses it in its own words.
std::optional<int> copyAttached(Connection& target, Connection& source, const TableCopy& copy);

// Adds to a SQLite session the check copyAttached runs on every row it copies.
// Throws platform::Error when SQLite refuses it.
void addAsWrittenCheck(QSqlDatabase& db);

} // namespace platform::db
