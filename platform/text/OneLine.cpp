/*
 * Copies a text one character at a time, turning each code point of the control, format,
 * line-separator or paragraph-separator category into a single blank. Other characters, surrogate
 * pairs included, are copied unchanged.
 */
#include "platform/text/OneLine.h"

namespace platform::text {

namespace {

bool breaksTheLine(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format
        || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

} // namespace

QString oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Format characters beyond the first plane come as a surrogate pair.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (breaksTheLine(code)) {
                line += u' ';
            } else {
                line += c;
                line += text.at(i + 1);
            }
            ++i;
            continue;
        }
        line += breaksTheLine(c.unicode()) ? QChar(u' ') : c;
    }
    return line;
}

} // namespace platform::text
