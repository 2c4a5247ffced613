#pragma once
#include "tools/schemaupgrade/DdlTesto.h"

namespace schemora {

// MySQL: a text column is widened with MODIFY (its ALTER COLUMN only changes a
// default), and only when the company's column is narrower.
class DdlMySql : public DdlTesto {
public:
    DdlMySql();
    QString allargaColonna(const QString& tabella, const QString& colonna, int tipo, int dimensione,
                           int scala) const override;
    QString creaIndice(const QString& tabella, const QString& indice, const QStringList& colonne,
                       bool chiavePrimaria) const override;
    QString tipo(int tipo, int dimensione, int scala) const override;
    bool soloSeAllarga() const override { return true; }

protected:
    QString testoColonna(const ColonnaRiferimento& colonna) const override;
};

} // namespace schemora
