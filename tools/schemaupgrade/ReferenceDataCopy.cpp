/*
 * Copies reference data into the company, one table at a time, as listed in DatiSistema. Each
 * table runs in its own company transaction. Company rows are indexed once by their key value, and
 * each reference row is looked up there. A missing row is added, and an existing one is
 * overwritten, filled or left alone according to its update rule.
 */
#include "tools/schemaupgrade/ReferenceDataCopy.h"

#include "platform/db/Dialect.h"
#include "tools/schemaupgrade/PassedOver.h"

#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"

#include <QHash>
#include <optional>

namespace schemora {

namespace {

// The error of a Null where a text or a number is needed.
platform::Error invalidUseOfNull(const QString& what)
{
    return platform::Error(94, QStringLiteral("Utilizzo non valido di Null (%1)").arg(what));
}

// The comparison ignores case, so "ID" and "Id" are also skipped.
bool isIdColumn(const QString& name) { return name.toLower() == u"id"; }

} // namespace

ReferenceDataCopy::ReferenceDataCopy(platform::db::Connection& reference, platform::db::Connection& company,
                                     Progress& progress, std::function<void()> beforeCommit)
    : m_reference(reference)
    , m_company(company)
    , m_progress(progress)
    , m_beforeCommit(std::move(beforeCommit))
{
}

bool ReferenceDataCopy::IsNumero(int type)
{
    switch (type) {
    // Codes outside this list never count as numeric. Under "A", only Null makes such a column
    // empty.
    case 20: case 14: case 5: case 3: case 131: case 4: case 2: case 16: case 21: case 19: case 18: case 17: case 139:
        return true;
    default:
        return false;
    }
}

QVariant ReferenceDataCopy::Nullo(const QVariant& value)
{
    return value.isNull() ? QVariant(QString()) : value;
}

void ReferenceDataCopy::copy()
{
    auto list = m_reference.openRecordset(
        QStringLiteral("select * from DatiSistema order by nometabella, nomechiave "));
    // A Null table or key name throws at once. Tables before it stay committed, and the ones after
    // it are not copied.
    for (list->moveFirst(); !list->eof(); list->moveNext()) {
        const QVariant table = list->value(QStringLiteral("nometabella"));
        const QVariant key = list->value(QStringLiteral("nomechiave"));
        if (table.isNull())
            throw invalidUseOfNull(QStringLiteral("nometabella"));
        if (key.isNull())
            throw invalidUseOfNull(QStringLiteral("nomechiave"));
        const QString type = list->text(QStringLiteral("tipo"));
        // Without a known key type there is no filter to find a row by.
        if (type != u"T" && type != u"N")
            continue;
        copyTable(table.toString(), key.toString(), type,
                  list->text(QStringLiteral("aggiorna")).toUpper());
    }
    m_progress.moveTo(m_progress.maximum());
}

void ReferenceDataCopy::copyTable(const QString& table, const QString& key, const QString& type,
                                  const QString& updateRule)
{
    // The table is emptied inside the transaction, so the DELETE is undone when its copy fails.
    // When the reference table has no rows, the commit still keeps it emptied.
    platform::db::Transaction transaction(m_company);
    if (table == tableToEmpty())
        m_company.executeNative(QStringLiteral("DELETE FROM ") + m_company.dialect().quoteIdentifier(table));

    const QString select = QStringLiteral("SELECT * from ");
    auto source = m_reference.openRecordset(select + m_reference.dialect().quoteIdentifier(table));
    if (source->recordCount() > 0) {
        auto target = m_company.openRecordset(select + m_company.dialect().quoteIdentifier(table));

        // The company's rows by key, the first of each key: every reference
        // row is looked up here instead of by a query of its own.
        QHash<QString, int> byText;
        QHash<double, int> byNumber;
        auto remember = [&](const QVariant& value, int bookmark) {
            if (value.isNull())
                return;
            if (type == u"T")
                byText.insert(value.toString().toCaseFolded(), bookmark);
            else
                byNumber.insert(value.toDouble(), bookmark);
        };
        // The scan runs from last to first, and each insert overwrites. The first row of a key
        // therefore wins: keys "A" at bookmarks 3 and 7 leave 3.
        for (target->moveLast(); !target->bof(); target->movePrevious())
            remember(target->value(key), target->bookmark());

        const int rows = source->recordCount();
        // The bar goes from 1 to rows, and copy() moves it to the maximum once all tables are
        // done.
        m_progress.setMaximum(rows + 1);
        int counter = 0;
        for (source->moveFirst(); !source->eof(); source->moveNext()) {
            ++counter;
            m_progress.moveTo(counter);

            std::optional<int> found;
            QVariant keyValue;
            if (type == u"T") {
                // A Null text key becomes an empty string, which matches a company row whose key
                // is empty.
                keyValue = Nullo(source->value(key)).toString().trimmed();
                if (auto it = byText.constFind(keyValue.toString().toCaseFolded()); it != byText.constEnd())
                    found = *it;
            } else {
                keyValue = source->value(key);
                if (keyValue.isNull())
                    throw invalidUseOfNull(key);
                if (auto it = byNumber.constFind(keyValue.toDouble()); it != byNumber.constEnd())
                    found = *it;
            }

            if (!found) {
                target->addNew();
                for (int i = 0; i < source->fieldCount(); ++i) {
                    const QString name = source->field(i).name;
                    if (isIdColumn(name))
                        continue;
                    try {
                        target->setValue(name, source->value(i));
                    } catch (const platform::Error& e) {
                        // A column the company cannot take is left out of the new row.
                        logPassedOver(QStringLiteral("%1.%2 of a new row").arg(table, name), e);
                    }
                }
                target->update();
                // The new row is indexed, so a later reference row with the same key updates it
                // instead of adding a second row.
                remember(target->value(key), target->bookmark());
                continue;
            }

            target->setBookmark(*found);
            if (updateRule == u"S") {
                for (int i = 0; i < source->fieldCount(); ++i) {
                    const QString name = source->field(i).name;
                    if (!isIdColumn(name))
                        target->setValue(name, source->value(i));
                }
            } else if (updateRule == u"A") {
                for (int i = 0; i < source->fieldCount(); ++i) {
                    const QString name = source->field(i).name;
                    if (isIdColumn(name))
                        continue;
                    const QVariant current = target->value(name);
                    // Only Null counts as empty, or zero in a numeric column. An empty string is
                    // kept as it is.
                    const bool empty = current.isNull()
                        || (IsNumero(target->field(name).type) && current.toDouble() == 0);
                    if (empty)
                        target->setValue(name, source->value(i));
                }
            }
            // Only a row with a pending edit is written.
            if (target->editing())
                target->update();
        }
    }
    // A throw from beforeCommit skips the commit, so this table's changes are not committed.
    if (m_beforeCommit)
        m_beforeCommit();
    transaction.commit();
}

} // namespace schemora
