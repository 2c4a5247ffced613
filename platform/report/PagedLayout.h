#pragma once
// A composition laid out on the pages of a device: the header at the top of
// every page, the footer at its foot, the body flowing between them. The body's
// rich text flows through QTextDocument; its tables of records are laid out row
// by row (TableRows.h).
#include "platform/report/BodyPiece.h"
#include "platform/report/Composition.h"

#include <QPageLayout>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace platform::report {

class PagedLayout {
public:
    // Lays the body out with the device's font metrics. Throws platform::Error
    // when the header and footer leave no room for the body.
    PagedLayout(const Composition& composition, const QPageLayout& page, QPaintDevice& device);
    ~PagedLayout();

    int pageCount() const { return m_pages; }
    // Paints every page onto the device, whose page layout is set to the page's.
    // afterPage (may be empty) is told each page painted (1-based) and the count;
    // false from it stops the painting with Report::kStopped.
    void print(QPagedPaintDevice& device, const std::function<bool(int page, int pages)>& afterPage = {}) const;

    // The report's font: DejaVu Sans, which fonts-dejavu-core installs.
    static QFont defaultFont();
    // A document in the report's font, laid out with the device's metrics.
    static std::unique_ptr<QTextDocument> document(const QString& html, QPaintDevice* device);
    // The size on the device of the rich text's pixel (borders, paddings, margins),
    // as QTextDocument scales it.
    static qreal cssPixel(QPaintDevice* device);

private:
    void paintPage(QPainter& painter, int index) const;
    // A header or footer laid out for a page: the same text as the page before's
    // (a header without page numbers) keeps its document.
    struct Fixed {
        QString text;
        std::unique_ptr<QTextDocument> document;
    };
    void paintFixed(QPainter& painter, Fixed& fixed, const QString& text, qreal top) const;

    const Composition& m_composition;
    QPaintDevice& m_device;
    std::vector<std::unique_ptr<BodyPiece>> m_pieces;
    mutable Fixed m_header;
    mutable Fixed m_footer;
    int m_pages = 1;
    qreal m_width = 0;
    qreal m_pageHeight = 0;
    qreal m_headerHeight = 0;
    qreal m_footerHeight = 0;
    qreal m_bodyHeight = 0;
    qreal m_gap = 0;
};

} // namespace platform::report
