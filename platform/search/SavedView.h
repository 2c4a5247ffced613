#pragma once
// A saved view of the search window: a row of table viste (preferences
// database) with the view name in Modulo, its title in Descrizione, the operator
// it belongs to in CodiceUtente (empty: every operator) and in Definizione the
// columns it shows, in order, separated by ";".
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::search {

struct SavedView {
    QString title;
    QStringList columns;

    // The views of one view name that the operator may use, in the rows' order.
    // A recordset without the view columns gives none.
    static QList<SavedView> read(const platform::db::RecordsetPtr& views, const QString& modulo,
                                 const QString& user);
};

} // namespace platform::search
