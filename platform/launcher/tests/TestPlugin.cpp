// A tiny component library for the launcher's tests. Every call is appended to
// the file named by BRX_TESTPLUGIN_LOG. Start fails on request: Parametri
// "errore401" or "errore13" make it throw that error.
#include "platform/components/ComponentExport.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/plugin/ConfiguraInterface.h"

#include <QFile>
#include <QObject>

namespace launchertest {

void log(const QString& line)
{
    QFile out(QString::fromLocal8Bit(qgetenv("BRX_TESTPLUGIN_LOG")));
    if (out.fileName().isEmpty() || !out.open(QIODevice::Append))
        return;
    out.write((line + QLatin1Char('\n')).toUtf8());
}

class Configura : public QObject, public platform::plugin::ConfiguraInterface {
    Q_OBJECT
    Q_INTERFACES(platform::plugin::ConfiguraInterface)
public:
    QString CodiceStampa() const override { return m_codiceStampa; }
    void setCodiceStampa(const QString& value) override { m_codiceStampa = value; log("CodiceStampa=" + value); }
    QString CodiceEsportazione() const override { return m_codiceEsportazione; }
    void setCodiceEsportazione(const QString& value) override
    {
        m_codiceEsportazione = value;
        log("CodiceEsportazione=" + value);
    }
    QString Codice() const override { return m_codice; }
    void setCodice(const QString& value) override { m_codice = value; log("Codice=" + value); }
    QString Parametri() const override { return m_parametri; }
    void setParametri(const QString& value) override { m_parametri = value; log("Parametri=" + value); }
    void Start() override
    {
        log(QStringLiteral("Start"));
        if (m_parametri == QLatin1String("errore401"))
            throw platform::Error(platform::Error::ModalConflict, QStringLiteral("finestra modale aperta"));
        if (m_parametri == QLatin1String("errore13"))
            throw platform::Error(platform::Error::TypeMismatch, QStringLiteral("Tipo non corrispondente"));
    }
    void setApplicazione(platform::host::Applicazione* host) override
    {
        log("Applicazione=" + (host ? host->user() : QStringLiteral("<nessuna>")));
    }
    QString Ver() const override { return QStringLiteral("1.000.000"); }
    QString CampoRicerca() const override { return {}; }
    void setCampoRicerca(const QString&) override {}
    QString Risposta() const override { return {}; }
    void setRisposta(const QString&) override {}
    QString Modale() const override { return {}; }
    void setModale(const QString&) override {}

private:
    QString m_codiceStampa, m_codiceEsportazione, m_codice, m_parametri;
};

class Ricerca : public QObject, public platform::plugin::RicercaAAMSInterface {
    Q_OBJECT
    Q_INTERFACES(platform::plugin::RicercaAAMSInterface)
public:
    void RicercaAAMS(platform::host::Applicazione* host, const QString& strDbAccessNolo) override
    {
        log("RicercaAAMS " + (host ? host->user() : QStringLiteral("<nessuna>")) + " " + strDbAccessNolo);
    }
};

class Nulla : public QObject {
    Q_OBJECT
};

} // namespace launchertest

BRX_COMPONENT_LIBRARY({"LauncherTestPlugin.Configura", []() -> QObject* { return new launchertest::Configura; }},
                      {"LauncherTestPlugin.Ricerca", []() -> QObject* { return new launchertest::Ricerca; }},
                      {"LauncherTestPlugin.Nulla", []() -> QObject* { return new launchertest::Nulla; }})

#include "TestPlugin.moc"
