#pragma once
// The values a plug-in library shares between all its Configura objects and its
// forms: the start contract, the logged-in operator's row and the edit flag.
// The frame is a static library linked into each plug-in, built with hidden
// symbols, so each plug-in library has its own copy of these values.
#include "platform/db/Recordset.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform::host {
class Applicazione;
}

namespace frame {

struct LibraryValues {
    QString CodiceStampa;
    QString CodiceEsportazione;
    QString Codice;
    QString Parametri;
    platform::host::Applicazione* Applicazione = nullptr; // kept by reference, never owned
    QString CampoRicerca;
    QString Risposta;
    QString Modale;
    platform::db::RecordsetPtr operatore; // the logged-in operator's row of operatori
    int modifica = 0;                     // non-zero while a record form edits a record

    QPointer<QWidget> mainForm;           // the library's main form while it is loaded
    QString titolo;                       // title of the library's boxes that give none
};

// This library's values.
LibraryValues& valori();
// The library's host object; throws platform::Error 91 when none was given.
platform::host::Applicazione& host();

} // namespace frame
