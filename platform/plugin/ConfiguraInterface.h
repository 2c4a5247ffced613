#pragma once
// The start contract every plug-in library's class Configura answers. Callers
// create it by ProgID ("<Library>.Configura"), write the members they need, call
// Start, and after a modal start read Risposta.
#include <QObject>
#include <QString>

namespace platform::host {
class Applicazione;
}

namespace platform::plugin {

class ConfiguraInterface {
public:
    virtual ~ConfiguraInterface() = default;

    virtual QString CodiceStampa() const = 0;
    virtual void setCodiceStampa(const QString& value) = 0;
    virtual QString CodiceEsportazione() const = 0;
    virtual void setCodiceEsportazione(const QString& value) = 0;
    virtual QString Codice() const = 0;
    virtual void setCodice(const QString& value) = 0;
    virtual QString Parametri() const = 0;
    virtual void setParametri(const QString& value) = 0;
    // Throws platform::Error on failure (the caller reports it).
    virtual void Start() = 0;
    // Kept by reference, never owned.
    virtual void setApplicazione(platform::host::Applicazione* host) = 0;
    virtual QString Ver() const = 0;
    virtual QString CampoRicerca() const = 0;
    virtual void setCampoRicerca(const QString& value) = 0;
    virtual QString Risposta() const = 0;
    virtual void setRisposta(const QString& value) = 0;
    virtual QString Modale() const = 0;
    virtual void setModale(const QString& value) = 0;
};

// Objects named by menu rows of the object type: started through RicercaAAMS.
class RicercaAAMSInterface {
public:
    virtual ~RicercaAAMSInterface() = default;
    virtual void RicercaAAMS(platform::host::Applicazione* host, const QString& strDbAccessNolo) = 0;
};

} // namespace platform::plugin

#define BrxConfigura_iid "it.brixola.Configura/1"
Q_DECLARE_INTERFACE(platform::plugin::ConfiguraInterface, BrxConfigura_iid)
#define BrxRicercaAAMS_iid "it.brixola.RicercaAAMS/1"
Q_DECLARE_INTERFACE(platform::plugin::RicercaAAMSInterface, BrxRicercaAAMS_iid)
