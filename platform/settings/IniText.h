#pragma once
// The text of an INI file, changed a line at a time: a value set or removed
// leaves every other line (comments, order, spelling) as it was. Names match
// without regard to case.
//   Plain: Installazione.ini, read as the system's INI functions read it (the value
//     is everything after the first "=", trimmed, one pair of double quotes removed).
//   QtIni: the per-user files, in the form QSettings reads and writes (escaped
//     names, quoted and escaped values; a list reads back joined with ", ").
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::settings {

class IniText {
public:
    enum class Style { Plain, QtIni };

    IniText(const QByteArray& text, Style style);

    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Without a key the whole section goes.
    void remove(const QString& section, const QString& key = {});

    QByteArray text() const;

private:
    struct Line {
        QString text;
        QString section; // the section the line belongs to, as its header names it
        QString key;     // empty: not a key line
        QString rawValue;
    };

    void parse(const QStringList& lines);
    QString keyLine(const QString& key, const QString& value) const;

    Style m_style;
    QList<Line> m_lines;
};

} // namespace platform::settings
