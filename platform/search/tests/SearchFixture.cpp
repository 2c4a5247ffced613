/*
 * Builds the search tests' database in a folder. An empty Ricerca.mdb file is made first and then
 * opened through a .mdb driver connection string. The Clienti table then gets five customers, each
 * with the same password value, and the viste table gets four saved views.
 */
#include "platform/search/tests/SearchFixture.h"

#include "platform/errors/Error.h"

#include <QDir>
#include <QFile>

namespace searchfixture {

platform::db::ConnectionPtr create(const QString& folder)
{
    // The file is created empty before the connection is opened on it; failing to write it throws
    // platform::Error with the file's path.
    const QString file = QDir(folder).filePath(QStringLiteral("Ricerca.mdb"));
    QFile empty(file);
    if (!empty.open(QIODevice::WriteOnly))
        throw platform::Error(75, QStringLiteral("cannot create %1").arg(file));
    empty.close();
    auto db = platform::db::Connection::open(
        QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;").arg(file));
    db->execute(QStringLiteral("CREATE TABLE Clienti (id counter primary key, CodCliente text(20), "
                               "Cognome text(50), Nome text(50), Citta text(50), DataNascita datetime, "
                               "PASSWORD text(50))"));
    const struct {
        const char* codice;
        const char* cognome;
        const char* nome;
        const char* citta;
        const char* nascita;
    } rows[] = {{"1-1", "Rossi", "Anna", "Treviso", "1980-03-05"},
                {"1-2", "Bianchi", "Bruno", "Padova", "1975-11-20"},
                {"1-3", "Rossini", "Carla", "Venezia", "1990-01-31"},
                {"1-4", "Verdi", "Dario", "Treviso", "1968-07-14"},
                {"1-5", "O'Brien", "Elena", "Belluno", "2001-12-01"}};
    // Birth dates go in as a QDate parsed from ISO text, so the tests can check how the grid
    // formats them.
    for (const auto& row : rows)
        db->execute(QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome, Citta, DataNascita, PASSWORD) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {QString::fromUtf8(row.codice), QString::fromUtf8(row.cognome), QString::fromUtf8(row.nome),
                     QString::fromUtf8(row.citta), QDate::fromString(QString::fromLatin1(row.nascita), Qt::ISODate),
                     QStringLiteral("segreta")});
    db->execute(QStringLiteral("CREATE TABLE viste (id counter primary key, Modulo text(50), Descrizione text(100), "
                               "CodiceUtente text(20), Definizione memo)"));
    // The views cover each case the dialog must sort out: one for every operator, one owned by
    // another operator, one owned by the tests' operator, and one of another module.
    const struct {
        const char* modulo;
        const char* descrizione;
        const char* utente; // nullptr: every operator
        const char* definizione;
    } views[] = {{"Clienti", "Nominativo", nullptr, "Cognome; Nome;Password;Inesistente"},
                 {"Clienti", "Di Marta", "Marta", "Citta;Cognome"},
                 {"Clienti", "Codici", "vezor", "CodCliente;Cognome;Citta"},
                 {"Vincite", "Altro modulo", nullptr, "id"}};
    // The first definition mixes a space after a separator, a password column and a column the
    // table lacks.
    for (const auto& view : views)
        db->execute(QStringLiteral("INSERT INTO viste (Modulo, Descrizione, CodiceUtente, Definizione) VALUES (?, ?, ?, ?)"),
                    {QString::fromUtf8(view.modulo), QString::fromUtf8(view.descrizione),
                     view.utente ? QVariant(QString::fromUtf8(view.utente)) : QVariant(),
                     QString::fromUtf8(view.definizione)});
    return db;
}

} // namespace searchfixture
