/*
 * Keeps a control's design-time properties as an ordered list of name/value pairs. Every read and
 * write first finds the name with a linear, case-insensitive scan. A write whose value equals a
 * valid default removes the entry, so a later read falls back to the caller's default. The list
 * constructor writes each pair with an invalid default, so all pairs are stored and a repeated
 * name replaces the earlier value.
 */
#include "controls/searchfield/PropertyBag.h"

namespace txttorricerca {

PropertyBag::PropertyBag(std::initializer_list<std::pair<QString, QVariant>> values)
{
    for (const auto& [name, value] : values)
        WriteProperty(name, value, {});
}

qsizetype PropertyBag::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        // Case-insensitive, so "Query" and "query" share one entry.
        if (m_values[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    const qsizetype i = indexOf(name);
    return i < 0 ? defaultValue : m_values[i].second;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    const qsizetype i = indexOf(name);
    // An invalid default means "always store". An equal value removes any stored entry rather than
    // keeping a copy of the default.
    if (defaultValue.isValid() && value == defaultValue) {
        if (i >= 0)
            m_values.removeAt(i);
        return;
    }
    // A replaced entry keeps its first spelling and its position in names().
    if (i >= 0)
        m_values[i].second = value;
    else
        m_values.append({name, value});
}

QStringList PropertyBag::names() const
{
    QStringList names;
    for (const auto& entry : m_values)
        names << entry.first;
    return names;
}

} // namespace txttorricerca
