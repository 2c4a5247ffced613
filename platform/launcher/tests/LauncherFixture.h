#pragma once
// A host object for the launcher's tests: the menu, preferences and
// customisation tables are real SQLite databases in the test's folder; the
// session values are plain fields. A bin/ folder holds the stub program under
// the names the rows use, and the test plug-in is registered there.
#include "platform/db/Connection.h"
#include "platform/host/Applicazione.h"
#include "platform/launcher/EseguiComando.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/TempDirTest.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

namespace launchertest {

class MenuHost : public QObject, public platform::host::Applicazione {
    Q_OBJECT
    Q_INTERFACES(platform::host::Applicazione)
public:
    platform::db::ConnectionPtr menu, preferenze, personalizzazioni;
    QString folder, operatore, dbAccessNolo;
    bool personalizzazione = false;
    bool chiudi = false;
    QHash<QString, QString> settings; // per-user settings, kept in memory

    QString percorso() const override { return folder; }
    void setPercorso(const QString& value) override { folder = value; }
    QString user() const override { return operatore; }
    void setUser(const QString& code) override { operatore = code; }
    void Connetti() override {}
    QString LocalIP() const override { return QStringLiteral("127.0.0.1"); }
    void setLocalIP(const QString&) override {}
    QString NomePc() const override { return QStringLiteral("pc"); }
    void setNomePc(const QString&) override {}
    QString MacAddress() const override { return {}; }
    bool ApriDitta(const QString&) override { return false; }
    platform::db::RecordsetPtr openrecordset(const QString&, const QVariantList&) override { return unavailable(); }
    int Execute(const QString&, const QVariantList&) override { return unavailable(), 0; }
    platform::db::RecordsetPtr OpenRecordSetBrixola(const QString&, const QVariantList&) override { return unavailable(); }
    int executeBrixola(const QString&, const QVariantList&) override { return unavailable(), 0; }
    platform::db::RecordsetPtr OpenRecordsetMenu(const QString& sql, const QVariantList& values) override
    {
        return menu->openRecordset(sql, values);
    }
    platform::db::RecordsetPtr OpenRecordSetPreferenze(const QString& sql, const QVariantList& values) override
    {
        return preferenze->openRecordset(sql, values);
    }
    platform::db::RecordsetPtr OpenRecordSetPersonalizzazioni(const QString& sql, const QVariantList& values) override
    {
        return personalizzazioni->openRecordset(sql, values);
    }
    bool Personalizzazione() const override { return personalizzazione; }
    platform::db::RecordsetPtr OpenRecordSetLicenza(const QString&, const QVariantList&) override { return unavailable(); }
    int executelic(const QString&, const QVariantList&) override { return unavailable(), 0; }
    platform::db::ConnectionPtr companyConnection() const override { return {}; }
    bool ChiudiFinestre() const override { return chiudi; }
    void setChiudiFinestre(bool value) override { chiudi = value; }
    bool UserBackup() const override { return false; }
    QString NomeDitta() const override { return {}; }
    QString CodiceDitta() const override { return {}; }
    QString strDbAccessNolo() const override { return dbAccessNolo; }
    QDate Data() const override { return QDate::currentDate(); }
    void SetupMenu(QWidget*) override {}
    QString leggisettaggio(const QString& section, const QString& key, const QString& defaultValue) const override
    {
        return settings.value(section.toLower() + QLatin1Char('/') + key.toLower(), defaultValue);
    }
    void salvasettaggio(const QString& section, const QString& key, const QString& value) override
    {
        settings.insert(section.toLower() + QLatin1Char('/') + key.toLower(), value);
    }
    bool UserInserimento() const override { return true; }
    bool UserModifica() const override { return true; }
    bool UserCancellazione() const override { return true; }
    bool UserStampa() const override { return true; }
    bool UserRicerca() const override { return true; }
    bool UserIncassi() const override { return true; }

private:
    [[noreturn]] static platform::db::RecordsetPtr unavailable();
};

struct MenuRow {
    QString codice;
    int esecuzione = 0;
    QString programma;
    QString codicestampe;
    QString codiceesportazioni;
    std::optional<QString> parametri; // nullopt: Null
};

enum class MenuTable { Menu, Preferenze, Personalizzazioni };

class LauncherTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void addRow(const MenuRow& row, MenuTable table = MenuTable::Menu);
    // Copies the stub program into bin/ under that (Linux) name.
    void installStub(const QString& name);
    void registerPlugin();
    // Waits until the stub programs have written `count` lines; their arguments.
    QList<QStringList> waitForRuns(int count, int timeoutMs = 20000);
    QStringList pluginLog() const;

    platform::launcher::LauncherContext context();
    void run(const QString& menuCode, platform::launcher::Variant variant = platform::launcher::Variant::MainProgram);

    QString percorso;   // ends in "/"
    QString bin;
    QString argsFile;
    QString pluginLogFile;
    int closeRequests = 0;
    std::unique_ptr<MenuHost> host;
    platform::ui::ScopedScriptedMessages messages;
};

} // namespace launchertest
