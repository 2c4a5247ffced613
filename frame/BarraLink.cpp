/*
 * Shows groups of items as a scrollable column of framed panels, built from the in-memory m_groups
 * list. Every change (an image, a group, an item, clear, a style change) throws away all panels
 * and rebuilds them from m_groups, but only while drawing is allowed. setAllowDrawing(false) lets
 * a caller batch many additions, and turning it back on rebuilds once. Each panel and item widget
 * carries its key as objectName, which is what itemWidget searches. Link buttons and text labels
 * both report clicks through ItemClick with the item's key.
 */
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
class TextItemLabel : public QLabel {
public:
    // The callback is stored and called on a left-button release, with no argument.
    TextItemLabel(std::function<void()> clic, QWidget* parent) : QLabel(parent), m_clic(std::move(clic)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        // The base handler runs first. A release outside the label does not count, so pressing and
        // then dragging off cancels the click, as it does on a button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_clic();
    }

private:
    std::function<void()> m_clic;
};

} // namespace

// The layout always ends with one stretch item, which keeps the panels packed at the top; rebuild
// relies on it being the last item.
BarraLink::BarraLink(QWidget* parent) : QScrollArea(parent)
{
    // A resizable content widget follows the viewport's width, so wrapping text items wrap to the
    // width of the bar.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMinimumWidth(180);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contenutoBarra"));
    m_content->setBackgroundRole(QPalette::Window);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->setSpacing(10);
    m_layout->addStretch(1);
    setWidget(m_content);
    // Registering the "link" key here means items and groups whose image is "link" get the
    // standard link icon without the caller adding it.
    addImage(QStringLiteral("link"), style()->standardIcon(QStyle::SP_FileLinkIcon));
}

// setUpdatesEnabled(false) suppresses repaints. Resuming rebuilds once, which picks up everything
// added in the meantime.
void BarraLink::setAllowDrawing(bool allow)
{
    m_allowDrawing = allow;
    setUpdatesEnabled(allow);
    if (allow)
        rebuild();
}

void BarraLink::addImage(const QString& key, const QIcon& icon)
{
    m_images.insert(key, icon);
    if (m_allowDrawing)
        rebuild();
}

void BarraLink::addGroup(const Group& group)
{
    m_groups.append(group);
    if (m_allowDrawing)
        rebuild();
}

// When several groups share a key, only the first one receives the item. With no match the item is
// dropped and nothing is redrawn.
bool BarraLink::addItem(const QString& groupKey, const Item& item)
{
    for (Group& g : m_groups) {
        if (g.key == groupKey) {
            g.items.append(item);
            if (m_allowDrawing)
                rebuild();
            return true;
        }
    }
    return false;
}

void BarraLink::clear()
{
    m_groups.clear();
    if (m_allowDrawing)
        rebuild();
}

// The pointer refers into m_groups, so an addGroup or clear can invalidate it.
const BarraLink::Group* BarraLink::group(const QString& key) const
{
    for (const Group& g : m_groups) {
        if (g.key == key)
            return &g;
    }
    return nullptr;
}

QWidget* BarraLink::itemWidget(const QString& key) const
{
    // findChild searches recursively, so group keys match too: a group key returns its frame, and
    // "<key>_titolo" returns its header label.
    return m_content->findChild<QWidget*>(key);
}

void BarraLink::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    // Icon sizes and palette roles are read when the panels are built, so a style change needs
    // fresh widgets.
    if (event->type() == QEvent::StyleChange && m_allowDrawing)
        rebuild();
}

void BarraLink::rebuild()
{
    // Removes every item except the trailing stretch.
    while (m_layout->count() > 1) {
        QLayoutItem* item = m_layout->takeAt(0);
        // Later: the bar may be refilled from one of its own items' clicks.
        if (QWidget* vecchio = item->widget()) {
            // Hiding the old widget and setting its parent to null removes it from view and from
            // itemWidget lookups at once, even though the deletion itself waits for deleteLater.
            vecchio->hide();
            vecchio->setParent(nullptr);
            vecchio->deleteLater();
        }
        delete item;
    }
    // Inserting at increasing positions keeps the panels in m_groups order, ahead of the stretch.
    int posizione = 0;
    for (const Group& group : m_groups)
        m_layout->insertWidget(posizione++, createGroupWidget(group));
}

QWidget* BarraLink::createGroupWidget(const Group& group)
{
    auto* riquadro = new QFrame(m_content);
    riquadro->setObjectName(group.key);
    riquadro->setFrameShape(QFrame::StyledPanel);
    riquadro->setToolTip(group.description);
    riquadro->setWhatsThis(group.descriptiveTitle);
    auto* layout = new QVBoxLayout(riquadro);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(2);

    auto* intestazione = new QLabel(riquadro);
    intestazione->setObjectName(group.key + QStringLiteral("_titolo"));
    // An unknown image key gives a null icon, so the header has no picture row.
    const QIcon icon = m_images.value(group.image);
    const int lato = style()->pixelMetric(QStyle::PM_SmallIconSize);
    intestazione->setText(group.caption);
    // With a picture, the header label moves into a row beside the picture. The row paints the
    // background, and the label copies the row's text role so the colours match.
    if (!icon.isNull()) {
        auto* riga = new QWidget(riquadro);
        auto* rigaLayout = new QHBoxLayout(riga);
        rigaLayout->setContentsMargins(6, 4, 6, 4);
        auto* figura = new QLabel(riga);
        figura->setPixmap(icon.pixmap(lato, lato));
        rigaLayout->addWidget(figura);
        intestazione->setParent(riga);
        rigaLayout->addWidget(intestazione, 1);
        riga->setAutoFillBackground(true);
        riga->setBackgroundRole(group.special ? QPalette::Highlight : QPalette::Button);
        riga->setForegroundRole(group.special ? QPalette::HighlightedText : QPalette::ButtonText);
        intestazione->setForegroundRole(riga->foregroundRole());
        layout->addWidget(riga);
    } else {
        intestazione->setContentsMargins(6, 4, 6, 4);
        intestazione->setAutoFillBackground(true);
        intestazione->setBackgroundRole(group.special ? QPalette::Highlight : QPalette::Button);
        intestazione->setForegroundRole(group.special ? QPalette::HighlightedText : QPalette::ButtonText);
        layout->addWidget(intestazione);
    }
    QFont grassetto = intestazione->font();
    grassetto.setBold(true);
    intestazione->setFont(grassetto);

    for (const Item& item : group.items)
        layout->addWidget(createItemWidget(item, riquadro), 0, item.kind == Text ? Qt::Alignment() : Qt::AlignLeft);
    return riquadro;
}

QWidget* BarraLink::createItemWidget(const Item& item, QWidget* parent)
{
    if (item.kind == Text) {
        const QString key = item.key;
        // The key is captured as a copy, so the callback does not depend on the Item, which the
        // next rebuild discards.
        auto* etichetta = new TextItemLabel([this, key] { emit ItemClick(key); }, parent);
        etichetta->setObjectName(item.key);
        // A "\r" becomes a line break: "a\rb" shows on two lines.
        etichetta->setText(QString(item.text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        etichetta->setWordWrap(item.wraps);
        etichetta->setToolTip(item.tooltip);
        etichetta->setContentsMargins(8, 2, 6, 2);
        if (!item.image.isEmpty())
            etichetta->setProperty("immagine", item.image);
        return etichetta;
    }
    auto* pulsante = new QToolButton(parent);
    pulsante->setObjectName(item.key);
    pulsante->setText(item.text);
    pulsante->setToolTip(item.tooltip);
    QIcon icon = m_images.value(item.image);
    if (icon.isNull()) {
        // An empty picture keeps the texts of the links in one column.
        const int lato = style()->pixelMetric(QStyle::PM_SmallIconSize);
        QPixmap vuota(lato, lato);
        vuota.fill(Qt::transparent);
        icon = QIcon(vuota);
    }
    pulsante->setIcon(icon);
    // The property holds the requested key even when no icon was found for it.
    pulsante->setProperty("immagine", item.image);
    pulsante->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pulsante->setAutoRaise(true);
    pulsante->setCursor(Qt::PointingHandCursor);
    if (item.highlighted) {
        QFont font = pulsante->font();
        font.setUnderline(true);
        pulsante->setFont(font);
    }
    const QString key = item.key;
    // With this as the context object, the connection ends when the bar is destroyed.
    connect(pulsante, &QToolButton::clicked, this, [this, key] { emit ItemClick(key); });
    return pulsante;
}

} // namespace frame
