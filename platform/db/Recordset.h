#pragma once
// A client-side snapshot of a query, as the suite's recordsets are: scrollable,
// record count known at once, fields by name without regard to case with their
// type code and defined size, Null distinct from "" and 0; find, filter and
// bookmark matched in memory; AddNew/Update/Delete written back to the one base
// table by key, optimistically, with bound values. "select * from T where id=-1"
// gives an empty recordset ready for AddNew.
#include "platform/db/Field.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace platform::db {

class Connection;

// Like reads * and % as any run, ? and _ as one character. Contains: the field's
// text holds the value's text, every character as itself; both without regard
// to case, and a Null field matches neither.
enum class Compare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Like, Contains };

class Recordset {
public:
    // Runs the query; Connection::openRecordset is the usual way. Throws platform::Error.
    Recordset(std::shared_ptr<Connection> connection, QString sql, QVariantList values);

    // Position. Positions are 1-based; 0 = BOF, count+1 = EOF.
    int recordCount() const;
    bool bof() const;
    bool eof() const;
    bool isEmpty() const { return recordCount() == 0; }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    int absolutePosition() const;        // -1 at BOF/EOF or when empty
    void setAbsolutePosition(int position);
    int bookmark() const;                // stable while the recordset lives
    void setBookmark(int bookmark);

    // Fields of the current row. Unknown names throw platform::Error(3265).
    int fieldCount() const;
    const ColumnInfo& field(int index) const;
    const ColumnInfo& field(const QString& name) const;
    bool hasField(const QString& name) const;
    // Null is an invalid QVariant. Yes/no fields are bool (true for any non-zero
    // value), dates QDateTime (QDate for a MariaDB DATE column), whole numbers int
    // (qlonglong for big integers), currency/decimal fields exact decimal text with
    // the column's decimal places ("1250.5000").
    // The reference holds until the recordset moves, is edited or read again.
    const QVariant& value(const QString& name) const;
    const QVariant& value(int index) const;
    QString text(const QString& name) const;     // Null -> ""
    // Starts editing the row. Null is an invalid QVariant (or an invalid date);
    // a null QString is empty text.
    void setValue(const QString& name, const QVariant& value);
    // A value as update() would write it to a column (by index): normalised to
    // the column's type and checked. Throws platform::Error as update() would (a
    // text too long, a value that is not of the column's type). For writers that
    // add many rows at once (platform::db::insertRows).
    QVariant writableValue(int column, const QVariant& value) const;

    // Find from the current row on (forward) or back; lands on EOF/BOF when none.
    bool find(const QString& column, Compare op, const QVariant& value, bool forward = true);
    // Keeps only matching rows visible; clearFilter shows all again.
    void setFilter(const QString& column, Compare op, const QVariant& value);
    void clearFilter();

    // Editing, written back to the base table by key, optimistically: an Update
    // also requires each column it changes to hold still the value read, so a
    // row another workstation changed or deleted since is refused with error
    // -2147217864 (as is a Delete of a row already deleted). Throw
    // platform::Error when the recordset is not updatable (a join, no base
    // table), a value does not fit (an amount the engine would not give back
    // digit for digit included), the row is not found that way or (without a
    // primary key) more than one is, or the write fails; a failed Update leaves
    // the row in editing with what was set and writes nothing.
    void addNew();
    void update();
    void cancelUpdate();
    void deleteCurrent();
    bool editing() const;
    bool updatable() const;
    // Each written row is read back as the engine stored it (defaults, rounding),
    // so the same session can write it again. A writer that reads nothing of it
    // afterwards but a new row's counter (which comes from the insert itself)
    // turns that off and saves a round trip a row.
    void setReadBack(bool readBack) { m_readBack = readBack; }

    // Reruns the query, keeping nothing of the old rows.
    void requery();

    const QString& sql() const { return m_sql; }
    const QString& baseTable() const { return m_baseTable; }

private:
    std::shared_ptr<Connection> m_connection;
    QString m_sql;
    QList<ColumnInfo> m_columns;
    QVector<QVector<QVariant>> m_rows;   // all rows, by bookmark (row index)
    QVector<int> m_visible;              // bookmarks of the visible rows (filter)
    QString m_baseTable;
    QStringList m_keyColumns;
    bool m_keyUnique = false;            // the key is the table's primary key
    int m_position = 0;                  // index into m_visible + 1
    enum class EditMode { None, Edit, Add } m_editMode = EditMode::None;
    QVector<QVariant> m_editBuffer;
    QVector<bool> m_changed;
    QVariantList m_queryValues;
    QStringList m_baseNames;             // per column: its name in the base table, or empty
    QVector<bool> m_deleted;             // by bookmark
    bool m_afterDelete = false;          // the current row was just deleted
    int m_positionBeforeAdd = 0;
    bool m_readBack = true;

    // Runs the query and takes its rows, columns, base table and key.
    void load();
    int currentRow() const;              // index into m_rows of the current row; throws 3021
    const QVariant& cell(int index) const;
    int columnIndex(const QString& name) const; // -1 when unknown
    void leaveEditing();                 // an implicit Update before moving, as ADO does
    void checkValue(int column, const QVariant& value) const;
    QVariant normalised(int column, const QVariant& value) const;
    void writeBack();
    // The base table's columns described again from the catalogue as it is
    // now; true when that changed any of them.
    bool describeAgain();
    void writeOneRow(const QString& sql, const QVariantList& bound, const QString& outcome);
    // "k1 = ? AND k2 IS NULL ..." over the key columns (or every comparable
    // column of the table when there is no key), binding the row's values.
    QString keyWhere(const QVector<QVariant>& row, QVariantList& bound) const;
    // " AND c1 = ? ..." over the columns being changed, with the values read.
    QString changedWhere(const QVector<QVariant>& row, QVariantList& bound) const;
    QString heldWhere(int column, const QVariant& read, QVariantList& bound) const;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace platform::db
