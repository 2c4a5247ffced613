#pragma once
// Reads the catalogue of a database, one reader per engine: the tables with
// their kind, then each table's columns, indexes and keys as the scratch
// tables record them.
#include "tools/schemaupgrade/Catalogue.h"

#include "platform/db/Connection.h"

#include <QHash>
#include <QPair>
#include <memory>

namespace schemora {

class CatalogueReader {
public:
    explicit CatalogueReader(platform::db::Connection& source)
        : m_source(source)
    {
    }
    virtual ~CatalogueReader() = default;
    // (name, kind) of every table and view, kind "TABLE" for a base table.
    virtual QList<QPair<QString, QString>> tables() = 0;
    virtual CatalogueTable read(const QString& table) = 0;

    // The reader for an engine text; none for an unknown text.
    static std::unique_ptr<CatalogueReader> forEngine(const QString& engine, platform::db::Connection& source);

protected:
    platform::db::Connection& m_source;
};

// An index name without its "table_" prefix. On SQL Server and MySQL the cut
// follows the upgrader's rule: when the prefix occurs anywhere (case
// included), the first Len(prefix) characters go, and Len(name) - position
// characters at most are kept.
QString cutTablePrefix(const QString& index, const QString& table);

// The Access catalogue, read from a SQLite file.
class SqliteCatalogueReader : public CatalogueReader {
public:
    using CatalogueReader::CatalogueReader;
    QList<QPair<QString, QString>> tables() override;
    CatalogueTable read(const QString& table) override;
};

class MySqlCatalogueReader : public CatalogueReader {
public:
    using CatalogueReader::CatalogueReader;
    QList<QPair<QString, QString>> tables() override;
    CatalogueTable read(const QString& table) override;

private:
    void loadAll();
    bool m_loaded = false;
    QHash<QString, CatalogueTable> m_tables; // by lower-case name
};

class SqlServerCatalogueReader : public CatalogueReader {
public:
    using CatalogueReader::CatalogueReader;
    QList<QPair<QString, QString>> tables() override;
    CatalogueTable read(const QString& table) override;
};

} // namespace schemora
