/*
 * Builds the scratch tables in the catalogue database and fills them from a database's catalogue.
 * There are three pairs: columns, indexes and keys, each as Base and Dest. CreaTabelleCatalogo
 * drops and recreates all six tables, so it empties them and must run before EstraiCatalogo.
 * EstraiCatalogo reads one database through the LettoreCatalogo for its engine and writes its
 * tables under the given suffix. It reuses three prepared insert statements inside one
 * transaction.
 */
#include "tools/schemaupgrade/TabelleCatalogo.h"

#include "tools/schemaupgrade/LettoreCatalogo.h"

#include "platform/errors/Error.h"

namespace schemora {

namespace {

// The reference is a SQLite file; names compare without regard to case there,
// as the comparison's queries need.
const QString testo100 = QStringLiteral(" CHAR(100) COLLATE NOCASE NULL");

// Column layout of the ExtractCatalogBase and ExtractCatalogDest tables. The ordine column holds
// the column's position, counted from 1 by EstraiCatalogo.
QString colonne()
{
    return QStringLiteral(" (nometabella") + testo100 + QStringLiteral(", nomecampo") + testo100
        + QStringLiteral(", tipo INTEGER, dimensione INTEGER, scala INTEGER, attributo CHAR(100) NULL,"
                         " contatore BOOLEAN NULL, ordine INTEGER)");
}

// The secondo argument names the second column: nomeindice for the index tables and nomechiave for
// the key tables.
QString indici(const QString& secondo)
{
    return QStringLiteral(" (nometabella") + testo100 + QStringLiteral(", ") + secondo + testo100
        + QStringLiteral(", nomecampo") + testo100 + QStringLiteral(", chiaveprimaria BOOLEAN)");
}

void provaEsegui(platform::db::Connection& c, const QString& sql)
{
    // Any std::exception is swallowed, so one failed DROP or CREATE does not stop the rest. The
    // failure only shows up later, when a statement uses the table.
    try {
        c.executeNative(sql);
    } catch (const std::exception&) {
    }
}

} // namespace

void TabelleCatalogo::CreaTabelleCatalogo(platform::db::Connection& riferimento)
{
    for (const QString& suffisso : {QStringLiteral("Base"), QStringLiteral("Dest")}) {
        const QString t = QStringLiteral("ExtractCatalog") + suffisso;
        provaEsegui(riferimento, QStringLiteral("DROP TABLE IF EXISTS ") + t);
        provaEsegui(riferimento, QStringLiteral("CREATE TABLE ") + t + colonne());
        // Index names are global in the file: each carries its table's name.
        provaEsegui(riferimento, QStringLiteral("CREATE INDEX ") + t + QStringLiteral("_index1 ON ") + t
                                     + QStringLiteral(" (nometabella, nomecampo)"));
    }
    for (const QString& suffisso : {QStringLiteral("Base"), QStringLiteral("Dest")}) {
        const QString t = QStringLiteral("ExtractCatalog") + suffisso + QStringLiteral("Indici");
        provaEsegui(riferimento, QStringLiteral("DROP TABLE IF EXISTS ") + t);
        provaEsegui(riferimento, QStringLiteral("CREATE TABLE ") + t + indici(QStringLiteral("nomeindice")));
    }
    for (const QString& suffisso : {QStringLiteral("Base"), QStringLiteral("Dest")}) {
        const QString t = QStringLiteral("ExtractCatalog") + suffisso + QStringLiteral("Chiave");
        provaEsegui(riferimento, QStringLiteral("DROP TABLE IF EXISTS ") + t);
        provaEsegui(riferimento, QStringLiteral("CREATE TABLE ") + t + indici(QStringLiteral("nomechiave")));
    }
}

bool TabelleCatalogo::daEstrarre(const QString& nome, const QString& tipo)
{
    // Keeps only objects of type TABLE. The checks are case-sensitive substring tests, and the
    // ExtractCatalog test keeps the scratch tables themselves out of the catalogue.
    return tipo == u"TABLE" && !nome.contains(QLatin1String("~TMP")) && !nome.contains(QLatin1String("ExtractCatalog"))
        && !nome.contains(QLatin1String("MSysAccess"));
}

void TabelleCatalogo::EstraiCatalogo(platform::db::Connection& catalogo, platform::db::Connection& sorgente,
                                     const QString& suffisso, const QString& motore)
{
    auto lettore = LettoreCatalogo::perMotore(motore, sorgente);
    // An engine without a reader writes nothing and reports no error.
    if (!lettore)
        return;
    const QString t = QStringLiteral("ExtractCatalog") + suffisso;
    platform::db::Statement colonna = catalogo.prepareNative(
        QStringLiteral("INSERT INTO ") + t
        + QStringLiteral(" (nometabella, nomecampo, tipo, dimensione, scala, attributo, contatore, ordine)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    platform::db::Statement indice = catalogo.prepareNative(
        QStringLiteral("INSERT INTO ") + t
        + QStringLiteral("Indici (nometabella, nomeindice, nomecampo, chiaveprimaria) VALUES (?, ?, ?, ?)"));
    platform::db::Statement chiave = catalogo.prepareNative(
        QStringLiteral("INSERT INTO ") + t + QStringLiteral("Chiave (nometabella, nomechiave, nomecampo) VALUES (?, ?, ?)"));

    // One transaction for speed; what was written before a failure is kept.
    catalogo.beginTransaction();
    try {
        // The prepare calls above run before the transaction begins, and a failure there throws
        // without writing anything.
        for (const auto& [nome, tipo] : lettore->tabelle()) {
            if (!daEstrarre(nome, tipo))
                continue;
            const TabellaCatalogo tabella = lettore->leggi(nome);
            const QString nomeTabella = tabella.nome.trimmed();
            // Counts from 1 in the order the reader returns the columns. For example, the third
            // column read gets ordine 3.
            int ordine = 0;
            for (const ColonnaCatalogo& c : tabella.colonne) {
                ++ordine;
                // An unknown counter flag is stored as NULL, and a known one as 1 or 0. The
                // attributes are stored as their decimal text.
                colonna.exec({nomeTabella, c.nome.trimmed(), c.tipo, c.dimensione, c.scala, QString::number(c.attributi),
                              c.contatore ? QVariant(*c.contatore ? 1 : 0) : QVariant(), ordine});
            }
            for (const RigaIndice& i : tabella.indici)
                indice.exec({tabella.nomeIndici.trimmed(), i.nomeIndice.trimmed(), i.nomeCampo.trimmed(),
                             i.chiavePrimaria ? 1 : 0});
            for (const RigaChiave& k : tabella.chiavi)
                chiave.exec({nomeTabella, k.nomeChiave.trimmed(), k.nomeCampo.trimmed()});
        }
    } catch (...) {
        // The catch(...) also catches exceptions that are not std::exception. It commits before
        // rethrowing, so the transaction is not left open on the connection.
        catalogo.commit();
        throw;
    }
    catalogo.commit();
}

} // namespace schemora
