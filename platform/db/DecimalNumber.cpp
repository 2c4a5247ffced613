/*
 * Builds exact decimals from text, doubles, integers, scaled 128-bit counts and QVariants, all as
 * a sign, a digit string and a scale. Every constructor ends in normalise(), so each value has one
 * form and the defaulted equality compares values, not spellings. From that form it rounds, writes
 * fixed-point text and converts to a count of 10^-scale.
 */
#include "platform/db/DecimalNumber.h"

#include "platform/db/Values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform::db {

namespace {

// Beyond this an exponent gives no number an amount or a decimal column holds.
constexpr int kLongestExponent = 400;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

// Brings any result to the one stored form. A negative scale becomes appended zeros ("12" at scale
// -2 gives "1200", scale 0). Zeros are dropped from the end only while they are decimals, so
// whole-number zeros stay ("12500" at scale 3 gives "125" at scale 1). An empty result is zero,
// with no sign and scale 0, so -0 equals 0.
void DecimalNumber::normalise()
{
    if (m_scale < 0) {
        m_digits.append(size_t(-m_scale), '0');
        m_scale = 0;
    }
    size_t trailing = 0;
    while (trailing < size_t(m_scale) && trailing < m_digits.size() && m_digits[m_digits.size() - 1 - trailing] == '0')
        ++trailing;
    m_digits.resize(m_digits.size() - trailing);
    m_scale -= int(trailing);
    const size_t leading = m_digits.find_first_not_of('0');
    m_digits.erase(0, leading == std::string::npos ? m_digits.size() : leading);
    if (m_digits.empty()) {
        m_negative = false;
        m_scale = 0;
    }
}

// Gathers digits and at most one point: "-.5" gives sign negative, digits "5", scale 1. A second
// point ends the loop and then fails the end-of-text check.
std::optional<DecimalNumber> DecimalNumber::fromText(QStringView text)
{
    text = text.trimmed();
    DecimalNumber n;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        n.m_negative = text[i++] == u'-';
    bool anyDigit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            n.m_digits.push_back(char(c.unicode()));
            anyDigit = true;
            if (point)
                ++n.m_scale;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // An exponent lowers the scale: "1e3" has scale -3, which normalise turns into "1000". "1e",
    // "1e+" and "1ex" give no value.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        if (i >= text.size())
            return std::nullopt;
        int exponent = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            exponent = exponent * 10 + (text[i].unicode() - u'0');
            // The cap also keeps the int from overflowing on a long run of exponent digits.
            if (exponent > kLongestExponent)
                return std::nullopt;
        }
        n.m_scale += negativeExponent ? exponent : -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    n.normalise();
    return n;
}

std::optional<DecimalNumber> DecimalNumber::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // "-d.ddde+xxx": the shortest digits that give the double back, which are
    // the digits it was written with when they were 15 or fewer; else its 15
    // significant digits
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    // Sixteen characters before 'e' (plus one for a minus) is one digit, the point and 14
    // decimals. A longer shortest form is written again at 15 significant digits.
    if (std::find(buffer, written.ptr, 'e') - buffer > 16 + (value < 0))
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const char* p = buffer;
    DecimalNumber n;
    if (*p == '-') {
        n.m_negative = true;
        ++p;
    }
    n.m_digits.reserve(15);
    n.m_digits.push_back(*p++);
    if (*p == '.')
        ++p;
    while (*p != 'e')
        n.m_digits.push_back(*p++);
    int exponent = 0;
    // from_chars takes no leading '+', so it is stepped over.
    std::from_chars(p + 1 + (p[1] == '+'), written.ptr, exponent);
    // "1.25e+03" gives digits "125" and scale 3 - 1 - 3 = -1, which normalises to 1250.
    n.m_scale = int(n.m_digits.size()) - 1 - exponent;
    n.normalise();
    return n;
}

DecimalNumber DecimalNumber::fromInteger(qint64 value)
{
    DecimalNumber n;
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    const char* p = buffer;
    if (*p == '-') {
        n.m_negative = true;
        ++p;
    }
    n.m_digits.assign(p, size_t(written.ptr - p));
    n.normalise();
    return n;
}

// The remainder of a negative count is negative, so its magnitude is taken. For example, -1234 at
// scale 2 gives "1234", negative: -12.34.
DecimalNumber DecimalNumber::fromScaled(DecimalUnits units, int scale)
{
    DecimalNumber n;
    n.m_negative = units < 0;
    // digits from the last one up, without forming -units (which may not fit)
    do {
        const int digit = int(units % 10);
        n.m_digits.push_back(char('0' + (digit < 0 ? -digit : digit)));
        units /= 10;
    } while (units != 0);
    std::reverse(n.m_digits.begin(), n.m_digits.end());
    n.m_scale = scale;
    n.normalise();
    return n;
}

std::optional<DecimalNumber> DecimalNumber::fromVariant(const QVariant& value)
{
    const int id = value.typeId();
    if (id == QMetaType::QString)
        return fromText(*static_cast<const QString*>(value.constData()));
    if (id == QMetaType::QByteArray)
        return fromText(QString::fromLatin1(value.toByteArray()));
    if (id == QMetaType::Double || id == QMetaType::Float)
        return fromDouble(value.toDouble());
    // A value above qint64's range goes through its text, since toLongLong cannot hold it.
    if (id == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
        return fromText(value.toString());
    if (isIntegerType(id))
        return fromInteger(value.toLongLong());
    return std::nullopt;
}

DecimalNumber DecimalNumber::rounded(int scale) const
{
    if (m_scale <= scale)
        return *this;
    DecimalNumber r;
    r.m_negative = m_negative;
    r.m_scale = scale;
    // keep is the number of digits left once the extra decimals go. 9.995 (digits "9995", scale 3)
    // rounded to 2 keeps "999"; the dropped '5' carries it to "1000", which is 10. For 0.5 to 0,
    // keep is 0, and the carry inserts '1', giving 1.
    const qsizetype keep = qsizetype(m_digits.size()) - (m_scale - scale);
    if (keep < 0)
        return DecimalNumber(); // below half of the last decimal kept
    r.m_digits = m_digits.substr(0, size_t(keep));
    if (m_digits[size_t(keep)] >= '5') {
        qsizetype k = qsizetype(r.m_digits.size()) - 1;
        for (; k >= 0 && r.m_digits[size_t(k)] == '9'; --k)
            r.m_digits[size_t(k)] = '0';
        if (k < 0)
            r.m_digits.insert(r.m_digits.begin(), '1');
        else
            ++r.m_digits[size_t(k)];
    }
    r.normalise();
    return r;
}

double DecimalNumber::toDouble() const
{
    const QByteArray text = this->text().toLatin1();
    double d = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), d);
    return d;
}

bool DecimalNumber::toScaled(int scale, DecimalUnits& units) const
{
    // Returns false with units untouched. For 12.5 at scale 2, the digits give 125 and one more
    // ×10 gives 1250.
    if (m_scale > scale)
        return false;
    DecimalUnits u = 0;
    for (const char c : m_digits)
        if (__builtin_mul_overflow(u, 10, &u) || __builtin_add_overflow(u, c - '0', &u))
            return false;
    for (int k = m_scale; k < scale; ++k)
        if (__builtin_mul_overflow(u, 10, &u))
            return false;
    units = m_negative ? -u : u;
    return true;
}

// The digit string has no leading zeros, so its length minus the scale counts the whole digits.
int DecimalNumber::integerDigits() const { return qMax(0, int(m_digits.size()) - m_scale); }

int DecimalNumber::significantDigits() const
{
    // Zeros at the end of a whole number are not counted: 1200 has 2.
    const size_t last = m_digits.find_last_not_of('0');
    return last == std::string::npos ? 0 : int(last) + 1;
}

QString DecimalNumber::text(int scale) const
{
    // rounded() may leave fewer decimals than asked; the padding below fills them to the scale.
    if (m_scale > scale)
        return rounded(scale).text(scale);
    const int whole = integerDigits();
    // sign, whole digits or "0", point, decimals
    const size_t length = size_t(m_negative) + size_t(qMax(whole, 1)) + (scale > 0 ? size_t(scale) + 1 : 0);
    QString out(qsizetype(length), Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    if (m_negative)
        *p++ = u'-';
    if (whole == 0)
        *p++ = u'0';
    for (int i = 0; i < whole; ++i)
        *p++ = char16_t(m_digits[size_t(i)]);
    if (scale > 0) {
        *p++ = u'.';
        // zeros between the point and the first digit, the digits, zeros to the scale
        const int fraction = int(m_digits.size()) - whole;
        // fraction counts the decimals held as digits; the gap to m_scale is the zeros after the
        // point ("5" at scale 2 needs one zero).
        for (int i = fraction; i < m_scale; ++i)
            *p++ = u'0';
        for (size_t i = size_t(whole); i < m_digits.size(); ++i)
            *p++ = char16_t(m_digits[i]);
        for (int i = m_scale; i < scale; ++i)
            *p++ = u'0';
    }
    return out;
}

} // namespace platform::db
