#pragma once
// The host application object of the suite (ProgID BrixoApplicazione.Applicazione):
// opens the suite, menu, preferences, customisation and system databases, opens
// a company on request and keeps the session: operator, company, rights, the
// workstation's name and addresses, and the session's row of Connessioni. While
// a company is open it shows the operator the messages of the company's chat
// table; it also keeps the modules' per-user settings.
#include "platform/db/Connection.h"
#include "platform/host/Applicazione.h"

#include <QObject>
#include <QSet>
#include <QVariant>

class QTimer;

namespace brixoapplicazione {

class Applicazione : public QObject, public platform::host::Applicazione {
    Q_OBJECT
    Q_INTERFACES(platform::host::Applicazione)

public:
    explicit Applicazione(QObject* parent = nullptr);
    // Stops the message delivery and closes the session's Connessioni row.
    ~Applicazione() override;

    // How often the current company's chat table is read for new messages.
    static constexpr int kChatIntervalMs = 10000;

    QString percorso() const override { return m_percorso; }
    void setPercorso(const QString& folder) override;
    QString user() const override { return m_user; }
    void setUser(const QString& code) override { m_user = code; }

    void Connetti() override;

    QString LocalIP() const override { return m_localIp; }
    void setLocalIP(const QString& address) override { m_localIp = address; }
    QString NomePc() const override { return m_nomePc; }
    void setNomePc(const QString& name) override { m_nomePc = name; }
    QString MacAddress() const override { return m_macAddress; }

    bool ApriDitta(const QString& companyCode) override;

    platform::db::RecordsetPtr openrecordset(const QString& sql, const QVariantList& values = {}) override;
    int Execute(const QString& sql, const QVariantList& values = {}) override;
    platform::db::RecordsetPtr OpenRecordSetBrixola(const QString& sql, const QVariantList& values = {}) override;
    int executeBrixola(const QString& sql, const QVariantList& values = {}) override;
    platform::db::RecordsetPtr OpenRecordsetMenu(const QString& sql, const QVariantList& values = {}) override;
    platform::db::RecordsetPtr OpenRecordSetPreferenze(const QString& sql, const QVariantList& values = {}) override;
    platform::db::RecordsetPtr OpenRecordSetPersonalizzazioni(const QString& sql,
                                                              const QVariantList& values = {}) override;
    bool Personalizzazione() const override;
    platform::db::RecordsetPtr OpenRecordSetLicenza(const QString& sql, const QVariantList& values = {}) override;
    int executelic(const QString& sql, const QVariantList& values = {}) override;

    platform::db::ConnectionPtr companyConnection() const override { return m_ditta; }

    bool ChiudiFinestre() const override { return m_chiudiFinestre; }
    void setChiudiFinestre(bool close) override { m_chiudiFinestre = close; }
    bool UserBackup() const override { return m_userBackup; }
    QString NomeDitta() const override { return m_nomeDitta; }
    QString CodiceDitta() const override { return m_codiceDitta; }
    QString strDbAccessNolo() const override { return m_dbAccessNolo; }
    QDate Data() const override;
    void SetupMenu(QWidget* sideBar) override;

    QString leggisettaggio(const QString& section, const QString& key,
                           const QString& defaultValue = {}) const override;
    void salvasettaggio(const QString& section, const QString& key, const QString& value) override;

    bool UserInserimento() const override { return m_rights.inserimento; }
    bool UserModifica() const override { return m_rights.modifica; }
    bool UserCancellazione() const override { return m_rights.cancellazione; }
    bool UserStampa() const override { return m_rights.stampa; }
    bool UserRicerca() const override { return m_rights.ricerca; }
    bool UserIncassi() const override { return m_rights.incassi; }

    // One tick of the message timer (object name "chatTimer"): shows the session
    // operator's unread chat messages of the current company, oldest first, each
    // marked read once its box has been shown.
    void deliverMessages();

private:
    struct Rights {
        bool inserimento = false;
        bool modifica = false;
        bool cancellazione = false;
        bool stampa = false;
        bool ricerca = false;
        bool incassi = false;
        bool backup = false;
    };

    platform::db::ConnectionPtr openParametri(const QString& fileName) const;
    Rights readRights(platform::db::Connection& company) const;
    QVariant insertSessionRow(const QString& companyCode);
    void closeSessionRow();

    QString m_percorso;
    QString m_user;
    QString m_localIp;
    QString m_nomePc;
    QString m_macAddress;
    QString m_nomeDitta;
    QString m_codiceDitta;
    QString m_dbAccessNolo;
    bool m_chiudiFinestre = false;
    bool m_userBackup = false;
    Rights m_rights;

    platform::db::ConnectionPtr m_brixola;
    platform::db::ConnectionPtr m_menu;
    platform::db::ConnectionPtr m_preferenze;
    platform::db::ConnectionPtr m_personalizzazioni;
    platform::db::ConnectionPtr m_licenza;
    platform::db::ConnectionPtr m_ditta;
    QVariant m_sessionId; // id of this session's Connessioni row, Null when none

    QTimer* m_chatTimer;
    bool m_delivering = false;        // a message box is open: no second delivery meanwhile
    bool m_chatErrorLogged = false;   // the chat table could not be read: logged once
    QSet<qlonglong> m_shownMessages;  // ids shown for the current company
};

} // namespace brixoapplicazione
