#pragma once
// Per-user settings with the suite's GetSetting/SaveSetting/DeleteSetting
// (application, section, key, default), and the installation's own settings file
// Parametri/Installazione.ini (built-in passwords, server addresses, keys).
#include <QString>
#include <QVariant>

namespace platform::settings {

// A write that returns false changed nothing: the file could not be written whole,
// the old one is kept and *error receives the system's reason.
QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = {});
bool SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QVariant& value, QString* error = nullptr);
// Without a key the whole section goes.
bool DeleteSetting(const QString& application, const QString& section, const QString& key = {},
                   QString* error = nullptr);

// Where per-user settings live; tests point it at their temporary folder.
void setUserSettingsFolder(const QString& folder);

// The fixed program folder the suite's programs fall back on (the "c:\Varello\"
// of the original programs): the per-user setting Varello / Avvio / CartellaFissa,
// default "/opt/Varello/"; ends in "/".
QString fixedProgramFolder();

// Parametri/Installazione.ini of the program folder: one section per program.
class InstallationSettings {
public:
    explicit InstallationSettings(const QString& programFolder);
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // False (the file as it was, the reason in *error) when it cannot be written
    // or the value is not one line.
    bool setValue(const QString& section, const QString& key, const QString& value, QString* error = nullptr);
    QString fileName() const { return m_file; }

private:
    QString m_file;
};

} // namespace platform::settings
