#include "platform/db/Snapshot.h"

#include "platform/db/Connection.h"
#include "platform/db/DialectBase.h"
#include "platform/db/SqlText.h"
#include "platform/db/Values.h"

#include <algorithm>
#include <limits>

namespace platform::db {

namespace {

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

bool isDecimal(int type)
{
    return type == FieldType::Currency || type == FieldType::Decimal || type == FieldType::Numeric;
}

// Whether a catalogue column and the engine's description of the column a
// query read agree where a change of the table shows: a date or not, an
// exact decimal or not and its places, a text that now holds more.
bool describedAlike(const ColumnInfo& catalogue, const ColumnInfo& described)
{
    if ((catalogue.type == FieldType::Date) != (described.type == FieldType::Date))
        return false;
    if (isDecimal(catalogue.type) != (described.type == FieldType::Decimal))
        return false;
    if (isDecimal(catalogue.type) && catalogue.scale != described.scale)
        return false;
    if (catalogue.type == FieldType::VarWChar && described.type == FieldType::VarWChar && catalogue.size > 0
        && described.size > catalogue.size)
        return false;
    return true;
}

} // namespace

Snapshot Snapshot::read(Connection& connection, const QString& sql, const QVariantList& values)
{
    Statement statement = connection.prepare(sql);
    // Run first: a run that finds its table changed since the statement was
    // prepared has the connection's catalogue read again.
    statement.exec(values);

    QString base = sqltext::singleBaseTable(sql);
    // A copy: reading another table's catalogue may move the cached lists.
    QList<ColumnInfo> baseColumns;
    if (!base.isEmpty()) {
        baseColumns = connection.tableColumns(base);
        if (baseColumns.isEmpty())
            base.clear();
    }
    bool fromBase = !base.isEmpty();

    QList<ColumnInfo> columns;
    QStringList baseNames;
    QVector<int> types;
    QVector<int> scales;
    const int count = statement.columnCount();
    // A result column read from a table takes that column's catalogue description,
    // else the driver's, else (types -1) the one its values show. Another
    // workstation may have changed the table since this connection read its
    // catalogue: a column of the base table the catalogue does not hold, or
    // holds otherwise than the engine describes it now, has it read again, once.
    // (A recordset's write refused by what it was given checks it once more too.)
    bool stale = false;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            if (!stale)
                break;
            baseColumns = connection.freshTableColumns(base);
            if (baseColumns.isEmpty()) {
                base.clear();
                fromBase = false;
            }
            columns.clear();
            baseNames.clear();
            types.clear();
            scales.clear();
        }
        for (int i = 0; i < count; ++i) {
            const ResultColumn result = statement.column(i);
            ColumnInfo c;
            c.name = result.name;
            QString baseName;
            bool found = false;
            bool isBase = false;
            if (!result.table.isEmpty()) {
                isBase = fromBase && (result.tableIsAlias || result.table.compare(base, Qt::CaseInsensitive) == 0);
                const QList<ColumnInfo>& catalogue = isBase ? baseColumns : connection.tableColumns(result.table);
                for (const ColumnInfo& k : catalogue) {
                    if (k.name.compare(result.origin, Qt::CaseInsensitive) == 0) {
                        c = k;
                        c.name = result.name;
                        found = true;
                        if (isBase)
                            baseName = k.name;
                        break;
                    }
                }
            }
            // (A column under an alias of its own is not found by the name the
            // engine gives, where it names the query's alias rather than the table.)
            const bool differs = found && result.described && !describedAlike(c, *result.described);
            if (isBase && ((!found && !result.tableIsAlias) || differs))
                stale = true;
            if (!found && result.described) {
                c = *result.described;
                c.name = result.name;
            }
            columns.append(c);
            baseNames.append(baseName);
            types.append(found || result.described ? c.type : -1);
            scales.append(c.scale);
        }
    }

    QVector<QVector<QVariant>> rows;
    while (statement.next()) {
        QVector<QVariant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(statement.value(i, types[i], scales[i]));
        rows.append(std::move(row));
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
    if (fromBase) {
        bool complete = true;
        for (const ColumnInfo& k : baseColumns) {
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
    if (fromBase && std::all_of(baseNames.cbegin(), baseNames.cend(), [](const QString& b) { return b.isEmpty(); })) {
        fromBase = false;
        keys.clear();
        keyUnique = false;
    }

    Snapshot snapshot;
    snapshot.columns = std::move(columns);
    snapshot.rows = std::move(rows);
    snapshot.baseTable = fromBase ? base : QString();
    snapshot.baseNames = std::move(baseNames);
    snapshot.keyColumns = std::move(keys);
    snapshot.keyUnique = keyUnique;
    return snapshot;
}

} // namespace platform::db
