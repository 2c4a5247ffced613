#pragma once
// The host application object BrixoApplicazione.Applicazione as the programs and
// plug-ins see it: it opens the suite, menu, preferences, customisation, system
// and company databases, returns recordsets and holds the session. Created by
// ProgID through the component registry; the main program keeps one per run and
// passes it to every plug-in it starts.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;

namespace platform::host {

using platform::db::RecordsetPtr;

// Every recordset member throws platform::Error on failure (an unopened database,
// an SQL error); SQL is Access-dialect text, values bound in order.
class Applicazione {
public:
    virtual ~Applicazione() = default;

    virtual QString percorso() const = 0;             // program folder, ending in "/"
    virtual void setPercorso(const QString& folder) = 0;
    virtual QString user() const = 0;                 // operator code of the session
    virtual void setUser(const QString& code) = 0;

    // Opens the suite, menu, preferences, customisation and system databases.
    virtual void Connetti() = 0;

    virtual QString LocalIP() const = 0;
    virtual void setLocalIP(const QString& address) = 0;
    virtual QString NomePc() const = 0;
    virtual void setNomePc(const QString& name) = 0;
    virtual QString MacAddress() const = 0;

    // True: that company's database is open and current (and the session row written).
    virtual bool ApriDitta(const QString& companyCode) = 0;

    virtual RecordsetPtr openrecordset(const QString& sql, const QVariantList& values = {}) = 0;
    virtual int Execute(const QString& sql, const QVariantList& values = {}) = 0;
    virtual RecordsetPtr OpenRecordSetBrixola(const QString& sql, const QVariantList& values = {}) = 0;
    virtual int executeBrixola(const QString& sql, const QVariantList& values = {}) = 0;
    virtual RecordsetPtr OpenRecordsetMenu(const QString& sql, const QVariantList& values = {}) = 0;
    virtual RecordsetPtr OpenRecordSetPreferenze(const QString& sql, const QVariantList& values = {}) = 0;
    virtual RecordsetPtr OpenRecordSetPersonalizzazioni(const QString& sql, const QVariantList& values = {}) = 0;
    virtual bool Personalizzazione() const = 0;
    virtual RecordsetPtr OpenRecordSetLicenza(const QString& sql, const QVariantList& values = {}) = 0;
    virtual int executelic(const QString& sql, const QVariantList& values = {}) = 0;

    // The company connection, for code that needs its dialect or a transaction.
    virtual platform::db::ConnectionPtr companyConnection() const = 0;

    virtual bool ChiudiFinestre() const = 0;
    virtual void setChiudiFinestre(bool close) = 0;
    virtual bool UserBackup() const = 0;
    virtual QString NomeDitta() const = 0;
    virtual QString CodiceDitta() const = 0;         // current company code
    virtual QString strDbAccessNolo() const = 0;
    virtual QDate Data() const = 0;
    virtual void SetupMenu(QWidget* sideBar) = 0;

    // The modules' own per-user settings (the e-mail module keeps its recipients
    // here): the stored text, or defaultValue when none is stored.
    virtual QString leggisettaggio(const QString& section, const QString& key,
                                   const QString& defaultValue = {}) const = 0;
    virtual void salvasettaggio(const QString& section, const QString& key, const QString& value) = 0;

    virtual bool UserInserimento() const = 0;
    virtual bool UserModifica() const = 0;
    virtual bool UserCancellazione() const = 0;
    virtual bool UserStampa() const = 0;
    virtual bool UserRicerca() const = 0;
    virtual bool UserIncassi() const = 0;
};

} // namespace platform::host

#define BrxApplicazione_iid "it.brixola.Applicazione/1"
Q_DECLARE_INTERFACE(platform::host::Applicazione, BrxApplicazione_iid)
