/*
 * Allows one zip operation at a time: the first live SetZip claims a shared flag, and later ones
 * are refused and leave it untouched.
 */
#include "updater/zip/ZipDll.h"

namespace updater::ZipDll {

namespace {
bool operationRunning = false;
}

SetZip::SetZip()
    : m_accepted(!operationRunning)
{
    operationRunning = true;
}

SetZip::~SetZip()
{
    if (m_accepted)
        operationRunning = false;
}

QString SetZip::refusal()
{
    return QStringLiteral("Un'altra operazione sugli archivi zip è in corso.");
}

} // namespace updater::ZipDll
