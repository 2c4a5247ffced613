// Access #date# literals and the ISO texts SQLite keeps dates in.
#include "platform/db/DialectBase.h"

#include "platform/errors/Error.h"

namespace platform::db {

using namespace sqltext;

// Splits at the first blank into a date part and a time part. A first date field of four digits is
// read as year, month, day; any other is read as month, day, year. On any false return, value is
// left as it was. withTime becomes true only when a time part was given and parsed.
bool parseAccessDate(const QString& text, QDateTime& value, bool& withTime)
{
    QString s = text.trimmed();
    QString timePart;
    const qsizetype blank = s.indexOf(u' ');
    if (blank > 0) {
        timePart = s.mid(blank + 1).trimmed();
        s = s.left(blank);
    }
    QDate date;
    if (s.contains(u':')) {
        // a time alone is a time of 12/30/1899 in Access
        timePart = s;
        date = QDate(1899, 12, 30);
    } else {
        // The separator is "/" when the text has one, otherwise "-". Exactly three fields are
        // accepted, so "2024-05" or "1/2/3/4" fail.
        const QStringList p = s.split(s.contains(u'/') ? u'/' : u'-');
        if (p.size() != 3)
            return false;
        bool ok1 = false, ok2 = false, ok3 = false;
        int a = p[0].toInt(&ok1), b = p[1].toInt(&ok2), c = p[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3)
            return false;
        if (p[0].size() == 4) {
            date = QDate(a, b, c);
        } else {
            // A year of one or two digits is taken into 2000–2029 or 1930–1999. For example,
            // "1/2/29" gives 2029-01-02 and "1/2/30" gives 1930-01-02. Three- and four-digit years
            // are kept as written.
            if (p[2].size() <= 2)
                c += c < 30 ? 2000 : 1900;
            date = QDate(c, a, b);
        }
    }
    if (!date.isValid())
        return false;
    QTime time(0, 0, 0);
    withTime = false;
    if (!timePart.isEmpty()) {
        QString tp = timePart.toUpper();
        int add = 0;
        bool ampm = false;
        if (tp.endsWith(QStringLiteral("AM")) || tp.endsWith(QStringLiteral("PM"))) {
            ampm = true;
            add = tp.endsWith(QStringLiteral("PM")) ? 12 : 0;
            tp = tp.left(tp.size() - 2).trimmed();
        }
        const QStringList t = tp.split(u':');
        if (t.size() < 2 || t.size() > 3)
            return false;
        bool ok1 = false, ok2 = false, ok3 = true;
        int h = t[0].toInt(&ok1), m = t[1].toInt(&ok2), sec = t.size() == 3 ? t[2].toInt(&ok3) : 0;
        if (!ok1 || !ok2 || !ok3)
            return false;
        if (ampm) {
            if (h < 1 || h > 12)
                return false;
            // Maps the 12-hour clock onto 0–23. For example, 12 AM gives 0, 12 PM gives 0+12=12,
            // and 3 PM gives 15.
            h = (h % 12) + add;
        }
        time = QTime(h, m, sec);
        if (!time.isValid())
            return false;
        withTime = true;
    }
    value = QDateTime(date, time);
    return true;
}

// Reads count ASCII digits starting at position at. On a non-digit it clears ok and returns 0. It
// never sets ok back to true, so several calls can share one flag that is checked once afterwards.
// The caller must make sure at+count is within s.
static inline int digitsAt(QStringView s, qsizetype at, int count, bool& ok)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[at + i].unicode();
        if (c < u'0' || c > u'9') {
            ok = false;
            return 0;
        }
        v = v * 10 + (c - u'0');
    }
    return v;
}

// Every field sits at a fixed position: year 0–3, month 5–6, day 8–9, hour 11–12, minute 14–15,
// second 17–18. Seconds and the fraction are optional. Any text left over makes the result false.
bool parseIsoDateTime(QStringView s, QDateTime& value)
{
    s = s.trimmed();
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    bool ok = true;
    const int y = digitsAt(s, 0, 4, ok), mo = digitsAt(s, 5, 2, ok), d = digitsAt(s, 8, 2, ok);
    if (!ok)
        return false;
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (s.size() > 10) {
        // The length check of 16 covers the reads at 11 through 15.
        if ((s[10] != u' ' && s[10] != u'T') || s.size() < 16 || s[13] != u':')
            return false;
        const int h = digitsAt(s, 11, 2, ok), mi = digitsAt(s, 14, 2, ok);
        int sec = 0, ms = 0;
        qsizetype k = 16;
        if (s.size() >= 19 && s[16] == u':') {
            sec = digitsAt(s, 17, 2, ok);
            k = 19;
            if (s.size() > 20 && s[19] == u'.') {
                int digits = 0;
                k = 20;
                while (k < s.size() && s[k].isDigit()) {
                    if (digits < 3) {
                        ms = ms * 10 + (s[k].unicode() - u'0');
                        ++digits;
                    }
                    ++k;
                }
                // Keeps the first three fraction digits and pads short ones. For example, ".5"
                // gives 500 ms and ".1234" gives 123 ms.
                while (digits++ < 3)
                    ms *= 10;
            }
        }
        if (!ok)
            return false;
        // a time zone suffix ("Z", "+01:00") is not something the suite writes
        if (k != s.size())
            return false;
        time = QTime(h, mi, sec, ms);
        if (!time.isValid())
            return false;
    }
    value = QDateTime(date, time);
    return true;
}

} // namespace platform::db
