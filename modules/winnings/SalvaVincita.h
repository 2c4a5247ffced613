#pragma once
// Saving a winning: the customer's IBAN, the ClientiTeste row and one
// Clientirighe row per new attachment, written in one transaction on the host's
// company connection, so a failure anywhere leaves every table as it was.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace platform::host {
class Applicazione;
}

namespace torvincite {

// What the entry form holds at the save, as typed.
struct VincitaInserita {
    int id = 0;                 // LabId: 0 for a new winning
    QString codCliente;
    QDate dataOperazione;
    QDate dataTiket;
    QString idTiket;
    QString valore;             // the amount texts, Italian form
    QString detrazione;
    QString vincita;
    QString tipoPagamento;
    QString iban;
    QString banca;
    QString apparecchio;
    QVariant nomeGestore;       // Parametri.CodiceSala; invalid (Null) without parameters
    QVariant nomeSala;
};

// A new attachment of the list (its "id" column reads 0).
struct AllegatoNuovo {
    QString tipoDocumento;      // the item's text
    QString percorso;           // the item's "Documento" column
};

// Writes the winning and returns its id. The customer's Iban is set first when
// aggiornaIban is true and both IBAN and code are filled. Throws platform::Error
// (an unreadable amount is 13) and then nothing is written.
int SalvaVincita(platform::host::Applicazione& host, const VincitaInserita& dati,
                 const QList<AllegatoNuovo>& nuovi, bool aggiornaIban);

} // namespace torvincite
