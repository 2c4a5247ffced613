/*
 * Edits INI text while keeping every line it does not touch exactly as written. The constructor
 * splits the text into lines and parse tags each with the section it falls under, its key and its
 * raw value; value reads through those tags, setValue and remove rewrite, insert or drop lines,
 * and text joins them back. In Plain style names and values are taken as written; in QtIni style
 * they follow QSettings' escaping of names, values and the General section, through the helpers in
 * the anonymous namespace. Names match without regard to letter case.
 */
#include "platform/settings/IniText.h"

namespace platform::settings {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// -1 marks a character that is no hex digit.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// QSettings' names: "/" as "\", letters, digits, "_", "-" and "." as they are,
// anything else as %XX or %UXXXX.
QString escapedName(const QString& name)
{
    // For example "a/b c" becomes a\b%20c, "é" becomes %E9 and the euro sign %U20AC.
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == '/')
            out += QLatin1Char('\\');
        else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
                 || u == '.')
            out += c;
        else if (u <= 0xFF)
            out += QStringLiteral("%%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%U%1").arg(int(u), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString unescapedName(const QString& name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('\\')) {
            out += QLatin1Char('/');
            continue;
        }
        if (c == QLatin1Char('%')) {
            // "%U" takes four hex digits, a plain "%" two; too few digits or a non-hex one leave
            // the "%" as an ordinary character.
            const bool wide = i + 1 < name.size() && name.at(i + 1) == QLatin1Char('U');
            const qsizetype digits = wide ? 4 : 2;
            const qsizetype from = i + (wide ? 2 : 1);
            int code = 0;
            bool valid = from + digits <= name.size();
            for (qsizetype d = 0; valid && d < digits; ++d) {
                const int v = hexDigit(name.at(from + d));
                valid = v >= 0;
                code = code * 16 + v;
            }
            if (valid) {
                out += QChar(char16_t(code));
                // Moves to the last digit; the loop's increment steps past it.
                i = from + digits - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// A section as QSettings names it: "[General]" holds the keys of no section, and
// a section really called General is written "[%General]".
QString sectionOfHeader(const QString& header, IniText::Style style)
{
    if (style == IniText::Style::Plain)
        return header;
    // Keys before any header also have the empty section, so in QtIni style they and [General]
    // read as one section.
    if (header == QLatin1String("General"))
        return {};
    if (header == QLatin1String("%General"))
        return QStringLiteral("General");
    return unescapedName(header);
}

QString headerOfSection(const QString& section, IniText::Style style)
{
    if (style == IniText::Style::Plain)
        return section;
    // The reverse of sectionOfHeader for a named section.
    return section == QLatin1String("General") ? QStringLiteral("%General") : escapedName(section);
}

// A value as QSettings reads it back as text: quotes and backslash escapes
// undone, the items of a list joined with ", ".
QString unescapedValue(const QString& raw)
{
    QStringList items;
    QString item;
    qsizetype kept = 0; // the item without its trailing plain blanks
    bool quoted = false;
    qsizetype i = 0;
    // Characters from escapes or inside quotes always count as kept; only unquoted literal blanks
    // can be trimmed from an item's end.
    const auto add = [&](QChar c, bool plain) {
        item += c;
        if (!plain || quoted || !c.isSpace())
            kept = item.size();
    };
    const auto endItem = [&] {
        item.truncate(kept);
        items << item;
        item.clear();
        kept = 0;
    };
    while (i < raw.size()) {
        const QChar c = raw.at(i++);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            // A quote keeps what came before it, blanks included: a "b" reads as "a b".
            kept = item.size();
        } else if (c == QLatin1Char(',') && !quoted) {
            // An unquoted comma ends an item and the blanks after it are skipped: a , "b " reads
            // as "a, b ".
            endItem();
            while (i < raw.size() && raw.at(i).isSpace())
                ++i;
        } else if (c == QLatin1Char('\\') && i < raw.size()) {
            const QChar e = raw.at(i++);
            switch (e.unicode()) {
            case 'a': add(QChar(7), false); break;
            case 'b': add(QChar(8), false); break;
            case 'f': add(QChar(12), false); break;
            case 'n': add(QChar(10), false); break;
            case 'r': add(QChar(13), false); break;
            case 't': add(QChar(9), false); break;
            case 'v': add(QChar(11), false); break;
            case 'x': {
                int code = 0;
                int digits = 0;
                // At most four hex digits, as escapedValue writes them.
                while (digits < 4 && i < raw.size() && hexDigit(raw.at(i)) >= 0) {
                    code = code * 16 + hexDigit(raw.at(i++));
                    ++digits;
                }
                add(QChar(char16_t(code)), false);
                break;
            }
            default:
                if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                    int code = e.unicode() - '0';
                    // Up to three octal digits in all, the first already read.
                    for (int digits = 1; digits < 3 && i < raw.size() && raw.at(i) >= QLatin1Char('0')
                                         && raw.at(i) <= QLatin1Char('7');
                         ++digits)
                        code = code * 8 + (raw.at(i++).unicode() - '0');
                    add(QChar(char16_t(code)), false);
                } else {
                    add(e, false); // \\ \" \' \? and anything else stand for themselves
                }
            }
        } else {
            add(c, true);
        }
    }
    endItem();
    QString text = items.join(QStringLiteral(", "));
    // Undoes the '@' that escapedValue doubles at the start of a value, so "@@x" reads as "@x"; a
    // list is left alone.
    if (items.size() == 1 && text.startsWith(QLatin1String("@@")))
        text.remove(0, 1);
    return text;
}

QString escapedValue(const QString& value)
{
    // A leading '@' is doubled so the value is not taken for one of QSettings' '@'-typed values.
    QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    // Quotes keep leading or trailing blanks, which parse would otherwise trim from the raw value.
    bool quote = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    QString out;
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        switch (u) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (u < 0x20 || u == 0x7F) {
                // four digits: a hex digit after it cannot be taken into the code
                out += QStringLiteral("\\x%1").arg(int(u), 4, 16, QLatin1Char('0'));
            } else {
                // These characters could end a list item or be taken for a separator or comment,
                // so the whole value is quoted instead.
                if (u == ';' || u == ',' || u == '=' || u == '#')
                    quote = true;
                out += c;
            }
        }
    }
    return quote ? QLatin1Char('"') + out + QLatin1Char('"') : out;
}

} // namespace

IniText::IniText(const QByteArray& text, Style style) : m_style(style)
{
    QString all = QString::fromUtf8(text);
    // CRLF becomes LF before splitting, so text() writes the file back with LF line ends only.
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = all.split(QLatin1Char('\n'));
    // Drops the empty piece after a final newline, so "a=1\n" gives one line and text() writes
    // back the same bytes.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    parse(lines);
}

void IniText::parse(const QStringList& lines)
{
    m_lines.clear();
    QString section;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Every line is kept, blank and comment lines too, tagged with the section in force; only
        // key lines get a key.
        Line entry{raw, section, {}, {}};
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A header line carries its own section, so removing a whole section drops its header
            // too.
            section = sectionOfHeader(line.mid(1, line.size() - 2).trimmed(), m_style);
            entry.section = section;
        } else if (!line.startsWith(QLatin1Char(';')) && !line.startsWith(QLatin1Char('#'))) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // A '=' at position 0 gives no key, so such a line is kept as text only.
            if (equals > 0) {
                const QString key = line.left(equals).trimmed();
                entry.key = m_style == Style::Plain ? key : unescapedName(key);
                entry.rawValue = line.mid(equals + 1).trimmed();
            }
        }
        m_lines.append(entry);
    }
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const
{
    for (const Line& line : m_lines) {
        // The first matching line wins; lines without a key never match.
        if (line.key.isEmpty() || !sameName(line.section, section) || !sameName(line.key, key))
            continue;
        if (m_style == Style::QtIni)
            return unescapedValue(line.rawValue);
        QString value = line.rawValue;
        // Plain style strips one pair of surrounding quotes and nothing else.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

QString IniText::keyLine(const QString& key, const QString& value) const
{
    // Plain style writes key and value as given, without escaping.
    if (m_style == Style::Plain)
        return key + QLatin1Char('=') + value;
    return escapedName(key) + QLatin1Char('=') + escapedValue(value);
}

void IniText::setValue(const QString& section, const QString& key, const QString& value)
{
    qsizetype lastOfSection = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        if (!sameName(line.section, section))
            continue;
        // Remembers the section's last line, blank lines included, for the insert below.
        lastOfSection = i;
        if (!line.key.isEmpty() && sameName(line.key, key)) {
            line.text = keyLine(line.key, value); // the stored spelling stays
            return;
        }
    }
    const QString text = keyLine(key, value);
    if (lastOfSection >= 0) {
        // After the section's last non-blank line.
        qsizetype at = lastOfSection;
        while (at > 0 && m_lines.at(at).text.trimmed().isEmpty())
            --at;
        // Takes the section name as stored, so its spelling stays the file's.
        m_lines.insert(at + 1, Line{text, m_lines.at(at).section, key, {}});
        return;
    }
    // A new section is set off from the text before it by one blank line, unless the last line is
    // already blank.
    if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
        m_lines.append(Line{});
    m_lines.append(Line{QLatin1Char('[') + headerOfSection(section, m_style) + QLatin1Char(']'), section, {}, {}});
    m_lines.append(Line{text, section, key, {}});
}

void IniText::remove(const QString& section, const QString& key)
{
    m_lines.removeIf([&](const Line& line) {
        if (!sameName(line.section, section))
            return false;
        // An empty key removes the whole section, header and comment lines included; otherwise
        // only its lines with that key.
        return key.isEmpty() || (!line.key.isEmpty() && sameName(line.key, key));
    });
}

QByteArray IniText::text() const
{
    QString all;
    // Every line ends with a newline, the last one too.
    for (const Line& line : m_lines)
        all += line.text + QLatin1Char('\n');
    return all.toUtf8();
}

} // namespace platform::settings
