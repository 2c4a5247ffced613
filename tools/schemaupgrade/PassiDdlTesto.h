#pragma once
// The comparison's steps as statement texts (SQL Server, MySQL), each handed
// to the executor, which runs it on the company and ignores its failure.
#include "tools/schemaupgrade/DdlTesto.h"
#include "tools/schemaupgrade/PassiDdl.h"

#include <functional>

namespace schemora {

class PassiDdlTesto : public PassiDdl {
public:
    using Esecutore = std::function<void(const QString&)>;
    PassiDdlTesto(const DdlTesto& ddl, Esecutore esecutore);

    bool creaTabella(const QString& tabella, const QList<ColonnaRiferimento>& colonne) override;
    void aggiungiColonna(const QString& tabella, const ColonnaRiferimento& colonna) override;
    void allargaColonne(const QString& tabella, const QList<Allargamento>& colonne) override;
    bool usaSegnaposto() const override { return true; }
    void rimuoviSegnaposto(const QString& tabella) override;
    void creaIndice(const QString& tabella, const QString& indice, const QStringList& colonne,
                    bool chiavePrimaria) override;

private:
    const DdlTesto& m_ddl;
    Esecutore m_esegui;
};

} // namespace schemora
