/*
 * Compares the reference's catalogue with the company's, both held in scratch tables on the
 * reference connection, and hands each difference to a DdlSteps object while moving the progress
 * bar. ConfrontaEApplica first reads every reference column into two lookups keyed by case-folded
 * names. It then runs its stages in order: missing tables, missing columns, size changes grouped
 * by table, placeholder removal, and missing indexes grouped by table and index. Each stage's
 * query goes through rows(), so a query that fails only empties its own stage. The first read of
 * the columns is not guarded this way, so its failure ends the whole comparison.
 */
#include "tools/schemaupgrade/StructureComparison.h"

#include "tools/schemaupgrade/PassedOver.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace schemora {

namespace {

// Joins the case-folded names with the 0x1f control character, so "ab"+"c" and "a"+"bc" give
// different keys. A key for a table alone ends in that character with nothing after it.
QString key(const QString& table, const QString& column = {})
{
    return table.toCaseFolded() + u'\x1f' + column.toCaseFolded();
}

} // namespace

StructureComparison::StructureComparison(platform::db::Connection& reference, DdlSteps& steps,
                                         Progress& progress)
    : m_reference(reference)
    , m_steps(steps)
    , m_progress(progress)
{
}

QString StructureComparison::missingTablesQuery()
{
    // The catalogue columns are declared NOCASE, so the join matches table names without regard to
    // case. Grouping gives one row for each reference table, and HAVING keeps only the tables that
    // have no Dest row at all.
    return QStringLiteral(" SELECT ExtractCatalogBase.nometabella as nometabella")
        + QStringLiteral(" FROM ExtractCatalogBase LEFT JOIN ExtractCatalogDest ON ExtractCatalogBase.nometabella = "
                         "ExtractCatalogDest.nometabella")
        + QStringLiteral(" GROUP BY ExtractCatalogBase.nometabella, ExtractCatalogDest.nometabella")
        + QStringLiteral(" HAVING (((ExtractCatalogDest.nometabella) Is Null));");
}

QString StructureComparison::missingColumnsQuery()
{
    // Also returns every column of a table that is missing as a whole, since such a table has no
    // Dest rows either. Stage B skips these through its set of tables created complete.
    return QStringLiteral(" SELECT ExtractCatalogBase.nometabella as nometabella, ExtractCatalogBase.nomecampo as "
                          "nomecampo")
        + QStringLiteral(" FROM ExtractCatalogBase LEFT JOIN ExtractCatalogDest ON (ExtractCatalogBase.nomecampo = "
                         "ExtractCatalogDest.nomecampo) AND (ExtractCatalogBase.nometabella = "
                         "ExtractCatalogDest.nometabella)")
        + QStringLiteral(" GROUP BY ExtractCatalogBase.nometabella, ExtractCatalogDest.nometabella, "
                         "ExtractCatalogBase.nomecampo, ExtractCatalogDest.nomecampo, ExtractCatalogBase.ordine")
        + QStringLiteral(" Having (((ExtractCatalogDest.nometabella) Is Null) And ((ExtractCatalogDest.nomecampo) Is "
                         "Null))");
}

QString StructureComparison::sizesQuery()
{
    // Keeps only columns that exist on both sides with different sizes and one of the listed type
    // codes. The ordering by table lets stage C take each table's rows as one consecutive run.
    return QStringLiteral(" SELECT ExtractCatalogBase.nometabella as nometabella, ")
        + QStringLiteral(" ExtractCatalogBase.nomecampo as nomecampo, ") + QStringLiteral(" ExtractCatalogBase.tipo as tipo, ")
        + QStringLiteral(" ExtractCatalogBase.dimensione as dimensioneOld, ")
        + QStringLiteral(" ExtractCatalogDest.dimensione as dimensioneNew, ") + QStringLiteral(" ExtractCatalogBase.scala")
        + QStringLiteral(" FROM ExtractCatalogBase INNER JOIN ExtractCatalogDest ON (ExtractCatalogBase.nomecampo = "
                         "ExtractCatalogDest.nomecampo) AND (ExtractCatalogBase.nometabella = "
                         "ExtractCatalogDest.nometabella)")
        + QStringLiteral(" WHERE (((ExtractCatalogBase.dimensione=ExtractCatalogDest.dimensione)=False))")
        + QStringLiteral(" And ExtractCatalogBase.tipo In (") + QStringLiteral("200 , 202 , 200") + QStringLiteral(" )")
        + QStringLiteral(" Order by ExtractCatalogBase.nometabella, ExtractCatalogBase.nomecampo");
}

QString StructureComparison::missingIndexesQuery()
{
    // Returns one row for each column of every reference index that the company has no index of
    // the same table and name for. The ordering keeps an index's columns next to each other,
    // sorted by column name.
    return QStringLiteral(" SELECT ExtractCatalogBaseIndici.nometabella, ExtractCatalogBaseIndici.nomeindice, "
                          "ExtractCatalogBaseIndici.nomecampo, ExtractCatalogBaseIndici.chiaveprimaria, "
                          "ExtractCatalogBaseIndici.univoco")
        + QStringLiteral(" FROM ExtractCatalogBaseIndici LEFT JOIN ExtractCatalogDestIndici ON "
                         "(ExtractCatalogBaseIndici.nomeindice = ExtractCatalogDestIndici.nomeindice) AND "
                         "(ExtractCatalogBaseIndici.nometabella = ExtractCatalogDestIndici.nometabella)")
        + QStringLiteral(" Where (((ExtractCatalogDestIndici.nometabella) Is Null) And "
                         "((ExtractCatalogDestIndici.nomeindice) Is Null))")
        + QStringLiteral(" ORDER BY ExtractCatalogBaseIndici.nometabella, ExtractCatalogBaseIndici.nomeindice, "
                         "ExtractCatalogBaseIndici.nomecampo;");
}

QString StructureComparison::leftPlaceholdersQuery()
{
    // Finds company tables that still have the column 'nomedelprimocampo999' where the reference
    // has no such column. DISTINCT returns each table once.
    return QStringLiteral(" SELECT DISTINCT ExtractCatalogDest.nometabella")
        + QStringLiteral(" FROM ExtractCatalogDest LEFT JOIN ExtractCatalogBase ON (ExtractCatalogBase.nomecampo = "
                         "ExtractCatalogDest.nomecampo) AND (ExtractCatalogBase.nometabella = "
                         "ExtractCatalogDest.nometabella)")
        + QStringLiteral(" WHERE ExtractCatalogDest.nomecampo = 'nomedelprimocampo999' And ExtractCatalogBase.nometabella "
                         "Is Null")
        + QStringLiteral(" ORDER BY ExtractCatalogDest.nometabella");
}

QList<QVariantList> StructureComparison::rows(const QString& sql)
{
    // A query that cannot be opened gives its stage no rows.
    try {
        // The catch covers a failure in prepareNative as well as one in rows().
        return m_reference.prepareNative(sql).rows();
    } catch (const std::exception& e) {
        logPassedOver(sql, e);
        return {};
    }
}

void StructureComparison::advance(int base, int span, int row, int total)
{
    // Maps row out of total onto the range from base to base+span. For example, stage A calls
    // advance(15, 18, i+1, n), which works within 15 to 33.
    m_progress.moveTo(stagePosition(base, span, row, total));
}

void StructureComparison::ConfrontaEApplica()
{
    // The reference's columns, read once: the columns of a new table and the
    // definition of each missing column come from here.
    QHash<QString, ReferenceColumn> reference;
    QHash<QString, QList<ReferenceColumn>> byTable;
    // Unlike the stages, this read is not wrapped by rows(), so its failure throws out of
    // ConfrontaEApplica.
    for (const QVariantList& r : m_reference
                                     .prepareNative(QStringLiteral("SELECT nometabella, nomecampo, tipo, dimensione, "
                                                                   "scala, contatore, ordine FROM ExtractCatalogBase"))
                                     .rows()) {
        ReferenceColumn c;
        const QString table = r.at(0).toString().trimmed();
        c.name = r.at(1).toString().trimmed();
        c.type = r.at(2).toInt();
        c.size = r.at(3).toInt();
        c.scale = r.at(4).toInt();
        c.counter = r.at(5).toInt() != 0;
        c.position = r.at(6).toInt();
        // When a name pair appears more than once, the first row read is kept for single-column
        // lookups, while byTable keeps every row.
        if (!reference.contains(key(table, c.name)))
            reference.insert(key(table, c.name), c);
        byTable[key(table)].append(c);
    }
    // The stable sort by ordine keeps read order among columns with the same position.
    for (auto& columns : byTable)
        std::stable_sort(columns.begin(), columns.end(),
                         [](const ReferenceColumn& a, const ReferenceColumn& b) { return a.position < b.position; });

    // Stage A: missing tables.
    QSet<QString> complete;
    const auto tables = rows(missingTablesQuery());
    for (int i = 0; i < tables.size(); ++i) {
        const QString t = tables.at(i).at(0).toString().trimmed();
        // The columns of a table that createTable reports as complete are not added again in stage
        // B. TextDdlSteps always reports false, so on those engines stage B adds every column.
        if (m_steps.createTable(t, byTable.value(key(t))))
            complete.insert(key(t));
        advance(15, 18, i + 1, tables.size());
    }
    m_progress.moveTo(33);

    // Stage B: missing columns.
    const auto columns = rows(missingColumnsQuery());
    // The catalogue was read before stage A, so columns of tables created there still show up as
    // missing here.
    for (int i = 0; i < columns.size(); ++i) {
        const QString t = columns.at(i).at(0).toString().trimmed();
        const QString c = columns.at(i).at(1).toString().trimmed();
        if (!complete.contains(key(t))) {
            const auto found = reference.constFind(key(t, c));
            if (found != reference.constEnd())
                m_steps.addColumn(t, *found);
        }
        advance(33, 33, i + 1, columns.size());
    }
    m_progress.moveTo(66);

    // Stage C: text sizes, a table's columns together.
    const auto sizes = rows(sizesQuery());
    // Only the inner loop moves i. It consumes every consecutive row of table t, so each table
    // gets one widenColumns call. Stages C and D do not move the bar.
    for (int i = 0; i < sizes.size();) {
        const QString t = sizes.at(i).at(0).toString().trimmed();
        QList<Widening> toWiden;
        for (; i < sizes.size() && sizes.at(i).at(0).toString().trimmed() == t; ++i) {
            const QVariantList& r = sizes.at(i);
            Widening a;
            a.column = r.at(1).toString().trimmed();
            a.type = r.at(2).toInt();
            a.currentSize = r.at(4).toInt();
            // The size is never set below the current size. For example, with a reference size of
            // 50 and a company size of 80, the size is 80, and a DdlText with onlyWhenWider skips
            // the column.
            a.size = std::max(r.at(3).toInt(), a.currentSize);
            a.scale = r.at(5).toInt();
            toWiden.append(a);
        }
        m_steps.widenColumns(t, toWiden);
    }

    // Stage D: the placeholder of the new tables, and of the tables a stopped
    // run made: MariaDB and SQL Server commit each statement, so a run killed
    // between a table's creation and this stage leaves it, and the next run finds
    // the table there.
    if (m_steps.usesPlaceholder()) {
        // The catalogue is unchanged since stage A, so missingTablesQuery returns the same tables
        // again. The set stops a table that both queries return from being dropped twice.
        QSet<QString> dropped;
        for (const QString& sql : {missingTablesQuery(), leftPlaceholdersQuery()}) {
            for (const QVariantList& r : rows(sql)) {
                const QString t = r.at(0).toString().trimmed();
                if (!dropped.contains(key(t))) {
                    dropped.insert(key(t));
                    m_steps.dropPlaceholder(t);
                }
            }
        }
    }

    // Stage E: missing indexes and primary keys, by table and index name.
    const auto indexes = rows(missingIndexesQuery());
    QStringList list;
    for (int i = 0; i < indexes.size(); ++i) {
        const QVariantList& r = indexes.at(i);
        list.append(r.at(2).toString().trimmed());
        // Consecutive rows are compared on the untrimmed table and index text. The last row of a
        // group triggers createIndex with the columns gathered so far, using that row's
        // primary-key and unique flags. For example, (T,IX,a), (T,IX,b), (T,PK,id) gives
        // createIndex(T,IX,[a,b]) and then createIndex(T,PK,[id]).
        const bool last = i + 1 == indexes.size() || indexes.at(i + 1).at(0).toString() != r.at(0).toString()
            || indexes.at(i + 1).at(1).toString() != r.at(1).toString();
        if (last) {
            m_steps.createIndex(r.at(0).toString().trimmed(), r.at(1).toString().trimmed(), list, r.at(3).toInt() != 0,
                                r.at(4).toInt() != 0);
            list.clear();
        }
        advance(66, 33, i + 1, indexes.size());
    }
    m_progress.moveTo(100);
}

} // namespace schemora
