#pragma once
// The changes the comparison makes to a company database, one class per way of
// making them: SQL text for SQL Server and MySQL, the SQLite form for the
// Access engine. Every step ignores its own failure: a refused change leaves
// the company as it was.
#include "tools/schemaupgrade/Catalogo.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace schemora {

struct Allargamento {
    QString colonna;
    int tipo = 0;
    int dimensione = 0;        // the larger of the reference's and the company's
    int dimensioneAttuale = 0; // the company's
    int scala = 0;
};

class PassiDdl {
public:
    virtual ~PassiDdl() = default;
    // A table the company lacks, with the reference's columns in their order.
    // True when the table now holds every column (the column step passes it by).
    virtual bool creaTabella(const QString& tabella, const QList<ColonnaRiferimento>& colonne) = 0;
    virtual void aggiungiColonna(const QString& tabella, const ColonnaRiferimento& colonna) = 0;
    // The text columns of one table whose sizes differ.
    virtual void allargaColonne(const QString& tabella, const QList<Allargamento>& colonne) = 0;
    // True for the engines whose new tables start with the placeholder column.
    virtual bool usaSegnaposto() const = 0;
    virtual void rimuoviSegnaposto(const QString& tabella) = 0;
    virtual void creaIndice(const QString& tabella, const QString& indice, const QStringList& colonne,
                            bool chiavePrimaria) = 0;
};

} // namespace schemora
