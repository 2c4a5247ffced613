#include "platform/report/PagedLayout.h"

#include "platform/errors/Error.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace platform::report {

namespace {

// Blank between the header, the body and the footer, in millimetres.
constexpr qreal kGapMm = 3;

qreal height(const QString& html, QPaintDevice* device, qreal width)
{
    if (html.trimmed().isEmpty())
        return 0;
    auto doc = PagedLayout::document(html, device);
    doc->setTextWidth(width);
    return doc->size().height();
}

} // namespace

QFont PagedLayout::defaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    return font;
}

std::unique_ptr<QTextDocument> PagedLayout::document(const QString& html, QPaintDevice* device)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(device);
    doc->setDefaultFont(defaultFont());
    doc->setDocumentMargin(0);
    doc->setHtml(html);
    return doc;
}

PagedLayout::PagedLayout(const Composition& composition, const QPageLayout& page, QPaintDevice& device)
    : m_composition(composition), m_device(device)
{
    const QRect paint = page.paintRectPixels(device.logicalDpiY());
    m_width = paint.width();
    m_pageHeight = paint.height();
    m_gap = kGapMm / 25.4 * device.logicalDpiY();
    // Measured with wide page numbers, so that no page's header is taller.
    m_headerHeight = height(Composition::forPage(composition.header, 99999, 99999), &device, m_width);
    m_footerHeight = height(Composition::forPage(composition.footer, 99999, 99999), &device, m_width);
    m_bodyHeight = m_pageHeight - m_headerHeight - m_footerHeight - (m_headerHeight > 0 ? m_gap : 0)
        - (m_footerHeight > 0 ? m_gap : 0);
    if (m_bodyHeight < m_pageHeight / 5)
        throw Error(Error::InvalidProcedureCall,
                    QStringLiteral("L'intestazione e il piè di pagina non lasciano spazio al corpo della pagina."));
    m_body = document(composition.body, &device);
    m_body->setPageSize(QSizeF(m_width, m_bodyHeight));
}

PagedLayout::~PagedLayout() = default;

int PagedLayout::pageCount() const { return m_body->pageCount(); }

void PagedLayout::print(QPagedPaintDevice& device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(Error::DriverError, QStringLiteral("Impossibile iniziare la stampa sul dispositivo."));
    const int pages = pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !device.newPage())
            throw Error(Error::DriverError, QStringLiteral("Impossibile aggiungere la pagina %1.").arg(i + 1));
        paintPage(painter, i);
    }
    painter.end();
}

void PagedLayout::paintPage(QPainter& painter, int index) const
{
    const int pages = pageCount();
    auto paintFixed = [&](const QString& text, qreal top) {
        if (text.trimmed().isEmpty())
            return;
        auto doc = document(Composition::forPage(text, index + 1, pages), &m_device);
        doc->setTextWidth(m_width);
        painter.save();
        painter.translate(0, top);
        doc->drawContents(&painter);
        painter.restore();
    };
    paintFixed(m_composition.header, 0);

    const qreal top = m_headerHeight > 0 ? m_headerHeight + m_gap : 0;
    const QRectF slice(0, index * m_bodyHeight, m_width, m_bodyHeight);
    painter.save();
    painter.translate(0, top - slice.top());
    painter.setClipRect(slice);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = slice;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_body->documentLayout()->draw(&painter, context);
    painter.restore();

    paintFixed(m_composition.footer, m_pageHeight - m_footerHeight);
}

} // namespace platform::report
