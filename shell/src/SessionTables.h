#pragma once
// The session's tables as the login and the close use them: the access log of
// the company, the simulated companies made from backup files, the stale-session
// rule of Connessioni and the update lock Tidewell.
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>

namespace platform::host {
class Applicazione;
}

namespace varello {

struct ProgramState;

// Access-log actions.
inline const QString kLoginOk = QStringLiteral("Login Ok");
inline const QString kPasswordErrata = QStringLiteral("PWD errata");
inline const QString kNonAbilitato = QStringLiteral("Non abilitato");
inline const QString kChiusura = QStringLiteral("Chiusura");

// Adds one LogAccesso row to the current company: operator, action, now, the
// workstation's name. The typed password is never written.
void ScriviLogAccesso(platform::host::Applicazione& host, const QString& utente, const QString& azione);

// The operator's row of the current company's operatori (code bound).
platform::db::RecordsetPtr ApriOperatoreDitta(platform::host::Applicazione& host, const QString& codiceUtente);

// The statement that deletes every simulated company.
inline const QString kEliminaDitteSimulate =
    QStringLiteral("delete * from aziende where simulazione<>0 and demo<>0 and master<>0");

// A backup file's company code: its full path with every separator and ":" made
// "_", cut to its last 16 characters, then every ".mdb" taken out (any case).
QString CodiceDittaSimulata(const QString& fullPath);
// Its long name: the full path with every separator and ":" made "_".
QString NomeDittaSimulata(const QString& fullPath);
// Adds the aziende row of a backup file to an open recordset of aziende.
void AggiungiDittaSimulata(platform::db::Recordset& aziende, const QString& fullPath);

// The stale-session selection of Connessioni for a day: active rows from
// 'LocalHost', started before that day or without an operator.
QString SelezioneSessioniScadute(const QDate& oggi);
// Closes the stale sessions on the program's own system connection; the number
// closed, -1 when the selection could not be opened (its box was shown).
int ChiudiSessioniScadute(ProgramState& state, const QDate& oggi = QDate::currentDate());

// The update lock's table, as the login creates it when missing.
inline const QString kCreaTabellaTidewell = QStringLiteral(
    "create table Tidewell (id counter primary key, idData Datetime, Orario text(20) ,descrizione text(100))");

} // namespace varello
