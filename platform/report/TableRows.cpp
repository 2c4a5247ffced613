/*
 * Lays a block of records out as a table that breaks across pages between rows, without laying the
 * whole table out in a QTextDocument. shape builds a small probe table and lets QTextDocument lay
 * it out. The probe holds the block's table start, a few sampled records and one more row. shape
 * then copies the geometry, paddings and paragraph formats of the header rows and of one record's
 * rows. placeRows measures every record's rows with its values substituted and cuts the records
 * into Segments, one per page, with the header repeated in each. paint draws a page's segment cell
 * by cell. Plain one-line paragraphs are drawn directly; other paragraphs go through QTextLayouts
 * cached in m_layouts. When the probe does not have the expected shape, place returns null.
 */
#include "platform/report/TableRows.h"

#include "platform/report/PagedLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QVarLengthArray>
#include <limits>
#include <optional>

namespace platform::report {

namespace {

// Length in characters of the longest line; "ab\ncdef" gives 4.
qsizetype longestLine(const QString& value)
{
    qsizetype longest = 0;
    for (const QStringView line : QStringView(value).split(u'\n'))
        longest = qMax(longest, line.size());
    return longest;
}

// The records that set the column widths in the probe: the first, and for each
// value the record where it is longest.
QList<int> sampleRecords(const RowBlock& block)
{
    QList<int> chosen;
    if (block.records.isEmpty())
        return chosen;
    chosen.append(0);
    const qsizetype values = block.records.first().size();
    // One pass over all records per value index, with the count of values taken from the first
    // record. A tie keeps the earlier record, and a record already chosen is not added again, so a
    // block whose record 0 is longest everywhere gives just [0].
    for (qsizetype k = 0; k < values; ++k) {
        int best = 0;
        qsizetype length = -1;
        for (int r = 0; r < block.records.size(); ++r) {
            const qsizetype l = longestLine(block.records[r].value(k));
            if (l > length) {
                length = l;
                best = r;
            }
        }
        if (!chosen.contains(best))
            chosen.append(best);
    }
    return chosen;
}

// A value as the rich text shows it: blanks run together and trimmed, a line
// break (written <br/> by the rich text) a line separator.
QString shown(const QString& value)
{
    // most values have nothing to change
    bool plain = !value.isEmpty() && !value.front().isSpace() && !value.back().isSpace();
    // Plain means no whitespace except single spaces between other characters. "a b" is plain; "a
    // b", "a\tb" and "a\nb" are not.
    for (qsizetype i = 0; plain && i < value.size(); ++i)
        plain = value[i] == u' ' ? value[i + 1] != u' ' : !value[i].isSpace();
    if (plain || value.isEmpty())
        return value;
    QString text = value;
    // CR LF and lone CR become LF before splitting. Each line is simplified, so " a  b\r\nc"
    // becomes "a b", a line separator, then "c".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = line.simplified();
    return lines.join(QChar::LineSeparator);
}

// The cell's own padding when it sets one, else the table's.
qreal padding(const QTextTableCellFormat& cell, QTextFormat::Property property, qreal table)
{
    return cell.hasProperty(property) ? cell.doubleProperty(property) : table;
}

} // namespace

// Null when the probe's shape is not understood or a record is taller than a body page; the caller
// then flows the table as rich text.
std::unique_ptr<TableRows> TableRows::place(const RowBlock& rows, const BodyArea& area, BodyPosition from,
                                            QPaintDevice& device)
{
    std::unique_ptr<TableRows> table(new TableRows(rows, device));
    if (!table->shape(area) || !table->placeRows(area, from))
        return nullptr;
    return table;
}

bool TableRows::shape(const BodyArea& area)
{
    const QList<int> samples = sampleRecords(m_block);
    QString html = m_block.table;
    for (const int r : samples)
        html += m_block.recordHtml(r);
    html += m_block.row + QStringLiteral("</table>");
    const auto probe = PagedLayout::document(html, &m_device);
    probe->setTextWidth(area.width);
    const QList<QTextFrame*> frames = probe->rootFrame()->childFrames();
    const QTextTable* table = frames.size() == 1 ? qobject_cast<const QTextTable*>(frames.first()) : nullptr;
    if (!table)
        return false;
    const QTextTableFormat format = table->format();
    const int header = qMax(0, format.headerRowCount());
    // The groups are the sampled records plus the trailing row, so the rows after the header must
    // divide evenly. For example, 1 header row, 3 samples and 9 rows leave 8 rows in 4 groups, 2
    // rows per record.
    const int groups = int(samples.size()) + 1;
    const int rest = table->rows() - header;
    if (rest <= 0 || rest % groups != 0)
        return false;
    const int perRecord = rest / groups;
    probe->documentLayout()->documentSize(); // lays the probe out

    m_css = area.cssPixel;
    // Border and spacing are converted from CSS pixels to device units.
    m_border = format.border() * m_css;
    m_spacing = format.cellSpacing() * m_css;
    // A record's shape is taken from the last group, the trailing row.
    if (!shapeRows(*table, 0, header, m_header) || !shapeRows(*table, table->rows() - perRecord, perRecord, m_record))
        return false;
    // The outermost cell edges of header and record, widened by spacing and border, give the table
    // frame's left and right sides.
    m_left = std::numeric_limits<qreal>::max();
    m_right = std::numeric_limits<qreal>::lowest();
    for (const Rows* rows : {&m_header, &m_record}) {
        for (const Cell& c : rows->cells) {
            m_left = qMin(m_left, c.left);
            m_right = qMax(m_right, c.right);
        }
    }
    m_left -= m_spacing + m_border;
    m_right += m_spacing + m_border;
    m_marginTop = format.topMargin() * m_css;
    m_marginBottom = format.bottomMargin() * m_css;
    m_breakBefore = format.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore);
    // Without a border brush, the frame and cells are drawn dark gray.
    m_borderColour = format.borderBrush().style() == Qt::NoBrush ? QColor(Qt::darkGray) : format.borderBrush().color();
    return true;
}

bool TableRows::shapeRows(const QTextTable& table, int first, int count, Rows& out) const
{
    const QTextTableFormat format = table.format();
    const QAbstractTextDocumentLayout* layout = table.document()->documentLayout();
    out.count = count;
    for (int r = first; r < first + count; ++r) {
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            // Only a cell's anchor position is read; the positions a span covers are skipped.
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            // A cell spanning past its group, or a cell holding a nested frame, cannot be repeated
            // row by row, so the whole table fails.
            if (cell.row() + cell.rowSpan() > first + count)
                return false;
            Cell shape;
            shape.row = r - first;
            shape.rowSpan = cell.rowSpan();
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (it.currentFrame())
                    return false;
                const QTextBlock block = it.currentBlock();
                const QTextBlockFormat bf = block.blockFormat();
                Paragraph p;
                p.text = block.text();
                p.formats = block.textFormats();
                p.font = table.document()->defaultFont();
                p.option = block.layout()->textOption();
                p.leading = block.layout()->lineCount() > 0 && block.layout()->lineAt(0).leadingIncluded();
                p.top = bf.topMargin() * m_css;
                p.bottom = bf.bottomMargin() * m_css;
                p.left = bf.leftMargin() * m_css;
                p.right = bf.rightMargin() * m_css;
                // The content box comes from the first paragraph's bounding rect, widened by that
                // paragraph's own left and right margins.
                if (shape.paragraphs.isEmpty()) {
                    const QRectF box = layout->blockBoundingRect(block);
                    shape.contentLeft = box.x() - p.left;
                    shape.contentWidth = box.width() + p.left + p.right;
                }
                makePlain(p);
                shape.paragraphs.append(p);
            }
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            const qreal border = format.border();
            // above and below hold padding plus border in device units, and left and right are the
            // cell box's outer edges. These are used later to place the box and its text.
            shape.above = (padding(cf, QTextFormat::TableCellTopPadding, format.cellPadding()) + border) * m_css;
            shape.below = (padding(cf, QTextFormat::TableCellBottomPadding, format.cellPadding()) + border) * m_css;
            shape.left = shape.contentLeft
                - (padding(cf, QTextFormat::TableCellLeftPadding, format.cellPadding()) + border) * m_css;
            shape.right = shape.contentLeft + shape.contentWidth
                + (padding(cf, QTextFormat::TableCellRightPadding, format.cellPadding()) + border) * m_css;
            switch (cf.verticalAlignment()) {
            case QTextCharFormat::AlignMiddle: shape.vertical = Qt::AlignVCenter; break;
            case QTextCharFormat::AlignBottom: shape.vertical = Qt::AlignBottom; break;
            default: shape.vertical = Qt::AlignTop; break;
            }
            shape.background = cf.background();
            out.cells.append(shape);
        }
    }
    return true;
}

// A paragraph is plain when it has no format ranges, or one range covering the whole text that
// sets only font properties. Anything else keeps its formats and is always laid out. The line
// height and ascent are measured once on "X" with the paragraph's font and options.
void TableRows::makePlain(Paragraph& p) const
{
    QFont font = p.font;
    if (p.formats.size() == 1) {
        const QTextLayout::FormatRange& only = p.formats.first();
        if (only.start != 0 || only.length != p.text.size())
            return;
        const QMap<int, QVariant> properties = only.format.properties();
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            if (it.key() < QTextFormat::FirstFontProperty || it.key() > QTextFormat::LastFontProperty)
                return;
        font = only.format.font().resolve(p.font);
    } else if (!p.formats.isEmpty()) {
        return;
    }
    QTextLayout probe(QStringLiteral("X"), font, &m_device);
    probe.setTextOption(p.option);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(p.leading);
    line.setLineWidth(1e6);
    probe.endLayout();
    p.plain = true;
    // every property its own: a painter takes what a font leaves unset from its
    // device (ligatures, say, where the report's font has none)
    font.setResolveMask(QFont::AllPropertiesResolved);
    p.plainFont = font;
    p.fontKey = font.key();
    p.lineHeight = line.height();
    p.ascent = line.ascent();
}

// Without values, the paragraph as shaped. With values, each mark character is replaced by the
// shown value, and at[] maps old positions to new ones. For example, in "Tot: M" with the mark at
// 5 and the value "12,50", at[5] is 5 and at[6] is 10, so a format over 5..6 becomes 5..10.
QString TableRows::text(const Paragraph& p, const QStringList* values, QList<QTextLayout::FormatRange>* formats) const
{
    if (!values) {
        if (formats)
            *formats = p.formats;
        return p.text;
    }
    // the values in place of their marks, the formats moved along
    QVector<int> at(p.text.size() + 1);
    QString out;
    out.reserve(p.text.size() + 16);
    for (qsizetype i = 0; i < p.text.size(); ++i) {
        at[i] = int(out.size());
        const int mark = RowBlock::markIndex(p.text[i]);
        if (mark < 0)
            out += p.text[i];
        else
            out += shown(values->value(mark));
    }
    at[p.text.size()] = int(out.size());
    if (formats) {
        for (QTextLayout::FormatRange f : p.formats) {
            const int end = at.value(f.start + f.length, int(out.size()));
            f.start = at.value(f.start);
            f.length = end - f.start;
            formats->append(f);
        }
    }
    return out;
}

bool TableRows::fitsOnOneLine(const Paragraph& p, const QString& text, qreal width) const
{
    if (!p.plain || text.contains(QChar::LineSeparator))
        return false;
    const QTextOption::WrapMode wrap = p.option.wrapMode();
    if (wrap == QTextOption::NoWrap || wrap == QTextOption::ManualWrap)
        return true;
    // Shaping only narrows a text (kerning, ligatures): the sum of its
    // characters' advances, with room to spare, is an upper bound of its width.
    constexpr qreal kSpare = 1.1;
    // Advances are kept per font key for the whole table. -1 marks a character that must go to the
    // full layout: a surrogate, a character missing from the font, or right-to-left.
    QHash<char16_t, qreal>& advances = m_advances[p.fontKey];
    std::optional<QFontMetricsF> metrics;
    qreal sum = 0;
    // For example, 110 units of content width leave a room of 100 for the summed advances.
    const qreal room = (width - p.left - p.right) / kSpare;
    for (const QChar c : text) {
        auto it = advances.constFind(c.unicode());
        if (it == advances.cend()) {
            if (!metrics)
                metrics.emplace(p.plainFont, &m_device);
            // right-to-left letters are left to the layout
            const bool simple = !c.isSurrogate() && metrics->inFont(c) && c.direction() != QChar::DirR
                && c.direction() != QChar::DirAL;
            it = advances.insert(c.unicode(), simple ? metrics->horizontalAdvance(c) : -1);
        }
        if (it.value() < 0)
            return false;
        sum += it.value();
        if (sum > room)
            return false;
    }
    return true;
}

// One line needs no layout; only wrapped or formatted text is laid out to measure it.
qreal TableRows::height(const Paragraph& p, const QStringList* values, qreal width) const
{
    const QString shownText = text(p, values, nullptr);
    if (fitsOnOneLine(p, shownText, width))
        return p.lineHeight;
    return laidOut(p, values, width)->boundingRect().height();
}

std::shared_ptr<const QTextLayout> TableRows::laidOut(const Paragraph& p, const QStringList* values,
                                                      qreal width) const
{
    // Layouts are keyed by the paragraph's address and the shown text. The whole cache is emptied
    // when it reaches 4096 entries, not trimmed.
    constexpr qsizetype kKeptLayouts = 4096;
    QList<QTextLayout::FormatRange> formats;
    const QString shownText = text(p, values, p.plain ? nullptr : &formats);
    const QPair<const Paragraph*, QString> key(&p, shownText);
    if (const auto it = m_layouts.constFind(key); it != m_layouts.cend())
        return it.value();
    auto layout = std::make_shared<QTextLayout>(shownText, p.plain ? p.plainFont : p.font, &m_device);
    if (!p.plain)
        layout->setFormats(formats);
    layout->setTextOption(p.option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(p.leading);
        // The line width leaves out the paragraph's margins and is at least 1, so a very narrow
        // cell still lays its lines out.
        line.setLineWidth(qMax<qreal>(1, width - p.left - p.right));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    if (m_layouts.size() >= kKeptLayouts)
        m_layouts.clear();
    m_layouts.insert(key, layout);
    return layout;
}

QVector<qreal> TableRows::heights(const Rows& rows, const QStringList* values) const
{
    QVector<qreal> h(rows.count, 0);
    // A cell needs its paddings and borders plus each paragraph's margins and height.
    const auto need = [&](const Cell& c) {
        qreal content = 0;
        for (const Paragraph& p : c.paragraphs)
            content += p.top + height(p, values, c.contentWidth) + p.bottom;
        return c.above + content + c.below;
    };
    QVector<qreal> spanning(rows.cells.size(), 0);
    for (qsizetype i = 0; i < rows.cells.size(); ++i) {
        const Cell& c = rows.cells[i];
        if (c.rowSpan == 1)
            h[c.row] = qMax(h[c.row], need(c));
        else
            spanning[i] = need(c);
    }
    for (qsizetype i = 0; i < rows.cells.size(); ++i) {
        const Cell& c = rows.cells[i];
        if (c.rowSpan == 1)
            continue;
        qreal have = m_spacing * (c.rowSpan - 1);
        for (int r = c.row; r < c.row + c.rowSpan; ++r)
            have += h[r];
        // A spanning cell's shortfall goes to its last row. For example, a 2-row span needing 50
        // over rows of 20 and 20 with spacing 2 has 42, so the last row grows by 8 to 28.
        if (spanning[i] > have)
            h[c.row + c.rowSpan - 1] += spanning[i] - have;
    }
    return h;
}

// The rows plus the spacing between them: 3 rows of 10 with spacing 2 give 34.
qreal TableRows::total(const QVector<qreal>& heights) const
{
    qreal sum = heights.isEmpty() ? 0 : m_spacing * (heights.size() - 1);
    for (const qreal h : heights)
        sum += h;
    return sum;
}

bool TableRows::placeRows(const BodyArea& area, BodyPosition from)
{
    m_headerHeights = heights(m_header, nullptr);
    const qreal header = m_header.count > 0 ? total(m_headerHeights) + m_spacing : 0;
    const qreal frame = m_border + m_spacing; // above the first row and below the last
    m_heights.reserve(m_block.records.size());
    qreal tallest = 0;
    for (const QStringList& values : m_block.records) {
        m_heights.append(heights(m_record, &values));
        tallest = qMax(tallest, total(m_heights.last()));
    }
    // Fails when the tallest record, with the header and the top and bottom frame, cannot fit on
    // an empty body page.
    if (2 * frame + header + tallest + m_spacing > area.height)
        return false;

    BodyPosition at = from;
    // A break-before moves to a new page only when the table would not already start at the top.
    if (m_breakBefore && at.y > 0)
        at = {at.page + 1, 0};
    at.y += m_marginTop;
    const qreal first = m_heights.isEmpty() ? 0 : total(m_heights.first()) + m_spacing;
    // If the frame, the header and the first record do not fit below the current position, the
    // table starts on the next page. A table already at the top of a page stays there.
    if (at.y + 2 * frame + header + first > area.height && at.y > m_marginTop)
        at = {at.page + 1, 0};

    Segment segment{at.page, at.y, 0, 0, 0};
    qreal y = at.y + frame + header;
    m_top.reserve(m_block.records.size());
    for (int r = 0; r < m_heights.size(); ++r) {
        const qreal h = total(m_heights[r]) + m_spacing;
        // A record crossing the bottom, border included, ends the segment and starts the next page
        // at y 0 below the repeated header. The r > segment.first test keeps at least one record
        // in each segment.
        if (y + h + m_border > area.height && r > segment.first) {
            segment.last = r;
            segment.bottom = y + m_border;
            m_segments.append(segment);
            segment = Segment{segment.page + 1, 0, 0, r, r};
            y = frame + header;
        }
        m_top.append(y);
        y += h;
    }
    segment.last = int(m_heights.size());
    // A table with no records and no header still gets one spacing inside its frame. The end
    // position adds the bottom margin.
    segment.bottom = y + (m_heights.isEmpty() && m_header.count == 0 ? m_spacing : 0) + m_border;
    m_segments.append(segment);
    m_end = {segment.page, segment.bottom + m_marginBottom};
    return true;
}

int TableRows::firstPage() const { return m_segments.first().page; }

void TableRows::paint(QPainter& painter, int page) const
{
    for (const Segment& s : m_segments) {
        if (s.page != page)
            continue;
        painter.save();
        QVector<QRectF> borders;
        // Each segment repeats the header just inside its top border and spacing.
        if (m_header.count > 0)
            paintRows(painter, m_header, nullptr, m_headerHeights, s.top + m_border + m_spacing, borders);
        for (int r = s.first; r < s.last; ++r)
            paintRows(painter, m_record, &m_block.records[r], m_heights[r], m_top[r], borders);
        // The cell boxes and the outer frame are stroked together after the cells are filled. Each
        // rectangle is inset by half the pen width so the stroke stays inside it.
        if (m_border > 0) {
            borders.append(QRectF(m_left, s.top, m_right - m_left, s.bottom - s.top));
            const qreal half = m_border / 2;
            for (QRectF& box : borders)
                box.adjust(half, half, -half, -half);
            painter.setPen(QPen(m_borderColour, m_border));
            painter.setBrush(Qt::NoBrush);
            painter.drawRects(borders);
        }
        painter.restore();
    }
}

void TableRows::paintRows(QPainter& painter, const Rows& rows, const QStringList* values,
                          const QVector<qreal>& heights, qreal top, QVector<QRectF>& borders) const
{
    // rowTop[r] is the top of row r, and rowTop[count] lies just past the last row's spacing. A
    // cell's box therefore runs to the next row's top minus one spacing.
    QVector<qreal> rowTop(rows.count + 1, top);
    for (int r = 1; r <= rows.count; ++r)
        rowTop[r] = rowTop[r - 1] + heights[r - 1] + m_spacing;
    painter.setPen(Qt::black);
    for (const Cell& c : rows.cells) {
        const qreal y = rowTop[c.row];
        const QRectF box(c.left, y, c.right - c.left, rowTop[c.row + c.rowSpan] - m_spacing - y);
        if (c.background.style() != Qt::NoBrush)
            painter.fillRect(box, c.background);
        borders.append(box);
        // a paragraph is one line of text, or laid out
        struct Shown {
            QString line;
            std::shared_ptr<const QTextLayout> layout;
            qreal height = 0;
        };
        QVarLengthArray<Shown, 2> shown;
        qreal content = 0;
        for (const Paragraph& p : c.paragraphs) {
            Shown s;
            s.line = text(p, values, nullptr);
            if (fitsOnOneLine(p, s.line, c.contentWidth)) {
                s.height = p.lineHeight;
            } else {
                s.line.clear();
                s.layout = laidOut(p, values, c.contentWidth);
                s.height = s.layout->boundingRect().height();
            }
            content += p.top + s.height + p.bottom;
            shown.append(std::move(s));
        }
        const qreal room = box.height() - c.above - c.below;
        qreal at = y + c.above;
        // For example, a room of 40 and content of 20 start centred text 10 lower and
        // bottom-aligned text 20 lower.
        if (c.vertical == Qt::AlignVCenter)
            at += (room - content) / 2;
        else if (c.vertical == Qt::AlignBottom)
            at += room - content;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const Paragraph& p = c.paragraphs[i];
            at += p.top;
            const QPointF topLeft(c.contentLeft + p.left, at);
            if (shown[i].layout)
                shown[i].layout->draw(&painter, topLeft);
            else
                drawOneLine(painter, p, shown[i].line, topLeft, c.contentWidth - p.left - p.right);
            at += shown[i].height + p.bottom;
        }
    }
}

// Only right and centre alignment measure the text. The baseline is at the top plus the measured
// ascent, and the font is set only when the painter's differs.
void TableRows::drawOneLine(QPainter& painter, const Paragraph& p, const QString& text, const QPointF& topLeft,
                            qreal width) const
{
    if (text.isEmpty())
        return;
    qreal x = topLeft.x();
    const Qt::Alignment horizontal = p.option.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & (Qt::AlignRight | Qt::AlignHCenter)) {
        const qreal spare = width - QFontMetricsF(p.plainFont, &m_device).horizontalAdvance(text);
        x += horizontal & Qt::AlignRight ? spare : spare / 2;
    }
    if (painter.font() != p.plainFont)
        painter.setFont(p.plainFont);
    painter.drawText(QPointF(x, topLeft.y() + p.ascent), text);
}

} // namespace platform::report
