/*
 * Narrows the search field's in-memory recordset to what the operator typed, or to a given key.
 * The column kind from fieldKind picks how each value is compared. Text searches try the first
 * Visualizza column and fall back to the second. Number searches keep rows at or above the value,
 * and date columns are left unfiltered. Only a text search that leaves exactly one row yields a
 * key; every other outcome leaves the filtered rows for the operator to choose from. Bad input
 * raises platform::Error with the codes shown here.
 */
#include "controls/searchfield/RecordMatch.h"

#include "controls/searchfield/FieldKind.h"
#include "platform/db/Values.h"
#include "platform/errors/Error.h"

namespace txttorricerca {

using platform::Error;
using platform::db::Compare;
using platform::db::Recordset;

namespace {

// The error number raised for a Null key.
constexpr int kInvalidUseOfNull = 94;

[[noreturn]] void typeMismatch()
{
    throw Error(Error::TypeMismatch, QStringLiteral("Tipo non corrispondente"));
}

FieldKind kindOf(const Recordset& rows, const QString& column)
{
    return fieldKind(rows.field(column).type);
}

QString keyOf(const Recordset& rows, const QString& keyColumn)
{
    const QVariant key = rows.value(keyColumn);
    // A Null key has no text form to hand back, so it raises error 94 rather than returning an
    // empty key.
    if (key.isNull())
        throw Error(kInvalidUseOfNull, QStringLiteral("Utilizzo non valido di Null"));
    return key.toString();
}

// Zero rows and several rows both yield nothing; only one row gives its key.
std::optional<QString> takenIfOne(const Recordset& rows, const QString& keyColumn)
{
    if (rows.recordCount() != 1)
        return std::nullopt;
    return keyOf(rows, keyColumn);
}

} // namespace

std::optional<QString> matchTyped(Recordset& rows, const DescriptionColumns& columns, const QString& typed,
                                  const QString& keyColumn)
{
    const QString first = columns.first();
    switch (kindOf(rows, first)) {
    case FieldKind::Text: {
        const qsizetype blank = typed.indexOf(QLatin1Char(' '));
        // With Visualizza "cognome,nome" and typed "Rossi Mario", the first column is searched for
        // "Rossi". With a single column, the whole text is used.
        rows.setFilter(first, Compare::Contains, columns.several() && blank >= 0 ? typed.left(blank) : typed);
        if (rows.recordCount() != 0)
            return takenIfOne(rows, keyColumn);
        const QString second = columns.second();
        // The fallback to the second column is taken only for a text column. With no comma, the
        // second column is the first one again, searched with the whole text.
        if (kindOf(rows, second) != FieldKind::Text)
            return std::nullopt;
        rows.setFilter(second, Compare::Contains, typed);
        return takenIfOne(rows, keyColumn);
    }
    case FieldKind::Number: {
        const std::optional<double> number = typedNumber(typed);
        if (!number)
            typeMismatch();
        // The rows are kept from that number upward and no key is returned, even if one row
        // remains.
        rows.setFilter(first, Compare::GreaterOrEqual, *number);
        return std::nullopt;
    }
    // Dates are never filtered by typed text, so every row stays.
    case FieldKind::Date:
        break;
    }
    return std::nullopt;
}

void filterKey(Recordset& rows, const QString& keyColumn, const QString& key)
{
    // Unlike matchTyped, a date key column is filtered here, by parsing the key as a date.
    switch (kindOf(rows, keyColumn)) {
    case FieldKind::Text:
        rows.setFilter(keyColumn, Compare::Equal, key);
        return;
    case FieldKind::Number: {
        const std::optional<double> number = typedNumber(key);
        if (!number)
            typeMismatch();
        rows.setFilter(keyColumn, Compare::Equal, *number);
        return;
    }
    case FieldKind::Date: {
        QDateTime day;
        if (!platform::db::parseDate(key, day))
            typeMismatch();
        rows.setFilter(keyColumn, Compare::Equal, day);
        return;
    }
    }
}

} // namespace txttorricerca
