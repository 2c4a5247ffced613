/*
 * Reads a database's catalogue into TabellaCatalogo values, with one reader per engine chosen by
 * perMotore. A reader first lists the tables with each entry's kind, then gives one table's
 * columns (Ado type, size, scale, attribute bits) and its indexes. The SQLite and SQL Server
 * readers query the connection dialect table by table. The MySQL reader reads information_schema
 * once for the whole database and serves every later table from that cache, keyed by lowercase
 * name.
 */
#include "tools/schemaupgrade/LettoreCatalogo.h"

#include "tools/schemaupgrade/ConnessioneDitta.h"
#include "tools/schemaupgrade/TipiColonna.h"

#include <limits>

namespace schemora {

namespace {

int attributi(int tipo, bool nullable)
{
    const bool variabile = tipo == Ado::VarChar || tipo == Ado::VarWChar || tipo == Ado::LongVarChar
        || tipo == Ado::LongVarWChar || tipo == Ado::VarBinary || tipo == Ado::LongVarBinary;
    // Bit 1 marks a fixed-length type and bit 2 a nullable column: a nullable VarChar gives 2, and
    // a non-nullable integer gives 1.
    return (variabile ? 0 : 1) | (nullable ? 2 : 0);
}

ColonnaCatalogo colonnaDa(const platform::db::ColumnInfo& c)
{
    ColonnaCatalogo colonna;
    colonna.nome = c.name;
    colonna.tipo = c.type;
    colonna.dimensione = c.size;
    colonna.scala = c.scale;
    colonna.attributi = attributi(c.type, c.nullable);
    return colonna;
}

int intero(const QVariant& v)
{
    const qlonglong n = v.toLongLong();
    // Sizes above int's range are clamped: MySQL's LONGTEXT length of 4294967295 becomes
    // 2147483647.
    return n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(n);
}

} // namespace

QString TagliaPrefisso(const QString& indice, const QString& tabella)
{
    const QString prefisso = tabella + u'_';
    const qsizetype posizione = indice.indexOf(prefisso); // case-sensitive
    if (posizione < 0)
        return indice;
    // Mid(x, Len(p) + 1, Len(x) - InStr(x, p)) with InStr counting from 1.
    return indice.mid(prefisso.size(), indice.size() - (posizione + 1));
}

std::unique_ptr<LettoreCatalogo> LettoreCatalogo::perMotore(const QString& motore, platform::db::Connection& sorgente)
{
    if (motore == MotoreAccess)
        return std::make_unique<LettoreCatalogoSqlite>(sorgente);
    if (motore == MotoreSqlServer)
        return std::make_unique<LettoreCatalogoSqlServer>(sorgente);
    if (motore == MotoreMySql)
        return std::make_unique<LettoreCatalogoMySql>(sorgente);
    // An engine name that matches none of the three gives no reader, so the caller must check for
    // null.
    return nullptr;
}

// SQLite ---------------------------------------------------------------------

LettoreCatalogoSqlite::LettoreCatalogoSqlite(platform::db::Connection& sorgente)
    : m_sorgente(sorgente)
{
}

QList<QPair<QString, QString>> LettoreCatalogoSqlite::tabelle()
{
    QList<QPair<QString, QString>> elenco;
    for (const QVariantList& r :
         m_sorgente.prepareNative(QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                                                 "ORDER BY name"))
             .rows()) {
        const QString nome = r.at(0).toString();
        QString tipo = QStringLiteral("TABLE");
        // sqlite_master lists only tables and views here; SQLite's own sqlite_ tables are marked
        // as system tables, and the list is ordered by name.
        if (r.at(1).toString() == u"view")
            tipo = QStringLiteral("VIEW");
        else if (nome.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            tipo = QStringLiteral("SYSTEM TABLE");
        elenco.append({nome, tipo});
    }
    return elenco;
}

TabellaCatalogo LettoreCatalogoSqlite::leggi(const QString& tabella)
{
    TabellaCatalogo t;
    t.nome = tabella;
    t.tipo = QStringLiteral("TABLE");
    // The index names from this dialect already lack the table prefix, so the table name is kept
    // as it is and no prefix is stripped.
    t.nomeIndici = tabella;

    for (const platform::db::ColumnInfo& c : m_sorgente.dialect().columns(m_sorgente, tabella)) {
        ColonnaCatalogo colonna = colonnaDa(c);
        colonna.contatore = c.autoIncrement;
        t.colonne.append(colonna);
    }

    // The suite's SQLite dialect names indexes as Access does: without the
    // "table_" prefix they are stored with, the declared key as "PrimaryKey"
    // (or its constraint's name) even where it is the rowid and has no index.
    for (const platform::db::IndexInfo& i : m_sorgente.dialect().indexes(m_sorgente, tabella)) {
        if (i.name.trimmed().isEmpty())
            continue;
        // Each non-empty column of an index gives its own entry under the index's name. The
        // columns of the primary key are also listed as keys.
        for (const QString& c : i.columns) {
            if (!c.isEmpty())
                t.indici.append({i.name, c, i.primaryKey});
        }
        if (i.primaryKey) {
            for (const QString& c : i.columns)
                t.chiavi.append({i.name, c});
        }
    }
    return t;
}

// MySQL ----------------------------------------------------------------------

LettoreCatalogoMySql::LettoreCatalogoMySql(platform::db::Connection& sorgente)
    : m_sorgente(sorgente)
{
}

QList<QPair<QString, QString>> LettoreCatalogoMySql::tabelle()
{
    QList<QPair<QString, QString>> elenco;
    for (const QVariantList& r : m_sorgente
                                     .prepareNative(QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES "
                                                                   "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME"))
                                     .rows()) {
        const QString tipo = r.at(1).toString();
        // BASE TABLE becomes TABLE; any other kind, such as VIEW, is kept as MySQL reports it.
        elenco.append({r.at(0).toString(), tipo == u"BASE TABLE" ? QStringLiteral("TABLE") : tipo});
    }
    return elenco;
}

void LettoreCatalogoMySql::caricaTutto()
{
    // One query for all the columns and one for all the indexes of the database.
    for (const QVariantList& r : m_sorgente
                                     .prepareNative(QStringLiteral(
                                         "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH, "
                                         "NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE FROM information_schema.COLUMNS "
                                         "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME, ORDINAL_POSITION"))
                                     .rows()) {
        const QString nomeTabella = r.at(0).toString();
        // Rows come ordered by table and column position, so each table's columns are appended in
        // their declared order under its lowercase name.
        TabellaCatalogo& t = m_tabelle[nomeTabella.toLower()];
        t.nome = nomeTabella;
        t.tipo = QStringLiteral("TABLE");
        t.nomeIndici = nomeTabella.toLower();
        ColonnaCatalogo c;
        c.nome = r.at(1).toString();
        c.tipo = codiceAdoMySql(r.at(2).toString(), r.at(3).toString());
        // Text and binary columns take their character length. A Numeric column with no length
        // takes its precision. Any other column takes the default size that dimensioneAdo gives
        // for its type.
        if (!r.at(4).isNull())
            c.dimensione = intero(r.at(4));
        else if (c.tipo == Ado::Numeric && !r.at(5).isNull())
            c.dimensione = intero(r.at(5));
        else
            c.dimensione = dimensioneAdo(c.tipo);
        c.scala = r.at(6).isNull() ? 0 : intero(r.at(6));
        c.attributi = attributi(c.tipo, r.at(7).toString() == u"YES");
        t.colonne.append(c);
    }
    for (const QVariantList& r : m_sorgente
                                     .prepareNative(QStringLiteral(
                                         "SELECT DISTINCT TABLE_NAME, INDEX_NAME FROM information_schema.STATISTICS "
                                         "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME, INDEX_NAME"))
                                     .rows()) {
        // DISTINCT gives one row per index rather than one per indexed column. Both the table name
        // and the index name are lowercased, so the case-sensitive prefix search in TagliaPrefisso
        // compares like with like.
        const QString t = r.at(0).toString().trimmed().toLower();
        const QString x = r.at(1).toString().trimmed().toLower();
        if (x.isEmpty())
            continue;
        // MySQL names the primary key PRIMARY, so the lowercased name primary marks it.
        m_tabelle[t].indici.append({TagliaPrefisso(x, t), x, x == u"primary"});
    }
    // The cache is marked as loaded only after both queries have run.
    m_caricato = true;
}

TabellaCatalogo LettoreCatalogoMySql::leggi(const QString& tabella)
{
    if (!m_caricato)
        caricaTutto();
    // A table that is absent from the cache yields an empty TabellaCatalogo, with no columns or
    // indexes, under the caller's spelling of the name.
    TabellaCatalogo t = m_tabelle.value(tabella.toLower());
    t.nome = tabella;
    t.tipo = QStringLiteral("TABLE");
    t.nomeIndici = tabella.toLower();
    return t;
}

// SQL Server -----------------------------------------------------------------

LettoreCatalogoSqlServer::LettoreCatalogoSqlServer(platform::db::Connection& sorgente)
    : m_sorgente(sorgente)
{
}

QList<QPair<QString, QString>> LettoreCatalogoSqlServer::tabelle()
{
    QList<QPair<QString, QString>> elenco;
    for (const QString& nome : m_sorgente.dialect().tables(m_sorgente))
        elenco.append({nome, QStringLiteral("TABLE")});
    return elenco;
}

TabellaCatalogo LettoreCatalogoSqlServer::leggi(const QString& tabella)
{
    TabellaCatalogo t;
    t.nome = tabella;
    t.tipo = QStringLiteral("TABLE");
    // Index names are stripped of the prefix against the trimmed table name, keeping its case; the
    // columns carry no counter flag here.
    t.nomeIndici = tabella.trimmed();
    for (const platform::db::ColumnInfo& c : m_sorgente.dialect().columns(m_sorgente, tabella))
        t.colonne.append(colonnaDa(c));
    for (const platform::db::IndexInfo& i : m_sorgente.dialect().indexes(m_sorgente, tabella)) {
        const QString x = i.name.trimmed();
        if (x.isEmpty())
            continue;
        t.indici.append({TagliaPrefisso(x, t.nomeIndici), x, i.primaryKey});
    }
    return t;
}

} // namespace schemora
