#include "tools/backup/CompanyRow.h"

#include <algorithm>

namespace torbackup {

BackupEngine engineOf(const QString& connessione)
{
    const auto has = [&](const char* text) { return connessione.contains(QLatin1String(text), Qt::CaseInsensitive); };
    if (has("Microsoft Access") || has("Microsoft.Jet.OLEDB"))
        return BackupEngine::Access;
    if (has("SQL Server") || has("Provider=SqlOleDb") || has("sqloledb"))
        return BackupEngine::SqlServer;
    if (has("MySQL ODBC"))
        return BackupEngine::MySql;
    return BackupEngine::Unknown;
}

bool isPlainArgument(const QString& text)
{
    if (text.isEmpty() || text.startsWith(u'-') || text.contains(u'/') || text.contains(u'\\')
        || text.contains(QLatin1String("..")))
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace torbackup
