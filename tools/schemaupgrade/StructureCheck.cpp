/*
 * Lists what the reference catalogue has that the company still lacks after a run: tables, columns
 * and indexes, one Italian line each. missing reads the company's present structure, through the
 * CatalogueReader for its engine, into sets of keys. It then checks the reference rows of
 * ExtractCatalogBase and ExtractCatalogBaseIndici against those sets. A missing unique index is
 * reported with the repeated values found in the company's data.
 */
#include "tools/schemaupgrade/StructureCheck.h"

#include "tools/schemaupgrade/CatalogueReader.h"
#include "tools/schemaupgrade/CatalogueTables.h"

#include "platform/db/Dialect.h"

#include <QSet>

namespace schemora {

namespace {

constexpr int kShownValues = 20;

QString trimmedText(const QVariant& value) { return value.toString().trimmed(); }

QString key(const QString& table, const QString& name = {})
{
    // Table and name are trimmed, case-folded and joined by a unit separator, so AB+C and A+BC
    // give distinct keys. A table's own key has an empty name.
    return table.trimmed().toCaseFolded() + u'\x1f' + name.trimmed().toCaseFolded();
}

} // namespace

StructureCheck::StructureCheck(platform::db::Connection& catalogue, platform::db::Connection& company,
                               const QString& engine)
    : m_catalogue(catalogue)
    , m_company(company)
    , m_engine(engine)
{
}

QStringList StructureCheck::missing()
{
    const auto reader = CatalogueReader::forEngine(m_engine, m_company);
    // With no reader for the engine, nothing is reported.
    if (!reader)
        return {};
    // The company as it is now, by the names the comparison matches (letter
    // case aside); the scratch tables keep its catalogue from before the changes.
    QSet<QString> tables;
    QSet<QString> columns;
    QSet<QString> indexes;
    for (const auto& [name, type] : reader->tables()) {
        if (!CatalogueTables::isExtracted(name, type))
            continue;
        const CatalogueTable table = reader->read(name);
        tables.insert(key(table.name));
        for (const CatalogueColumn& c : table.columns)
            columns.insert(key(table.name, c.name));
        for (const IndexRow& i : table.indexes)
            indexes.insert(key(table.indexTableName, i.indexName));
    }

    QStringList lines;
    QSet<QString> told;
    for (const QVariantList& r : m_catalogue
                                     .prepareNative(QStringLiteral("SELECT nometabella, nomecampo FROM ExtractCatalogBase "
                                                                   "ORDER BY nometabella, ordine"))
                                     .rows()) {
        const QString table = trimmedText(r.at(0));
        const QString column = trimmedText(r.at(1));
        // Rows come sorted by table, so a missing table is told once, and none of its columns is
        // listed on top of it.
        if (!tables.contains(key(table))) {
            if (!told.contains(key(table)))
                lines << QStringLiteral("Tabella %1 non creata").arg(table);
            told.insert(key(table));
        } else if (!columns.contains(key(table, column))) {
            lines << QStringLiteral("Colonna %2 della tabella %1 non aggiunta").arg(table, column);
        }
    }

    // One row per column of an index, in the order the comparison groups them.
    const auto rows = m_catalogue
                          .prepareNative(QStringLiteral("SELECT nometabella, nomeindice, nomecampo, chiaveprimaria, univoco "
                                                        "FROM ExtractCatalogBaseIndici "
                                                        "ORDER BY nometabella, nomeindice, nomecampo"))
                          .rows();
    QStringList indexColumns;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantList& r = rows.at(i);
        indexColumns << trimmedText(r.at(2));
        // A group ends where the next row has another table or index, compared as read rather than
        // trimmed. E.g. rows (T, IX, A), (T, IX, B), (T, IY, A) close IX at the second row, with
        // columns A and B.
        const bool last = i + 1 == rows.size() || rows.at(i + 1).at(0) != r.at(0) || rows.at(i + 1).at(1) != r.at(1);
        if (!last)
            continue;
        const QString table = trimmedText(r.at(0));
        const QString index = trimmedText(r.at(1));
        // Indexes of a missing table are not told, since the table already is.
        if (tables.contains(key(table)) && !indexes.contains(key(table, index)))
            lines << missingIndex(table, index, indexColumns, r.at(3).toInt() != 0 || r.at(4).toInt() != 0);
        indexColumns.clear();
    }
    return lines;
}

QString StructureCheck::missingIndex(const QString& table, const QString& index, const QStringList& columns, bool unique)
{
    if (!unique)
        return QStringLiteral("Indice %2 della tabella %1 non creato").arg(table, index);
    const QStringList repeated = repeatedValues(table, columns);
    QString line = QStringLiteral("Indice univoco %2 della tabella %1 non creato").arg(table, index);
    if (!repeated.isEmpty())
        line += QStringLiteral(": valori ripetuti in %1: %2").arg(columns.join(QStringLiteral(", ")),
                                                                 repeated.join(QStringLiteral(", ")));
    return line;
}

QStringList StructureCheck::repeatedValues(const QString& table, const QStringList& columns)
{
    const auto& dialect = m_company.dialect();
    QStringList quoted;
    QStringList notNull;
    for (const QString& c : columns) {
        quoted << dialect.quoteIdentifier(c);
        notNull << dialect.quoteIdentifier(c) + QStringLiteral(" IS NOT NULL");
    }
    const QString list = quoted.join(QStringLiteral(", "));
    // A unique index admits a Null as often as it comes; the engine compares
    // the rest as the index would.
    const QString sql = QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %3 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1")
                            .arg(list, dialect.quoteIdentifier(table), notNull.join(QStringLiteral(" AND ")));
    const auto rows = m_company.prepareNative(sql).rows();
    QStringList values;
    // Each value shown is its columns joined by " / " with its count, which the query puts right
    // after the columns.
    for (int i = 0; i < rows.size() && i < kShownValues; ++i) {
        QStringList value;
        for (int c = 0; c < columns.size(); ++c)
            value << rows.at(i).at(c).toString();
        values << QStringLiteral("%1 (%2 volte)").arg(value.join(QStringLiteral(" / "))).arg(rows.at(i).at(columns.size()).toLongLong());
    }
    // E.g. for 25 repeated values, 20 are shown, then "e altri 5".
    if (rows.size() > kShownValues)
        values << QStringLiteral("e altri %1").arg(rows.size() - kShownValues);
    return values;
}

} // namespace schemora
