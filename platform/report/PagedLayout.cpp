/*
 * Lays a composition out on the pages of a paint device and paints it. The constructor measures
 * the header and footer, works out the body height left between them, and turns each body part
 * into a BodyPiece. A table of records becomes TableRows; anything else, or a table TableRows
 * cannot lay out, becomes a FlowPiece of rich text. Each piece starts where the one before it
 * ended. print walks the pages, and paintPage draws the header, every piece covering that page,
 * and then the footer. The header and footer documents are kept in the mutable Fixed members, so a
 * page with unchanged text reuses the previous layout.
 */
#include "platform/report/PagedLayout.h"
#include "platform/report/Report.h"

#include "platform/errors/Error.h"
#include "platform/report/TableRows.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextFrame>

namespace platform::report {

namespace {

// Blank between the header, the body and the footer, in millimetres.
constexpr qreal kGapMm = 3;

// The html laid out at the given width with the device's metrics. Blank or whitespace-only html
// measures 0, so a missing header or footer also gets no gap below or above it.
qreal height(const QString& html, QPaintDevice* device, qreal width)
{
    if (html.trimmed().isEmpty())
        return 0;
    auto doc = PagedLayout::document(html, device);
    doc->setTextWidth(width);
    return doc->size().height();
}

// Rich text that flows over the pages from a position on: one document, its
// pages as tall as the body, pushed down on its first page by a top margin.
class FlowPiece final : public BodyPiece {
public:
    // from.y is in device units, but the root frame's margin is in the document's CSS pixels, so
    // it is divided by area.cssPixel. For example, 300 units at 3.125 per pixel gives a 96-pixel
    // margin. A page size equal to the body area makes QTextDocument paginate the text at the
    // body's height.
    FlowPiece(const QString& html, const BodyArea& area, BodyPosition from, QPaintDevice& device)
        : m_first(from.page), m_height(area.height)
    {
        m_document = PagedLayout::document(html, &device);
        if (from.y > 0) {
            QTextFrameFormat root = m_document->rootFrame()->frameFormat();
            root.setTopMargin(from.y / area.cssPixel);
            m_document->rootFrame()->setFrameFormat(root);
        }
        m_document->setPageSize(QSizeF(area.width, area.height));
        m_pages = m_document->pageCount();
        // The end is on the last page the document fills, at the document's height less the full
        // pages above it. For example, 3 pages of height 1000 and a document 2400 high give the
        // page first+2, at y 400.
        m_end = {m_first + m_pages - 1,
                 m_document->documentLayout()->documentSize().height() - (m_pages - 1) * area.height};
    }

    int firstPage() const override { return m_first; }
    BodyPosition end() const override { return m_end; }

    void paint(QPainter& painter, int page) const override
    {
        // A page outside this piece's range draws nothing.
        const int index = page - m_first;
        if (index < 0 || index >= m_pages)
            return;
        // The page's slice of the one tall document: the translation moves the slice up to the
        // body's top, and the clip hides the text of the neighbouring pages. The text colour is
        // forced to black in the paint context.
        const QRectF slice(0, index * m_height, m_document->pageSize().width(), m_height);
        painter.save();
        painter.translate(0, -slice.top());
        painter.setClipRect(slice);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = slice;
        context.palette.setColor(QPalette::Text, Qt::black);
        m_document->documentLayout()->draw(&painter, context);
        painter.restore();
    }

private:
    std::unique_ptr<QTextDocument> m_document;
    int m_first = 0;
    int m_pages = 1;
    qreal m_height = 0;
    BodyPosition m_end;
};

} // namespace

// Ten-point DejaVu Sans, used as the default font of every document this layout makes.
QFont PagedLayout::defaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    // Latin text unshaped: no "fi" or "fl" ligature glyphs, so a PDF's text
    // extracts and searches as typed ("Codice fiscale", "Bonifico").
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The paint device is set before setHtml so that the layout measures with the device's metrics
// rather than the screen's. A zero document margin starts the text at the area's edges.
std::unique_ptr<QTextDocument> PagedLayout::document(const QString& html, QPaintDevice* device)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(device);
    doc->setDefaultFont(defaultFont());
    doc->setDocumentMargin(0);
    doc->setHtml(html);
    return doc;
}

qreal PagedLayout::cssPixel(QPaintDevice* device)
{
    // measured: QTextDocument scales by the device's resolution against the screen's
    constexpr qreal kMargin = 96;
    const auto height = [device](qreal margin) {
        auto doc = document(QString(), device);
        QTextFrameFormat root = doc->rootFrame()->frameFormat();
        root.setTopMargin(margin);
        doc->rootFrame()->setFrameFormat(root);
        doc->setTextWidth(1000); // lays it out again
        return doc->documentLayout()->documentSize().height();
    };
    return (height(kMargin) - height(0)) / kMargin;
}

PagedLayout::PagedLayout(const Composition& composition, const QPageLayout& page, QPaintDevice& device)
    : m_composition(composition), m_device(device)
{
    // The page's paintable rectangle in the device's pixels at its vertical logical resolution.
    // The 3 mm gap follows the same resolution: at 300 dpi it is 3 / 25.4 * 300, about 35.4 units.
    const QRect paint = page.paintRectPixels(device.logicalDpiY());
    m_width = paint.width();
    m_pageHeight = paint.height();
    m_gap = kGapMm / 25.4 * device.logicalDpiY();
    // Measured with wide page numbers, so that no page's header is taller.
    m_headerHeight = height(Composition::forPage(composition.header, 99999, 99999), &device, m_width);
    m_footerHeight = height(Composition::forPage(composition.footer, 99999, 99999), &device, m_width);
    // A gap is subtracted only for a header or footer that has height.
    m_bodyHeight = m_pageHeight - m_headerHeight - m_footerHeight - (m_headerHeight > 0 ? m_gap : 0)
        - (m_footerHeight > 0 ? m_gap : 0);
    // A body shorter than a fifth of the page is refused.
    if (m_bodyHeight < m_pageHeight / 5)
        throw Error(Error::InvalidProcedureCall,
                    QStringLiteral("L'intestazione e il piè di pagina non lasciano spazio al corpo della pagina."));

    const BodyArea area{m_width, m_bodyHeight, cssPixel(&device)};
    BodyPosition at;
    // Pieces are chained: each starts at the end position of the one before. The page count is the
    // last piece's end page plus one. Blank parts are skipped, so a body with nothing in it keeps
    // one page.
    for (const BodyPart& part : composition.body) {
        std::unique_ptr<BodyPiece> piece;
        if (part.rows)
            piece = TableRows::place(*part.rows, area, at, device);
        // a table the rows cannot lay out flows as rich text
        if (!piece) {
            const QString html = part.rows ? part.rows->html() : part.html;
            if (html.trimmed().isEmpty())
                continue;
            piece = std::make_unique<FlowPiece>(html, area, at, device);
        }
        at = piece->end();
        m_pages = at.page + 1;
        m_pieces.push_back(std::move(piece));
    }
}

PagedLayout::~PagedLayout() = default;

// The device starts on its first page, so newPage is asked for only from the second page on. When
// afterPage answers false, the painter is ended before kStopped is thrown.
void PagedLayout::print(QPagedPaintDevice& device, const std::function<bool(int page, int pages)>& afterPage) const
{
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(Error::DriverError, QStringLiteral("Impossibile iniziare la stampa sul dispositivo."));
    const int pages = pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !device.newPage())
            throw Error(Error::DriverError, QStringLiteral("Impossibile aggiungere la pagina %1.").arg(i + 1));
        paintPage(painter, i);
        if (afterPage && !afterPage(i + 1, pages)) {
            painter.end();
            throw Error(Report::kStopped, QStringLiteral("Stampa interrotta."));
        }
    }
    painter.end();
}

// The document is rebuilt only when the text differs from the one painted last time. A header
// without page numbers is therefore laid out once for the whole report.
void PagedLayout::paintFixed(QPainter& painter, Fixed& fixed, const QString& text, qreal top) const
{
    if (text.trimmed().isEmpty())
        return;
    if (!fixed.document || fixed.text != text) {
        fixed.document = document(text, &m_device);
        fixed.document->setTextWidth(m_width);
        fixed.text = text;
    }
    painter.save();
    painter.translate(0, top);
    fixed.document->drawContents(&painter);
    painter.restore();
}

// Page numbers are 1-based for forPage. The body pieces are shifted below the header and its gap,
// and the footer's top is the page height less its measured height.
void PagedLayout::paintPage(QPainter& painter, int index) const
{
    const int pages = pageCount();
    paintFixed(painter, m_header, Composition::forPage(m_composition.header, index + 1, pages), 0);

    painter.save();
    painter.translate(0, m_headerHeight > 0 ? m_headerHeight + m_gap : 0);
    for (const auto& piece : m_pieces)
        if (piece->firstPage() <= index && index <= piece->end().page)
            piece->paint(painter, index);
    painter.restore();

    paintFixed(painter, m_footer, Composition::forPage(m_composition.footer, index + 1, pages),
               m_pageHeight - m_footerHeight);
}

} // namespace platform::report
