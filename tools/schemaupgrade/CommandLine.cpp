#include "tools/schemaupgrade/CommandLine.h"

#include <QStringList>

namespace schemora {

std::optional<CommandLine> CommandLine::parse(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList pieces = text.split(u',');
    if (pieces.size() < 2)
        return std::nullopt;
    CommandLine row;
    row.programFolder = pieces.at(0).trimmed();
    // The stored form of a program folder may still end in "\".
    if (!row.programFolder.endsWith(u'/') && !row.programFolder.endsWith(u'\\'))
        row.programFolder += u'/';
    row.companyCode = pieces.at(1).trimmed();
    return row;
}

} // namespace schemora
