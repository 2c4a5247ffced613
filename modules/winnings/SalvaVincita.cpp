/*
 * Saves a winning in one transaction on the company connection. It may first set the customer's
 * Iban. It then inserts or updates the ClientiTeste row and adds one Clientirighe row per new
 * attachment, each linked by the head row's id. writeWinningColumns parses all three amounts
 * before it sets any column, so an unreadable amount throws before this save writes anything. The
 * time is taken once, before the transaction, so the head row and all its attachments carry the
 * same iddata even when the transaction body runs again.
 */
#include "modules/winnings/SalvaVincita.h"

#include "modules/winnings/ModNumToStr.h"
#include "modules/winnings/VincitaQueries.h"
#include "platform/amount/Amount.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"

#include <QDateTime>

namespace torvincite {

namespace {

using platform::amount::Amount;

// Parses the grouped Italian text. Text that does not parse throws TypeMismatch rather than being
// stored as zero.
Amount amountOf(const QString& text)
{
    const std::optional<Amount> amount = Amount::fromItalianGroupedText(text);
    if (!amount)
        throw platform::Error(platform::Error::TypeMismatch, QStringLiteral("Tipo non corrispondente"));
    return *amount;
}

// The first `units` UTF-16 units, as the column counts them, without splitting a
// character in two: half of it would be stored as "?".
QString cutToColumn(const QString& text, qsizetype units)
{
    if (text.size() <= units)
        return text;
    // Example: with 50 units and a surrogate pair at indexes 49 and 50, index 49 holds a high
    // surrogate, so only 49 units are kept and the pair is dropped whole.
    return text.left(text.at(units - 1).isHighSurrogate() ? units - 1 : units);
}

void scriviIban(platform::host::Applicazione& host, const WinningEntry& dati)
{
    if (dati.iban.isEmpty() || dati.codCliente.isEmpty())
        return;
    auto cliente = VincitaQueries::customer(host, dati.codCliente);
    // An unknown customer code is skipped without error, and the winning is still saved.
    if (cliente->eof())
        return;
    cliente->setReadBack(false);
    cliente->setValue(QStringLiteral("Iban"), dati.iban);
    cliente->update();
}

int scriviVincita(platform::host::Applicazione& host, const WinningEntry& dati, const QDateTime& adesso)
{
    auto riga = VincitaQueries::winning(host, dati.id);
    riga->setReadBack(false);
    // An id that finds no row, such as 0 for a new winning, adds a row; otherwise the found row is
    // overwritten in place.
    if (riga->eof())
        riga->addNew();
    // CodLocale is set to 1 on every save, new or existing.
    riga->setValue(QStringLiteral("CodLocale"), 1);
    writeWinningColumns(*riga, dati, host.user(), adesso);
    riga->update();
    // This id becomes idTesta for the attachments, so the head row must be written before
    // scriviAllegati runs.
    return riga->value(QStringLiteral("id")).toInt();
}

void scriviAllegati(platform::host::Applicazione& host, const WinningEntry& dati, int idTesta,
                    const QList<AllegatoNuovo>& nuovi, const QDateTime& adesso)
{
    auto righe = VincitaQueries::attachments(host, idTesta);
    righe->setReadBack(false);
    // Only the new attachments are added; rows already stored for this head are neither read nor
    // removed. An empty list writes nothing.
    for (const AllegatoNuovo& nuovo : nuovi) {
        righe->addNew();
        righe->setValue(QStringLiteral("iddata"), adesso);
        righe->setValue(QStringLiteral("idoperatore"), host.user());
        righe->setValue(QStringLiteral("idTesta"), idTesta);
        righe->setValue(QStringLiteral("Data"), dati.dataOperazione);
        righe->setValue(QStringLiteral("Percorso"), nuovo.percorso);
        righe->setValue(QStringLiteral("tipodocumento"), nuovo.tipoDocumento);
        righe->setValue(QStringLiteral("CodCliente"), dati.codCliente);
        righe->update();
    }
}

} // namespace

void writeWinningColumns(platform::db::Recordset& riga, const WinningEntry& dati, const QString& operatore,
                         const QDateTime& adesso)
{
    // every amount is read before the first column is set
    const Amount valore = amountOf(dati.valore);
    const Amount detrazione = amountOf(dati.detrazione);
    const Amount vincita = amountOf(dati.vincita);

    riga.setValue(QStringLiteral("CodCliente"), dati.codCliente);
    riga.setValue(QStringLiteral("DataOperazione"), dati.dataOperazione);
    riga.setValue(QStringLiteral("DataTiket"), dati.dataTiket);
    riga.setValue(QStringLiteral("Detrazione"), detrazione.toDecimalText());
    riga.setValue(QStringLiteral("iban"), dati.iban);
    riga.setValue(QStringLiteral("iddata"), adesso);
    riga.setValue(QStringLiteral("idoperatore"), operatore);
    riga.setValue(QStringLiteral("IdTiket"), dati.idTiket);
    riga.setValue(QStringLiteral("NomeGestore"), dati.nomeGestore);
    riga.setValue(QStringLiteral("NomeSala"), dati.nomeSala);
    riga.setValue(QStringLiteral("TipoPagamento"), dati.tipoPagamento);
    // An empty bank or machine sets nothing, so an existing row keeps its earlier value in that
    // column.
    if (!dati.banca.isEmpty())
        riga.setValue(QStringLiteral("Banca"), cutToColumn(dati.banca, 50));
    if (!dati.apparecchio.isEmpty())
        riga.setValue(QStringLiteral("Apparecchio"), cutToColumn(dati.apparecchio, 30));
    riga.setValue(QStringLiteral("Valore"), valore.toDecimalText());
    riga.setValue(QStringLiteral("Vincita"), vincita.toDecimalText());
    // NumToStr gets the parsed amount, not the typed text, so the words match the stored Valore.
    riga.setValue(QStringLiteral("ValoreOperazione"), NumToStr(valore, QStringLiteral("/")));
}

int SalvaVincita(platform::host::Applicazione& host, const WinningEntry& dati,
                 const QList<AllegatoNuovo>& nuovi, bool aggiornaIban, const platform::db::SaveMark& segno)
{
    const platform::db::ConnectionPtr connection = host.companyConnection();
    // A missing company connection throws before any table is touched.
    if (!connection)
        throw platform::objectNotSet();
    // This is captured outside the lambda so that a rerun of the body writes the same timestamp.
    const QDateTime adesso = QDateTime::currentDateTime();
    // another workstation's save may make the engine undo this one (a deadlock,
    // a cluster's conflict): it is then written again from the start
    return platform::db::runTransaction(*connection, [&] {
        if (aggiornaIban)
            scriviIban(host, dati);
        const int id = scriviVincita(host, dati, adesso);
        scriviAllegati(host, dati, id, nuovi, adesso);
        return id;
    }, platform::db::Transaction::WriteLock::AtStart, segno);
}

} // namespace torvincite
