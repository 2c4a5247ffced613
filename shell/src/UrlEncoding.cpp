#include "shell/src/UrlEncoding.h"

#include <QByteArray>

namespace varello {

namespace {

// Characters that may change in transport and are escaped in a URL's path.
bool isUnsafe(unsigned char c)
{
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

} // namespace

QString URLUtility::URLEncode(const QString& text, bool formStyle) const
{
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
    if (formStyle) {
        result.replace(QLatin1Char('+'), QLatin1String("%2B"));
        result.replace(QLatin1Char(' '), QLatin1Char('+'));
    }
    return result;
}

QString URLUtility::URLDecode(const QString& text, bool formStyle) const
{
    QString input = text;
    if (formStyle)
        input.replace(QLatin1Char('+'), QLatin1Char(' '));
    const QByteArray bytes = input.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 && hexValue(bytes[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2]));
            i += 2;
        } else {
            decoded += bytes[i];
        }
    }
    return QString::fromUtf8(decoded);
}

} // namespace varello
