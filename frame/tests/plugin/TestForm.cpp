/*
 * Builds a test window that shows the library's start values, read once at construction, as labels
 * named after them, plus the running application's user or nothing when there is none. Its only
 * input is a line edit that starts from Risposta and writes every edit straight back into the
 * shared Risposta.
 */
#include "frame/tests/plugin/TestForm.h"

#include "frame/LibraryValues.h"
#include "platform/host/Applicazione.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace frametest {

TestForm::TestForm(QWidget* parent) : QWidget(parent)
{
    const frame::LibraryValues& v = frame::valori();
    setObjectName(QStringLiteral("TestForm"));
    setProperty("library", QStringLiteral(TEST_LIBRARY));
    setWindowTitle(QStringLiteral("..:: " TEST_LIBRARY " ::.."));

    auto* layout = new QFormLayout(this);
    const auto addLabel = [&](const char* nome, const QString& testo) {
        auto* label = new QLabel(testo, this);
        label->setObjectName(QLatin1String(nome));
        // nome + 3 skips the "Eti" prefix, so each row caption is the bare value name, for example
        // "Risposta".
        layout->addRow(QLatin1String(nome + 3), label);
    };
    addLabel("EtiCodiceStampa", v.CodiceStampa);
    addLabel("EtiCodiceEsportazione", v.CodiceEsportazione);
    addLabel("EtiCodice", v.Codice);
    addLabel("EtiParametri", v.Parametri);
    addLabel("EtiCampoRicerca", v.CampoRicerca);
    addLabel("EtiRisposta", v.Risposta);
    addLabel("EtiUtente", v.Applicazione ? v.Applicazione->user() : QString());

    auto* risposta = new QLineEdit(v.Risposta, this);
    risposta->setObjectName(QStringLiteral("txtRisposta"));
    layout->addRow(QStringLiteral("Risposta"), risposta);
    connect(risposta, &QLineEdit::textChanged, this, [](const QString& testo) { frame::valori().Risposta = testo; });
}

} // namespace frametest
