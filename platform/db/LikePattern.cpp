#include "platform/db/LikePattern.h"

namespace platform::db {

namespace {

// The code point at i, moving i past it; a lone surrogate is itself.
char32_t nextCodePoint(QStringView s, qsizetype& i)
{
    const char16_t u = s[i++].unicode();
    if (QChar::isHighSurrogate(u) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
        return QChar::surrogateToUcs4(u, s[i++].unicode());
    return u;
}

} // namespace

LikePattern::LikePattern(QStringView pattern)
{
    m_items.reserve(size_t(pattern.size()));
    for (qsizetype i = 0; i < pattern.size();) {
        const char32_t c = nextCodePoint(pattern, i);
        if (c == U'*' || c == U'%') {
            if (m_items.empty() || m_items.back() != kAnyRun) // a run of stars is one star
                m_items.push_back(kAnyRun);
        } else if (c == U'?' || c == U'_') {
            m_items.push_back(kAnyOne);
        } else {
            m_items.push_back(QChar::toCaseFolded(c));
        }
    }
}

// The usual wildcard walk: on a mismatch, go back to the last star and let it
// take one more character. Linear in practice, never worse than text × pattern.
bool LikePattern::matches(QStringView text) const
{
    const size_t none = size_t(-1);
    size_t p = 0;
    size_t starItem = none;
    qsizetype starText = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (p < m_items.size() && m_items[p] == kAnyRun) {
            starItem = p++;
            starText = i;
            continue;
        }
        qsizetype after = i;
        const char32_t c = nextCodePoint(text, after);
        if (p < m_items.size() && (m_items[p] == kAnyOne || m_items[p] == QChar::toCaseFolded(c))) {
            ++p;
            i = after;
            continue;
        }
        if (starItem == none)
            return false;
        p = starItem + 1;
        nextCodePoint(text, starText);
        i = starText;
    }
    while (p < m_items.size() && m_items[p] == kAnyRun)
        ++p;
    return p == m_items.size();
}

} // namespace platform::db
