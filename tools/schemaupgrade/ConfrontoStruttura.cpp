/*
 * Reads the reference's column list once, then runs the scratch-table queries stage by stage on
 * the reference connection and hands each result to the company's PassiDdl steps. Stage A records
 * the tables it created so that stage B skips their columns. Stage C groups size rows by table,
 * and stage E groups index rows into one call per index. Progress goes through Avanzamento, with
 * per-row positions inside A, B and E and fixed marks of 33 after A, 66 after B and 100 after E.
 * The scratch tables must already hold both catalogues when ConfrontaEApplica is called.
 */
#include "tools/schemaupgrade/ConfrontoStruttura.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace schemora {

namespace {

// Both names are case-folded and joined by a unit separator: ("Clienti", "Nome") gives
// "clienti\x1fnome", and ("ab", "c") stays apart from ("a", "bc"). A table-only key ends in the
// separator.
QString chiave(const QString& tabella, const QString& colonna = {})
{
    return tabella.toCaseFolded() + u'\x1f' + colonna.toCaseFolded();
}

} // namespace

ConfrontoStruttura::ConfrontoStruttura(platform::db::Connection& riferimento, PassiDdl& passi,
                                       Avanzamento& avanzamento)
    : m_riferimento(riferimento)
    , m_passi(passi)
    , m_avanzamento(avanzamento)
{
}

// Each reference table with no company row of the same name, grouped so that it appears once.
QString ConfrontoStruttura::queryTabelleMancanti()
{
    return QStringLiteral(" SELECT ExtractCatalogBase.nometabella as nometabella")
        + QStringLiteral(" FROM ExtractCatalogBase LEFT JOIN ExtractCatalogDest ON ExtractCatalogBase.nometabella = "
                         "ExtractCatalogDest.nometabella")
        + QStringLiteral(" GROUP BY ExtractCatalogBase.nometabella, ExtractCatalogDest.nometabella")
        + QStringLiteral(" HAVING (((ExtractCatalogDest.nometabella) Is Null));");
}

// Reference columns with no company row for the same table and column pair. Columns of tables
// missing entirely are listed too, which is why stage B checks the tables stage A created.
QString ConfrontoStruttura::queryColonneMancanti()
{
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

// Columns present on both sides whose sizes differ, limited to the listed type codes. Base's size
// comes back as dimensioneOld and the company's as dimensioneNew. The ordering by table is what
// stage C's grouping relies on.
QString ConfrontoStruttura::queryDimensioni()
{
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

// One row per column of each reference index whose table and index name pair has no company match,
// ordered so that an index's columns are adjacent for stage E.
QString ConfrontoStruttura::queryIndiciMancanti()
{
    return QStringLiteral(" SELECT ExtractCatalogBaseIndici.nometabella, ExtractCatalogBaseIndici.nomeindice, "
                          "ExtractCatalogBaseIndici.nomecampo, ExtractCatalogBaseIndici.chiaveprimaria")
        + QStringLiteral(" FROM ExtractCatalogBaseIndici LEFT JOIN ExtractCatalogDestIndici ON "
                         "(ExtractCatalogBaseIndici.nomeindice = ExtractCatalogDestIndici.nomeindice) AND "
                         "(ExtractCatalogBaseIndici.nometabella = ExtractCatalogDestIndici.nometabella)")
        + QStringLiteral(" Where (((ExtractCatalogDestIndici.nometabella) Is Null) And "
                         "((ExtractCatalogDestIndici.nomeindice) Is Null))")
        + QStringLiteral(" ORDER BY ExtractCatalogBaseIndici.nometabella, ExtractCatalogBaseIndici.nomeindice, "
                         "ExtractCatalogBaseIndici.nomecampo;");
}

QList<QVariantList> ConfrontoStruttura::righe(const QString& sql)
{
    // A query that cannot be opened gives its stage no rows.
    try {
        // Any std::exception, from opening or reading, is swallowed here. The first read in
        // ConfrontaEApplica does not go through this helper, so its failure propagates.
        return m_riferimento.prepareNative(sql).rows();
    } catch (const std::exception&) {
        return {};
    }
}

void ConfrontoStruttura::avanza(int base, int ampiezza, int riga, int totale)
{
    // The stage's base and width, with the row reached and the row count, are turned into a bar
    // position by posizioneStadio.
    m_avanzamento.aggiorna(posizioneStadio(base, ampiezza, riga, totale));
}

void ConfrontoStruttura::ConfrontaEApplica()
{
    // The reference's columns, read once: the columns of a new table and the
    // definition of each missing column come from here.
    QHash<QString, ColonnaRiferimento> riferimento;
    // Holds every row of each table, duplicates included. The lookup above keeps only the first
    // row for each table and column key.
    QHash<QString, QList<ColonnaRiferimento>> perTabella;
    for (const QVariantList& r : m_riferimento
                                     .prepareNative(QStringLiteral("SELECT nometabella, nomecampo, tipo, dimensione, "
                                                                   "scala, contatore, ordine FROM ExtractCatalogBase"))
                                     .rows()) {
        ColonnaRiferimento c;
        const QString tabella = r.at(0).toString().trimmed();
        c.nome = r.at(1).toString().trimmed();
        c.tipo = r.at(2).toInt();
        c.dimensione = r.at(3).toInt();
        c.scala = r.at(4).toInt();
        c.contatore = r.at(5).toInt() != 0;
        c.ordine = r.at(6).toInt();
        if (!riferimento.contains(chiave(tabella, c.nome)))
            riferimento.insert(chiave(tabella, c.nome), c);
        perTabella[chiave(tabella)].append(c);
    }
    // The sort is stable, so columns with equal ordine keep the query's order.
    for (auto& colonne : perTabella)
        std::stable_sort(colonne.begin(), colonne.end(),
                         [](const ColonnaRiferimento& a, const ColonnaRiferimento& b) { return a.ordine < b.ordine; });

    // Stage A: missing tables.
    QSet<QString> complete;
    const auto tabelle = righe(queryTabelleMancanti());
    for (int i = 0; i < tabelle.size(); ++i) {
        const QString t = tabelle.at(i).at(0).toString().trimmed();
        // Only a table that creaTabella reports as created goes into complete. Such a table was
        // built from its whole reference column list, so stage B must not add those columns again.
        if (m_passi.creaTabella(t, perTabella.value(chiave(t))))
            complete.insert(chiave(t));
        avanza(15, 18, i + 1, tabelle.size());
    }
    // Set even when there were no rows, so an empty stage still reaches 33.
    m_avanzamento.aggiorna(33);

    // Stage B: missing columns.
    const auto colonne = righe(queryColonneMancanti());
    for (int i = 0; i < colonne.size(); ++i) {
        const QString t = colonne.at(i).at(0).toString().trimmed();
        const QString c = colonne.at(i).at(1).toString().trimmed();
        // A column whose key is not found among the reference's columns is skipped silently.
        if (!complete.contains(chiave(t))) {
            const auto trovata = riferimento.constFind(chiave(t, c));
            if (trovata != riferimento.constEnd())
                m_passi.aggiungiColonna(t, *trovata);
        }
        avanza(33, 33, i + 1, colonne.size());
    }
    m_avanzamento.aggiorna(66);

    // Stage C: text sizes, a table's columns together.
    const auto dimensioni = righe(queryDimensioni());
    // Rows arrive ordered by table, and the inner loop consumes one table's run of rows, so
    // allargaColonne is called once per table. No progress is reported in this stage.
    for (int i = 0; i < dimensioni.size();) {
        const QString t = dimensioni.at(i).at(0).toString().trimmed();
        QList<Allargamento> daAllargare;
        for (; i < dimensioni.size() && dimensioni.at(i).at(0).toString().trimmed() == t; ++i) {
            const QVariantList& r = dimensioni.at(i);
            Allargamento a;
            a.colonna = r.at(1).toString().trimmed();
            a.tipo = r.at(2).toInt();
            a.dimensioneAttuale = r.at(4).toInt();
            // The company's size is never reduced: reference 50 with company 80 gives 80, and
            // reference 100 with company 80 gives 100.
            a.dimensione = std::max(r.at(3).toInt(), a.dimensioneAttuale);
            a.scala = r.at(5).toInt();
            daAllargare.append(a);
        }
        m_passi.allargaColonne(t, daAllargare);
    }

    // Stage D: the placeholder of the new tables.
    if (m_passi.usaSegnaposto()) {
        // The scratch tables are not re-extracted in between, so this query returns the same
        // tables that stage A saw.
        for (const QVariantList& r : righe(queryTabelleMancanti()))
            m_passi.rimuoviSegnaposto(r.at(0).toString().trimmed());
    }

    // Stage E: missing indexes and primary keys, by table and index name.
    const auto indici = righe(queryIndiciMancanti());
    QStringList elenco;
    for (int i = 0; i < indici.size(); ++i) {
        const QVariantList& r = indici.at(i);
        elenco.append(r.at(2).toString().trimmed());
        // A row closes its group when the next row differs in table or index name (compared
        // untrimmed and case-sensitively). Rows (T,IX,a), (T,IX,b), (T,IY,c) give
        // creaIndice(T,IX,[a,b]) and then creaIndice(T,IY,[c]).
        const bool ultima = i + 1 == indici.size() || indici.at(i + 1).at(0).toString() != r.at(0).toString()
            || indici.at(i + 1).at(1).toString() != r.at(1).toString();
        if (ultima) {
            // The primary-key flag is taken from the group's last row.
            m_passi.creaIndice(r.at(0).toString().trimmed(), r.at(1).toString().trimmed(), elenco, r.at(3).toInt() != 0);
            elenco.clear();
        }
        avanza(66, 33, i + 1, indici.size());
    }
    m_avanzamento.aggiorna(100);
}

} // namespace schemora
