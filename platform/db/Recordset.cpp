#include "platform/db/Recordset.h"

#include "platform/db/Connection.h"
#include "platform/db/DialectBase.h"
#include "platform/db/SqlText.h"
#include "platform/db/SqliteStatement.h"
#include "platform/errors/Error.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace platform::db {

namespace {

// ADO's numbers for the recordset errors the suite's code meets.
constexpr int kNoCurrentRecord = 3021;
constexpr int kNotUpdatable = 3251;
constexpr int kRowNotFound = -2147217864; // row cannot be located for updating

[[noreturn]] void noCurrentRecord()
{
    throw Error(kNoCurrentRecord,
                QStringLiteral("BOF o EOF è True oppure il record corrente è stato eliminato. "
                               "L'operazione richiede un record corrente."));
}

bool isNumberType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Long:
    case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isIntegerType(int id) { return isNumberType(id) && id != QMetaType::Double && id != QMetaType::Float; }

// A number written by the program: C locale, blanks around allowed.
bool parseNumber(const QVariant& v, double& out)
{
    if (isNumberType(v.typeId())) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        bool ok = false;
        out = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(out);
    }
    return false;
}

bool parseBool(const QVariant& v, bool& out)
{
    if (isNumberType(v.typeId())) {
        out = v.toDouble() != 0;
        return true;
    }
    const QString s = v.toString().trimmed().toLower();
    if (s == u"true" || s == u"yes" || s == u"on" || s == u"vero" || s == u"sì" || s == u"si") {
        out = true;
        return true;
    }
    if (s == u"false" || s == u"no" || s == u"off" || s == u"falso") {
        out = false;
        return true;
    }
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok)
        out = d != 0;
    return ok;
}

bool parseDate(const QVariant& v, QDateTime& out)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        out = v.toDateTime();
        return out.isValid();
    case QMetaType::QDate:
        out = QDateTime(v.toDate(), QTime(0, 0));
        return out.isValid();
    case QMetaType::QTime:
        out = QDateTime(QDate(1899, 12, 30), v.toTime());
        return out.isValid();
    case QMetaType::QString: {
        const QString s = v.toString();
        if (parseIsoDateTime(s, out))
            return true;
        bool withTime = false;
        return parseAccessDate(s, out, withTime);
    }
    default:
        return false;
    }
}

QString decimalText(double d, int scale)
{
    return QString::number(d, 'f', scale > 0 ? scale : 0);
}

// A stored value in the form the recordset hands out for its column type.
QVariant fieldValue(const QVariant& v, int type, int scale)
{
    if (v.isNull())
        return QVariant();
    const int id = v.typeId();
    switch (type) {
    case FieldType::Boolean: {
        bool b = false;
        return parseBool(v, b) ? QVariant(b) : v;
    }
    case FieldType::Date: {
        if (id == QMetaType::QDateTime || id == QMetaType::QDate)
            return v;
        QDateTime d;
        if (id == QMetaType::QString && parseIsoDateTime(v.toString(), d))
            return d;
        return v;
    }
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::TinyInt:
    case FieldType::UnsignedTinyInt:
        if (isIntegerType(id))
            return QVariant(v.toInt());
        return v;
    case FieldType::BigInt:
        if (isIntegerType(id))
            return QVariant(v.toLongLong());
        return v;
    case FieldType::Single: case FieldType::Double:
        if (isNumberType(id))
            return QVariant(v.toDouble());
        return v;
    case FieldType::Currency: case FieldType::Decimal: case FieldType::Numeric:
        // exact decimal text, with the column's decimal places
        if (id == QMetaType::Double || id == QMetaType::Float)
            return decimalText(v.toDouble(), scale);
        if (isIntegerType(id)) {
            QString s = QString::number(v.toLongLong());
            if (scale > 0)
                s += u'.' + QString(scale, u'0');
            return s;
        }
        return v;
    case FieldType::VarWChar: case FieldType::LongVarWChar:
        if (id != QMetaType::QString)
            return v.toString();
        return v;
    default:
        return v;
    }
}

// The type of a column that comes from no table, from its values.
void typeFromValues(ColumnInfo& c, const QVector<QVector<QVariant>>& rows, int column)
{
    int id = QMetaType::UnknownType;
    qsizetype longest = 0;
    bool big = false;
    bool dates = true; // every text is a stored date: max(DataOperazione) is a date, as on a server
    for (const auto& row : rows) {
        const QVariant& v = row[column];
        if (v.isNull())
            continue;
        if (id == QMetaType::UnknownType)
            id = v.typeId();
        if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString();
            longest = qMax(longest, text.size());
            QDateTime d;
            dates = dates && parseIsoDateTime(text, d);
        } else if (v.typeId() == QMetaType::LongLong) {
            const qlonglong x = v.toLongLong();
            if (x > std::numeric_limits<int>::max() || x < std::numeric_limits<int>::min())
                big = true;
        }
    }
    switch (id) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        c.type = big ? FieldType::BigInt : FieldType::Integer;
        c.size = big ? 8 : 4;
        break;
    case QMetaType::Double:
        c.type = FieldType::Double; c.size = 8;
        break;
    case QMetaType::QByteArray:
        c.type = FieldType::LongVarBinary; c.size = 0;
        break;
    case QMetaType::Bool:
        c.type = FieldType::Boolean; c.size = 2;
        break;
    case QMetaType::QDateTime: case QMetaType::QDate:
        c.type = FieldType::Date; c.size = 8;
        break;
    case QMetaType::QString:
        if (dates) {
            c.type = FieldType::Date; c.size = 8;
            break;
        }
        [[fallthrough]];
    default:
        c.type = FieldType::VarWChar;
        c.size = int(longest);
        break;
    }
}

// The type of a column that comes from no table, from the driver's description.
void typeFromField(ColumnInfo& c, const QSqlField& f)
{
    const int len = f.length();
    switch (f.metaType().id()) {
    case QMetaType::Short: case QMetaType::UShort:
        c.type = FieldType::SmallInt; c.size = 2; break;
    case QMetaType::Char: case QMetaType::SChar:
        c.type = FieldType::TinyInt; c.size = 1; break;
    case QMetaType::UChar:
        c.type = FieldType::UnsignedTinyInt; c.size = 1; break;
    case QMetaType::Int: case QMetaType::UInt:
        c.type = FieldType::Integer; c.size = 4; break;
    case QMetaType::LongLong: case QMetaType::ULongLong:
        c.type = FieldType::BigInt; c.size = 8; break;
    case QMetaType::Double: case QMetaType::Float:
        if (f.typeID() == 246 || f.typeID() == 0) { // MariaDB DECIMAL
            c.type = FieldType::Decimal; c.size = len; c.scale = qMax(0, f.precision());
        } else if (f.typeID() == 4) {
            c.type = FieldType::Single; c.size = 4;
        } else {
            c.type = FieldType::Double; c.size = 8;
        }
        break;
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime:
        c.type = FieldType::Date; c.size = 8; break;
    case QMetaType::QByteArray:
        c.type = FieldType::LongVarBinary; c.size = 0; break;
    default:
        if (f.typeID() == 252) { // TEXT/BLOB family
            c.type = FieldType::LongVarWChar; c.size = kLongTextSize;
        } else {
            c.type = FieldType::VarWChar; c.size = len > 0 ? (len + 3) / 4 : 0; // utf8mb4 bytes
        }
        break;
    }
}

// Like with * or % for any run and ? or _ for one character, without regard to case.
QRegularExpression likePattern(const QString& pattern)
{
    QString re;
    re.reserve(pattern.size() * 2 + 4);
    for (QChar ch : pattern) {
        if (ch == u'*' || ch == u'%')
            re += QStringLiteral(".*");
        else if (ch == u'?' || ch == u'_')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(ch));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

// ---------------------------------------------------------------- reading

void Connection::load(Recordset& rs)
{
    const QString native = m_dialect->translate(rs.m_sql);

    QString base = sqltext::singleBaseTable(rs.m_sql);
    const QList<ColumnInfo>* baseColumns = nullptr;
    if (!base.isEmpty()) {
        baseColumns = &tableColumns(base);
        if (baseColumns->isEmpty()) {
            base.clear();
            baseColumns = nullptr;
        }
    }

    QList<ColumnInfo> columns;
    QStringList baseNames;
    QVector<bool> fromCatalogue;
    QVector<int> types;
    QVector<int> scales;
    // A result column read from a table takes that column's catalogue description.
    auto describe = [&](const QString& name, const QString& table, const QString& origin) {
        ColumnInfo c;
        c.name = name;
        QString baseName;
        bool found = false;
        if (!table.isEmpty()) {
            const bool isBase = baseColumns && (m_info.engine != Engine::Access
                                                || table.compare(base, Qt::CaseInsensitive) == 0);
            const QList<ColumnInfo>& catalogue = isBase ? *baseColumns : tableColumns(table);
            for (const ColumnInfo& k : catalogue) {
                if (k.name.compare(origin, Qt::CaseInsensitive) == 0) {
                    c = k;
                    c.name = name;
                    found = true;
                    if (isBase)
                        baseName = k.name;
                    break;
                }
            }
        }
        columns.append(c);
        baseNames.append(baseName);
        fromCatalogue.append(found);
        types.append(found ? c.type : -1);
        scales.append(c.scale);
    };

    QVector<QVector<QVariant>> rows;
    if (m_info.engine == Engine::Access) {
        QVariantList bound;
        bound.reserve(rs.m_queryValues.size());
        for (const QVariant& v : rs.m_queryValues)
            bound.append(m_dialect->bindValue(v));
        SqliteStatement st(m_db, native, bound);
        const int n = st.columnCount();
        for (int i = 0; i < n; ++i)
            describe(st.name(i), st.table(i), st.origin(i));
        while (st.step()) {
            QVector<QVariant> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(st.value(i, types[i], scales[i]));
            rows.append(std::move(row));
        }
    } else {
        QSqlQuery q = run(native, rs.m_queryValues);
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        for (int i = 0; i < n; ++i) {
            const QSqlField f = rec.field(i);
            // the driver names the alias of a table, not the table
            describe(f.name(), f.tableName(), f.name());
            if (!fromCatalogue[i]) {
                typeFromField(columns[i], f);
                types[i] = columns[i].type;
                scales[i] = columns[i].scale;
            }
        }
        while (q.next()) {
            QVector<QVariant> row(n);
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                if (!v.isNull())
                    row[i] = fieldValue(v, types[i], scales[i]);
            }
            rows.append(std::move(row));
        }
    }
    const int n = int(columns.size());
    for (int i = 0; i < n; ++i) {
        if (types[i] < 0) {
            typeFromValues(columns[i], rows, i);
            for (auto& row : rows)
                if (!row[i].isNull())
                    row[i] = fieldValue(row[i], columns[i].type, columns[i].scale);
        }
    }

    // The key: the table's primary key, else its "id" column, else every value.
    QStringList keys;
    bool keyUnique = false;
    if (baseColumns) {
        bool complete = true;
        for (const ColumnInfo& k : *baseColumns) {
            if (!k.primaryKey)
                continue;
            const qsizetype at = baseNames.indexOf(k.name);
            if (at < 0) {
                complete = false;
                break;
            }
            keys.append(columns[at].name);
        }
        if (!complete)
            keys.clear();
        keyUnique = !keys.isEmpty();
        if (keys.isEmpty()) {
            for (int i = 0; i < n; ++i)
                if (baseNames[i].compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0)
                    keys.append(columns[i].name);
        }
    }

    // rows with no column of the table (count(*), max(...)) map to no row of it
    if (baseColumns && std::all_of(baseNames.cbegin(), baseNames.cend(), [](const QString& b) { return b.isEmpty(); })) {
        baseColumns = nullptr;
        keys.clear();
        keyUnique = false;
    }

    rs.m_columns = std::move(columns);
    rs.m_rows = std::move(rows);
    rs.m_baseTable = baseColumns ? base : QString();
    rs.m_keyColumns = keys;
    rs.m_keyUnique = keyUnique;
    rs.m_baseNames = baseNames;
    rs.m_deleted = QVector<bool>(rs.m_rows.size(), false);
    rs.m_visible.resize(rs.m_rows.size());
    for (int i = 0; i < rs.m_rows.size(); ++i)
        rs.m_visible[i] = i;
    rs.m_position = rs.m_visible.isEmpty() ? 0 : 1;
    rs.m_editMode = Recordset::EditMode::None;
    rs.m_editBuffer.clear();
    rs.m_changed.clear();
    rs.m_afterDelete = false;
}

// ---------------------------------------------------------------- recordset

Recordset::Recordset(std::shared_ptr<Connection> connection, QString sql, QList<ColumnInfo> columns,
                     QVector<QVector<QVariant>> rows, QString baseTable, QStringList keyColumns)
    : m_connection(std::move(connection))
    , m_sql(std::move(sql))
    , m_columns(std::move(columns))
    , m_rows(std::move(rows))
    , m_baseTable(std::move(baseTable))
    , m_keyColumns(std::move(keyColumns))
{
    for (const ColumnInfo& c : m_columns)
        m_baseNames.append(m_baseTable.isEmpty() ? QString() : c.name);
    m_deleted = QVector<bool>(m_rows.size(), false);
    m_visible.resize(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_visible[i] = i;
    m_position = m_visible.isEmpty() ? 0 : 1;
}

int Recordset::recordCount() const { return int(m_visible.size()); }

bool Recordset::bof() const
{
    if (m_editMode == EditMode::Add || m_afterDelete)
        return false;
    return m_visible.isEmpty() || m_position <= 0;
}

bool Recordset::eof() const
{
    if (m_editMode == EditMode::Add || m_afterDelete)
        return false;
    return m_visible.isEmpty() || m_position > m_visible.size();
}

void Recordset::leaveEditing()
{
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
    m_position = int(m_visible.size());
}

void Recordset::moveNext()
{
    leaveEditing();
    if (m_afterDelete) {
        // the row after the deleted one now has the deleted row's position
        m_afterDelete = false;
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
        return;
    }
    if (bof())
        noCurrentRecord();
    --m_position;
}

int Recordset::absolutePosition() const
{
    if (m_editMode == EditMode::Add || m_afterDelete || bof() || eof())
        return -1;
    return m_position;
}

void Recordset::setAbsolutePosition(int position)
{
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
    return m_visible[m_position - 1];
}

int Recordset::bookmark() const { return currentRow(); }

void Recordset::setBookmark(int bookmark)
{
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
    if (m_editMode != EditMode::None)
        return m_editBuffer[index];
    return m_rows[currentRow()][index];
}

QVariant Recordset::value(int index) const
{
    if (index < 0 || index >= m_columns.size())
        throw itemNotFound(QString::number(index));
    return cell(index);
}

QVariant Recordset::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw itemNotFound(name);
    return cell(i);
}

QString Recordset::text(const QString& name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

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
            return c.type == FieldType::BigInt ? QVariant(x) : QVariant(int(x));
        }
        return v;
    case FieldType::Single: case FieldType::Double:
        return parseNumber(v, d) ? QVariant(d) : v;
    case FieldType::Currency: case FieldType::Decimal: case FieldType::Numeric:
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            v.toString().trimmed().toDouble(&ok);
            return ok ? QVariant(v.toString().trimmed()) : v;
        }
        if (parseNumber(v, d))
            return decimalText(d, c.scale);
        return v;
    case FieldType::VarWChar: case FieldType::LongVarWChar: {
        // a null QString is empty text, as it is bound
        const QString text = v.toString();
        return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
    }
    default:
        return v;
    }
}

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
        if (!parseDate(v, dt))
            mismatch(QStringLiteral("una data valida"));
        break;
    }
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::TinyInt:
    case FieldType::UnsignedTinyInt: case FieldType::BigInt: {
        if (!parseNumber(v, d))
            mismatch(QStringLiteral("un numero"));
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
    case FieldType::Single: case FieldType::Double: case FieldType::Currency:
    case FieldType::Decimal: case FieldType::Numeric:
        if (!parseNumber(v, d))
            mismatch(QStringLiteral("un numero"));
        break;
    default:
        break;
    }
}

void Recordset::setValue(const QString& name, const QVariant& value)
{
    const int i = columnIndex(name);
    if (i < 0)
        throw itemNotFound(name);
    if (m_editMode == EditMode::None) {
        const int row = currentRow();
        m_editBuffer = m_rows[row];
        m_changed = QVector<bool>(m_columns.size(), false);
        m_editMode = EditMode::Edit;
    }
    m_editBuffer[i] = normalised(i, value);
    m_changed[i] = true;
}

// ---------------------------------------------------------------- find and filter

namespace {

struct Matcher {
    const ColumnInfo& column;
    Compare op;
    QVariant value;
    QRegularExpression like;
    double number = 0;
    bool numeric = false;
    QDateTime date;
    bool isDate = false;
    bool boolean = false;
    bool isBool = false;

    Matcher(const ColumnInfo& c, Compare o, const QVariant& v)
        : column(c), op(o), value(isNullValue(v) ? QVariant() : v)
    {
        if (op == Compare::Like) {
            like = likePattern(v.toString());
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
            return !a.isNull() && like.match(a.toString()).hasMatch();
        if (a.isNull() || value.isNull()) {
            const bool both = a.isNull() && value.isNull();
            return op == Compare::Equal ? both : (op == Compare::NotEqual ? !both : false);
        }
        int cmp = 0;
        double x = 0;
        QDateTime dt;
        bool b = false;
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
        case Compare::Like: break;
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

// ---------------------------------------------------------------- editing

bool Recordset::editing() const { return m_editMode != EditMode::None; }

bool Recordset::updatable() const { return !m_baseTable.isEmpty() && m_connection != nullptr; }

static Error notUpdatable(const QString& why)
{
    return Error(kNotUpdatable, QStringLiteral("Il recordset non è aggiornabile: %1").arg(why));
}

void Recordset::addNew()
{
    if (!updatable())
        throw notUpdatable(QStringLiteral("la query non legge una sola tabella."));
    leaveEditing();
    m_positionBeforeAdd = m_position;
    m_afterDelete = false;
    m_editBuffer = QVector<QVariant>(m_columns.size());
    m_changed = QVector<bool>(m_columns.size(), false);
    m_editMode = EditMode::Add;
}

void Recordset::cancelUpdate()
{
    if (m_editMode == EditMode::Add)
        m_position = m_positionBeforeAdd;
    m_editMode = EditMode::None;
    m_editBuffer.clear();
    m_changed.clear();
}

void Recordset::update()
{
    if (m_editMode == EditMode::None)
        return;
    writeBack();
    m_editMode = EditMode::None;
    m_editBuffer.clear();
    m_changed.clear();
}

QString Recordset::keyWhere(const QVector<QVariant>& row, QVariantList& bound) const
{
    const Dialect& d = m_connection->dialect();
    QList<int> keyIndexes;
    for (const QString& k : m_keyColumns)
        keyIndexes.append(columnIndex(k));
    if (keyIndexes.isEmpty()) {
        // no key: the row is found by every value that compares exactly
        for (int i = 0; i < m_columns.size(); ++i) {
            const int t = m_columns[i].type;
            if (!m_baseNames[i].isEmpty() && t != FieldType::LongVarWChar && t != FieldType::LongVarBinary
                && t != FieldType::Single && t != FieldType::Double)
                keyIndexes.append(i);
        }
    }
    QStringList parts;
    for (int i : keyIndexes) {
        const QString n = d.quoteIdentifier(m_baseNames[i]);
        if (row[i].isNull()) {
            parts.append(n + QStringLiteral(" IS NULL"));
        } else {
            parts.append(n + QStringLiteral(" = ?"));
            bound.append(row[i]);
        }
    }
    if (parts.isEmpty())
        throw notUpdatable(QStringLiteral("la riga non si può individuare nella tabella %1.").arg(m_baseTable));
    return parts.join(QStringLiteral(" AND "));
}

void Recordset::writeBack()
{
    if (!updatable())
        throw notUpdatable(m_sql.contains(QStringLiteral("join"), Qt::CaseInsensitive)
                               ? QStringLiteral("le righe di un join non si possono scrivere.")
                               : QStringLiteral("la query non legge una sola tabella."));
    Connection& db = *m_connection;
    const Dialect& d = db.dialect();
    const QString table = d.quoteIdentifier(m_baseTable);

    QStringList names;
    QVariantList values;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_changed[i])
            continue;
        if (m_baseNames[i].isEmpty())
            throw notUpdatable(QStringLiteral("il campo '%1' non appartiene alla tabella %2.")
                                   .arg(m_columns[i].name, m_baseTable));
        checkValue(i, m_editBuffer[i]);
        names.append(d.quoteIdentifier(m_baseNames[i]));
        values.append(m_editBuffer[i]);
    }

    QVector<QVariant> written;
    if (m_editMode == EditMode::Add) {
        QString sql;
        if (names.isEmpty()) {
            sql = d.engine() == Engine::MySql ? QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table)
                                              : QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks.append(QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        QSqlQuery q = db.run(sql, values);
        written = m_editBuffer;
        const QVariant id = q.lastInsertId();
        if (id.isValid()) {
            for (int i = 0; i < m_columns.size(); ++i) {
                if (m_columns[i].autoIncrement && !m_baseNames[i].isEmpty() && !m_changed[i]) {
                    written[i] = fieldValue(id, m_columns[i].type, m_columns[i].scale);
                    break;
                }
            }
        }
    } else {
        if (names.isEmpty())
            return;
        const int row = currentRow();
        QVariantList bound = values;
        QStringList sets;
        for (const QString& n : names)
            sets.append(n + QStringLiteral(" = ?"));
        const QString where = keyWhere(m_rows[row], bound);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(table, sets.join(QStringLiteral(", ")), where);
        writeOneRow(sql, bound,
                    QStringLiteral("Impossibile trovare la riga da aggiornare: alcuni valori potrebbero essere "
                                   "stati modificati dall'ultima lettura."));
        written = m_editBuffer;
    }

    // Read the row back as the engine stored it (defaults, counters, rounding).
    if (!m_keyColumns.isEmpty()) {
        bool haveKey = true;
        for (const QString& k : m_keyColumns)
            if (written[columnIndex(k)].isNull())
                haveKey = false;
        if (haveKey) {
            QStringList cols;
            QList<int> at;
            for (int i = 0; i < m_columns.size(); ++i) {
                if (!m_baseNames[i].isEmpty()) {
                    cols.append(d.quoteIdentifier(m_baseNames[i]));
                    at.append(i);
                }
            }
            QVariantList bound;
            const QString where = keyWhere(written, bound);
            QSqlQuery q = db.run(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                     .arg(cols.join(QStringLiteral(", ")), table, where),
                                 bound);
            if (q.next()) {
                QVector<QVariant> stored = written;
                for (int k = 0; k < at.size(); ++k)
                    stored[at[k]] = fieldValue(q.value(k), m_columns[at[k]].type, m_columns[at[k]].scale);
                // a key that is not unique may name other rows too: then keep what was written
                if (!q.next())
                    written = stored;
            }
        }
    }

    if (m_editMode == EditMode::Add) {
        m_rows.append(written);
        m_deleted.append(false);
        m_visible.append(int(m_rows.size()) - 1);
        m_position = int(m_visible.size());
    } else {
        m_rows[currentRow()] = written;
    }
}

// An UPDATE or DELETE meant for the current row. A key that is not the table's
// primary key may find more rows than that one: then nothing stays written.
void Recordset::writeOneRow(const QString& sql, const QVariantList& bound, const QString& notFound)
{
    Connection& db = *m_connection;
    std::optional<Transaction> guard;
    if (!m_keyUnique)
        guard.emplace(db);
    const int affected = db.run(sql, bound).numRowsAffected();
    if (affected == 0)
        throw Error(kRowNotFound, notFound);
    if (affected > 1)
        throw Error(Error::DriverError,
                    QStringLiteral("Informazioni sulla colonna chiave insufficienti o non corrette: la modifica "
                                   "interesserebbe %1 righe della tabella %2.")
                        .arg(affected)
                        .arg(m_baseTable));
    if (guard)
        guard->commit();
}

void Recordset::deleteCurrent()
{
    if (!updatable())
        throw notUpdatable(QStringLiteral("la query non legge una sola tabella."));
    if (m_editMode == EditMode::Add) {
        cancelUpdate();
        return;
    }
    m_editMode = EditMode::None;
    m_editBuffer.clear();
    m_changed.clear();
    const int row = currentRow();
    Connection& db = *m_connection;
    const Dialect& d = db.dialect();
    QVariantList bound;
    const QString where = keyWhere(m_rows[row], bound);
    writeOneRow(QStringLiteral("DELETE FROM %1 WHERE %2").arg(d.quoteIdentifier(m_baseTable), where), bound,
                QStringLiteral("Impossibile trovare la riga da eliminare: è stata modificata o "
                               "eliminata da un altro utente."));
    m_deleted[row] = true;
    m_visible.removeAt(m_position - 1);
    --m_position;
    m_afterDelete = true;
}

void Recordset::requery()
{
    m_editMode = EditMode::None;
    m_connection->load(*this);
}

} // namespace platform::db
