/*
 * Builds a plain test window that shows the library's start values as labels read once at
 * construction, and shows the running application's user, or nothing when there is none. A line
 * edit starts from Risposta and writes each change straight back into the shared Risposta.
 */
#include "frame/tests/plugin/FrmProva.h"

#include "frame/ValoriLibreria.h"
#include "platform/host/Applicazione.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace frameprova {

FrmProva::FrmProva(QWidget* parent) : QWidget(parent)
{
    const frame::ValoriLibreria& v = frame::valori();
    setObjectName(QStringLiteral("FrmProva"));
    setProperty("libreria", QStringLiteral(PROVA_LIBRERIA));
    setWindowTitle(QStringLiteral("..:: " PROVA_LIBRERIA " ::.."));

    auto* layout = new QFormLayout(this);
    const auto etichetta = [&](const char* nome, const QString& testo) {
        auto* label = new QLabel(testo, this);
        label->setObjectName(QLatin1String(nome));
        // nome + 3 drops the three-letter prefix, so "EtiCodice" gets the row caption "Codice".
        layout->addRow(QLatin1String(nome + 3), label);
    };
    etichetta("EtiCodiceStampa", v.CodiceStampa);
    etichetta("EtiCodiceEsportazione", v.CodiceEsportazione);
    etichetta("EtiCodice", v.Codice);
    etichetta("EtiParametri", v.Parametri);
    etichetta("EtiCampoRicerca", v.CampoRicerca);
    etichetta("EtiRisposta", v.Risposta);
    etichetta("EtiUtente", v.Applicazione ? v.Applicazione->user() : QString());

    auto* risposta = new QLineEdit(v.Risposta, this);
    risposta->setObjectName(QStringLiteral("txtRisposta"));
    layout->addRow(QStringLiteral("Risposta"), risposta);
    connect(risposta, &QLineEdit::textChanged, this, [](const QString& testo) { frame::valori().Risposta = testo; });
}

} // namespace frameprova
