#pragma once
// Shared machinery of the three dialects: the Access-dialect translation walks
// tokens (never the inside of a literal) and asks the engine for its own forms.
#include "platform/db/Dialect.h"
#include "platform/db/SqlText.h"

namespace platform::db {

// An Access column type as written in DDL.
struct AccessType {
    enum Base {
        Counter, Text, Memo, Bool, DateTime, Currency, Long, Short, Byte, TinyInt, Single,
        Double, Decimal, Numeric, BigInt, Binary
    };
    Base base = Text;
    int size = 0;
    int scale = 0;
};

// Long text reports the defined size Jet gave memo columns.
inline constexpr int kLongTextSize = 536870910;

class DialectBase : public Dialect {
public:
    Engine engine() const final { return m_engine; }
    // Between the engine's quotes, the closing quote doubled inside the name.
    QString quoteIdentifier(const QString& name) const final;
    QString likePatternValue(const QString& accessPattern) const final;
    QString translate(const QString& accessSql) const override;
    // The engine's DDL type of the catalogue column's Access type, without a default.
    QString columnType(const ColumnInfo& column) const override;

protected:
    DialectBase(Engine engine, QChar openQuote, QChar closeQuote)
        : m_engine(engine), m_openQuote(openQuote), m_closeQuote(closeQuote)
    {
    }

    // A column definition of CREATE TABLE / ALTER TABLE ADD.
    struct ColumnDef {
        QString name;
        bool known = false;     // the type is an Access type we map
        AccessType type;
        QString rawType;        // the type as written when not known
        QString rest;           // NOT NULL, DEFAULT ..., without the primary key clause
        bool primaryKey = false;
        QString pkName;         // CONSTRAINT name of a column primary key
        bool hasDefault = false;
        bool hasCollate = false;
    };
    struct TableConstraint {
        QString text;           // as translated
        bool primaryKey = false;
        QString name;
        QStringList columns;    // of a primary key
    };

    // Engine forms.
    virtual QString typeText(const AccessType& type, const ColumnDef& def) const = 0;
    virtual QString createTable(const QString& table, const QList<ColumnDef>& columns,
                                QList<TableConstraint> constraints, const QString& tail) const = 0;
    virtual QString addColumn(const QString& table, const ColumnDef& column, bool columnWord) const;
    virtual QString alterColumn(const QString& table, const ColumnDef& column) const;
    virtual QString createIndex(bool unique, const QString& index, const QString& table,
                                const QString& columns, bool primary) const;
    virtual QString dropIndex(const QString& index, const QString& table) const;
    // What makes an index leave out the rows with a Null in its columns (Access's
    // WITH IGNORE NULL). Empty where a unique index already admits any number of
    // such rows and nothing else tells the two apart.
    virtual QString ignoreNullFilter(const QStringList& quotedColumns) const;
    // ALTER TABLE t ADD CONSTRAINT name PRIMARY KEY (columns); empty: as written.
    virtual QString addPrimaryKey(const QString& table, const QString& name, const QString& columns) const;
    virtual bool usesTop() const { return false; }
    // LIKE takes a backslash as its escape character even where literals do not.
    virtual bool likeEscapesBackslash() const { return false; }

    // Shared pieces.
    QString render(const sqltext::Tokens& tokens) const;
    QString renderToken(const sqltext::Token& token) const;
    // A plain column: name, type, primary key clause, the rest.
    QString plainColumn(const ColumnDef& def) const;

private:
    Engine m_engine;
    QChar m_openQuote;
    QChar m_closeQuote;

    QString translateDml(sqltext::Tokens tokens) const;
    // "top N" of the select at that token -> LIMIT N at its end (number names a
    // select of a union that must become a derived table).
    void moveTopToLimit(sqltext::Tokens& tokens, qsizetype select, qsizetype number) const;
    QString translateCreateTable(const sqltext::Tokens& tokens, qsizetype nameIndex) const;
    QString translateAlterTable(const sqltext::Tokens& tokens, qsizetype nameIndex) const;
    QString translateCreateIndex(const sqltext::Tokens& tokens, qsizetype indexWord, bool unique) const;
    ColumnDef parseColumn(const sqltext::Tokens& item) const;
};

// Parses an Access type at tokens[i]; on success sets type and the index after it.
bool parseAccessTypeTokens(const sqltext::Tokens& tokens, qsizetype i, AccessType& type, qsizetype& next);
// The catalogue description of an Access type.
ColumnInfo columnInfoFor(const AccessType& type);
// The Access type of a catalogue column (ADO type code, size, counter); throws
// platform::Error for a type code no engine here can hold.
AccessType accessTypeOf(const ColumnInfo& column);
// The rows of the company schema's type map that SQL Server and MariaDB share
// (Dialect::schemaType); " " for a type code neither map names.
QString sqlTextSchemaType(int type, int size, int scale);
// Index rows (table, index, unique, primary key, column; in index order) -> indexes.
QList<IndexInfo> indexesFromRows(const QList<QVariantList>& rows);
// Access date literal text (without '#') -> date and time; false when invalid.
bool parseAccessDate(const QString& text, QDateTime& value, bool& withTime);
// Rows of a catalogue query with bound values; throws platform::Error on failure.
QList<QVariantList> catalogueRows(Connection& connection, const QString& sql, const QVariantList& values = {});
// "yyyy-MM-dd[ T]hh:mm:ss[.zzz]" and similar ISO texts -> local date/time.
bool parseIsoDateTime(QStringView text, QDateTime& value);

} // namespace platform::db
