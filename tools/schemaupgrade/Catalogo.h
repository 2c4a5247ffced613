#pragma once
// One table of a database's catalogue as the scratch tables record it.
#include <QList>
#include <QString>
#include <optional>

namespace schemora {

struct ColonnaCatalogo {
    QString nome;
    int tipo = 0;       // ADO data type code
    int dimensione = 0; // defined size (text: characters; decimal: precision)
    int scala = 0;
    int attributi = 0;  // 1 fixed length, 2 nullable
    std::optional<bool> contatore; // known only on Access
};

// One row of the index scratch table: on Access one per column of an index,
// on SQL Server and MySQL one per index (nomecampo then holds the full name).
struct RigaIndice {
    QString nomeIndice;
    QString nomeCampo;
    bool chiavePrimaria = false;
};

struct RigaChiave {
    QString nomeChiave;
    QString nomeCampo;
};

struct TabellaCatalogo {
    QString nome;
    QString tipo;         // "TABLE" for a base table; "VIEW", "SYSTEM TABLE", ...
    QString nomeIndici;   // table name as written in the index rows
    QList<ColonnaCatalogo> colonne;
    QList<RigaIndice> indici;
    QList<RigaChiave> chiavi;
};

// The reference's definition of a column, as the comparison reads it back.
struct ColonnaRiferimento {
    QString nome;
    int tipo = 0;
    int dimensione = 0;
    int scala = 0;
    bool contatore = false;
    int ordine = 0;
};

} // namespace schemora
