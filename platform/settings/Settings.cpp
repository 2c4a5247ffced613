#include "platform/settings/Settings.h"

#include "platform/paths/Paths.h"
#include "platform/paths/WholeFile.h"
#include "platform/settings/IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QStringList>

#include <functional>

Q_LOGGING_CATEGORY(lcSettings, "brixola.settings")

namespace platform::settings {

namespace {

const QString kOrganisation = QStringLiteral("Brixola");

// The file QSettings keeps an application's per-user settings in. The file is
// read and written here, as text: QSettings' own write can report success on a
// full disk and leave the file empty.
QString userFile(const QString& application)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kOrganisation, application).fileName();
}

QByteArray contentOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Anything stored reads back as text: numbers and flags as written, a list joined.
QString asText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// Reads the file, lets change alter its text and writes it back whole, one
// program at a time.
bool rewrite(const QString& file, IniText::Style style, const std::function<void(IniText&)>& change,
             QString* error)
{
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("impossibile creare la cartella %1").arg(info.absolutePath());
        qCWarning(lcSettings) << "cannot create the folder of" << file;
        return false;
    }
    // A save that changes nothing writes nothing: no lock (its file is synced)
    // and no rewrite (synced too), which a busy disk would make the program wait for.
    if (QFile::exists(file)) {
        const QByteArray before = contentOf(file);
        IniText unchanged(before, style);
        change(unchanged);
        if (unchanged.text() == before)
            return true;
    }
    // Without room even for the lock, the write below fails with the reason.
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.tryLock(5000);
    IniText text(contentOf(file), style);
    change(text);
    QString why;
    if (paths::writeWholeFile(file, text.text(), &why))
        return true;
    qCWarning(lcSettings).noquote() << "cannot write" << file << why;
    if (error)
        *error = why;
    return false;
}

} // namespace

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    return IniText(contentOf(userFile(application)), IniText::Style::QtIni).value(section, key).value_or(defaultValue);
}

bool SaveSetting(const QString& application, const QString& section, const QString& key, const QVariant& value,
                 QString* error)
{
    return rewrite(
        userFile(application), IniText::Style::QtIni,
        [&](IniText& text) { text.setValue(section, key, asText(value)); }, error);
}

bool DeleteSetting(const QString& application, const QString& section, const QString& key, QString* error)
{
    const QString file = userFile(application);
    if (!QFile::exists(file))
        return true;
    return rewrite(file, IniText::Style::QtIni, [&](IniText& text) { text.remove(section, key); }, error);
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
// text, as the system's INI functions read it. QSettings would cut a ";" and split
// a "," out of a password.
InstallationSettings::InstallationSettings(const QString& programFolder)
    : m_file(paths::resolve(programFolder, QStringLiteral("Parametri/Installazione.ini")))
{
}

QString InstallationSettings::value(const QString& section, const QString& key,
                                    const QString& defaultValue) const
{
    return IniText(contentOf(m_file), IniText::Style::Plain).value(section, key).value_or(defaultValue);
}

bool InstallationSettings::setValue(const QString& section, const QString& key, const QString& value,
                                    QString* error)
{
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || key.contains(QLatin1Char('='))) {
        qCWarning(lcSettings) << "a value of" << m_file << "must be one line, key" << key << "not written";
        if (error)
            *error = QStringLiteral("il valore di %1 deve stare su una riga").arg(key);
        return false;
    }
    const QFileInfo info(m_file);
    if (!info.absoluteDir().exists())
        paths::ensureFolder(QFileInfo(info.absolutePath()).absolutePath(), QFileInfo(info.absolutePath()).fileName());
    return rewrite(
        m_file, IniText::Style::Plain, [&](IniText& text) { text.setValue(section, key, value); }, error);
}

} // namespace platform::settings
