#pragma once
// The upgrader's command line: one text, the program folder, a comma and the
// company code ("/srv/sala,DEMO"). Callers pass it as one argument.
#include <QString>
#include <optional>

namespace schemora {

struct CommandLine {
    QString programFolder; // always ends with a separator
    QString companyCode;

    // Splits at every comma: the first piece is the folder, the second the
    // code, both trimmed; further pieces are ignored. No value for an empty
    // text or a text without a comma: the program then ends at once.
    static std::optional<CommandLine> parse(const QString& text);
};

} // namespace schemora
