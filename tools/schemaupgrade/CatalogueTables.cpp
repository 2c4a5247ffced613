/*
 * Builds and fills the scratch catalogue tables in the reference SQLite file: a column table, an
 * index table and a key table, each for Base and for Dest. CreaTabelleCatalogo is meant to run
 * before any EstraiCatalogo in a run, because it drops the tables and creates them empty.
 * EstraiCatalogo reads one database through CatalogueReader, keeps only base tables that are not
 * scratch or system ones, and writes their rows through three prepared inserts inside one
 * transaction. A statement that fails while the tables are being created is logged and passed
 * over.
 */
#include "tools/schemaupgrade/CatalogueTables.h"

#include "tools/schemaupgrade/CatalogueReader.h"
#include "tools/schemaupgrade/PassedOver.h"

#include "platform/errors/Error.h"

namespace schemora {

namespace {

// The reference is a SQLite file; names compare without regard to case there,
// as the comparison's queries need.
const QString text100 = QStringLiteral(" CHAR(100) COLLATE NOCASE NULL");

QString columnTable()
{
    // attributo is stored as text holding the number, and contatore may be Null where the engine
    // does not report counters.
    return QStringLiteral(" (nometabella") + text100 + QStringLiteral(", nomecampo") + text100
        + QStringLiteral(", tipo INTEGER, dimensione INTEGER, scala INTEGER, attributo CHAR(100) NULL,"
                         " contatore BOOLEAN NULL, ordine INTEGER)");
}

QString indexTable(const QString& second)
{
    // second names the index or key column, so one shape serves both the Indici and the Chiave
    // tables.
    return QStringLiteral(" (nometabella") + text100 + QStringLiteral(", ") + second + text100
        + QStringLiteral(", nomecampo") + text100 + QStringLiteral(", chiaveprimaria BOOLEAN, univoco BOOLEAN)");
}

void tryExecute(platform::db::Connection& c, const QString& sql)
{
    try {
        c.executeNative(sql);
    } catch (const std::exception& e) {
        // The failure is logged and the next statement runs. A table that was not created only
        // shows up later, when its insert is prepared.
        logPassedOver(sql, e);
    }
}

} // namespace

void CatalogueTables::CreaTabelleCatalogo(platform::db::Connection& reference)
{
    for (const QString& suffix : {QStringLiteral("Base"), QStringLiteral("Dest")}) {
        const QString t = QStringLiteral("ExtractCatalog") + suffix;
        // The table is dropped first so that rows from an earlier run cannot mix with this one.
        tryExecute(reference, QStringLiteral("DROP TABLE IF EXISTS ") + t);
        tryExecute(reference, QStringLiteral("CREATE TABLE ") + t + columnTable());
        // Index names are global in the file: each carries its table's name.
        tryExecute(reference, QStringLiteral("CREATE INDEX ") + t + QStringLiteral("_index1 ON ") + t
                                     + QStringLiteral(" (nometabella, nomecampo)"));
    }
    for (const QString& suffix : {QStringLiteral("Base"), QStringLiteral("Dest")}) {
        const QString t = QStringLiteral("ExtractCatalog") + suffix + QStringLiteral("Indici");
        tryExecute(reference, QStringLiteral("DROP TABLE IF EXISTS ") + t);
        tryExecute(reference, QStringLiteral("CREATE TABLE ") + t + indexTable(QStringLiteral("nomeindice")));
    }
    for (const QString& suffix : {QStringLiteral("Base"), QStringLiteral("Dest")}) {
        const QString t = QStringLiteral("ExtractCatalog") + suffix + QStringLiteral("Chiave");
        tryExecute(reference, QStringLiteral("DROP TABLE IF EXISTS ") + t);
        tryExecute(reference, QStringLiteral("CREATE TABLE ") + t + indexTable(QStringLiteral("nomechiave")));
    }
}

bool CatalogueTables::isExtracted(const QString& name, const QString& type)
{
    // Only base tables are kept. Names containing ~TMP, ExtractCatalog or MSysAccess are skipped,
    // and the match is case-sensitive; for example "Ordini~TMP1" is skipped.
    return type == u"TABLE" && !name.contains(QLatin1String("~TMP")) && !name.contains(QLatin1String("ExtractCatalog"))
        && !name.contains(QLatin1String("MSysAccess"));
}

void CatalogueTables::EstraiCatalogo(platform::db::Connection& catalogue, platform::db::Connection& source,
                                     const QString& suffix, const QString& engine)
{
    auto reader = CatalogueReader::forEngine(engine, source);
    // An unknown engine text writes nothing and raises no error, so the tables stay empty.
    if (!reader)
        return;
    const QString t = QStringLiteral("ExtractCatalog") + suffix;
    platform::db::Statement column = catalogue.prepareNative(
        QStringLiteral("INSERT INTO ") + t
        + QStringLiteral(" (nometabella, nomecampo, tipo, dimensione, scala, attributo, contatore, ordine)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    platform::db::Statement index = catalogue.prepareNative(
        QStringLiteral("INSERT INTO ") + t
        + QStringLiteral("Indici (nometabella, nomeindice, nomecampo, chiaveprimaria, univoco) VALUES (?, ?, ?, ?, ?)"));
    platform::db::Statement key = catalogue.prepareNative(
        QStringLiteral("INSERT INTO ") + t
        + QStringLiteral("Chiave (nometabella, nomechiave, nomecampo) VALUES (?, ?, ?)"));

    // One transaction for speed; what was written before a failure is kept.
    catalogue.beginTransaction(true);
    try {
        for (const auto& [name, type] : reader->tables()) {
            if (!isExtracted(name, type))
                continue;
            const CatalogueTable table = reader->read(name);
            const QString tableName = table.name.trimmed();
            // ordine is the column's 1-based place in reading order; three columns get 1, 2 and 3.
            int position = 0;
            for (const CatalogueColumn& c : table.columns) {
                ++position;
                // contatore is 1 or 0 on Access and Null where the reader left it unset.
                column.exec({tableName, c.name.trimmed(), c.type, c.size, c.scale, QString::number(c.attributes),
                             c.counter ? QVariant(*c.counter ? 1 : 0) : QVariant(), position});
            }
            for (const IndexRow& i : table.indexes)
                index.exec({table.indexTableName.trimmed(), i.indexName.trimmed(), i.columnName.trimmed(),
                            i.primaryKey ? 1 : 0, i.unique ? 1 : 0});
            for (const KeyRow& k : table.keys)
                key.exec({tableName, k.keyName.trimmed(), k.columnName.trimmed()});
        }
    } catch (...) {
        // Rows written before the failure are committed, and then the exception is passed on to
        // the caller.
        catalogue.commit();
        throw;
    }
    catalogue.commit();
}

} // namespace schemora
