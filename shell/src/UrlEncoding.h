#pragma once
// URLUtility: escapes and unescapes the text of a URL, optionally with the
// form-style "+" for blanks.
#include "platform/errors/Error.h"

#include <QString>

namespace varello {

// An error raised by URLUtility: the number and description, and where it came from.
class URLUtilityError : public platform::Error {
public:
    URLUtilityError(int number, const QString& source, const QString& description)
        : platform::Error(number, description), m_source(source)
    {
    }
    const QString& source() const noexcept { return m_source; }

private:
    QString m_source;
};

class URLUtility {
public:
    static constexpr int MaxLength = 2048;
    // 0x8004D700: the object error base plus 55040.
    static constexpr int ErrorTooLong = -2147166464;

    // Escapes, as %XX of its UTF-8 bytes, every character of the URL's path that
    // is not safe in transport: controls, blank, " < > \\ ^ ` { | }, the percent
    // sign and all non-ASCII; what follows the first "?" or "#" (the query) is
    // left as it is. With formStyle, "+" then becomes "%2B" and each blank "+".
    // Throws URLUtilityError when the text is longer than MaxLength characters.
    QString URLEncode(const QString& text, bool formStyle) const;
    // With formStyle, each "+" becomes a blank first; then every %XX becomes its
    // byte (an incomplete or invalid sequence stays as it is). The bytes read as
    // UTF-8 where they are; any other byte is its Windows-1252 character.
    QString URLDecode(const QString& text, bool formStyle) const;
};

} // namespace varello
