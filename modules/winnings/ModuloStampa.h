#pragma once
// The prints of the winnings module: the print definitions of table stampe in
// the form's two lists, the paths of the chosen print, the scratch copy of its
// template database (the print work database) with its connection, and the row
// copier that fills it. Linked into each library that prints, so each keeps its
// own definitions and connection; the print code, the host and the title of the
// boxes come from frame::valori().
//
// Failures are platform::Error, shown by the caller once (one box, then the
// print stops): a missing template, a failed copy or open, a bad column.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

class QListWidget;
class QProgressBar;
class QTabWidget;

namespace torvincite::ModuloStampa {

// Appends the prints of the library's print code (CodiceStampa): the menu
// database's to the base list, the customisation database's to the customised
// list when the host's Personalizzazione is True; entry text Descrizione, item
// data (Qt::UserRole) id, in the order of Ordine.
void CaricaStampe(QListWidget* List1, QListWidget* List2);

// True when a print is chosen on the current tab of Pers (0 base, 1 customised).
// On the base tab with nothing chosen the first entry is chosen. No print:
// "Selezionare una stampa dall'elenco" and False. Any other failure: False, no box.
bool VerificaStampaSelezionata(QListWidget* List1, QListWidget* List2, QTabWidget* Pers);

// The chosen print's report file and template database, resolved under the
// host's percorso (stored with "\", found without regard to case), and its text;
// "" when nothing is chosen. On the base tab the first entry is chosen when none
// is. A Null, absolute or ".." path in stampe is an error naming the print.
QString PercorsoReport(QListWidget* List1, QListWidget* List2, QTabWidget* Pers);
QString PercorsoTemporaneo(QListWidget* List1, QListWidget* List2, QTabWidget* Pers);
QString DescrizioneStampa(QListWidget* List1, QListWidget* List2, QTabWidget* Pers);

// Copies the template under its own file name into the scratch folder
// (platform::paths::privateTempFolder("temp1")) and opens the work connection on
// the copy: copyTemplate, then openWorkConnection.
void ApriTemporaneo(const QString& percorsoTemplate);

// Copies the template under its own file name into the private temporary folder
// of that name (platform::paths::privateTempFolder) and returns the copy's path.
// The work connection is closed first, so nothing goes on writing into the file
// being replaced; the copy replaces the earlier one whole. A missing template or
// a failed copy throws platform::Error naming them.
QString copyTemplate(const QString& templatePath, const QString& folderName);

// Opens the work connection on a work copy. Throws platform::Error when it cannot.
void openWorkConnection(const QString& file);

// An updatable recordset of a query on the work database.
platform::db::RecordsetPtr ApriRecordsetTemporaneo(const QString& sql, const QVariantList& values = {});

// Copies the listed columns ("a,b,c", no blanks trimmed) of every source row into
// a new row of the destination's table, a table of the work database. Mode 1
// adds only the rows whose key column's value (a number) the table lacks; any
// other mode adds every row. A Null source value becomes 0 in a yes/no column and
// stays Null in any other. The rows are written in batches
// (platform::db::insertRows) inside one transaction: a listed column missing on
// either side, or a value the destination refuses, leaves the table as it was.
// The destination snapshot is not read again: reopen it to see the new rows.
// The progress bar (may be null) runs from 0 to the source's row count and gets
// its maximum and value back afterwards; it is repainted as the rows go, without
// running window messages, so nothing else (input, timers) runs inside the copy.
void CopiaRecordset(QProgressBar* barra, const QString& campi, platform::db::Recordset& origine,
                    platform::db::Recordset& destinazione, int modo, const QString& chiave);

// The rows a copy takes from the company: those of one table meeting a
// condition (Access SQL on its columns, "" for every row) with its bound values.
struct Origine {
    platform::db::ConnectionPtr connessione;
    QString tabella;
    QString condizione;
    QVariantList valori;
};

// CopiaRecordset from "SELECT <tabella>.* FROM <tabella> [WHERE <condizione>]"
// on the origin's connection into the work database's table tabellaDestinazione,
// with the same result. When both are SQLite files the engine copies the rows
// itself (the company attached to the work connection, one INSERT ... SELECT in
// one transaction), unless a value would not arrive as the row copy writes it
// or a transaction is open on either connection: then the rows go one by one.
void CopiaRecordset(QProgressBar* barra, const QString& campi, const Origine& origine,
                    const QString& tabellaDestinazione, int modo, const QString& chiave);

// The part of a path after its last "\" or "/" (the whole text when none).
QString NomeFile(const QString& percorso);

// The open work connection, for the print's own commands. Throws when
// ApriTemporaneo has not opened one.
platform::db::Connection& workConnection();
// Closes the work connection (the report then reads the file on its own).
void closeWorkConnection();

} // namespace torvincite::ModuloStampa
