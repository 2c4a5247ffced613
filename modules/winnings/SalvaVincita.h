#pragma once
// Saving a winning: the customer's IBAN, the ClientiTeste row and one
// Clientirighe row per new attachment, written in one transaction on the host's
// company connection, so a failure anywhere leaves every table as it was.
#include "platform/db/SaveMark.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class QDateTime;

namespace platform::db {
class Recordset;
}
namespace platform::host {
class Applicazione;
}

namespace torvincite {

// What the entry form holds at the save, as typed.
struct WinningEntry {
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
// (an unreadable amount is 13) and then nothing is written. segno: the entry's
// mark, the same for each Save of one entry: a Save of an entry already
// stored fails with platform::db::kAlreadySaved and writes nothing.
int SalvaVincita(platform::host::Applicazione& host, const WinningEntry& dati,
                 const QList<AllegatoNuovo>& nuovi, bool aggiornaIban,
                 const platform::db::SaveMark& segno = {});

// Sets the columns of a ClientiTeste row that come from the form (all but id,
// CodLocale and the flags): the amounts rounded to two decimals, the gross amount
// in words, the bank and the machine only when filled and then cut to 50 and 30
// characters, the audit columns. The save and the declaration's work copy
// write them alike. Throws platform::Error 13 for an unreadable amount, before
// any column is set.
void writeWinningColumns(platform::db::Recordset& riga, const WinningEntry& dati, const QString& operatore,
                         const QDateTime& adesso);

} // namespace torvincite
