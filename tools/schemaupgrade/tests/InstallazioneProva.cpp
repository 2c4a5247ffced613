/*
 * Builds a throwaway installation under one folder and runs the real Schemora program on it. The
 * constructor creates the Parametri and database folders and the suite database
 * Parametri/Brixola.mdb with an empty aziende table. creaDatabase and apri reach every file
 * through Access-engine platform::db connections, so tests write Access DDL. aggiungiAzienda fills
 * aziende rows keyed by the company code that esegui passes after the folder. esegui starts the
 * program as a child process with a log of its boxes, and schemaSqlite and contenutoSqlite turn a
 * database into text for comparisons.
 */
#include "tools/schemaupgrade/tests/InstallazioneProva.h"

#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

InstallazioneProva::InstallazioneProva(const QString& cartella)
    : m_cartella(QDir(cartella).absolutePath())
{
    QDir().mkpath(file(QStringLiteral("Parametri")));
    QDir().mkpath(file(QStringLiteral("database")));
    // Column names and types are the ones the aziende rows in aggiungiAzienda fill.
    creaDatabase(QStringLiteral("Parametri/Brixola.mdb"),
                 {QStringLiteral("CREATE TABLE aziende (id counter primary key, CodiceAzienda text(50), "
                                 "NomeEsteso text(255), connessione text(255), Database text(255), "
                                 "connessione2 text(255), AddPath yes/no)")});
}

QString InstallazioneProva::file(const QString& relativo) const { return m_cartella + u'/' + relativo; }

void InstallazioneProva::creaDatabase(const QString& relativo, const QStringList& istruzioni) const
{
    const QString percorso = file(relativo);
    // Creates the parent folders so a database can sit in a subfolder that does not exist yet.
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    // An existing file is truncated, so the connection starts on an empty database; inside this
    // void function a failed ASSERT returns before any statement runs.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    auto c = apri(relativo);
    // Statements run in list order on one connection, so tables are created before the rows
    // inserted into them.
    for (const QString& s : istruzioni)
        c->execute(s);
}

platform::db::ConnectionPtr InstallazioneProva::apri(const QString& relativo) const
{
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    info.file = file(relativo);
    return platform::db::Connection::open(info);
}

void InstallazioneProva::aggiungiAziendaAccess(const QString& codice, const QString& fileDatabase) const
{
    // The row is built as connection prefix, file name and suffix; for example "Ditta.mdb" is
    // stored in Database between "...;Dbq=" and ";Uid=Admin;Pwd=;", with AddPath true.
    aggiungiAzienda(codice, QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq="), fileDatabase,
                    QStringLiteral(";Uid=Admin;Pwd=;"), true);
}

void InstallazioneProva::aggiungiAzienda(const QString& codice, const QVariant& connessione,
                                         const QVariant& database, const QVariant& connessione2,
                                         const QVariant& addPath) const
{
    // Each call opens its own connection; NomeEsteso repeats the code, and the QVariant values let
    // a test store nulls.
    apri(QStringLiteral("Parametri/Brixola.mdb"))
        ->execute(QStringLiteral("INSERT INTO aziende (CodiceAzienda, NomeEsteso, connessione, Database, "
                                 "connessione2, AddPath) VALUES (?, ?, ?, ?, ?, ?)"),
                  {codice, codice, connessione, database, connessione2, addPath});
}

InstallazioneProva::Esito InstallazioneProva::esegui(const QString& argomento) const
{
    const QString log = file(QStringLiteral("ui.log"));
    // The old log is removed so messaggi holds only this run's boxes; a run that logs nothing
    // leaves it empty.
    QFile::remove(log);
    QProcess processo;
    auto ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("BRX_UI_LOG"), log);
    // The offscreen platform lets the window be created with no display.
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    processo.setProcessEnvironment(ambiente);
    processo.start(testBinDir() + QStringLiteral("/Schemora"), {argomento});
    Esito esito;
    // Waits up to 180000 ms, three minutes; on a timeout finito stays false.
    esito.finito = processo.waitForFinished(180000);
    // A crashed process reports -1 instead of its exit code.
    esito.codice = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    QFile f(log);
    if (f.open(QIODevice::ReadOnly))
        esito.messaggi = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return esito;
}

QString schemaSqlite(platform::db::Connection& c)
{
    QString testo;
    // ExtractCatalog objects are skipped, and ordering by type and name makes the text stable;
    // each object gives one line "type|name|tbl_name|sql".
    for (const QVariantList& r : c.prepareNative(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                                "WHERE name NOT LIKE 'ExtractCatalog%' ORDER BY type, name"))
                                     .rows())
        testo += r.at(0).toString() + u'|' + r.at(1).toString() + u'|' + r.at(2).toString() + u'|' + r.at(3).toString()
            + u'\n';
    return testo;
}

QString contenutoSqlite(platform::db::Connection& c)
{
    QString testo;
    for (const QVariantList& tabella : c.prepareNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                                      "AND name NOT LIKE 'ExtractCatalog%' ORDER BY name"))
                                           .rows()) {
        const QString t = tabella.at(0).toString();
        testo += QStringLiteral("== ") + t + u'\n';
        // Rows come in rowid order; each value ends with '|', and null prints as <null>, so it
        // differs from an empty string.
        for (const QVariantList& riga : c.prepareNative(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t)).rows()) {
            for (const QVariant& v : riga)
                testo += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + u'|';
            testo += u'\n';
        }
    }
    return testo;
}
