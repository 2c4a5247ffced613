#pragma once
// Reads the catalogue of a database, one reader per engine: the tables with
// their kind, then each table's columns, indexes and keys as the scratch
// tables record them.
#include "tools/schemaupgrade/Catalogo.h"

#include "platform/db/Connection.h"

#include <QHash>
#include <QPair>
#include <memory>

namespace schemora {

class LettoreCatalogo {
public:
    virtual ~LettoreCatalogo() = default;
    // (name, kind) of every table and view, kind "TABLE" for a base table.
    virtual QList<QPair<QString, QString>> tabelle() = 0;
    virtual TabellaCatalogo leggi(const QString& tabella) = 0;

    // The reader for an engine text; none for an unknown text.
    static std::unique_ptr<LettoreCatalogo> perMotore(const QString& motore, platform::db::Connection& sorgente);
};

// An index name without its "table_" prefix. On SQL Server and MySQL the cut
// follows the upgrader's rule: when the prefix occurs anywhere (case
// included), the first Len(prefix) characters go, and Len(name) - position
// characters at most are kept.
QString TagliaPrefisso(const QString& indice, const QString& tabella);

// The Access catalogue, read from a SQLite file.
class LettoreCatalogoSqlite : public LettoreCatalogo {
public:
    explicit LettoreCatalogoSqlite(platform::db::Connection& sorgente);
    QList<QPair<QString, QString>> tabelle() override;
    TabellaCatalogo leggi(const QString& tabella) override;

private:
    platform::db::Connection& m_sorgente;
};

class LettoreCatalogoMySql : public LettoreCatalogo {
public:
    explicit LettoreCatalogoMySql(platform::db::Connection& sorgente);
    QList<QPair<QString, QString>> tabelle() override;
    TabellaCatalogo leggi(const QString& tabella) override;

private:
    void caricaTutto();
    platform::db::Connection& m_sorgente;
    bool m_caricato = false;
    QHash<QString, TabellaCatalogo> m_tabelle; // by lower-case name
};

class LettoreCatalogoSqlServer : public LettoreCatalogo {
public:
    explicit LettoreCatalogoSqlServer(platform::db::Connection& sorgente);
    QList<QPair<QString, QString>> tabelle() override;
    TabellaCatalogo leggi(const QString& tabella) override;

private:
    platform::db::Connection& m_sorgente;
};

} // namespace schemora
