#pragma once
// A piece of a report's body placed on the pages: rich text that flows
// (PagedLayout) or a table of records laid out row by row (TableRows).
#include <QtGlobal>

class QPainter;

namespace platform::report {

// A place in the body: a page (from 0) and a height on it from the top of the
// page's body, in device pixels.
struct BodyPosition {
    int page = 0;
    qreal y = 0;
};

// The body's room on every page, in device pixels, and the size of a CSS pixel
// on the device (QTextDocument's scale for borders, paddings and margins).
struct BodyArea {
    qreal width = 0;
    qreal height = 0;
    qreal cssPixel = 1;
};

class BodyPiece {
public:
    virtual ~BodyPiece() = default;

    virtual int firstPage() const = 0;
    // Where the next piece starts.
    virtual BodyPosition end() const = 0;
    // Paints the piece's part of a page, the painter's origin at the top left of
    // the page's body.
    virtual void paint(QPainter& painter, int page) const = 0;
};

} // namespace platform::report
