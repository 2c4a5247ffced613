#include "tools/schemaupgrade/CatalogueReader.h"

#include "tools/schemaupgrade/ColumnTypes.h"
#include "tools/schemaupgrade/CompanyConnection.h"

#include <limits>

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
    column.size = c.size;
    column.scale = c.scale;
    column.attributes = attributes(c.type, c.nullable);
    return column;
}

int clampedInt(const QVariant& v)
{
    const qlonglong n = v.toLongLong();
    return n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(n);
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

std::unique_ptr<CatalogueReader> CatalogueReader::forEngine(const QString& engine, platform::db::Connection& source)
{
    if (engine == EngineAccess)
        return std::make_unique<SqliteCatalogueReader>(source);
    if (engine == EngineSqlServer)
        return std::make_unique<SqlServerCatalogueReader>(source);
    if (engine == EngineMySql)
        return std::make_unique<MySqlCatalogueReader>(source);
    return nullptr;
}

// SQLite ---------------------------------------------------------------------

QList<QPair<QString, QString>> SqliteCatalogueReader::tables()
{
    QList<QPair<QString, QString>> list;
    const auto rows = m_source.prepareNative(QStringLiteral("SELECT name, type FROM sqlite_master "
                                                            "WHERE type IN ('table', 'view') ORDER BY name"))
                          .rows();
    for (const QVariantList& r : rows) {
        const QString name = r.at(0).toString();
        QString type = QStringLiteral("TABLE");
        if (r.at(1).toString() == u"view")
            type = QStringLiteral("VIEW");
        else if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            type = QStringLiteral("SYSTEM TABLE");
        list.append({name, type});
    }
    return list;
}

CatalogueTable SqliteCatalogueReader::read(const QString& table)
{
    CatalogueTable t;
    t.name = table;
    t.type = QStringLiteral("TABLE");
    t.indexTableName = table;

    for (const platform::db::ColumnInfo& c : m_source.dialect().columns(m_source, table)) {
        CatalogueColumn column = columnFrom(c);
        column.counter = c.autoIncrement;
        t.columns.append(column);
    }

    // The suite's SQLite dialect names indexes as Access does: without the
    // "table_" prefix they are stored with, the declared key as "PrimaryKey"
    // (or its constraint's name) even where it is the rowid and has no index.
    for (const platform::db::IndexInfo& i : m_source.dialect().indexes(m_source, table)) {
        if (i.name.trimmed().isEmpty())
            continue;
        // A unique index counts as a key, so the upgrader creates it unique.
        for (const QString& c : i.columns) {
            if (!c.isEmpty())
                t.indexes.append({i.name, c, i.primaryKey || i.unique});
        }
        if (i.primaryKey) {
            for (const QString& c : i.columns)
                t.keys.append({i.name, c});
        }
    }
    return t;
}

// MySQL ----------------------------------------------------------------------

QList<QPair<QString, QString>> MySqlCatalogueReader::tables()
{
    QList<QPair<QString, QString>> list;
    const auto rows = m_source.prepareNative(QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM "
                                                            "information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                                            "ORDER BY TABLE_NAME"))
                          .rows();
    for (const QVariantList& r : rows) {
        const QString type = r.at(1).toString();
        list.append({r.at(0).toString(), type == u"BASE TABLE" ? QStringLiteral("TABLE") : type});
    }
    return list;
}

void MySqlCatalogueReader::loadAll()
{
    // One query for all the columns and one for all the indexes of the database.
    const auto columns = m_source.prepareNative(QStringLiteral(
                                     "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, "
                                     "CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE "
                                     "FROM information_schema.COLUMNS "
                                     "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME, ORDINAL_POSITION"))
                             .rows();
    for (const QVariantList& r : columns) {
        const QString tableName = r.at(0).toString();
        CatalogueTable& t = m_tables[tableName.toLower()];
        t.name = tableName;
        t.type = QStringLiteral("TABLE");
        t.indexTableName = tableName.toLower();
        CatalogueColumn c;
        c.name = r.at(1).toString();
        c.type = adoCodeOfMySql(r.at(2).toString(), r.at(3).toString());
        if (!r.at(4).isNull())
            c.size = clampedInt(r.at(4));
        else if (c.type == Ado::Numeric && !r.at(5).isNull())
            c.size = clampedInt(r.at(5));
        else
            c.size = adoSize(c.type);
        c.scale = r.at(6).isNull() ? 0 : clampedInt(r.at(6));
        c.attributes = attributes(c.type, r.at(7).toString() == u"YES");
        t.columns.append(c);
    }
    const auto indexes = m_source.prepareNative(QStringLiteral(
                                     "SELECT DISTINCT TABLE_NAME, INDEX_NAME FROM information_schema.STATISTICS "
                                     "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME, INDEX_NAME"))
                             .rows();
    for (const QVariantList& r : indexes) {
        const QString t = r.at(0).toString().trimmed().toLower();
        const QString x = r.at(1).toString().trimmed().toLower();
        if (x.isEmpty())
            continue;
        m_tables[t].indexes.append({cutTablePrefix(x, t), x, x == u"primary"});
    }
    m_loaded = true;
}

CatalogueTable MySqlCatalogueReader::read(const QString& table)
{
    if (!m_loaded)
        loadAll();
    CatalogueTable t = m_tables.value(table.toLower());
    t.name = table;
    t.type = QStringLiteral("TABLE");
    t.indexTableName = table.toLower();
    return t;
}

// SQL Server -----------------------------------------------------------------

QList<QPair<QString, QString>> SqlServerCatalogueReader::tables()
{
    QList<QPair<QString, QString>> list;
    for (const QString& name : m_source.dialect().tables(m_source))
        list.append({name, QStringLiteral("TABLE")});
    return list;
}

CatalogueTable SqlServerCatalogueReader::read(const QString& table)
{
    CatalogueTable t;
    t.name = table;
    t.type = QStringLiteral("TABLE");
    t.indexTableName = table.trimmed();
    for (const platform::db::ColumnInfo& c : m_source.dialect().columns(m_source, table))
        t.columns.append(columnFrom(c));
    for (const platform::db::IndexInfo& i : m_source.dialect().indexes(m_source, table)) {
        const QString x = i.name.trimmed();
        if (x.isEmpty())
            continue;
        t.indexes.append({cutTablePrefix(x, t.indexTableName), x, i.primaryKey});
    }
    return t;
}

} // namespace schemora
