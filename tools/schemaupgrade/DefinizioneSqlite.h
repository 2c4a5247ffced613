#pragma once
// A SQLite table's CREATE TABLE text taken apart into its column definitions
// and table constraints, so a table can be rebuilt with a column widened or a
// counter column added while everything else stays as declared.
#include <QString>
#include <QStringList>
#include <optional>

namespace schemora {

class DefinizioneSqlite {
public:
    // Nothing when the text is not a CREATE TABLE with a column list.
    static std::optional<DefinizioneSqlite> leggi(const QString& createTable);

    // Index of the column definition named nome (without regard to case), -1 if none.
    int colonna(const QString& nome) const;
    // Sets the size of a sized type ("TEXT(50)" -> "TEXT(100)"); any other
    // definition becomes definizioneNuova. False when the column is not there.
    bool allarga(const QString& nome, int dimensione, const QString& definizioneNuova);
    // A column definition after the last one, before the table constraints.
    void aggiungi(const QString& definizione);
    // True when a table constraint or a column declares a primary key.
    bool haChiavePrimaria() const;

    // The CREATE TABLE text of the same definition under another (quoted) name.
    QString testo(const QString& nomeQuotato) const;

    const QStringList& parti() const { return m_parti; }

    // The name a definition starts with, without its quotes.
    static QString nomeIniziale(const QString& definizione);

private:
    bool vincoloDiTabella(const QString& parte) const;
    QStringList m_parti; // column definitions, then table constraints
    QString m_coda;      // what follows the closing parenthesis (WITHOUT ROWID, ...)
};

} // namespace schemora
