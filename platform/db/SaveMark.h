#pragma once
// The mark a save leaves in the company database inside its own transaction
// (Dialect::writeSaveMark): found there, the save is stored. An entry keeps one
// mark for all its Saves, so that a Save whose answer was lost and a second
// Save of the same entry never store it twice. How old a mark is, is the
// server's to say (it dates the mark itself): the text says nothing of it.
#include <QString>

namespace platform::db {

// What a database keeps of saves (Dialect::keepsSaveMarks): no marks; marks
// without the server's date (a company not yet brought up to it: never
// dropped); marks the server dates.
enum class SaveMarks { None, Undated, Dated };

class SaveMark {
public:
    SaveMark() = default;
    // A new mark, unique: the moment and a random part.
    static SaveMark fresh();
    // A mark kept as text (an entry saved by another program).
    static SaveMark fromText(const QString& text) { return SaveMark(text); }
    bool isNull() const { return m_text.isEmpty(); }
    const QString& text() const { return m_text; }

private:
    explicit SaveMark(QString text) : m_text(std::move(text)) {}
    QString m_text;
};

} // namespace platform::db
