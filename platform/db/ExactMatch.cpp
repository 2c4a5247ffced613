/*
 * Walks every row from the first, comparing the column's text without regard to case. A second hit
 * returns false at once; otherwise the cursor returns to the single hit's bookmark.
 */
#include "platform/db/ExactMatch.h"

namespace platform::db {

bool moveToOnlyMatch(Recordset& rows, const QString& column, const QString& code)
{
    int found = -1;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        if (rows.text(column).compare(code, Qt::CaseInsensitive) != 0)
            continue;
        if (found >= 0)
            return false;
        found = rows.bookmark();
    }
    if (found < 0)
        return false;
    rows.setBookmark(found);
    return true;
}

} // namespace platform::db
