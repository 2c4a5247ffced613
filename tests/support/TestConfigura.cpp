/*
 * Implements the test plug-in's Configura: each setter stores its value through store, which also
 * appends "Name=value" to the log file named by BRX_TESTPLUGIN_LOG. setApplicazione and Start only
 * log, and Start then throws when Parametri holds one of two error values, so Parametri must be
 * set before Start.
 */
#include "tests/support/TestConfigura.h"

#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"

#include <QFile>

namespace fixture {

namespace {

void store(QString& member, const char* name, const QString& value)
{
    member = value;
    logTestPluginCall(QLatin1String(name) + QLatin1Char('=') + value);
}

} // namespace

void logTestPluginCall(const QString& line)
{
    QFile out(QString::fromLocal8Bit(qgetenv("BRX_TESTPLUGIN_LOG")));
    // An unset variable gives an empty file name and nothing is written; each call reopens the
    // file in append mode, so lines from separate calls add up in one file.
    if (out.fileName().isEmpty() || !out.open(QIODevice::Append))
        return;
    out.write((line + QLatin1Char('\n')).toUtf8());
}

void TestConfigura::setCodiceStampa(const QString& value) { store(m_codiceStampa, "CodiceStampa", value); }
void TestConfigura::setCodiceEsportazione(const QString& value)
{
    store(m_codiceEsportazione, "CodiceEsportazione", value);
}
void TestConfigura::setCodice(const QString& value) { store(m_codice, "Codice", value); }
void TestConfigura::setParametri(const QString& value) { store(m_parametri, "Parametri", value); }
void TestConfigura::setCampoRicerca(const QString& value) { store(m_campoRicerca, "CampoRicerca", value); }
void TestConfigura::setRisposta(const QString& value) { store(m_risposta, "Risposta", value); }
void TestConfigura::setModale(const QString& value) { store(m_modale, "Modale", value); }

void TestConfigura::setApplicazione(platform::host::Applicazione* host)
{
    // A null host is logged as "<nessuna>" instead of being dereferenced.
    logTestPluginCall(QStringLiteral("Applicazione=") + (host ? host->user() : QStringLiteral("<nessuna>")));
}

void TestConfigura::Start()
{
    logTestPluginCall(QStringLiteral("Start"));
    // Compared exactly: only the whole Parametri value triggers an error.
    if (m_parametri == QLatin1String("errore401"))
        throw platform::Error(platform::Error::ModalConflict, QStringLiteral("finestra modale aperta"));
    if (m_parametri == QLatin1String("errore13"))
        throw platform::Error(platform::Error::TypeMismatch, QStringLiteral("Tipo non corrispondente"));
}

} // namespace fixture
