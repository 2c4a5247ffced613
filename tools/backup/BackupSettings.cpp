/*
 * Reads and writes backup.ini. LeggiIni creates the file with defaults through ScriviIni when it
 * is missing. It then splits each line into items with itemsOf and hands each item to applyItem,
 * which stores it in the BackupSettings field whose key begins it. Last, it fills the settings
 * that stayed empty and creates pathKestra's Backup folder. Numeric settings go through numberOf,
 * which takes a decimal comma or point, and makeDataFolder gives a folder it creates the
 * installation's rule for personal data.
 */
#include "tools/backup/BackupSettings.h"

#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"
#include "platform/paths/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace torbackup {

namespace {

// The settings file lies directly in the program folder, not in the installation folder that
// installationFolder derives.
const QString kFileName = QStringLiteral("backup.ini");

// The items of one line: comma-separated fields, leading blanks skipped, a
// field in double quotes taken without them (commas inside it kept).
QStringList itemsOf(const QString& line)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && (line.at(i) == u' ' || line.at(i) == u'\t'))
            ++i;
        QString item;
        // Quotes count only when they open the item: in pathKestra="/a,b" the comma still splits,
        // so the whole item must be quoted, as "pathKestra=/a,b". Text after the closing quote up
        // to the next comma is dropped, and an unclosed quote takes the rest of the line.
        if (i < n && line.at(i) == u'"') {
            const qsizetype close = line.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            item = line.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            const qsizetype comma = line.indexOf(u',', i);
            i = comma < 0 ? n : comma + 1;
        } else {
            const qsizetype comma = line.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            item = line.mid(i, end - i);
            i = comma < 0 ? n : comma + 1;
        }
        // Empty fields, as in ",," or a line of blanks, give no item, while trailing blanks of an
        // unquoted field stay in it.
        if (!item.isEmpty())
            items << item;
    }
    return items;
}

QStringList linesOf(const QString& file, bool* ok)
{
    QFile f(file);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    // Any line ending counts, so CR LF, CR and LF files read alike; the [Config] line becomes an
    // item that matches no key and is ignored.
    return QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

// Applies one item to the key it begins with; items of no key are ignored.
void applyItem(BackupSettings& s, const QString& item)
{
    // Pairs of key and member let one loop assign any setting; a later item of the same key
    // overwrites an earlier one.
    const struct {
        const char* key;
        QString BackupSettings::*field;
    } keys[] = {{"pathKestra", &BackupSettings::pathKestra}, {"serviceUser", &BackupSettings::serviceUser},
                {"oraInizio", &BackupSettings::oraInizio},   {"numBackup", &BackupSettings::numBackup},
                {"log", &BackupSettings::log},               {"pathBackup", &BackupSettings::pathBackup},
                {"pathSQL", &BackupSettings::pathSQL}};
    for (const auto& k : keys) {
        const QString prefix = QLatin1String(k.key) + u'=';
        if (!item.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        QString value = item;
        value.remove(prefix, Qt::CaseInsensitive);
        // Values read from the file are defaulted here: an empty or non-numeric oraInizio becomes
        // "20" and numBackup "10", and any log value other than exactly "1" becomes "0".
        if (k.field == &BackupSettings::oraInizio)
            value = isNumeric(value) ? value : QStringLiteral("20");
        else if (k.field == &BackupSettings::numBackup)
            value = isNumeric(value) ? value : QStringLiteral("10");
        else if (k.field == &BackupSettings::log)
            value = value == u"1" ? QStringLiteral("1") : QStringLiteral("0");
        else if (k.field == &BackupSettings::pathBackup && value.isEmpty())
            value = s.pathKestra + QStringLiteral("Backup/");
        s.*k.field = value;
        return;
    }
}

} // namespace

QString installationFolder(const QString& programFolder)
{
    QString folder = programFolder;
    // Trailing slashes are dropped, but a lone "/" is kept. For example, "/opt/k/bin/" becomes
    // "/opt/k/bin", its last four characters match, and left(size - 3) keeps the slash, giving
    // "/opt/k/". "/opt/robin" does not match.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (folder.right(4).compare(QLatin1String("/bin"), Qt::CaseInsensitive) == 0)
        return folder.left(folder.size() - 3);
    return folder;
}

bool EsisteFile(const QString& path)
{
    const QFileInfo info(platform::paths::toNative(path));
    return info.exists() && !info.isDir();
}

bool EsisteCartella(const QString& path)
{
    return !path.isEmpty() && QFileInfo(platform::paths::toNative(path)).isDir();
}

bool makeDataFolder(const QString& folder, const QString& installationFolder, QString* error)
{
    const QString native = platform::paths::toNative(folder);
    // A folder that already exists returns at once without protectData, so its mode is left as it
    // is.
    if (EsisteCartella(native))
        return true;
    // Only one level is created, so a missing parent fails with ENOENT; the 0777 mode is reduced
    // by the process umask before protectData applies the installation's rule.
    if (::mkdir(QFile::encodeName(native).constData(), 0777) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(::strerror(errno));
        return false;
    }
    platform::paths::protectData(native, platform::paths::dataAccessOf(platform::paths::toNative(installationFolder)));
    return true;
}

std::optional<double> numberOf(const QString& text)
{
    // The hall's files are written on Italian workstations: "20,5" is twenty and a half.
    QString number = text.trimmed();
    // A text with both separators, such as "1.000,5", is refused. A single comma becomes the
    // decimal point, so "20,5" is 20.5, while "1,2,3" becomes "1.2.3" and fails to parse.
    if (number.contains(u',') && number.contains(u'.'))
        return std::nullopt;
    number.replace(u',', u'.');
    bool ok = false;
    // The C locale makes the point the only decimal separator whatever the system language; "inf"
    // and "nan" parse but are refused as not finite.
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isNumeric(const QString& text) { return numberOf(text).has_value(); }

long long wholeNumber(const QString& text)
{
    const std::optional<double> number = numberOf(text);
    if (!number)
        return 0;
    const double value = *number;
    // The value is clamped to plus or minus 10^15 before the cast, which is undefined for values
    // beyond long long; "2,5" gives 2 and "3,5" gives 4.
    if (std::fabs(value) > 1e15)
        return value < 0 ? -1000000000000000LL : 1000000000000000LL;
    return static_cast<long long>(std::nearbyint(value)); // the default rounding: halves to even
}

bool ScriviIni(const QString& file, const BackupSettings& v, QString* error)
{
    const QStringList lines = {QStringLiteral("[Config]"),
                               QStringLiteral("pathKestra=") + v.pathKestra,
                               QStringLiteral("serviceUser=") + v.serviceUser,
                               QStringLiteral("oraInizio=") + (isNumeric(v.oraInizio) ? v.oraInizio : QStringLiteral("20")),
                               QStringLiteral("numBackup=") + (isNumeric(v.numBackup) ? v.numBackup : QStringLiteral("5")),
                               QStringLiteral("log=") + v.log,
                               QStringLiteral("pathBackup=") + v.pathBackup,
                               QStringLiteral("pathSQL=") + v.pathSQL};
    const QByteArray text = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    // It names where the hall's backups lie: the installation's rule, like its other settings.
    return platform::paths::writeWholeFile(file, text, error,
                                           platform::paths::dataAccessOf(platform::paths::toNative(v.pathKestra)));
}

ReadResult LeggiIni(const QString& programFolder)
{
    ReadResult result;
    BackupSettings& s = result.settings;
    const QString file = platform::paths::join(programFolder, kFileName);
    const QString installation = installationFolder(programFolder);

    QString why;
    // Only a missing file is written here, and an existing one is never rewritten; a new file gets
    // numBackup "5", while a numBackup key missing from a read file becomes "10" below.
    if (!EsisteFile(file)
        && !ScriviIni(file, {installation, {}, QStringLiteral("20"), QStringLiteral("5"), QStringLiteral("1"),
                             installation + QStringLiteral("Backup/"), {}},
                      &why))
        result.error = QStringLiteral("Impossibile creare il file delle impostazioni \"%1\": %2").arg(file, why);

    // The file is read even when creating it failed, and then readable stays false. Only the first
    // error is reported, because each later one is kept only when none came before.
    bool readable = false;
    for (const QString& line : linesOf(file, &readable)) {
        for (const QString& item : itemsOf(line))
            applyItem(s, item);
    }
    if (!readable && result.error.isEmpty())
        result.error = QStringLiteral("Impossibile leggere il file delle impostazioni \"%1\"").arg(file);

    // These defaults cover keys absent from the file; applyItem has already defaulted keys present
    // with unusable values.
    if (s.pathKestra.isEmpty())
        s.pathKestra = installation;
    if (s.oraInizio.isEmpty())
        s.oraInizio = QStringLiteral("20");
    if (s.numBackup.isEmpty())
        s.numBackup = QStringLiteral("10");
    if (s.log.isEmpty())
        s.log = QStringLiteral("1");
    if (s.pathBackup.isEmpty())
        s.pathBackup = s.pathKestra + QStringLiteral("Backup/");

    // The Backup folder under pathKestra is created whatever pathBackup names; "Backup/" is
    // appended directly, so pathKestra is expected to end with "/".
    const QString backupFolder = platform::paths::toNative(s.pathKestra + QStringLiteral("Backup/"));
    if (!makeDataFolder(backupFolder, s.pathKestra, &why) && result.error.isEmpty())
        result.error = QStringLiteral("Impossibile creare la cartella \"%1\": %2").arg(backupFolder, why);
    if (s.pathSQL.isEmpty())
        s.pathSQL = s.pathKestra + QStringLiteral("Backup/");
    return result;
}

} // namespace torbackup
