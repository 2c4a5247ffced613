#pragma once
// The class Configura every plug-in library exposes. A plug-in only describes
// itself and lists the class in its component table:
//
//   namespace torclienti {
//   QObject* creaConfigura()
//   {
//       return new frame::Configura({QStringLiteral("Anagrafica"), QStringLiteral("TorClienti"),
//                                    [] () -> QWidget* { return new FrmClienti; }});
//   }
//   }
//   BRX_COMPONENT_LIBRARY({"TorClienti.Configura", &torclienti::creaConfigura})
//
// Every member reads and writes the library-wide values (LibraryValues.h).
#include "platform/components/ComponentRegistry.h"
#include "platform/plugin/ConfiguraInterface.h"

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

#ifndef BRX_VERSION_MAJOR
#error "the version of the library (BRX_VERSION_*) is not defined"
#endif

namespace frame {

struct Modulo {
    QString chiave;                     // module key compared with CodiceStampa
    QString libreria;                   // library name: the title of its boxes that give none
    std::function<QWidget*()> creaForm; // builds the main form (no parent)
    bool caricaOperatore = true;        // Start loads the operator's row (all but TorConcessionari)
    platform::components::ComponentVersion versione{BRX_VERSION_MAJOR, BRX_VERSION_MINOR,
                                                    BRX_VERSION_PATCH};
};

// "major.mmm.rrr": minor and revision as the last three digits of "000" & n.
QString formatVer(const platform::components::ComponentVersion& versione);

class Configura : public QObject, public platform::plugin::ConfiguraInterface {
    Q_OBJECT
    Q_INTERFACES(platform::plugin::ConfiguraInterface)

public:
    explicit Configura(Modulo modulo, QObject* parent = nullptr);

    QString CodiceStampa() const override;
    void setCodiceStampa(const QString& value) override;
    QString CodiceEsportazione() const override;
    void setCodiceEsportazione(const QString& value) override;
    QString Codice() const override;
    void setCodice(const QString& value) override;
    QString Parametri() const override;
    void setParametri(const QString& value) override;
    // Loads the operator's row, then, when CodiceStampa is the module key
    // (ignoring case), replaces the main form with a fresh one and shows it:
    // modal when Modale is "1" (returns when it closes), else modeless.
    void Start() override;
    void setApplicazione(platform::host::Applicazione* host) override;
    QString Ver() const override;
    QString CampoRicerca() const override;
    void setCampoRicerca(const QString& value) override;
    QString Risposta() const override;
    void setRisposta(const QString& value) override;
    QString Modale() const override;
    void setModale(const QString& value) override;

private:
    Modulo m_modulo;
};

} // namespace frame
