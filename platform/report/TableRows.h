#pragma once
// A table of records laid out row by row. QTextDocument lays out a small
// "probe" of the table (its header rows, the records with the longest values,
// and the record rows with marks in place of the values) for the column
// widths, fonts, alignments, paddings and borders; every record's rows are then
// measured and drawn with QTextLayout, the header rows repeated at the top of
// every page. A table of 10,000 rows takes a fraction of a second, where the
// rich-text layout of the whole table takes seconds.
#include "platform/report/BodyPiece.h"
#include "platform/report/Composition.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QFont>
#include <QList>
#include <QTextLayout>
#include <QTextOption>
#include <QVector>
#include <memory>

class QPaintDevice;
class QTextTable;
class QTextTableCell;

namespace platform::report {

class TableRows final : public BodyPiece {
public:
    // Lays the rows out and places them from a position on. Null when the table
    // needs the rich-text layout instead: a cell holding a table or a frame, a
    // record's rows taller than a page.
    static std::unique_ptr<TableRows> place(const RowBlock& rows, const BodyArea& area, BodyPosition from,
                                            QPaintDevice& device);

    int firstPage() const override;
    BodyPosition end() const override { return m_end; }
    void paint(QPainter& painter, int page) const override;

    // The shape of a paragraph of a cell, of a cell and of a record's (or the
    // header's) rows, as the probe laid them out.
    struct Paragraph {
        QString text;                             // marks where the record's values go
        QList<QTextLayout::FormatRange> formats;
        QFont font;
        QTextOption option;
        bool leading = false;
        qreal top = 0, bottom = 0, left = 0, right = 0; // margins
        // One font for the whole paragraph (its formats change nothing else): a
        // line's height is known, and a text measured by its characters' advances
        // is known to fit on one line without laying it out.
        bool plain = false;
        QFont plainFont;
        QString fontKey;  // plainFont's, for its advances
        qreal lineHeight = 0;
        qreal ascent = 0; // from the line's top to its baseline
    };
    struct Cell {
        int row = 0;
        int rowSpan = 1;
        qreal left = 0, right = 0;               // the cell's edges, its border included
        qreal contentLeft = 0, contentWidth = 0;
        qreal above = 0, below = 0;              // border and padding
        Qt::Alignment vertical = Qt::AlignTop;
        QBrush background;
        QList<Paragraph> paragraphs;
    };
    struct Rows {
        int count = 0;
        QList<Cell> cells;
    };

private:
    TableRows(const RowBlock& rows, QPaintDevice& device) : m_block(rows), m_device(device) {}

    bool shape(const BodyArea& area);
    bool shapeRows(const QTextTable& table, int first, int count, Rows& out) const;
    // Row heights of a record (values) or of the header (null).
    QVector<qreal> heights(const Rows& rows, const QStringList* values) const;
    qreal total(const QVector<qreal>& heights) const;
    bool placeRows(const BodyArea& area, BodyPosition from);
    // Paints the text and backgrounds of a record's (or the header's) rows and
    // adds their cells' boxes to borders, drawn afterwards in one go.
    void paintRows(QPainter& painter, const Rows& rows, const QStringList* values, const QVector<qreal>& heights,
                   qreal top, QVector<QRectF>& borders) const;
    void makePlain(Paragraph& p) const;
    // A paragraph's text with the record's values, and its formats moved along.
    QString text(const Paragraph& p, const QStringList* values, QList<QTextLayout::FormatRange>* formats) const;
    qreal height(const Paragraph& p, const QStringList* values, qreal width) const;
    bool fitsOnOneLine(const Paragraph& p, const QString& text, qreal width) const;
    // Draws a plain paragraph's one line without a layout of its own: most of a
    // register's cells are one line of text met once.
    void drawOneLine(QPainter& painter, const Paragraph& p, const QString& text, const QPointF& topLeft,
                     qreal width) const;
    // The paragraph laid out in a cell's width; values repeat down a register
    // (a payment type, an amount, a customer's data), so the latest layouts are kept.
    std::shared_ptr<const QTextLayout> laidOut(const Paragraph& p, const QStringList* values, qreal width) const;

    // The rows on one page: a frame around them, the header at their top.
    struct Segment {
        int page = 0;
        qreal top = 0;
        qreal bottom = 0;
        int first = 0; // records first to last - 1
        int last = 0;
    };

    const RowBlock& m_block;
    QPaintDevice& m_device;
    Rows m_header;
    Rows m_record;
    QVector<qreal> m_headerHeights;
    QVector<QVector<qreal>> m_heights; // per record, per row
    QVector<qreal> m_top;              // per record, on its segment's page
    QList<Segment> m_segments;
    qreal m_css = 1;
    qreal m_border = 0;
    qreal m_spacing = 0;
    qreal m_left = 0, m_right = 0;
    qreal m_marginTop = 0, m_marginBottom = 0;
    bool m_breakBefore = false;
    QColor m_borderColour;
    BodyPosition m_end;
    mutable QHash<QString, QHash<char16_t, qreal>> m_advances; // per plain font (QFont::key()); -1: not in the font
    mutable QHash<QPair<const Paragraph*, QString>, std::shared_ptr<const QTextLayout>> m_layouts;
};

} // namespace platform::report
