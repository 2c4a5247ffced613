#pragma once
// A fixture installation in a test's folder: the suite database with its
// companies, the reference structure database and company files, all made
// with Access DDL through the suite's SQLite dialect, and a runner of the real
// Schemora program on it.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

class InstallazioneProva {
public:
    explicit InstallazioneProva(const QString& cartella);

    const QString& cartella() const { return m_cartella; }
    QString file(const QString& relativo) const;

    // A new SQLite file with the statements applied (Access dialect).
    void creaDatabase(const QString& relativo, const QStringList& istruzioni) const;
    platform::db::ConnectionPtr apri(const QString& relativo) const;

    // An Access company whose file is database/<file> (AddPath true).
    void aggiungiAziendaAccess(const QString& codice, const QString& fileDatabase) const;
    void aggiungiAzienda(const QString& codice, const QVariant& connessione, const QVariant& database,
                         const QVariant& connessione2, const QVariant& addPath) const;

    struct Esito {
        int codice = -1;
        bool finito = false;
        QStringList messaggi; // the boxes shown ("box|title|text")
    };
    // Runs bin/Schemora with one argument, the boxes logged and answered by default.
    Esito esegui(const QString& argomento) const;
    Esito esegui(const char* codice) const { return esegui(m_cartella + u',' + QString::fromUtf8(codice)); }

private:
    QString m_cartella;
};

// The schema of a SQLite file as text (every object's definition), and its rows.
QString schemaSqlite(platform::db::Connection& c);
QString contenutoSqlite(platform::db::Connection& c);

// Readable failures.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << "[\n  " << l.join(QStringLiteral("\n  ")).toStdString() << "\n]"; }
