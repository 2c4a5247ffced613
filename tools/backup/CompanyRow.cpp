/*
 * Tests one text against the rules for a plain file name or program argument.
 */
#include "tools/backup/CompanyRow.h"

#include <algorithm>

namespace torbackup {

bool isPlainArgument(const QString& text)
{
    if (text.isEmpty() || text.startsWith(u'-') || text.contains(u'/') || text.contains(u'\\')
        || text.contains(QLatin1String("..")))
        return false;
    // A control character anywhere, such as a newline, also rejects the text.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace torbackup
