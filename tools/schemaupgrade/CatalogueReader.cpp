#include "tools/schemaupgrade/CatalogueReader.h"

#include "platform/db/Dialect.h"
#include "tools/schemaupgrade/ColumnTypes.h"
#include "tools/schemaupgrade/CompanyConnection.h"

namespace schemora {

namespace {

int attributes(int type, bool nullable)
{
    const bool variable = type == Ado::VarChar || type == Ado::VarWChar || type == Ado::LongVarChar
        || type == Ado::LongVarWChar || type == Ado::VarBinary || type == Ado::LongVarBinary;
    return (variable ? 0 : 1) | (nullable ? 2 : 0);
}

CatalogueColumn columnFrom(const platform::db::ColumnInfo& c)
{
    CatalogueColumn column;
    column.name = c.name;
    column.type = c.type;
    column.size = c.precision > 0 ? c.precision : c.size;
    column.scale = c.scale;
    column.attributes = attributes(c.type, c.nullable);
    return column;
}

} // namespace

QString cutTablePrefix(const QString& index, const QString& table)
{
    const QString prefix = table + u'_';
    const qsizetype position = index.indexOf(prefix); // case-sensitive
    if (position < 0)
        return index;
    // Mid(x, Len(p) + 1, Len(x) - InStr(x, p)) with InStr counting from 1.
    return index.mid(prefix.size(), index.size() - (position + 1));
}

CatalogueReader::CatalogueReader(platform::db::Connection& source, QString engine)
    : m_source(source)
    , m_engine(std::move(engine))
{
}

std::unique_ptr<CatalogueReader> CatalogueReader::forEngine(const QString& engine, platform::db::Connection& source)
{
    if (engine != EngineAccess && engine != EngineSqlServer && engine != EngineMySql)
        return nullptr;
    return std::make_unique<CatalogueReader>(source, engine);
}

QList<QPair<QString, QString>> CatalogueReader::tables()
{
    QList<QPair<QString, QString>> list;
    for (const platform::db::CatalogueObject& o : m_source.dialect().catalogueObjects(m_source))
        list.append({o.name, o.kind});
    return list;
}

CatalogueTable CatalogueReader::read(const QString& table)
{
    const auto& dialect = m_source.dialect();
    if (m_engine == EngineMySql) {
        // The whole database at once: two queries however many tables it holds.
        if (!m_loaded) {
            for (platform::db::TableCatalogue& t : dialect.catalogue(m_source))
                m_tables.insert(t.name.toLower(), std::move(t));
            m_loaded = true;
        }
        platform::db::TableCatalogue t = m_tables.value(table.toLower());
        t.name = table;
        return fromServer(t);
    }
    const platform::db::TableCatalogue t{table, dialect.columns(m_source, table), dialect.indexes(m_source, table)};
    return m_engine == EngineAccess ? fromAccess(t) : fromServer(t);
}

CatalogueTable CatalogueReader::fromAccess(const platform::db::TableCatalogue& table) const
{
    CatalogueTable t;
    t.name = table.name;
    t.type = QStringLiteral("TABLE");
    t.indexTableName = table.name;
    for (const platform::db::ColumnInfo& c : table.columns) {
        CatalogueColumn column = columnFrom(c);
        column.counter = c.autoIncrement;
        t.columns.append(column);
    }
    // The suite's SQLite dialect names indexes as Access does: without the
    // "table_" prefix they are stored with, the declared key as "PrimaryKey"
    // (or its constraint's name) even where it is the rowid and has no index.
    for (const platform::db::IndexInfo& i : table.indexes) {
        if (i.name.trimmed().isEmpty())
            continue;
        for (const QString& c : i.columns) {
            if (!c.isEmpty())
                t.indexes.append({i.name, c, i.primaryKey, i.unique});
        }
        if (i.primaryKey) {
            for (const QString& c : i.columns)
                t.keys.append({i.name, c});
        }
    }
    return t;
}

// One index row per index on the engines reached through SQL text: its name
// without the table's prefix, and the full name where Access has a column.
// MySQL's names are compared in lower case.
CatalogueTable CatalogueReader::fromServer(const platform::db::TableCatalogue& table) const
{
    const bool mySql = m_engine == EngineMySql;
    CatalogueTable t;
    t.name = table.name;
    t.type = QStringLiteral("TABLE");
    t.indexTableName = mySql ? table.name.toLower() : table.name.trimmed();
    for (const platform::db::ColumnInfo& c : table.columns)
        t.columns.append(columnFrom(c));
    for (const platform::db::IndexInfo& i : table.indexes) {
        const QString x = mySql ? i.name.trimmed().toLower() : i.name.trimmed();
        if (x.isEmpty())
            continue;
        t.indexes.append({cutTablePrefix(x, t.indexTableName.trimmed()), x, i.primaryKey, i.unique});
    }
    return t;
}

} // namespace schemora
