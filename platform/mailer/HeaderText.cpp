#include "platform/mailer/HeaderText.h"

#include <QByteArrayList>

namespace platform::mailer {

namespace {

// Room for an encoded word's text: 30 bytes give 40 base64 characters, so a
// folded line with one word stays well inside 78 characters.
constexpr qsizetype EncodedChunkBytes = 30;

// Printable ASCII that no reader could take for an encoded word.
bool isPlain(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return !text.contains(QLatin1String("=?"));
}

// UTF-8 cut into chunks that never split a character.
QByteArrayList utf8Chunks(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArrayList chunks;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = std::min(start + EncodedChunkBytes, utf8.size());
        // Back off continuation bytes (10xxxxxx) so the cut falls between characters.
        while (end < utf8.size() && end > start + 1 && (static_cast<unsigned char>(utf8.at(end)) & 0xC0) == 0x80)
            --end;
        chunks << utf8.mid(start, end - start);
        start = end;
    }
    return chunks;
}

// Encoded words, by default on folded lines; whitespace between two of them is
// not part of the text.
QByteArray encodedWords(const QString& text, const QByteArray& separator = "\r\n ")
{
    QByteArrayList words;
    for (const QByteArray& chunk : utf8Chunks(text))
        words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    return words.join(separator);
}

QByteArray quoted(const QString& text)
{
    QByteArray value = text.toLatin1();
    value.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + value + '"';
}

} // namespace

QByteArray unstructuredValue(const QString& text)
{
    // A plain line still has to fit the 998-character limit with its name.
    return isPlain(text) && text.size() < 900 ? text.toLatin1() : encodedWords(text);
}

QByteArray mailboxValue(const QString& displayName, const QString& address)
{
    const QByteArray angleAddress = '<' + address.toUtf8() + '>';
    if (displayName.isEmpty())
        return address.toUtf8();
    const QByteArray name = isPlain(displayName) ? quoted(displayName) : encodedWords(displayName);
    return name + ' ' + angleAddress;
}

QByteArray fileNameParameter(const QByteArray& name, const QString& value)
{
    if (isPlain(value))
        return name + '=' + quoted(value);
    // RFC 2231: letters, digits and "-._~" stay, every other byte is %XX.
    return name + "*=UTF-8''" + value.toUtf8().toPercentEncoding();
}

QByteArray legacyNameParameter(const QString& value)
{
    if (isPlain(value))
        return "name=" + quoted(value);
    return "name=\"" + encodedWords(value, " ") + '"';
}

} // namespace platform::mailer
