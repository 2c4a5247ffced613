#pragma once
// Compares the two catalogues in the scratch tables and brings the company up
// to the reference in five stages: missing tables, missing columns, text
// sizes, the placeholder column's removal, missing indexes and primary keys.
// The catalogue queries run on the reference database; the changes are made by
// the company engine's steps, each ignoring its own failure.
#include "tools/schemaupgrade/Avanzamento.h"
#include "tools/schemaupgrade/PassiDdl.h"

#include "platform/db/Connection.h"

namespace schemora {

class ConfrontoStruttura {
public:
    ConfrontoStruttura(platform::db::Connection& riferimento, PassiDdl& passi, Avanzamento& avanzamento);

    // Moves the bar from 15 to 100. Throws on a failure reading the catalogue
    // other than a query that cannot be opened (that stage then has no rows).
    void ConfrontaEApplica();

    // The catalogue queries, as the reference's engine runs them.
    static QString queryTabelleMancanti();
    static QString queryColonneMancanti();
    static QString queryDimensioni();
    static QString queryIndiciMancanti();

private:
    QList<QVariantList> righe(const QString& sql);
    void avanza(int base, int ampiezza, int riga, int righe);

    platform::db::Connection& m_riferimento;
    PassiDdl& m_passi;
    Avanzamento& m_avanzamento;
};

} // namespace schemora
