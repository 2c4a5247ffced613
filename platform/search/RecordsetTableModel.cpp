/*
 * Copies a recordset's fields and rows into memory once, when the model is built, and then serves
 * them read-only to Qt views, so later cursor moves do not change the grid. The kept field
 * indices, m_columns, m_types and each cached row stay parallel: model column c is the c-th field
 * that isSecretColumn did not drop. data() turns a cell into grid text through displayText, into a
 * sort key under EditRole, and into an alignment. PositionKeeper puts the recordset's cursor back
 * after the copy.
 */
#include "platform/search/RecordsetTableModel.h"

#include "platform/db/Field.h"
#include "platform/text/ItalianDate.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace platform::search {

namespace {

using platform::db::FieldType::Currency;
using platform::db::FieldType::Decimal;
using platform::db::FieldType::Numeric;

// These are the field types whose values the recordset gives as exact decimal text, and which the
// grid shows and sorts as amounts.
bool isDecimalType(int type)
{
    return type == Currency || type == Decimal || type == Numeric;
}

// The recordset's decimal text ("1250.5000", the engine's scale) as the grid
// shows an amount: a comma and two decimals, more only where they are not zeros
// ("1250,50"); a whole currency value gets ",00".
QString decimalText(QString text, int type)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0) {
        // Only a Currency value without a point is padded: a Currency "7" reads "7,00", while a
        // Decimal "7" stays "7".
        if (type == Currency)
            text += QStringLiteral(".00");
    } else {
        // Trailing zeros are dropped only while more than two decimals remain, and then the text
        // is padded to two: "1250.5000" loses two zeros and becomes "1250.50", "12.5" gains one
        // and becomes "12.50", and "1.23456" keeps all five digits.
        while (text.size() - point - 1 > 2 && text.endsWith(QLatin1Char('0')))
            text.chop(1);
        text += QString(qMax<qsizetype>(0, 2 - (text.size() - point - 1)), QLatin1Char('0'));
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Puts the recordset back on the row it stood on (or before the first, or past
// the last) once the cache has been read.
class PositionKeeper {
public:
    explicit PositionKeeper(platform::db::Recordset& rows)
        : m_rows(rows), m_position(rows.absolutePosition()), m_bof(rows.bof()), m_eof(rows.eof())
    {
    }
    ~PositionKeeper()
    {
        if (m_rows.isEmpty())
            return;
        // A positive absolute position is restored directly. Otherwise the saved eof or bof flag
        // decides which end the cursor steps off. With neither flag set, the cursor stays where
        // the copy loop left it.
        if (m_position > 0) {
            m_rows.setAbsolutePosition(m_position);
        } else if (m_eof) {
            m_rows.moveLast();
            m_rows.moveNext();
        } else if (m_bof) {
            m_rows.moveFirst();
            m_rows.movePrevious();
        }
    }
    PositionKeeper(const PositionKeeper&) = delete;
    PositionKeeper& operator=(const PositionKeeper&) = delete;

private:
    platform::db::Recordset& m_rows;
    int m_position;
    bool m_bof;
    bool m_eof;
};

} // namespace

RecordsetTableModel::RecordsetTableModel(const platform::db::RecordsetPtr& rows, QObject* parent)
    : QAbstractTableModel(parent)
{
    // Without a recordset, the model has no columns and no rows.
    if (!rows)
        return;
    QVector<int> kept;
    for (int i = 0; i < rows->fieldCount(); ++i) {
        const QString name = rows->field(i).name;
        if (isSecretColumn(name))
            continue;
        // kept maps each model column to its field index in the recordset.
        kept.append(i);
        m_columns.append(name);
        m_types.append(rows->field(i).type);
    }
    // An empty recordset still yields its column headers, with no rows.
    if (rows->isEmpty())
        return;
    // The keeper is built before the loop moves the cursor, so it captures the caller's position.
    // Its destructor restores that position when the constructor returns.
    PositionKeeper keeper(*rows);
    m_rows.reserve(rows->recordCount());
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        QVector<QVariant> row;
        row.reserve(kept.size());
        for (int field : kept)
            row.append(rows->value(field));
        m_rows.append(row);
    }
}

int RecordsetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RecordsetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RecordsetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const QVariant& cell = m_rows.at(index.row()).at(index.column());
    const int fieldType = m_types.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return displayText(cell, fieldType);
    case Qt::EditRole: { // what sorting compares
        bool ok = false;
        // A decimal field's text is parsed to a double, so "900.00" sorts before "1250.50". Text
        // that fails to parse, and every other type, sorts by the raw cell.
        const double amount = isDecimalType(fieldType) && cell.typeId() == QMetaType::QString
            ? cell.toString().toDouble(&ok)
            : 0.0;
        return ok ? QVariant(amount) : cell;
    }
    case Qt::TextAlignmentRole: {
        const int type = cell.typeId();
        // Integer and floating types, and non-null cells of decimal fields (which are stored as
        // text), align right. Everything else, nulls included, aligns left.
        const bool number = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
            || type == QMetaType::ULongLong || type == QMetaType::Double
            || (isDecimalType(fieldType) && !cell.isNull());
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section);
    return section + 1;
}

int RecordsetTableModel::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // When two names differ only in case, the first match wins.
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant RecordsetTableModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).at(column);
}

bool RecordsetTableModel::isSecretColumn(const QString& name)
{
    // The operators' password and the mail profile's SMTP password.
    const QString column = name.trimmed();
    // Names are trimmed and compared without regard to case, so " PASSWORD " is dropped too.
    return column.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("PasswordServer"), Qt::CaseInsensitive) == 0;
}

QString RecordsetTableModel::displayText(const QVariant& value, int type)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Decimal text is trimmed before formatting, so padded engine text leaves no spaces in the
    // grid.
    if (isDecimalType(type) && value.typeId() == QMetaType::QString)
        return decimalText(value.toString().trimmed(), type);
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return platform::text::italianDateText(value);
    case QMetaType::Double:
    case QMetaType::Float:
        // Uses the shortest round-trip digits with no fixed scale, so 2.5 reads "2,5".
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
    default:
        return value.toString();
    }
}

} // namespace platform::search
