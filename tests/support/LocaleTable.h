#pragma once
// Tables of cases that must not depend on the workstation's locale run twice: under
// the locale the test main pins, and with Italian as Qt's default locale.
#include <QLocale>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

enum class TestLocale { Pinned, Italian };

inline void PrintTo(TestLocale locale, std::ostream* os)
{
    *os << (locale == TestLocale::Italian ? "Italian" : "Pinned");
}

// Sets Qt's default locale for a scope and puts the previous one back.
class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(TestLocale locale)
    {
        if (locale == TestLocale::Italian)
            QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_previous); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    QLocale m_previous;
};

// A TEST_P fixture over (case, locale); row() is the case.
template <typename Case>
class LocaleTableTest : public ::testing::TestWithParam<std::tuple<Case, TestLocale>> {
protected:
    void SetUp() override
    {
        // Proves the Italian run really reads and writes numbers the Italian way.
        if (std::get<1>(this->GetParam()) == TestLocale::Italian) {
            ASSERT_EQ(QLocale().toString(1.5), QStringLiteral("1,5"));
        }
    }
    const Case& row() const { return std::get<0>(this->GetParam()); }

private:
    ScopedDefaultLocale m_locale{std::get<1>(this->GetParam())};
};

// Every case under both locales, named "<row>_<locale>".
template <typename Container>
auto underBothLocales(const Container& cases)
{
    return ::testing::Combine(::testing::ValuesIn(cases),
                              ::testing::Values(TestLocale::Pinned, TestLocale::Italian));
}

template <typename Case>
std::string localeTableName(const ::testing::TestParamInfo<std::tuple<Case, TestLocale>>& info)
{
    return std::to_string(info.index / 2)
        + (std::get<1>(info.param) == TestLocale::Italian ? "_Italian" : "_Pinned");
}
