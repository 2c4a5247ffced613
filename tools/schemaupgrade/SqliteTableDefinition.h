#pragma once
// A SQLite table's CREATE TABLE text taken apart into its column definitions
// and table constraints, so a table can be rebuilt with a column widened or a
// counter column added while everything else stays as declared.
#include <QString>
#include <QStringList>
#include <optional>

namespace schemora {

class SqliteTableDefinition {
public:
    // Nothing when the text is not a CREATE TABLE with a column list.
    static std::optional<SqliteTableDefinition> parse(const QString& createTable);

    // Index of the column definition named nome (without regard to case), -1 if none.
    int column(const QString& name) const;
    // Sets the size of a sized type ("TEXT(50)" -> "TEXT(100)"); any other
    // definition becomes definizioneNuova. False when the column is not there.
    bool widen(const QString& name, int size, const QString& newDefinition);
    // A column definition after the last one, before the table constraints.
    void add(const QString& definition);
    // True when a table constraint or a column declares a primary key.
    bool hasPrimaryKey() const;

    // The CREATE TABLE text of the same definition under another (quoted) name.
    QString text(const QString& quotedName) const;

    const QStringList& parts() const { return m_parts; }

    // The name a definition starts with, without its quotes.
    static QString leadingName(const QString& definition);

private:
    bool isTableConstraint(const QString& part) const;
    QStringList m_parts; // column definitions, then table constraints
    QString m_tail;      // what follows the closing parenthesis (WITHOUT ROWID, ...)
};

} // namespace schemora
