/*
 * Builds the one-line description of the current record from the column names in Visualizza. The
 * constructor splits Visualizza on commas once, and describe reads the named values from the
 * recordset on every call. Each value is formatted by RecordsetTableModel::displayText with the
 * field's own type, so the text matches what the search grid shows for that column.
 */
#include "controls/searchfield/DescriptionColumns.h"

#include "platform/search/RecordsetTableModel.h"

namespace txttorricerca {

namespace {

// Reads the field's type with the value so that numbers, dates and Null are formatted by type, not
// by QVariant's plain text conversion.
QString shown(const platform::db::Recordset& rows, const QString& name)
{
    return platform::search::RecordsetTableModel::displayText(rows.value(name), rows.field(name).type);
}

} // namespace

DescriptionColumns::DescriptionColumns(const QString& visualizza)
    : m_visualizza(visualizza), m_names(visualizza.split(QLatin1Char(',')))
{
}

QString DescriptionColumns::describe(const platform::db::Recordset& rows) const
{
    // With no comma the whole Visualizza string is the column name, and the value gets no trailing
    // blank.
    if (!several())
        return shown(rows, m_visualizza);
    QString text;
    // Every value, the last included, is followed by a blank: names "cognome,nome" with values
    // Rossi and Mario give "Rossi Mario ".
    for (const QString& name : m_names)
        text += shown(rows, name) + QLatin1Char(' ');
    return text;
}

} // namespace txttorricerca
