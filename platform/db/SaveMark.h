#pragma once
// The mark a save leaves in the company database inside its own transaction
// (Dialect::writeSaveMark): found there, the save is stored. An entry keeps one
// mark for all its Saves, so that a Save whose answer was lost and a second
// Save of the same entry never store it twice.
#include <QDateTime>
#include <QString>

namespace platform::db {

class SaveMark {
public:
    SaveMark() = default;
    // A new mark: the moment (UTC, to the second, so older marks sort first)
    // and a random part.
    static SaveMark fresh();
    bool isNull() const { return m_text.isEmpty(); }
    const QString& text() const { return m_text; }
    // The first text of a mark made at or after the moment.
    static QString firstOf(const QDateTime& moment);

private:
    explicit SaveMark(QString text) : m_text(std::move(text)) {}
    QString m_text;
};

} // namespace platform::db
