// A recordset's rows written back to its table: optimistic, by key and the values read.
#include "platform/db/Recordset.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Values.h"
#include "platform/errors/Error.h"

namespace platform::db {

namespace {

// ADO's numbers for the write-back errors.
constexpr int kNotUpdatable = 3251;
constexpr int kRowNotFound = -2147217864; // row cannot be located for updating

Error notUpdatable(const QString& why)
{
    return Error(kNotUpdatable, QStringLiteral("Il recordset non è aggiornabile: %1").arg(why));
}

} // namespace

bool Recordset::editing() const { return m_editMode != EditMode::None; }

bool Recordset::updatable() const { return !m_baseTable.isEmpty() && m_connection != nullptr; }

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

// A column's condition that it still holds the value read: Null as IS NULL,
// yes/no by its meaning (any non-zero is yes), anything else as the engine
// compares it exactly (Dialect::heldCondition): amounts by their exact
// decimal text, dates by the moment stored, doubles as read.
QString Recordset::heldWhere(int column, const QVariant& read, QVariantList& bound) const
{
    const QString n = m_connection->dialect().quoteIdentifier(m_baseNames[column]);
    if (read.isNull())
        return n + QStringLiteral(" IS NULL");
    if (m_columns[column].type == FieldType::Boolean && read.typeId() == QMetaType::Bool)
        return n + (read.toBool() ? QStringLiteral(" <> 0") : QStringLiteral(" = 0"));
    return m_connection->dialect().heldCondition(n, m_columns[column], read, bound);
}

QString Recordset::keyWhere(const QVector<QVariant>& row, QVariantList& bound) const
{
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
    for (int i : keyIndexes)
        parts.append(heldWhere(i, row[i], bound));
    if (parts.isEmpty())
        throw notUpdatable(QStringLiteral("la riga non si può individuare nella tabella %1.").arg(m_baseTable));
    return parts.join(QStringLiteral(" AND "));
}

// Optimistic, as the client cursors of the original data layer wrote: besides
// the key, each column this session changed must still hold what was read, so
// a row another workstation changed meanwhile is refused, never overwritten.
// Columns this session left alone are not compared.
QString Recordset::changedWhere(const QVector<QVariant>& row, QVariantList& bound) const
{
    QString where;
    if (m_keyColumns.isEmpty())
        return where; // the key is every value already
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_changed[i] || m_keyColumns.contains(m_columns[i].name, Qt::CaseInsensitive))
            continue;
        where += QStringLiteral(" AND ") + heldWhere(i, row[i], bound);
    }
    return where;
}

bool Recordset::describeAgain()
{
    const QList<ColumnInfo> catalogue = m_connection->freshTableColumns(m_baseTable);
    bool changed = false;
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString name = m_baseNames[i].isEmpty() ? m_columns[i].name : m_baseNames[i];
        for (const ColumnInfo& k : catalogue) {
            if (k.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            ColumnInfo now = k;
            now.name = m_columns[i].name;
            const ColumnInfo& was = m_columns[i];
            if (m_baseNames[i] != k.name || was.type != now.type || was.size != now.size || was.scale != now.scale
                || was.precision != now.precision) {
                m_columns[i] = now;
                m_baseNames[i] = k.name;
                changed = true;
            }
            break;
        }
    }
    return changed;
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
    const auto collect = [&] {
        names.clear();
        values.clear();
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
    };
    try {
        collect();
    } catch (const Error&) {
        // Refused by what the catalogue said when the rows were read: another
        // workstation may have changed the table since. Checked once more
        // against the catalogue as it is now.
        if (!describeAgain())
            throw;
        collect();
    }

    QVector<QVariant> written;
    if (m_editMode == EditMode::Add) {
        QString sql;
        if (names.isEmpty()) {
            sql = d.insertDefaultRow(table);
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks.append(QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        Statement insert = db.prepareNative(sql);
        insert.exec(values);
        written = m_editBuffer;
        const QVariant id = insert.lastInsertId();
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
        QString where = keyWhere(m_rows[row], bound);
        where += changedWhere(m_rows[row], bound);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(table, sets.join(QStringLiteral(", ")), where);
        writeOneRow(sql, bound, QStringLiteral("le modifiche non sono state salvate"));
        written = m_editBuffer;
    }

    // Read the row back as the engine stored it (defaults, counters, rounding).
    if (m_readBack && !m_keyColumns.isEmpty()) {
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
            Statement q = db.prepareNative(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(QStringLiteral(", ")), table, where));
            q.exec(bound);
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
// No row found: another workstation changed or deleted it since it was read.
void Recordset::writeOneRow(const QString& sql, const QVariantList& bound, const QString& outcome)
{
    Connection& db = *m_connection;
    std::optional<Transaction> guard;
    if (!m_keyUnique)
        guard.emplace(db);
    const int affected = db.executeNative(sql, bound);
    if (affected == 0)
        throw Error(kRowNotFound,
                    QStringLiteral("Un'altra postazione ha modificato o eliminato questa riga dopo che è stata "
                                   "letta: %1. Riaprendola si vedono i valori attuali.")
                        .arg(outcome));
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
                QStringLiteral("non è stata eliminata"));
    m_deleted[row] = true;
    m_visible.removeAt(m_position - 1);
    --m_position;
    m_afterDelete = true;
}

} // namespace platform::db
