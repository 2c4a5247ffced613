/*
 * Walks DatiSistema in table and key order and, for each entry with a T or N key type, copies the
 * reference table into the company's table of the same name inside its own transaction. The
 * company's rows are first indexed by key so that each reference row is either inserted,
 * overwritten, gap-filled or left alone according to its aggiorna mode. The progress maximum is
 * reset for each table and raised to the end once all tables are done.
 */
#include "tools/schemaupgrade/CopiaDatiSistema.h"

#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"

#include <QHash>
#include <optional>

namespace schemora {

namespace {

// The error of a Null where a text or a number is needed.
platform::Error usoNonValidoDiNull(const QString& cosa)
{
    // A Null table name, key column name or numeric key value aborts the whole copy with this
    // error.
    return platform::Error(94, QStringLiteral("Utilizzo non valido di Null (%1)").arg(cosa));
}

// The match ignores case ("ID", "Id") but is exact otherwise, so "IdCliente" is still copied.
bool colonnaId(const QString& nome) { return nome.toLower() == u"id"; }

} // namespace

CopiaDatiSistema::CopiaDatiSistema(platform::db::Connection& riferimento, platform::db::Connection& ditta,
                                   Avanzamento& avanzamento)
    : m_riferimento(riferimento)
    , m_ditta(ditta)
    , m_avanzamento(avanzamento)
{
}

bool CopiaDatiSistema::IsNumero(int tipo)
{
    // True only for the listed codes and false for every other one.
    switch (tipo) {
    case 20: case 14: case 5: case 3: case 131: case 4: case 2: case 16: case 21: case 19: case 18: case 17: case 139:
        return true;
    default:
        return false;
    }
}

QVariant CopiaDatiSistema::Nullo(const QVariant& valore)
{
    // Used only on text keys, so a Null key looks for, and is compared as, the empty text.
    return valore.isNull() ? QVariant(QString()) : valore;
}

void CopiaDatiSistema::copia()
{
    auto elenco = m_riferimento.openRecordset(
        QStringLiteral("select * from DatiSistema order by nometabella, nomechiave "));
    for (elenco->moveFirst(); !elenco->eof(); elenco->moveNext()) {
        const QVariant tabella = elenco->value(QStringLiteral("nometabella"));
        const QVariant chiave = elenco->value(QStringLiteral("nomechiave"));
        if (tabella.isNull())
            throw usoNonValidoDiNull(QStringLiteral("nometabella"));
        if (chiave.isNull())
            throw usoNonValidoDiNull(QStringLiteral("nomechiave"));
        const QString tipo = elenco->text(QStringLiteral("tipo"));
        // Without a known key type there is no filter to find a row by.
        if (tipo != u"T" && tipo != u"N")
            continue;
        // The mode is upper-cased, so "s" and "a" work like "S" and "A".
        copiaTabella(tabella.toString(), chiave.toString(), tipo,
                     elenco->text(QStringLiteral("aggiorna")).toUpper());
    }
    // copiaTabella keeps the bar one step short of each table's maximum, so the end is reached
    // only here.
    m_avanzamento.aggiorna(m_avanzamento.massimo());
}

void CopiaDatiSistema::copiaTabella(const QString& tabella, const QString& chiave, const QString& tipo,
                                    const QString& aggiorna)
{
    platform::db::Transaction transazione(m_ditta);
    // The delete runs inside the transaction, before the reference is read. If the reference table
    // then has no rows, the company's table is left empty.
    if (tabella == tabellaDaSvuotare())
        m_ditta.executeNative(QStringLiteral("DELETE FROM ") + m_ditta.dialect().quoteIdentifier(tabella));

    const QString select = QStringLiteral("SELECT * from ");
    auto sorgente = m_riferimento.openRecordset(select + m_riferimento.dialect().quoteIdentifier(tabella));
    // An empty reference table copies nothing, and the transaction is still committed.
    if (sorgente->recordCount() > 0) {
        auto destinazione = m_ditta.openRecordset(select + m_ditta.dialect().quoteIdentifier(tabella));

        // The company's rows by key, the first of each key: every reference
        // row is looked up here instead of by a query of its own.
        QHash<QString, int> perTesto;
        QHash<double, int> perNumero;
        auto registra = [&](const QVariant& valore, int segnalibro) {
            if (valore.isNull())
                return;
            if (tipo == u"T")
                perTesto.insert(valore.toString().toCaseFolded(), segnalibro);
            else
                perNumero.insert(valore.toDouble(), segnalibro);
        };
        // Walking from the last row to the first and letting insert overwrite means the first row
        // of each key wins: key "A" at bookmarks 1 and 5 leaves 1. Null keys are not indexed.
        for (destinazione->moveLast(); !destinazione->bof(); destinazione->movePrevious())
            registra(destinazione->value(chiave), destinazione->bookmark());

        const int righe = sorgente->recordCount();
        // With 40 rows the maximum is 41 and the last update reaches 40.
        m_avanzamento.impostaMassimo(righe + 1);
        int contatore = 0;
        for (sorgente->moveFirst(); !sorgente->eof(); sorgente->moveNext()) {
            ++contatore;
            m_avanzamento.aggiorna(contatore);

            std::optional<int> trovata;
            QVariant valoreChiave;
            if (tipo == u"T") {
                // Text keys are trimmed and case-folded before the lookup, so " Abc" finds a
                // company row keyed "abc".
                valoreChiave = Nullo(sorgente->value(chiave)).toString().trimmed();
                if (auto it = perTesto.constFind(valoreChiave.toString().toCaseFolded()); it != perTesto.constEnd())
                    trovata = *it;
            } else {
                valoreChiave = sorgente->value(chiave);
                if (valoreChiave.isNull())
                    throw usoNonValidoDiNull(chiave);
                if (auto it = perNumero.constFind(valoreChiave.toDouble()); it != perNumero.constEnd())
                    trovata = *it;
            }

            // The new row is indexed right away, so a later reference row with the same key
            // updates it instead of inserting a second copy.
            if (!trovata) {
                destinazione->addNew();
                for (int i = 0; i < sorgente->fieldCount(); ++i) {
                    const QString nome = sorgente->field(i).name;
                    if (colonnaId(nome))
                        continue;
                    // Only on insert are setValue failures swallowed. In the S and A branches they
                    // propagate and abort the copy.
                    try {
                        destinazione->setValue(nome, sorgente->value(i));
                    } catch (const platform::Error&) {
                        // A column the company cannot take is left out of the new row.
                    }
                }
                destinazione->update();
                registra(destinazione->value(chiave), destinazione->bookmark());
                continue;
            }

            destinazione->setBookmark(*trovata);
            // S writes every non-id column. A writes a column only when the company value is Null,
            // or is zero in a column of an IsNumero type.
            if (aggiorna == u"S") {
                for (int i = 0; i < sorgente->fieldCount(); ++i) {
                    const QString nome = sorgente->field(i).name;
                    if (!colonnaId(nome))
                        destinazione->setValue(nome, sorgente->value(i));
                }
            } else if (aggiorna == u"A") {
                for (int i = 0; i < sorgente->fieldCount(); ++i) {
                    const QString nome = sorgente->field(i).name;
                    if (colonnaId(nome))
                        continue;
                    const QVariant attuale = destinazione->value(nome);
                    const bool vuota = attuale.isNull()
                        || (IsNumero(destinazione->field(nome).type) && attuale.toDouble() == 0);
                    if (vuota)
                        destinazione->setValue(nome, sorgente->value(i));
                }
            }
            // update is called only when the recordset reports an edit in progress, so a matched
            // row with nothing written sends no update.
            if (destinazione->editing())
                destinazione->update();
        }
    }
    transazione.commit();
}

} // namespace schemora
