#include "frame/BarraLink.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace frame {

namespace {

// A text item: it reports a click like the links do.
class EtichettaVoce : public QLabel {
public:
    EtichettaVoce(std::function<void()> clic, QWidget* parent) : QLabel(parent), m_clic(std::move(clic)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_clic();
    }

private:
    std::function<void()> m_clic;
};

} // namespace

BarraLink::BarraLink(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMinimumWidth(180);
    m_contenuto = new QWidget(this);
    m_contenuto->setObjectName(QStringLiteral("contenutoBarra"));
    m_contenuto->setBackgroundRole(QPalette::Window);
    m_layout = new QVBoxLayout(m_contenuto);
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->setSpacing(10);
    m_layout->addStretch(1);
    setWidget(m_contenuto);
    aggiungiImmagine(QStringLiteral("link"), style()->standardIcon(QStyle::SP_FileLinkIcon));
}

void BarraLink::setAllowDrawing(bool allow)
{
    m_allowDrawing = allow;
    setUpdatesEnabled(allow);
    if (allow)
        ricostruisci();
}

void BarraLink::aggiungiImmagine(const QString& chiave, const QIcon& icona)
{
    m_immagini.insert(chiave, icona);
    if (m_allowDrawing)
        ricostruisci();
}

void BarraLink::aggiungiGruppo(const Gruppo& gruppo)
{
    m_gruppi.append(gruppo);
    if (m_allowDrawing)
        ricostruisci();
}

bool BarraLink::aggiungiVoce(const QString& gruppo, const Voce& voce)
{
    for (Gruppo& g : m_gruppi) {
        if (g.chiave == gruppo) {
            g.voci.append(voce);
            if (m_allowDrawing)
                ricostruisci();
            return true;
        }
    }
    return false;
}

void BarraLink::svuota()
{
    m_gruppi.clear();
    if (m_allowDrawing)
        ricostruisci();
}

const BarraLink::Gruppo* BarraLink::gruppo(const QString& chiave) const
{
    for (const Gruppo& g : m_gruppi) {
        if (g.chiave == chiave)
            return &g;
    }
    return nullptr;
}

QWidget* BarraLink::widgetVoce(const QString& chiave) const
{
    return m_contenuto->findChild<QWidget*>(chiave);
}

void BarraLink::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::StyleChange && m_allowDrawing)
        ricostruisci();
}

void BarraLink::ricostruisci()
{
    while (m_layout->count() > 1) {
        QLayoutItem* item = m_layout->takeAt(0);
        // Later: the bar may be refilled from one of its own items' clicks.
        if (QWidget* vecchio = item->widget()) {
            vecchio->hide();
            vecchio->setParent(nullptr);
            vecchio->deleteLater();
        }
        delete item;
    }
    int posizione = 0;
    for (const Gruppo& gruppo : m_gruppi)
        m_layout->insertWidget(posizione++, creaGruppo(gruppo));
}

QWidget* BarraLink::creaGruppo(const Gruppo& gruppo)
{
    auto* riquadro = new QFrame(m_contenuto);
    riquadro->setObjectName(gruppo.chiave);
    riquadro->setFrameShape(QFrame::StyledPanel);
    riquadro->setToolTip(gruppo.descrizione);
    riquadro->setWhatsThis(gruppo.titoloDescrittivo);
    auto* layout = new QVBoxLayout(riquadro);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(2);

    auto* intestazione = new QLabel(riquadro);
    intestazione->setObjectName(gruppo.chiave + QStringLiteral("_titolo"));
    const QIcon icona = m_immagini.value(gruppo.immagine);
    const int lato = style()->pixelMetric(QStyle::PM_SmallIconSize);
    intestazione->setText(gruppo.titolo);
    if (!icona.isNull()) {
        auto* riga = new QWidget(riquadro);
        auto* rigaLayout = new QHBoxLayout(riga);
        rigaLayout->setContentsMargins(6, 4, 6, 4);
        auto* figura = new QLabel(riga);
        figura->setPixmap(icona.pixmap(lato, lato));
        rigaLayout->addWidget(figura);
        intestazione->setParent(riga);
        rigaLayout->addWidget(intestazione, 1);
        riga->setAutoFillBackground(true);
        riga->setBackgroundRole(gruppo.speciale ? QPalette::Highlight : QPalette::Button);
        riga->setForegroundRole(gruppo.speciale ? QPalette::HighlightedText : QPalette::ButtonText);
        intestazione->setForegroundRole(riga->foregroundRole());
        layout->addWidget(riga);
    } else {
        intestazione->setContentsMargins(6, 4, 6, 4);
        intestazione->setAutoFillBackground(true);
        intestazione->setBackgroundRole(gruppo.speciale ? QPalette::Highlight : QPalette::Button);
        intestazione->setForegroundRole(gruppo.speciale ? QPalette::HighlightedText : QPalette::ButtonText);
        layout->addWidget(intestazione);
    }
    QFont grassetto = intestazione->font();
    grassetto.setBold(true);
    intestazione->setFont(grassetto);

    for (const Voce& voce : gruppo.voci)
        layout->addWidget(creaVoce(voce, riquadro), 0, voce.tipo == Testo ? Qt::Alignment() : Qt::AlignLeft);
    return riquadro;
}

QWidget* BarraLink::creaVoce(const Voce& voce, QWidget* parent)
{
    if (voce.tipo == Testo) {
        const QString chiave = voce.chiave;
        auto* etichetta = new EtichettaVoce([this, chiave] { emit ItemClick(chiave); }, parent);
        etichetta->setObjectName(voce.chiave);
        etichetta->setText(QString(voce.testo).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        etichetta->setWordWrap(voce.aCapo);
        etichetta->setToolTip(voce.tooltip);
        etichetta->setContentsMargins(8, 2, 6, 2);
        if (!voce.immagine.isEmpty())
            etichetta->setProperty("immagine", voce.immagine);
        return etichetta;
    }
    auto* pulsante = new QToolButton(parent);
    pulsante->setObjectName(voce.chiave);
    pulsante->setText(voce.testo);
    pulsante->setToolTip(voce.tooltip);
    QIcon icona = m_immagini.value(voce.immagine);
    if (icona.isNull()) {
        // An empty picture keeps the texts of the links in one column.
        const int lato = style()->pixelMetric(QStyle::PM_SmallIconSize);
        QPixmap vuota(lato, lato);
        vuota.fill(Qt::transparent);
        icona = QIcon(vuota);
    }
    pulsante->setIcon(icona);
    pulsante->setProperty("immagine", voce.immagine);
    pulsante->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pulsante->setAutoRaise(true);
    pulsante->setCursor(Qt::PointingHandCursor);
    if (voce.evidenziata) {
        QFont font = pulsante->font();
        font.setUnderline(true);
        pulsante->setFont(font);
    }
    const QString chiave = voce.chiave;
    connect(pulsante, &QToolButton::clicked, this, [this, chiave] { emit ItemClick(chiave); });
    return pulsante;
}

} // namespace frame
