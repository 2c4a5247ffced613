#pragma once
// Reads the catalogue of a database through its engine's dialect and shapes it
// as the scratch tables record it: the tables with their kind, then each
// table's columns, indexes and keys.
#include "tools/schemaupgrade/Catalogue.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QPair>
#include <memory>

namespace schemora {

class CatalogueReader {
public:
    // engine: EngineAccess, EngineMySql or EngineSqlServer.
    CatalogueReader(platform::db::Connection& source, QString engine);

    // (name, kind) of every table and view, kind "TABLE" for a base table.
    QList<QPair<QString, QString>> tables();
    CatalogueTable read(const QString& table);

    // The reader for an engine text; none for an unknown text.
    static std::unique_ptr<CatalogueReader> forEngine(const QString& engine, platform::db::Connection& source);

private:
    CatalogueTable fromAccess(const platform::db::TableCatalogue& table) const;
    CatalogueTable fromServer(const platform::db::TableCatalogue& table) const;

    platform::db::Connection& m_source;
    QString m_engine;
    bool m_loaded = false;
    QHash<QString, platform::db::TableCatalogue> m_tables; // MySQL's, read at once; by lower-case name
};

// An index name without its "table_" prefix. On SQL Server and MySQL the cut
// follows the upgrader's rule: when the prefix occurs anywhere (case
// included), the first Len(prefix) characters go, and Len(name) - position
// characters at most are kept.
QString cutTablePrefix(const QString& index, const QString& table);

} // namespace schemora
