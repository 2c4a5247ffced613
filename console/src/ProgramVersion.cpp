/*
 * Builds the version text from the three BRX_VERSION macro numbers.
 */
#include "console/src/ProgramVersion.h"

namespace amministrazione {

QString Versione()
{
    return QStringLiteral("Ver %1.%2.%3").arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR).arg(BRX_VERSION_PATCH);
}

} // namespace amministrazione
