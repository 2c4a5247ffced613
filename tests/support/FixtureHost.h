#pragma once
// A host object for tests: the menu, preferences, suite, customisation and
// system databases are SQLite files it creates (empty) in a folder; the company
// database is one more file there or a fresh database on the test command's
// MariaDB server, so a form's test runs on both engines. The session
// (operator, rights, flags) is set by the test; every database call is
// recorded with its statement and bound values.
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/host/Applicazione.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace fixture {

class FixtureHost : public QObject, public platform::host::Applicazione {
    Q_OBJECT
    Q_INTERFACES(platform::host::Applicazione)

public:
    enum class Db { Ditta, Menu, Preferenze, Brixola, Personalizzazioni, Licenza };

    struct Call {
        QString member;      // e.g. "openrecordset"
        QString sql;
        QVariantList values;
    };

    // folder becomes the program folder (percorso): Parametri/{Menu,Preferenze,
    // Brixola,Personalizzazioni}.mdb, Licenza.mdb and, on Engine::Access, the
    // company's database/Ditta.mdb. On Engine::MySql the company database is
    // made on the test MariaDB server (a test that cannot reach it fails) and
    // dropped with the host. Throws platform::Error when a database cannot be made.
    explicit FixtureHost(const QString& folder, platform::db::Engine company = platform::db::Engine::Access,
                         QObject* parent = nullptr);
    ~FixtureHost() override;

    platform::db::Engine companyEngine() const { return database(Db::Ditta).engine(); }

    platform::db::Connection& database(Db which) const;
    // Runs statements (Access dialect) on a database to lay out a fixture;
    // throws platform::Error on failure.
    void exec(Db which, const QStringList& statements) const;
    void exec(Db which, const QString& statement, const QVariantList& values = {}) const;
    // The company database's connection string (its password included: tests only).
    QString companyConnectionString() const;
    // The company becomes the one of this connection string, which another host
    // made (a second workstation, in a process of its own, on the same company).
    void useCompany(const QString& connectionString);
    // Lays out a description of the installation's format on the company database
    // with the builder (brx_mkinstall <descriptions> --connection ... --only <only>),
    // e.g. the installation's own "company" schema, before the tables are read.
    // On MariaDB the company schema ("company", and "database/Demo.mdb" before
    // its rows) is laid out as a hall's: by the structure upgrader from the
    // reference structure (Parametri/StrutturaBase.mdb of the same
    // descriptions), with its reference data (brx_mkinstall --through-upgrader).
    // Throws platform::Error when the builder fails, with its error text.
    void layOutCompany(const QString& descriptions, const QString& only) const;
    // The same on any of the host's databases (the menu's "Parametri/Menu.mdb", ...).
    void layOut(Db which, const QString& descriptions, const QString& only) const;

    const QList<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    QList<QWidget*> setupMenuCalls() const { return m_setupMenu; }

    // Session values a test sets.
    void setRights(bool inserimento, bool modifica, bool cancellazione, bool stampa, bool ricerca, bool incassi);
    void setUserIncassi(bool value) { m_incassi = value; }
    void setPersonalizzazione(bool value) { m_personalizzazione = value; }
    void setUserBackup(bool value) { m_backup = value; }
    void setNomeDitta(const QString& value) { m_nomeDitta = value; }
    void setStrDbAccessNolo(const QString& value) { m_dbAccessNolo = value; }

    // platform::host::Applicazione
    QString percorso() const override { return m_percorso; }
    void setPercorso(const QString& folder) override { m_percorso = folder; }
    QString user() const override { return m_user; }
    void setUser(const QString& code) override { m_user = code; }
    void Connetti() override {}
    QString LocalIP() const override { return m_localIp; }
    void setLocalIP(const QString& address) override { m_localIp = address; }
    QString NomePc() const override { return m_nomePc; }
    void setNomePc(const QString& name) override { m_nomePc = name; }
    QString MacAddress() const override { return QStringLiteral("00:00:00:00:00:00"); }
    bool ApriDitta(const QString& companyCode) override;
    platform::db::RecordsetPtr openrecordset(const QString& sql, const QVariantList& values = {}) override;
    int Execute(const QString& sql, const QVariantList& values = {}) override;
    platform::db::RecordsetPtr OpenRecordSetBrixola(const QString& sql, const QVariantList& values = {}) override;
    int executeBrixola(const QString& sql, const QVariantList& values = {}) override;
    platform::db::RecordsetPtr OpenRecordsetMenu(const QString& sql, const QVariantList& values = {}) override;
    platform::db::RecordsetPtr OpenRecordSetPreferenze(const QString& sql, const QVariantList& values = {}) override;
    platform::db::RecordsetPtr OpenRecordSetPersonalizzazioni(const QString& sql,
                                                              const QVariantList& values = {}) override;
    bool Personalizzazione() const override { return m_personalizzazione; }
    platform::db::RecordsetPtr OpenRecordSetLicenza(const QString& sql, const QVariantList& values = {}) override;
    int executelic(const QString& sql, const QVariantList& values = {}) override;
    platform::db::ConnectionPtr companyConnection() const override { return m_connections.at(0); }
    bool ChiudiFinestre() const override { return m_chiudiFinestre; }
    void setChiudiFinestre(bool close) override { m_chiudiFinestre = close; }
    bool UserBackup() const override { return m_backup; }
    QString NomeDitta() const override { return m_nomeDitta; }
    QString CodiceDitta() const override { return m_codiceDitta; }
    QString strDbAccessNolo() const override { return m_dbAccessNolo; }
    QDate Data() const override;
    void SetupMenu(QWidget* sideBar) override { m_setupMenu.append(sideBar); }
    QString leggisettaggio(const QString& section, const QString& key,
                           const QString& defaultValue = {}) const override
    {
        return m_settings.value(settingName(section, key), defaultValue);
    }
    void salvasettaggio(const QString& section, const QString& key, const QString& value) override
    {
        m_settings.insert(settingName(section, key), value);
    }
    bool UserInserimento() const override { return m_inserimento; }
    bool UserModifica() const override { return m_modifica; }
    bool UserCancellazione() const override { return m_cancellazione; }
    bool UserStampa() const override { return m_stampa; }
    bool UserRicerca() const override { return m_ricerca; }
    bool UserIncassi() const override { return m_incassi; }

private:
    // brx_mkinstall <descriptions> --connection <connection> --only <only> <options>.
    static void build(const QString& descriptions, const QString& connection, const QString& only,
                      const QStringList& options = {});
    static QString settingName(const QString& section, const QString& key)
    {
        return (section + QLatin1Char('/') + key).toLower();
    }
    platform::db::RecordsetPtr open(Db which, const char* member, const QString& sql, const QVariantList& values);
    int execute(Db which, const char* member, const QString& sql, const QVariantList& values);

    QList<platform::db::ConnectionPtr> m_connections; // by Db
    QString m_mariaDbName;                            // the company's, on MariaDB
    QString m_companyConnectionString;
    QList<Call> m_calls;
    QList<QWidget*> m_setupMenu;
    QHash<QString, QString> m_settings; // per-user settings, kept in memory
    QString m_percorso;
    QString m_user;
    QString m_localIp = QStringLiteral("127.0.0.1");
    QString m_nomePc = QStringLiteral("fixture");
    QString m_nomeDitta = QStringLiteral("Ditta di prova");
    QString m_codiceDitta;
    QString m_dbAccessNolo;
    bool m_inserimento = true;
    bool m_modifica = true;
    bool m_cancellazione = true;
    bool m_stampa = true;
    bool m_ricerca = true;
    bool m_incassi = false;
    bool m_personalizzazione = false;
    bool m_backup = false;
    bool m_chiudiFinestre = false;
};

} // namespace fixture
