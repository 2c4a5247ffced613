/*
 * Implements the plug-in's Configura object. Each property accessor reads or writes the
 * library-wide values through valori(), so every Configura in one library sees the same state.
 * Start does the real work: it loads the operator's row, accepts only the module's own key,
 * refuses a modeless form while another modal one is open, and closes the previous main form. It
 * then builds a fresh form and shows it. A modal show runs a nested event loop in showModal, which
 * ends when the form is hidden for good or destroyed.
 */
#include "frame/Configura.h"

#include "frame/FrameQueries.h"
#include "frame/LibraryValues.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace frame {

namespace {

// Ends a modal start's loop once its form is hidden (closed, unloaded).
class ModalLoopEnd : public QObject {
public:
    ModalLoopEnd(QWidget* form, QEventLoop& loop) : m_form(form), m_loop(loop) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A Hide that leaves the form still visible does not end the loop; only a real close or
        // hide does.
        if (watched == m_form && event->type() == QEvent::Hide && !m_form->isVisible())
            m_loop.quit();
        // Returning false lets the form handle the event as usual.
        return false;
    }

private:
    QWidget* m_form;
    QEventLoop& m_loop;
};

void showModal(QWidget* form)
{
    // The form has WA_DeleteOnClose and can be deleted during the loop; the guard becomes null
    // then, so the code below never touches a dead widget.
    QPointer<QWidget> guard(form);
    QEventLoop loop;
    ModalLoopEnd end(form, loop);
    form->installEventFilter(&end);
    // Quitting on destroyed also ends the loop if the form is deleted without a Hide being seen
    // first.
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    // If the form is already gone or hidden right after show, no loop is started, because nothing
    // would ever end it.
    if (guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard)
        guard->removeEventFilter(&end);
}

} // namespace

QString formatVer(const platform::components::ComponentVersion& versione)
{
    // Prefixing "000" and keeping the last three characters pads and trims: 7 gives "007" and 1234
    // gives "234". For example, 2.5.12 becomes "2.005.012".
    const auto tre = [](int n) { return (QStringLiteral("000") + QString::number(n)).right(3); };
    return QString::number(versione.major) + QLatin1Char('.') + tre(versione.minor) + QLatin1Char('.')
        + tre(versione.revision);
}

Configura::Configura(Modulo modulo, QObject* parent) : QObject(parent), m_modulo(std::move(modulo))
{
    // An empty library name leaves the current title unchanged.
    if (!m_modulo.libreria.isEmpty())
        valori().titolo = m_modulo.libreria;
}

QString Configura::CodiceStampa() const { return valori().CodiceStampa; }
void Configura::setCodiceStampa(const QString& value) { valori().CodiceStampa = value; }
QString Configura::CodiceEsportazione() const { return valori().CodiceEsportazione; }
void Configura::setCodiceEsportazione(const QString& value) { valori().CodiceEsportazione = value; }
QString Configura::Codice() const { return valori().Codice; }
void Configura::setCodice(const QString& value) { valori().Codice = value; }
QString Configura::Parametri() const { return valori().Parametri; }
void Configura::setParametri(const QString& value) { valori().Parametri = value; }
void Configura::setApplicazione(platform::host::Applicazione* host) { valori().Applicazione = host; }
QString Configura::Ver() const { return formatVer(m_modulo.versione); }
QString Configura::CampoRicerca() const { return valori().CampoRicerca; }
void Configura::setCampoRicerca(const QString& value) { valori().CampoRicerca = value; }
QString Configura::Risposta() const { return valori().Risposta; }
void Configura::setRisposta(const QString& value) { valori().Risposta = value; }
QString Configura::Modale() const { return valori().Modale; }
void Configura::setModale(const QString& value) { valori().Modale = value; }

void Configura::Start()
{
    LibraryValues& v = valori();
    // The operator row is loaded before the key check, so a Start with another key still loads it.
    // Without a host, Start throws objectNotSet.
    if (m_modulo.caricaOperatore) {
        if (!v.Applicazione)
            throw platform::objectNotSet();
        v.operatore = openOperatorRow(*v.Applicazione, v.Applicazione->user());
    }
    // A different key returns quietly and shows no form.
    if (v.CodiceStampa.compare(m_modulo.chiave, Qt::CaseInsensitive) != 0)
        return;

    // Only the text "1" means modal; any other value, including empty, is modeless.
    const bool modale = v.Modale.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0;
    QWidget* aperta = QApplication::activeModalWidget();
    // The module's own main form is excluded from this check, so it does not block a restart of
    // the same module.
    if (!modale && aperta && aperta != v.mainForm)
        throw platform::Error(platform::Error::ModalConflict,
                              QStringLiteral("Impossibile visualizzare un form non modale quando è visualizzato "
                                             "un form modale"));

    if (QWidget* vecchia = v.mainForm) {
        // A form that refuses to close (edits it asks about) stays as it is.
        if (!vecchia->close()) {
            vecchia->raise();
            vecchia->activateWindow();
            return;
        }
        vecchia->hide();
        // The slot is cleared so that the next Start builds a new form instead of reusing this
        // one.
        v.mainForm = nullptr;
    }

    QWidget* form = m_modulo.creaForm();
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Its boxes given no title carry the module's, not the program's.
    platform::ui::setBoxTitle(form, v.titolo);
    // The form is recorded before it is shown, because a modal show only returns once the form
    // closes.
    v.mainForm = form;
    if (modale)
        showModal(form);
    else
        form->show();
}

} // namespace frame
