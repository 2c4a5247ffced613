#pragma once
// The columns of Visualizza: the description of a record, and the first two
// columns a typed text is looked up in. The names are used as they stand,
// blanks included.
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>

namespace txttorricerca {

class DescriptionColumns {
public:
    explicit DescriptionColumns(const QString& visualizza);

    bool isEmpty() const { return m_visualizza.isEmpty(); }
    // More than one name (Visualizza holds a comma).
    bool several() const { return m_names.size() > 1; }
    // The text before the first comma (all of it without one).
    QString first() const { return m_names.first(); }
    // The text after the first comma up to the next; the first column again
    // when there is no comma.
    QString second() const { return m_names.value(1, m_names.first()); }

    // The current record's description: with several names each value as the
    // search window shows it followed by one blank (Null adds only the blank);
    // with one name that column's value alone. Throws platform::Error 3265 for a
    // name the recordset lacks.
    QString describe(const platform::db::Recordset& rows) const;

private:
    QString m_visualizza;
    QStringList m_names;
};

} // namespace txttorricerca
