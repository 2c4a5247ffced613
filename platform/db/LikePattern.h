#pragma once
// The Like of a recordset's find and filter: * or % for any run, ? or _ for one
// character, everything else itself, without regard to case. Matched by code
// point with no regular expression, so any character and any length of pattern
// matches as written.
#include <QString>
#include <QStringView>
#include <vector>

namespace platform::db {

class LikePattern {
public:
    explicit LikePattern(QStringView pattern);
    bool matches(QStringView text) const;

private:
    static constexpr char32_t kAnyRun = 0xFFFFFFFF;  // * or %
    static constexpr char32_t kAnyOne = 0xFFFFFFFE;  // ? or _
    std::vector<char32_t> m_items;                  // case-folded code points and wildcards
};

} // namespace platform::db
