/*
 * Carries out the comparison's steps on a SQLite company with direct statements, and each step
 * catches its own failure. definizione turns a reference column into a declaration through the
 * company's dialect, and table creation, column addition and widening all use it. Changes SQLite
 * cannot make in place go through ricostruisci. A callback first edits the parsed CREATE TABLE
 * text. The table is then copied into a new one under that text, inside one transaction, and its
 * indexes, triggers and counter sequence are put back afterwards.
 */
#include "tools/schemaupgrade/PassiDdlSqlite.h"

#include "tools/schemaupgrade/DefinizioneSqlite.h"
#include "tools/schemaupgrade/TipiColonna.h"

#include "platform/errors/Error.h"

#include <QSet>

namespace schemora {

using platform::db::ColumnInfo;

PassiDdlSqlite::PassiDdlSqlite(platform::db::Connection& ditta)
    : m_ditta(ditta)
{
}

QString PassiDdlSqlite::definizione(const ColonnaRiferimento& colonna) const
{
    ColumnInfo info;
    info.name = colonna.nome;
    info.type = colonna.tipo;
    info.size = colonna.dimensione;
    info.scale = colonna.scala;
    info.autoIncrement = colonna.contatore;
    // A counter is declared both auto-increment and primary key, so the table's key is that
    // column.
    info.primaryKey = colonna.contatore;
    QString tipo = m_ditta.dialect().columnType(info);
    // A yes/no column gets DEFAULT 0, so existing rows read 0 rather than Null after ADD COLUMN.
    // This is skipped when the dialect already wrote a default, so the clause never appears twice.
    if (colonna.tipo == Ado::Boolean && !colonna.contatore && !tipo.contains(QLatin1String("DEFAULT"), Qt::CaseInsensitive))
        tipo += QStringLiteral(" DEFAULT 0");
    return m_ditta.dialect().quoteIdentifier(colonna.nome) + u' ' + tipo;
}

bool PassiDdlSqlite::creaTabella(const QString& tabella, const QList<ColonnaRiferimento>& colonne)
{
    try {
        QStringList definizioni;
        for (const ColonnaRiferimento& c : colonne)
            definizioni.append(definizione(c));
        // All columns are created in one statement, so the column step has nothing left to add
        // when this returns true. Any failure returns false instead.
        m_ditta.executeNative(QStringLiteral("CREATE TABLE ") + m_ditta.dialect().quoteIdentifier(tabella)
                              + QStringLiteral(" (") + definizioni.join(QStringLiteral(", ")) + u')');
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void PassiDdlSqlite::aggiungiColonna(const QString& tabella, const ColonnaRiferimento& colonna)
{
    try {
        if (colonna.contatore) {
            // A counter is the table's key: it cannot be added in place.
            ricostruisci(tabella, [&](DefinizioneSqlite& d) {
                // Nothing is rebuilt when the column already exists or the table already has a
                // key, because SQLite allows one primary key per table.
                if (d.colonna(colonna.nome) >= 0 || d.haChiavePrimaria())
                    return false;
                d.aggiungi(definizione(colonna));
                return true;
            });
        } else {
            m_ditta.executeNative(QStringLiteral("ALTER TABLE ") + m_ditta.dialect().quoteIdentifier(tabella)
                                  + QStringLiteral(" ADD COLUMN ") + definizione(colonna));
        }
    } catch (const std::exception&) {
    }
}

void PassiDdlSqlite::allargaColonne(const QString& tabella, const QList<Allargamento>& colonne)
{
    try {
        ricostruisci(tabella, [&](DefinizioneSqlite& d) {
            bool cambiata = false;
            for (const Allargamento& a : colonne) {
                // Equal or smaller sizes are skipped. For example, a reference size of 50 against
                // a company size of 80 leaves the column alone.
                if (a.dimensione <= a.dimensioneAttuale)
                    continue;
                ColonnaRiferimento nuova;
                nuova.nome = a.colonna;
                nuova.tipo = a.tipo;
                nuova.dimensione = a.dimensione;
                nuova.scala = a.scala;
                // d.allarga is evaluated before || cambiata, so every listed column is widened
                // even after the first change.
                cambiata = d.allarga(a.colonna, a.dimensione, definizione(nuova)) || cambiata;
            }
            return cambiata;
        });
    } catch (const std::exception&) {
    }
}

void PassiDdlSqlite::creaIndice(const QString& tabella, const QString& indice, const QStringList& colonne,
                                bool chiavePrimaria)
{
    try {
        if (chiavePrimaria) {
            // The key the table already declares is not indexed a second time.
            QSet<QString> chiave;
            for (const QVariantList& r :
                 m_ditta.prepareNative(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0")).rows({tabella}))
                chiave.insert(r.at(0).toString().toCaseFolded());
            QSet<QString> richieste;
            for (const QString& c : colonne)
                richieste.insert(c.toCaseFolded());
            // The declared key is compared as a case-folded set, so order and case do not matter.
            // A table with no declared key never matches and always gets the unique index.
            if (!chiave.isEmpty() && chiave == richieste)
                return;
        }
        const auto& dialetto = m_ditta.dialect();
        QStringList quotate;
        for (const QString& c : colonne)
            quotate.append(dialetto.quoteIdentifier(c));
        // Index names are prefixed with the table because SQLite index names share one namespace
        // across the whole file.
        m_ditta.executeNative((chiavePrimaria ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX "))
                              + dialetto.quoteIdentifier(tabella + u'_' + indice) + QStringLiteral(" ON ")
                              + dialetto.quoteIdentifier(tabella) + QStringLiteral(" (")
                              + quotate.join(QStringLiteral(", ")) + u')');
    } catch (const std::exception&) {
    }
}

void PassiDdlSqlite::ricostruisci(const QString& tabella, const std::function<bool(DefinizioneSqlite&)>& modifica)
{
    const auto& dialetto = m_ditta.dialect();
    auto righe = [this](const QString& sql, const QVariantList& valori = {}) {
        return m_ditta.prepareNative(sql).rows(valori);
    };
    const auto trovata = righe(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {tabella});
    if (trovata.isEmpty())
        throw platform::Error(platform::Error::DriverError, QStringLiteral("no such table: %1").arg(tabella));
    const QString nome = trovata.at(0).at(0).toString();
    auto definizione = DefinizioneSqlite::leggi(trovata.at(0).at(1).toString());
    if (!definizione)
        throw platform::Error(platform::Error::DriverError, QStringLiteral("cannot read the definition of %1").arg(nome));
    // A callback returning false means nothing changes, and the table is left untouched without
    // any statement being run.
    if (!modifica(*definizione))
        return;

    QStringList colonne;
    // Only the old table's columns are copied. A column the callback added takes its default or
    // counter value in the copied rows.
    for (const QVariantList& r : righe(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {nome}))
        colonne.append(dialetto.quoteIdentifier(r.at(0).toString()));
    // Index and trigger texts are read before DROP TABLE removes them, and they are run again
    // after the rename. Indexes SQLite creates itself have null sql and are left out.
    const auto collegati = righe(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND tbl_name = ? AND sql IS NOT NULL"),
        {nome});
    // The sqlite_sequence table exists only once some AUTOINCREMENT table has been created, so its
    // presence is checked before it is read.
    const bool conSequenza
        = !righe(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'")).isEmpty();
    QVariant sequenza;
    if (conSequenza) {
        const auto s = righe(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {nome});
        if (!s.isEmpty())
            sequenza = s.at(0).at(0);
    }

    // The new table is made under a name the catalogue extraction passes by.
    const QString provvisoria = nome + QStringLiteral("~TMP");
    const QString elenco = colonne.join(QStringLiteral(", "));
    // foreign_keys cannot be changed inside a transaction, so it is switched off before the
    // transaction begins. This also lets the drop go through without acting on rows that reference
    // the table.
    const bool chiaviEsterne = righe(QStringLiteral("PRAGMA foreign_keys")).value(0).value(0).toInt() != 0;
    if (chiaviEsterne)
        m_ditta.executeNative(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // Views naming the table must not stop the rename of the new one.
    m_ditta.executeNative(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        platform::db::Transaction transazione(m_ditta);
        m_ditta.executeNative(definizione->testo(dialetto.quoteIdentifier(provvisoria)));
        m_ditta.executeNative(QStringLiteral("INSERT INTO ") + dialetto.quoteIdentifier(provvisoria) + QStringLiteral(" (")
                                  + elenco + QStringLiteral(") SELECT ") + elenco + QStringLiteral(" FROM ")
                                  + dialetto.quoteIdentifier(nome));
        m_ditta.executeNative(QStringLiteral("DROP TABLE ") + dialetto.quoteIdentifier(nome));
        m_ditta.executeNative(QStringLiteral("ALTER TABLE ") + dialetto.quoteIdentifier(provvisoria)
                                  + QStringLiteral(" RENAME TO ") + dialetto.quoteIdentifier(nome));
        for (const QVariantList& r : collegati)
            m_ditta.executeNative(r.at(0).toString());
        if (sequenza.isValid()) {
            // Counter values already given out are not given again.
            m_ditta.executeNative(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {nome});
            m_ditta.executeNative(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {nome, sequenza});
        }
        transazione.commit();
    } catch (...) {
        m_ditta.executeNative(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        if (chiaviEsterne)
            m_ditta.executeNative(QStringLiteral("PRAGMA foreign_keys = ON"));
        throw;
    }
    m_ditta.executeNative(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    if (chiaviEsterne)
        m_ditta.executeNative(QStringLiteral("PRAGMA foreign_keys = ON"));
}

} // namespace schemora
