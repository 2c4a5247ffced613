#pragma once
// The statement texts of the comparison for an engine reached only through SQL
// text (SQL Server, MySQL): a new table with its placeholder column, a column,
// a wider text column, the placeholder's removal, an index or primary key.
// Names come from the reference database and are quoted by the engine's dialect.
#include "tools/schemaupgrade/Catalogo.h"

#include "platform/db/Dialect.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace schemora {

class DdlTesto {
public:
    explicit DdlTesto(platform::db::Engine engine);
    virtual ~DdlTesto() = default;

    QString creaTabella(const QString& tabella) const;
    QString aggiungiColonna(const QString& tabella, const ColonnaRiferimento& colonna) const;
    virtual QString allargaColonna(const QString& tabella, const QString& colonna, int tipo, int dimensione,
                                   int scala) const = 0;
    QString rimuoviSegnaposto(const QString& tabella) const;
    virtual QString creaIndice(const QString& tabella, const QString& indice, const QStringList& colonne,
                               bool chiavePrimaria) const = 0;

    // The column's type text of the engine's map.
    virtual QString tipo(int tipo, int dimensione, int scala) const = 0;
    // True when a column the company already holds as wide gets no statement.
    virtual bool soloSeAllarga() const { return false; }

    QString quota(const QString& nome) const;
    QString elencoColonne(const QStringList& colonne) const;

protected:
    virtual QString testoColonna(const ColonnaRiferimento& colonna) const = 0;

private:
    std::unique_ptr<platform::db::Dialect> m_dialetto;
};

} // namespace schemora
