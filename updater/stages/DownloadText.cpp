#include "updater/stages/DownloadText.h"

#include <QLocale>

namespace updater::stages {

QString FormattaDimensione(qint64 bytes)
{
    const QLocale locale;
    // The MB threshold is 1024000, so exactly 1024000 bytes still shows as 1000.00 KB, written
    // with the locale's decimal mark and no group separator.
    if (bytes > 1024000)
        return locale.toString(double(bytes) / 1024000.0, 'f', 2) + QStringLiteral(" MB");
    if (bytes >= 1024) {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" KB");
    }
    return QString::number(bytes) + QStringLiteral(" Bytes");
}

QString FormattaTempo(qint64 seconds)
{
    // A negative count shows as 00:00:00. For example, 3725 gives 01:02:05.
    const qint64 s = qMax<qint64>(seconds, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace updater::stages
