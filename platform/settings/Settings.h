#pragma once
// Per-user settings with the suite's GetSetting/SaveSetting/DeleteSetting
// (application, section, key, default), and the installation's own settings file
// Parametri/Installazione.ini (built-in passwords, server addresses, keys).
#include <QString>
#include <QVariant>

namespace platform::settings {

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QVariant& value);
// Without a key the whole section goes.
void DeleteSetting(const QString& application, const QString& section, const QString& key = {});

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
    void setValue(const QString& section, const QString& key, const QString& value);
    QString fileName() const { return m_file; }

private:
    QString m_file;
};

} // namespace platform::settings
