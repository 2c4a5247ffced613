#pragma once
// The prints of the winnings module: the print definitions of table stampe in
// the form's two lists, the paths of the chosen print, the scratch copy of its
// template database (the print work database) with its connection, and the row
// copier that fills it. The definitions and the work connection belong to one
// PrintWork, owned by the form that prints, which hands it the host.
//
// Failures are platform::Error, shown by the caller once (one box, then the
// print stops): a missing template, a failed copy or open, a bad column.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class QListWidget;
class QProgressBar;
class QTabWidget;

namespace platform::host {
class Applicazione;
}

namespace torvincite::ModuloStampa {

// Which list of a print's form chooses its first entry by itself when nothing is
// chosen: the winnings' prints the base list only (the customised list leaves the
// choice to the operator), the register's whichever list its page shows.
enum class FirstEntry { BaseListOnly, EitherList };

// The one check of the chosen print, for every print of the suite: true when a
// print is chosen on the current tab of Pers (0 base, 1 customised), choosing the
// first entry where firstEntry says so. No print: "Selezionare una stampa
// dall'elenco" ("Stampa non selezionata") and False. Any other failure: False, no box.
bool VerificaStampaSelezionata(QListWidget* List1, QListWidget* List2, QTabWidget* Pers,
                               FirstEntry firstEntry = FirstEntry::BaseListOnly);

// The rows a copy takes from the company: those of one table meeting a
// condition (Access SQL on its columns, "" for every row) with its bound values.
struct Origine {
    platform::db::ConnectionPtr connessione;
    QString tabella;
    QString condizione;
    QVariantList valori;
};

// The part of a path after its last "\" or "/" (the whole text when none).
QString NomeFile(const QString& percorso);

// The columns of a work copy's table as its template database defines them,
// joined by "," for CopiaRecordset, less those named in leftOut (ignoring case):
// a column added to a template is copied without a list to edit beside it.
QString templateColumns(const platform::db::Recordset& table, const QStringList& leftOut = {});

// The print definitions of one print key and the work connection of the print
// that owns this object; the host is kept by reference and must outlive it.
class PrintWork {
public:
    PrintWork(platform::host::Applicazione& host, QString printKey);
    ~PrintWork();
    PrintWork(const PrintWork&) = delete;
    PrintWork& operator=(const PrintWork&) = delete;

    platform::host::Applicazione& host() const { return m_host; }
    // The print code the definitions are filtered on (the library's CodiceStampa).
    void setPrintKey(const QString& printKey) { m_printKey = printKey; }

    // Appends the prints of the print key: the menu database's to the base list,
    // the customisation database's to the customised list when the host's
    // Personalizzazione is True; entry text Descrizione, item data (Qt::UserRole)
    // id, in the order of Ordine.
    void CaricaStampe(QListWidget* List1, QListWidget* List2);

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

    // CopiaRecordset from "SELECT <tabella>.* FROM <tabella> [WHERE <condizione>]"
    // on the origin's connection into the work database's table tabellaDestinazione,
    // with the same result. When both are SQLite files the engine copies the rows
    // itself (the company attached to the work connection, one INSERT ... SELECT in
    // one transaction), unless a value would not arrive as the row copy writes it
    // or a transaction is open on either connection: then the rows go one by one.
    void CopiaRecordset(QProgressBar* barra, const QString& campi, const Origine& origine,
                        const QString& tabellaDestinazione, int modo, const QString& chiave);

    // The open work connection, for the print's own commands. Throws when
    // ApriTemporaneo has not opened one.
    platform::db::Connection& workConnection();
    // Closes the work connection (the report then reads the file on its own).
    void closeWorkConnection();

private:
    struct Choice;
    Choice choice(QListWidget* List1, QListWidget* List2, QTabWidget* Pers);
    QString fileOfPrint(const Choice& chosen, const QString& column) const;

    platform::host::Applicazione& m_host;
    QString m_printKey;
    platform::db::RecordsetPtr m_base;       // stampe of the menu database
    platform::db::RecordsetPtr m_customised; // stampe of the customisation database
    platform::db::ConnectionPtr m_work;
};

} // namespace torvincite::ModuloStampa
