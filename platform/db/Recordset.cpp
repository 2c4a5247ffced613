/*
 * Implements a recordset's navigation, field access, value conversion, find and filter over rows
 * loaded once from a Snapshot. All rows stay in m_rows, indexed by bookmark. m_visible lists the
 * bookmarks the current filter shows, and m_position is a 1-based index into it, with 0 and
 * count+1 standing for BOF and EOF. Moves, finds and filters first call leaveEditing(), so a
 * pending edit is written before the position changes. m_afterDelete marks the gap a delete
 * leaves: moveNext lands on the row that followed it and movePrevious on the one before. Values
 * set by the caller are converted by normalised() at once and checked by checkValue() when
 * written.
 */
#include "platform/db/Recordset.h"

#include "platform/db/Connection.h"
#include "platform/db/DecimalNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/LikePattern.h"
#include "platform/db/Snapshot.h"
#include "platform/db/Values.h"
#include "platform/errors/Error.h"

#include <cmath>
#include <limits>
#include <optional>

namespace platform::db {

namespace {

// ADO's numbers for the recordset errors the suite's code meets.
constexpr int kNoCurrentRecord = 3021;

// Shared by moves past either end and by currentRow(); the 3021 code lets callers test for it by
// number.
[[noreturn]] void noCurrentRecord()
{
    throw Error(kNoCurrentRecord,
                QStringLiteral("BOF o EOF è True oppure il record corrente è stato eliminato. "
                               "L'operazione richiede un record corrente."));
}

} // namespace

// ---------------------------------------------------------------- recordset

Recordset::Recordset(std::shared_ptr<Connection> connection, QString sql, QVariantList values)
    : m_connection(std::move(connection))
    , m_sql(std::move(sql))
    , m_queryValues(std::move(values))
{
    // The query runs in the constructor, so a failing query throws before the object exists.
    load();
}

void Recordset::load()
{
    // Snapshot::read runs the statement with the stored values and gives the rows, columns and key
    // in one pass; requery() comes back here.
    Snapshot snapshot = Snapshot::read(*m_connection, m_sql, m_queryValues);
    m_columns = std::move(snapshot.columns);
    m_rows = std::move(snapshot.rows);
    m_baseTable = std::move(snapshot.baseTable);
    m_baseNames = std::move(snapshot.baseNames);
    m_keyColumns = std::move(snapshot.keyColumns);
    m_keyUnique = snapshot.keyUnique;
    // Every row starts undeleted and visible in read order, so bookmark i is row i and position
    // i+1 shows it; an empty result starts at position 0, which is both BOF and EOF.
    m_deleted = QVector<bool>(m_rows.size(), false);
    m_visible.resize(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_visible[i] = i;
    m_position = m_visible.isEmpty() ? 0 : 1;
    // A pending edit or delete marker is dropped, not written, when reloading.
    m_editMode = EditMode::None;
    m_editBuffer.clear();
    m_changed.clear();
    m_afterDelete = false;
}

int Recordset::recordCount() const { return int(m_visible.size()); }

bool Recordset::bof() const
{
    // While adding, or just after a delete, the cursor is at neither end, so bof() and eof() are
    // both false there.
    if (m_editMode == EditMode::Add || m_afterDelete)
        return false;
    return m_visible.isEmpty() || m_position <= 0;
}

bool Recordset::eof() const
{
    if (m_editMode == EditMode::Add || m_afterDelete)
        return false;
    // With 3 visible rows, position 4 is EOF; an empty recordset is at both ends at once.
    return m_visible.isEmpty() || m_position > m_visible.size();
}

void Recordset::leaveEditing()
{
    // A pending edit is written before leaving the row, so a failed write throws before the move
    // and the position stays where it was.
    if (m_editMode != EditMode::None)
        update();
}

void Recordset::moveFirst()
{
    leaveEditing();
    m_afterDelete = false;
    m_position = m_visible.isEmpty() ? 0 : 1;
}

void Recordset::moveLast()
{
    leaveEditing();
    m_afterDelete = false;
    // On an empty recordset this gives position 0, which is BOF.
    m_position = int(m_visible.size());
}

void Recordset::moveNext()
{
    leaveEditing();
    if (m_afterDelete) {
        // the row after the deleted one now has the deleted row's position
        m_afterDelete = false;
        // deleteCurrent() left the position one below the emptied slot, so this step returns to
        // that slot, and it is allowed even when the slot is count+1.
        ++m_position;
        return;
    }
    if (eof())
        noCurrentRecord();
    ++m_position;
}

void Recordset::movePrevious()
{
    leaveEditing();
    if (m_afterDelete) {
        m_afterDelete = false;
        // The position already points at the row before the deleted one, so clearing the marker is
        // the whole move.
        return;
    }
    if (bof())
        noCurrentRecord();
    --m_position;
}

int Recordset::absolutePosition() const
{
    // Gives -1 whenever there is no current row: during an add, after a delete, or at either end.
    if (m_editMode == EditMode::Add || m_afterDelete || bof() || eof())
        return -1;
    return m_position;
}

void Recordset::setAbsolutePosition(int position)
{
    // Checked before leaveEditing(), so an invalid position neither moves the cursor nor writes a
    // pending edit.
    if (position < 1 || position > m_visible.size())
        throw Error(Error::InvalidProcedureCall,
                    QStringLiteral("Posizione %1 non valida: il recordset ha %2 record.")
                        .arg(position)
                        .arg(m_visible.size()));
    leaveEditing();
    m_afterDelete = false;
    m_position = position;
}

int Recordset::currentRow() const
{
    if (m_afterDelete || m_editMode == EditMode::Add || m_position < 1 || m_position > m_visible.size())
        noCurrentRecord();
    // Maps the visible position to a bookmark: with a filter showing rows 2 and 5, position 2
    // gives row 5.
    return m_visible[m_position - 1];
}

int Recordset::bookmark() const { return currentRow(); }

void Recordset::setBookmark(int bookmark)
{
    // A bookmark is an index into m_rows, so it survives filtering and deletes, but it can only be
    // set while the filter shows that row.
    const qsizetype at = m_visible.indexOf(bookmark);
    if (at < 0)
        throw Error(Error::InvalidProcedureCall,
                    QStringLiteral("Il segnalibro non corrisponde a un record visibile del recordset."));
    leaveEditing();
    m_afterDelete = false;
    m_position = int(at) + 1;
}

// ---------------------------------------------------------------- fields

int Recordset::fieldCount() const { return int(m_columns.size()); }

int Recordset::columnIndex(const QString& name) const
{
    // A linear search that ignores case; when two columns share a name, the first one wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

static Error itemNotFound(const QString& name)
{
    return Error(Error::ItemNotFound,
                 QStringLiteral("Impossibile trovare l'elemento nell'insieme corrispondente al nome o al numero "
                                "ordinale richiesto: %1")
                     .arg(name));
}

const ColumnInfo& Recordset::field(int index) const
{
    if (index < 0 || index >= m_columns.size())
        throw itemNotFound(QString::number(index));
    return m_columns[index];
}

const ColumnInfo& Recordset::field(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw itemNotFound(name);
    return m_columns[i];
}

bool Recordset::hasField(const QString& name) const { return columnIndex(name) >= 0; }

const QVariant& Recordset::cell(int index) const
{
    // While editing or adding, reads come from the edit buffer, so a value that was set but not
    // yet written reads back at once, and an add needs no current row.
    if (m_editMode != EditMode::None)
        return m_editBuffer[index];
    return m_rows[currentRow()][index];
}

const QVariant& Recordset::value(int index) const
{
    if (index < 0 || index >= m_columns.size())
        throw itemNotFound(QString::number(index));
    return cell(index);
}

const QVariant& Recordset::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw itemNotFound(name);
    return cell(i);
}

QString Recordset::text(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return QString();
    // a date's text is its date and time of day, whatever offset it carries
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return v.toString();
}

// Converts a caller's value to the form the column is read in; a value that does not parse is
// returned unchanged, so checkValue() can refuse it later.
QVariant Recordset::normalised(int column, const QVariant& v) const
{
    if (isNullValue(v))
        return QVariant();
    const ColumnInfo& c = m_columns[column];
    double d = 0;
    switch (c.type) {
    case FieldType::Boolean: {
        bool b = false;
        return parseBool(v, b) ? QVariant(b) : v;
    }
    case FieldType::Date: {
        QDateTime dt;
        return parseDate(v, dt) ? QVariant(dt) : v;
    }
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::TinyInt:
    case FieldType::UnsignedTinyInt: case FieldType::BigInt:
        if (parseNumber(v, d)) {
            // Access rounds a fraction written to a whole-number column
            const qlonglong x = std::llround(d);
            // For example, 2.5 written to an Integer column becomes 3 and -2.5 becomes -3, since
            // llround rounds halves away from zero.
            return c.type == FieldType::BigInt ? QVariant(x) : QVariant(int(x));
        }
        return v;
    case FieldType::Single: case FieldType::Double:
        return parseNumber(v, d) ? QVariant(d) : v;
    case FieldType::Currency: case FieldType::Decimal: case FieldType::Numeric: {
        // exact decimal text with the column's places, as it is read back;
        // where places past the column's are refused, not rounded, the value
        // keeps them for the check before the write
        const auto n = DecimalNumber::fromVariant(v);
        // When the dialect reports non-negative exact decimals for the column and rounding to
        // c.scale would change the value, the unrounded text is kept for the later check;
        // otherwise the value is formatted to c.scale places.
        if (n && m_connection->dialect().exactDigits(c).decimals >= 0 && !(n->rounded(c.scale) == *n))
            return QVariant(n->text());
        return n ? QVariant(n->text(c.scale)) : v;
    }
    case FieldType::VarWChar: case FieldType::LongVarWChar: {
        // a null QString is empty text, as it is bound
        const QString text = v.toString();
        return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
    }
    default:
        return v;
    }
}

// Runs on a normalised value, and Null passes every type. A value of the wrong kind throws
// TypeMismatch; a text that is too long or a whole number out of range throws DriverError.
void Recordset::checkValue(int column, const QVariant& v) const
{
    if (isNullValue(v))
        return;
    const ColumnInfo& c = m_columns[column];
    double d = 0;
    auto mismatch = [&](const QString& what) {
        throw Error(Error::TypeMismatch,
                    QStringLiteral("Il valore assegnato al campo '%1' non è %2.").arg(c.name, what));
    };
    switch (c.type) {
    case FieldType::VarWChar:
        // Length is counted in QString units against the column's size; a size of 0 skips the
        // check.
        if (c.size > 0 && v.toString().size() > c.size)
            throw Error(Error::DriverError,
                        QStringLiteral("Il valore del campo '%1' è troppo lungo: al massimo %2 caratteri.")
                            .arg(c.name)
                            .arg(c.size));
        break;
    case FieldType::Boolean: {
        bool b = false;
        if (!parseBool(v, b))
            mismatch(QStringLiteral("un valore Sì/No"));
        break;
    }
    case FieldType::Date: {
        QDateTime dt;
        if (isNonexistentLocalTime(v))
            throw nonexistentLocalTime(v);
        if (!parseDate(v, dt))
            mismatch(QStringLiteral("una data valida"));
        break;
    }
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::TinyInt:
    case FieldType::UnsignedTinyInt: case FieldType::BigInt: {
        if (!parseNumber(v, d))
            mismatch(QStringLiteral("un numero"));
        // Integer bounds are the default, and the other whole-number types replace them. The value
        // is rounded first, as normalised() rounds it, so 32767.4 passes for a SmallInt and
        // 32767.5 fails.
        double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        if (c.type == FieldType::SmallInt) {
            lo = -32768; hi = 32767;
        } else if (c.type == FieldType::TinyInt) {
            lo = -128; hi = 127;
        } else if (c.type == FieldType::UnsignedTinyInt) {
            lo = 0; hi = 255;
        } else if (c.type == FieldType::BigInt) {
            lo = -9.2e18; hi = 9.2e18;
        }
        if (std::llround(d) < lo || std::llround(d) > hi)
            throw Error(Error::DriverError,
                        QStringLiteral("Il valore del campo '%1' è fuori dall'intervallo ammesso.").arg(c.name));
        break;
    }
    case FieldType::Single: case FieldType::Double:
        if (!parseNumber(v, d))
            mismatch(QStringLiteral("un numero"));
        break;
    case FieldType::Currency: case FieldType::Decimal: case FieldType::Numeric:
        // Called only for the error it may throw; its result is discarded.
        exactDecimalText(m_connection->dialect(), c, v);
        break;
    default:
        break;
    }
}

// Applies the same conversion and check as update(), but to one value and without touching the
// editing state or the position.
QVariant Recordset::writableValue(int column, const QVariant& value) const
{
    if (column < 0 || column >= m_columns.size())
        throw itemNotFound(QString::number(column));
    const QVariant v = normalised(column, value);
    checkValue(column, v);
    return v;
}

void Recordset::setValue(const QString& name, const QVariant& value)
{
    const int i = columnIndex(name);
    if (i < 0)
        throw itemNotFound(name);
    // The first setValue on a row copies it into the edit buffer and starts an Edit; at BOF or EOF
    // currentRow() throws 3021 here. After an addNew the buffer already exists.
    if (m_editMode == EditMode::None) {
        const int row = currentRow();
        m_editBuffer = m_rows[row];
        m_changed = QVector<bool>(m_columns.size(), false);
        m_editMode = EditMode::Edit;
    }
    m_editBuffer[i] = normalised(i, value);
    // Only columns marked here are written by update() and compared in its optimistic condition.
    m_changed[i] = true;
}

// ---------------------------------------------------------------- find and filter

namespace {

// A comparison prepared once per find or filter: the search value is parsed to the column's kind
// up front, so each row needs only its own parse.
struct Matcher {
    const ColumnInfo& column;
    Compare op;
    QVariant value;
    std::optional<LikePattern> like;
    double number = 0;
    bool numeric = false;
    QDateTime date;
    bool isDate = false;
    bool boolean = false;
    bool isBool = false;

    Matcher(const ColumnInfo& c, Compare o, const QVariant& v)
        : column(c), op(o), value(isNullValue(v) ? QVariant() : v)
    {
        // Like builds its pattern from the raw value's text and skips the typed parsing below.
        if (op == Compare::Like) {
            like.emplace(v.toString());
            return;
        }
        if (value.isNull())
            return;
        if (FieldType::isNumeric(c.type))
            numeric = parseNumber(v, number);
        else if (c.type == FieldType::Date)
            isDate = parseDate(v, date);
        else if (c.type == FieldType::Boolean)
            isBool = parseBool(v, boolean);
    }

    bool operator()(const QVariant& a) const
    {
        if (op == Compare::Like)
            return !a.isNull() && like->matches(a.toString());
        if (op == Compare::Contains)
            return !a.isNull() && a.toString().contains(value.toString(), Qt::CaseInsensitive);
        // Null compares only by equality: Equal matches when both sides are Null, NotEqual when
        // exactly one is, and every ordering operator fails.
        if (a.isNull() || value.isNull()) {
            const bool both = a.isNull() && value.isNull();
            return op == Compare::Equal ? both : (op == Compare::NotEqual ? !both : false);
        }
        int cmp = 0;
        double x = 0;
        QDateTime dt;
        bool b = false;
        // Numbers, dates and yes/no values compare by value only when both sides parse; otherwise
        // the text decides, ignoring case, so "10" sorts before "9" there.
        if (numeric && parseNumber(a, x))
            cmp = x < number ? -1 : (x > number ? 1 : 0);
        else if (isDate && parseDate(a, dt))
            cmp = dt < date ? -1 : (dt > date ? 1 : 0);
        else if (isBool && parseBool(a, b))
            cmp = int(b) - int(boolean);
        else
            cmp = a.toString().compare(value.toString(), Qt::CaseInsensitive);
        switch (op) {
        case Compare::Equal: return cmp == 0;
        case Compare::NotEqual: return cmp != 0;
        case Compare::Less: return cmp < 0;
        case Compare::LessOrEqual: return cmp <= 0;
        case Compare::Greater: return cmp > 0;
        case Compare::GreaterOrEqual: return cmp >= 0;
        case Compare::Like: case Compare::Contains: break;
        }
        return false;
    }
};

} // namespace

bool Recordset::find(const QString& column, Compare op, const QVariant& value, bool forward)
{
    const int c = columnIndex(column);
    if (c < 0)
        throw itemNotFound(column);
    leaveEditing();
    const Matcher match(m_columns[c], op, value);
    const int count = int(m_visible.size());
    if (forward) {
        // Forward search starts at the current row, or at the first row from BOF, or at the slot
        // after a delete; with no match the cursor ends at EOF.
        int p = m_afterDelete ? m_position + 1 : qMax(m_position, 1);
        m_afterDelete = false;
        for (; p <= count; ++p) {
            if (match(m_rows[m_visible[p - 1]][c])) {
                m_position = p;
                return true;
            }
        }
        m_position = count + 1;
        return false;
    }
    // Backward search starts at the current row, or at the last row from EOF; after a delete the
    // position already names the row before. With no match the cursor ends at BOF.
    int p = m_afterDelete ? m_position : qMin(m_position, count);
    m_afterDelete = false;
    for (; p >= 1; --p) {
        if (match(m_rows[m_visible[p - 1]][c])) {
            m_position = p;
            return true;
        }
    }
    m_position = 0;
    return false;
}

void Recordset::setFilter(const QString& column, Compare op, const QVariant& value)
{
    const int c = columnIndex(column);
    if (c < 0)
        throw itemNotFound(column);
    leaveEditing();
    const Matcher match(m_columns[c], op, value);
    // Rebuilds the visible list from all rows rather than from the previous filter, so a new
    // filter replaces the old one and deleted rows never come back.
    m_visible.clear();
    for (int r = 0; r < m_rows.size(); ++r)
        if (!m_deleted[r] && match(m_rows[r][c]))
            m_visible.append(r);
    m_afterDelete = false;
    m_position = m_visible.isEmpty() ? 0 : 1;
}

void Recordset::clearFilter()
{
    leaveEditing();
    m_visible.clear();
    for (int r = 0; r < m_rows.size(); ++r)
        if (!m_deleted[r])
            m_visible.append(r);
    m_afterDelete = false;
    m_position = m_visible.isEmpty() ? 0 : 1;
}

// Drops any filter, deleted marks and pending edit along with the rows.
void Recordset::requery() { load(); }

} // namespace platform::db
