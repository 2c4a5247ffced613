/*
 * tiny::Configura is the Configura object the tiny test libraries create. It stores only the print
 * code set on it and always reports the version 1.000.010; every other property reads empty, and
 * every other setter and Start do nothing. Being a QObject declared with Q_INTERFACES lets a host
 * reach the interface through Qt's casts.
 */
#pragma once
// The class of the tiny component libraries: a Configura that only tells its version.
#include "platform/plugin/ConfiguraInterface.h"

#include <QObject>

namespace tiny {

class Configura : public QObject, public platform::plugin::ConfiguraInterface {
    Q_OBJECT
    Q_INTERFACES(platform::plugin::ConfiguraInterface)

public:
    QString CodiceStampa() const override { return m_codiceStampa; }
    void setCodiceStampa(const QString& value) override { m_codiceStampa = value; }
    QString CodiceEsportazione() const override { return {}; }
    void setCodiceEsportazione(const QString&) override {}
    QString Codice() const override { return {}; }
    void setCodice(const QString&) override {}
    QString Parametri() const override { return {}; }
    void setParametri(const QString&) override {}
    void Start() override {}
    void setApplicazione(platform::host::Applicazione*) override {}
    QString Ver() const override { return QStringLiteral("1.000.010"); }
    QString CampoRicerca() const override { return {}; }
    void setCampoRicerca(const QString&) override {}
    QString Risposta() const override { return {}; }
    void setRisposta(const QString&) override {}
    QString Modale() const override { return {}; }
    void setModale(const QString&) override {}

private:
    QString m_codiceStampa;
};

} // namespace tiny
