/*
 * Reads the viste rows and keeps those whose Modulo matches the view name and whose owner is empty
 * or is the operator, both compared without regard to case. All four columns must exist, or no
 * view is returned. The cursor is put back afterwards only when it stood at a positive position.
 */
#include "platform/search/SavedView.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSearch, "brixola.search")

namespace platform::search {

QList<SavedView> SavedView::read(const platform::db::RecordsetPtr& views, const QString& modulo,
                                 const QString& user)
{
    QList<SavedView> result;
    if (!views || views->isEmpty())
        return result;
    for (const char* column : {"Modulo", "Descrizione", "CodiceUtente", "Definizione"}) {
        if (!views->hasField(QLatin1String(column))) {
            qCWarning(lcSearch) << "table viste has no column" << column << "- saved views ignored";
            return result;
        }
    }
    const int position = views->absolutePosition();
    for (views->moveFirst(); !views->eof(); views->moveNext()) {
        if (views->text(QStringLiteral("Modulo")).compare(modulo, Qt::CaseInsensitive) != 0)
            continue;
        const QString owner = views->text(QStringLiteral("CodiceUtente")).trimmed();
        if (!owner.isEmpty() && owner.compare(user, Qt::CaseInsensitive) != 0)
            continue;
        SavedView view;
        view.title = views->text(QStringLiteral("Descrizione"));
        // Empty entries are dropped: "Codice; ;Nome;" gives Codice and Nome, and an empty title
        // then reads "Codice, Nome".
        for (const QString& column : views->text(QStringLiteral("Definizione")).split(QLatin1Char(';'))) {
            if (!column.trimmed().isEmpty())
                view.columns.append(column.trimmed());
        }
        if (view.title.isEmpty())
            view.title = view.columns.join(QStringLiteral(", "));
        result.append(view);
    }
    if (position > 0)
        views->setAbsolutePosition(position);
    return result;
}

} // namespace platform::search
