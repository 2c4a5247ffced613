/*
 * Declares SQL Server's DDL texts as a DdlTesto for the SqlServer engine.
 */
#pragma once
#include "tools/schemaupgrade/DdlTesto.h"

namespace schemora {

class DdlSqlServer : public DdlTesto {
public:
    DdlSqlServer();
    // Unlike DdlMySql, this class does not override soloSeAllarga.
    QString allargaColonna(const QString& tabella, const QString& colonna, int tipo, int dimensione,
                           int scala) const override;
    QString creaIndice(const QString& tabella, const QString& indice, const QStringList& colonne,
                       bool chiavePrimaria) const override;
    QString tipo(int tipo, int dimensione, int scala) const override;

protected:
    QString testoColonna(const ColonnaRiferimento& colonna) const override;
};

} // namespace schemora
