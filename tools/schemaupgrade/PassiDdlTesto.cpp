/*
 * Runs the comparison's steps as statement texts: DdlTesto writes each statement, and the executor
 * given at construction runs it. This class only decides which statements to produce.
 */
#include "tools/schemaupgrade/PassiDdlTesto.h"

namespace schemora {

PassiDdlTesto::PassiDdlTesto(const DdlTesto& ddl, Esecutore esecutore)
    : m_ddl(ddl)
    , m_esegui(std::move(esecutore))
{
}

bool PassiDdlTesto::creaTabella(const QString& tabella, const QList<ColonnaRiferimento>&)
{
    m_esegui(m_ddl.creaTabella(tabella));
    // The statement ignores the reference columns, so false tells the caller to add each column
    // afterwards.
    return false;
}

void PassiDdlTesto::aggiungiColonna(const QString& tabella, const ColonnaRiferimento& colonna)
{
    m_esegui(m_ddl.aggiungiColonna(tabella, colonna));
}

void PassiDdlTesto::allargaColonne(const QString& tabella, const QList<Allargamento>& colonne)
{
    for (const Allargamento& a : colonne) {
        // Only engines answering soloSeAllarga skip equal or smaller sizes. For example, on MySQL
        // a size of 40 against a current size of 40 produces no statement.
        if (m_ddl.soloSeAllarga() && a.dimensione <= a.dimensioneAttuale)
            continue;
        m_esegui(m_ddl.allargaColonna(tabella, a.colonna, a.tipo, a.dimensione, a.scala));
    }
}

void PassiDdlTesto::rimuoviSegnaposto(const QString& tabella) { m_esegui(m_ddl.rimuoviSegnaposto(tabella)); }

void PassiDdlTesto::creaIndice(const QString& tabella, const QString& indice, const QStringList& colonne,
                               bool chiavePrimaria)
{
    m_esegui(m_ddl.creaIndice(tabella, indice, colonne, chiavePrimaria));
}

} // namespace schemora
