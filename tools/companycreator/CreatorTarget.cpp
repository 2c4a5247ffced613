/*
 * Maps the combo box's visible text to the engine kind by exact, case-sensitive comparison with
 * the three list entries.
 */
#include "tools/companycreator/CreatorTarget.h"

namespace fondaria {

DatabaseKind kindFromText(const QString& comboText)
{
    if (comboText == u"Ms Access")
        return DatabaseKind::Access;
    if (comboText == u"Ms SQL Server")
        return DatabaseKind::SqlServer;
    if (comboText == u"MySQL")
        return DatabaseKind::MySql;
    return DatabaseKind::None;
}

} // namespace fondaria
