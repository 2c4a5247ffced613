/*
 * Encodes and decodes URL text. Encoding escapes, as UTF-8 %XX, only the unsafe bytes before the
 * first ? or #; decoding turns each well-formed %XX back into a byte, then reads the bytes as
 * UTF-8 where they form valid sequences and as Windows-1252 elsewhere.
 */
#include "shell/src/UrlEncoding.h"

#include <QByteArray>

namespace varello {

namespace {

// Characters that may change in transport and are escaped in a URL's path.
bool isUnsafe(unsigned char c)
{
    // Control bytes and every byte from 0x7F up are unsafe, which escapes each byte of a non-ASCII
    // character; % is unsafe too, so an existing escape is escaped again.
    if (c < 0x20 || c >= 0x7F)
        return true;
    static const QByteArray unsafe(" \"<>\\^`{|}%");
    return unsafe.contains(static_cast<char>(c));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Windows-1252's characters for 0x80-0x9F; the five bytes it leaves undefined
// keep their C1 control, as Windows itself maps them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar cp1252(unsigned char byte)
{
    // Bytes outside 0x80-0x9F become the code point of the same value; those inside index the
    // table by byte minus 0x80.
    return byte >= 0x80 && byte < 0xA0 ? QChar(kCp1252High[byte - 0x80]) : QChar(byte);
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at i (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF); 0 when there is none.
qsizetype utf8SequenceAt(const QByteArray& bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    // C0 and C1 leads, which could only start overlong forms, and leads from F5 up fall to the
    // else and give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte has a narrowed range: after E0 it must be A0-BF, after ED 80-9F,
        // after F0 90-BF, after F4 80-8F; later bytes need only be continuations.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > bytes.size() || at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (qsizetype k = i + 2; k < i + length; ++k)
        if (!isContinuation(at(k)))
            return 0;
    return length;
}

// Valid UTF-8 as it is; each other byte as the Windows-1252 character the
// original programs' code page made of it, so nothing is lost.
QString decodeBytes(const QByteArray& bytes)
{
    QString text;
    // Each byte yields at most one UTF-16 unit (four bytes give a surrogate pair), so this reserve
    // is enough.
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = utf8SequenceAt(bytes, i);
        if (length == 0) {
            text += cp1252(static_cast<unsigned char>(bytes[i]));
            ++i;
        } else {
            text += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        }
    }
    return text;
}

} // namespace

QString URLUtility::URLEncode(const QString& text, bool formStyle) const
{
    // The limit counts UTF-16 units of the input, not encoded bytes.
    if (text.size() > MaxLength)
        throw URLUtilityError(ErrorTooLong, QStringLiteral("URLUtility.URLEncode"),
                              QStringLiteral("URL parameter too long"));
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray escaped;
    escaped.reserve(bytes.size() * 3 / 2);
    bool inQuery = false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The ? or # itself and everything after it are copied untouched.
        if (c == '?' || c == '#')
            inQuery = true;
        if (inQuery || !isUnsafe(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0x0F];
        }
    }
    QString result = QString::fromUtf8(escaped);
    // Form style applies after escaping, so only raw blanks after ? or # become +: "a b?c d" gives
    // "a%20b?c+d"; every + becomes %2B first so it cannot be read back as a blank.
    if (formStyle) {
        result.replace(QLatin1Char('+'), QLatin1String("%2B"));
        result.replace(QLatin1Char(' '), QLatin1Char('+'));
    }
    return result;
}

QString URLUtility::URLDecode(const QString& text, bool formStyle) const
{
    QString input = text;
    // + becomes a blank before the escapes are read, so %2B still decodes to +.
    if (formStyle)
        input.replace(QLatin1Char('+'), QLatin1Char(' '));
    const QByteArray bytes = input.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // An escape needs two hex digits of either case inside the text; "%zz" or a final "%4" is
        // kept literally. Example: "%E9" is a lone byte that is not UTF-8 and decodes as é, while
        // "%C3%A9" decodes as UTF-8 to the same é.
        if (bytes[i] == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 && hexValue(bytes[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2]));
            i += 2;
        } else {
            decoded += bytes[i];
        }
    }
    return decodeBytes(decoded);
}

} // namespace varello
