#pragma once
// The search field control TorRicerca ("txtTorRicerca.TorRicerca"): a text box
// with a search button beside it that takes the key of a record kept by another
// module. The operator types part of a description and presses Enter, or
// presses F4 or the button: one matching record is taken at once, several are
// offered in the search window. Shift+F4 opens the module that owns the
// records, modal, on the current key and takes back the key it was left on.
// The key is Text, its record's description shows in the box, and Selezionato
// tells the host of each choice. Hosts link this library and use the widget.
#include "platform/db/Recordset.h"
#include "platform/plugin/StartConfigura.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace platform::host {
class Applicazione;
}

namespace txttorricerca {

class PropertyBag;

class TorRicerca : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(bool Stile READ Stile WRITE setStile)
    Q_PROPERTY(QVariant Codice READ Codice WRITE setCodice)
    Q_PROPERTY(QString Query READ Query WRITE setQuery)
    Q_PROPERTY(QString Parametri READ Parametri WRITE setParametri)
    Q_PROPERTY(QString Visualizza READ Visualizza WRITE setVisualizza)
    Q_PROPERTY(QString NomeVista READ NomeVista WRITE setNomeVista)
    Q_PROPERTY(QString Modulo READ Modulo WRITE setModulo)
    Q_PROPERTY(QString Risposta READ Risposta WRITE setRisposta)
    Q_PROPERTY(QString CampoRicerca READ CampoRicerca WRITE setCampoRicerca)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString TextTxe READ TextTxe)

public:
    explicit TorRicerca(QWidget* parent = nullptr);
    ~TorRicerca() override;

    // The text box's enabled state. Writing it also makes the buttons tab stops
    // exactly when the box is disabled; the buttons are never disabled, so a
    // disabled control's button still opens the owning module. (This hides
    // QWidget::setEnabled on purpose: the whole widget is never disabled here.)
    bool Enabled() const;
    void setEnabled(bool enabled);
    // The text box's background.
    QColor BackColor() const;
    void setBackColor(const QColor& colour);
    // True: the button on the left; a write lays the control out again.
    bool Alignment() const { return m_alignment; }
    void setAlignment(bool buttonOnTheLeft);
    // True: the picture button; False: the "..." button.
    bool Stile() const;
    void setStile(bool picture);

    QVariant Codice() const { return m_codice; }
    void setCodice(const QVariant& value) { m_codice = value; }
    QString Query() const { return m_query; }
    void setQuery(const QString& value) { m_query = value; }
    QString Parametri() const { return m_parametri; }
    void setParametri(const QString& value) { m_parametri = value; }
    QString Visualizza() const { return m_visualizza; }
    void setVisualizza(const QString& value) { m_visualizza = value; }
    QString NomeVista() const { return m_nomeVista; }
    void setNomeVista(const QString& value) { m_nomeVista = value; }
    QString Modulo() const { return m_modulo; }
    void setModulo(const QString& value) { m_modulo = value; }
    QString Risposta() const { return m_risposta; }
    void setRisposta(const QString& value) { m_risposta = value; }
    QString CampoRicerca() const { return m_campoRicerca; }
    void setCampoRicerca(const QString& value) { m_campoRicerca = value; }

    // The chosen key. Writing it when the control is ready shows that record's
    // description (or empties the box for ""); before, it is only stored.
    QString Text() const { return m_text; }
    void setText(const QString& value);
    // What the box shows: the typed text or the description.
    QString TextTxe() const;

    // The host object; the control is ready from then on. Write-only, so not a
    // Qt property (those must be readable). Kept by reference, never owned.
    void setApplicazione(platform::host::Applicazione* host);

    // The design-time properties, read from and written to the host form's bag.
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // As tall as a text box, so a host's layout gives the box room for its text.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Looks the typed text up (see RecordMatch.h): one record found is taken,
    // otherwise the search window offers the records as filtered.
    void VerificaRicerca();

signals:
    // A record was chosen or its description loaded.
    void Selezionato();
    // Part of the control's interface for hosts that connect them; never emitted.
    void DblClick();
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    // F4 released on a button (or the control), or a click as F4 without modifiers.
    void searchKey(int shift);
    void boxKeyReleased(const QKeyEvent& event);
    // Opens the owning module modal on the current key, then shows the record it was left on.
    void ApriModulo();
    // Shows the description of Text's record and raises Selezionato when it exists.
    void CaricaDescrizione();

    QLineEdit* TxtRisultato;
    QPushButton* CmdRicerca[2];

    QString m_query, m_visualizza, m_campoRicerca, m_nomeVista, m_modulo, m_parametri, m_text, m_risposta;
    QVariant m_codice;
    bool m_alignment = true;
    platform::host::Applicazione* m_host = nullptr;
    bool m_ready = false;
    bool m_busy = false;
    platform::db::RecordsetPtr m_current;  // the records of the last lookup or description
    platform::plugin::ConfiguraObject m_module; // the module ApriModulo opened last
};

} // namespace txttorricerca
