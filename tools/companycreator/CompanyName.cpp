/*
 * Turns typed text into a name of ASCII letters, digits and single underscores, and checks that a
 * name is long enough.
 */
#include "tools/companycreator/CompanyName.h"

namespace fondaria {

namespace {

bool allowed(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

} // namespace

QString safeCompanyName(const QString& typed)
{
    QString name;
    name.reserve(typed.size());
    for (const QChar c : typed)
        name += allowed(c) ? c : QChar(u'_');
    // Looped because a single pass still leaves "__" behind from "___" or "____".
    while (name.contains(QLatin1String("__")))
        name.replace(QLatin1String("__"), QLatin1String("_"));
    return name;
}

bool isValidCompanyName(const QString& safeName)
{
    return safeName.trimmed().size() > 1;
}

} // namespace fondaria
