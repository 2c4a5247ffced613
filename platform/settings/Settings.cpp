#include "platform/settings/Settings.h"

#include "platform/paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QStringList>

Q_LOGGING_CATEGORY(lcSettings, "brixola.settings")

namespace platform::settings {

namespace {

const QString kOrganisation = QStringLiteral("Brixola");

// The stored spelling of a name in the current group, matched without regard to
// case as the registry did; the name itself when nothing matches.
QString storedName(const QStringList& names, const QString& name)
{
    if (names.contains(name))
        return name;
    for (const QString& candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return name;
}

// Enters the group of a section, found without regard to case.
void beginSection(QSettings& settings, const QString& section)
{
    settings.beginGroup(storedName(settings.childGroups(), section));
}

// Anything stored reads back as text: numbers and flags as written, a list (an
// INI value with commas) joined again.
QString asText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

QString readValue(QSettings& settings, const QString& section, const QString& key,
                  const QString& defaultValue)
{
    beginSection(settings, section);
    const QString stored = storedName(settings.childKeys(), key);
    const QVariant value = settings.value(stored);
    settings.endGroup();
    return value.isValid() ? asText(value) : defaultValue;
}

void writeValue(QSettings& settings, const QString& section, const QString& key,
                const QVariant& value)
{
    beginSection(settings, section);
    settings.setValue(storedName(settings.childKeys(), key), value);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCWarning(lcSettings) << "cannot write" << settings.fileName();
}

} // namespace

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, kOrganisation, application);
    return readValue(settings, section, key, defaultValue);
}

void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QVariant& value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, kOrganisation, application);
    writeValue(settings, section, key, value);
}

void DeleteSetting(const QString& application, const QString& section, const QString& key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, kOrganisation, application);
    if (key.isEmpty()) {
        settings.remove(storedName(settings.childGroups(), section));
    } else {
        beginSection(settings, section);
        settings.remove(storedName(settings.childKeys(), key));
        settings.endGroup();
    }
    settings.sync();
}

void setUserSettingsFolder(const QString& folder)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

QString fixedProgramFolder()
{
    return paths::withTrailingSeparator(GetSetting(QStringLiteral("Varello"), QStringLiteral("Avvio"),
                                                   QStringLiteral("CartellaFissa"), QStringLiteral("/opt/Varello/")));
}

// Installazione.ini is written by hand and by the build, so it is read as plain INI
// text, as the system's INI functions read it: the value is everything after the
// first "=" (trimmed, one pair of enclosing double quotes removed). QSettings would
// cut a ";" and split a "," out of a password.
namespace {

struct IniLine {
    QString section; // the section the line belongs to
    QString key;     // empty: not a key line
    QString value;
};

QList<IniLine> parseIni(const QStringList& lines)
{
    QList<IniLine> parsed;
    QString section;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        IniLine entry{section, {}, {}};
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            entry.section = section;
        } else if (!line.startsWith(QLatin1Char(';')) && !line.startsWith(QLatin1Char('#'))) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0) {
                entry.key = line.left(equals).trimmed();
                entry.value = line.mid(equals + 1).trimmed();
                if (entry.value.size() >= 2 && entry.value.startsWith(QLatin1Char('"'))
                    && entry.value.endsWith(QLatin1Char('"')))
                    entry.value = entry.value.mid(1, entry.value.size() - 2);
            }
        }
        parsed.append(entry);
    }
    return parsed;
}

QStringList readLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

InstallationSettings::InstallationSettings(const QString& programFolder)
    : m_file(paths::resolve(programFolder, QStringLiteral("Parametri/Installazione.ini")))
{
}

QString InstallationSettings::value(const QString& section, const QString& key,
                                    const QString& defaultValue) const
{
    for (const IniLine& line : parseIni(readLines(m_file))) {
        if (!line.key.isEmpty() && sameName(line.section, section) && sameName(line.key, key))
            return line.value;
    }
    return defaultValue;
}

void InstallationSettings::setValue(const QString& section, const QString& key, const QString& value)
{
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || key.contains(QLatin1Char('='))) {
        qCWarning(lcSettings) << "a value of" << m_file << "must be one line, key" << key << "not written";
        return;
    }
    QStringList lines = readLines(m_file);
    const QList<IniLine> parsed = parseIni(lines);
    const QString newLine = key + QLatin1Char('=') + value;
    qsizetype lastOfSection = -1;
    bool written = false;
    for (qsizetype i = 0; i < parsed.size() && !written; ++i) {
        if (!sameName(parsed.at(i).section, section))
            continue;
        lastOfSection = i;
        if (!parsed.at(i).key.isEmpty() && sameName(parsed.at(i).key, key)) {
            lines[i] = parsed.at(i).key + QLatin1Char('=') + value;
            written = true;
        }
    }
    if (!written) {
        if (lastOfSection < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << QLatin1Char('[') + section + QLatin1Char(']') << newLine;
        } else {
            // After the section's last non-blank line.
            qsizetype at = lastOfSection;
            while (at > 0 && lines.at(at).trimmed().isEmpty())
                --at;
            lines.insert(at + 1, newLine);
        }
    }

    const QFileInfo info(m_file);
    if (!info.absoluteDir().exists())
        paths::ensureFolder(QFileInfo(info.absolutePath()).absolutePath(), QFileInfo(info.absolutePath()).fileName());
    QSaveFile out(m_file);
    const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        qCWarning(lcSettings) << "cannot write" << m_file << out.errorString();
}

} // namespace platform::settings
