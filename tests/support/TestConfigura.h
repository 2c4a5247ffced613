#pragma once
// The Configura of the tests' tiny component libraries: it keeps what it is
// given and reports its version 1.000.010. When BRX_TESTPLUGIN_LOG names a file,
// every write ("CodiceStampa=...") and every Start is appended to it, one a
// line. Start fails on request: Parametri "errore401" or "errore13" make it
// throw that error.
#include "platform/plugin/ConfiguraInterface.h"

#include <QObject>
#include <QString>

namespace fixture {

class TestConfigura : public QObject, public platform::plugin::ConfiguraInterface {
    Q_OBJECT
    Q_INTERFACES(platform::plugin::ConfiguraInterface)

public:
    QString CodiceStampa() const override { return m_codiceStampa; }
    void setCodiceStampa(const QString& value) override;
    QString CodiceEsportazione() const override { return m_codiceEsportazione; }
    void setCodiceEsportazione(const QString& value) override;
    QString Codice() const override { return m_codice; }
    void setCodice(const QString& value) override;
    QString Parametri() const override { return m_parametri; }
    void setParametri(const QString& value) override;
    void Start() override;
    void setApplicazione(platform::host::Applicazione* host) override;
    QString Ver() const override { return QStringLiteral("1.000.010"); }
    QString CampoRicerca() const override { return m_campoRicerca; }
    void setCampoRicerca(const QString& value) override;
    QString Risposta() const override { return m_risposta; }
    void setRisposta(const QString& value) override;
    QString Modale() const override { return m_modale; }
    void setModale(const QString& value) override;

private:
    QString m_codiceStampa, m_codiceEsportazione, m_codice, m_parametri, m_campoRicerca, m_risposta, m_modale;
};

// Appends a line to the file BRX_TESTPLUGIN_LOG names (nothing when unset).
void logTestPluginCall(const QString& line);

} // namespace fixture
