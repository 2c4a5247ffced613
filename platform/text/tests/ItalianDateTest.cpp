/*
 * Tests the reading and writing of Italian dates. ReadItalianDate runs each text through
 * readItalianDate with the clock fixed in mid-2031, and expects either no date or one exact date.
 * ItalianDateText expects italianDateText to write dd/MM/yyyy from dates, date-times and ISO or
 * SQL texts, adding the time unless it is midnight. A last test writes dates and reads them back,
 * and expects each to come out unchanged.
 */
#include "platform/text/ItalianDate.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

namespace {

using platform::text::italianDateText;
using platform::text::readItalianDate;

struct ReadCase {
    const char* text;
    int year; // 0: no date; -1: the clock's year (2031)
    int month;
    int day;
};

// Lets gtest show a failing case as its quoted text instead of the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ReadItalianDate : public ::testing::TestWithParam<ReadCase> {
protected:
    // Fixes the clock at noon on 1 July 2031 while each test runs, so a text without a year gets
    // 2031 whatever the real date is.
    const platform::clock::ScopedNow day{QDateTime(QDate(2031, 7, 1), QTime(12, 0))};
};

TEST_P(ReadItalianDate, ReadsDayFirstWithTheTwoDigitYearWindow)
{
    const ReadCase& c = GetParam();
    const std::optional<QDate> date = readItalianDate(QString::fromUtf8(c.text));
    if (c.year == 0) {
        // The streamed message is built only when the check fails, which is when date holds a
        // value, so the dereference has a date to read.
        EXPECT_FALSE(date.has_value()) << date->toString(Qt::ISODate).toStdString();
        return;
    }
    ASSERT_TRUE(date.has_value());
    // A year of -1 stands for the fixed clock's year. "5/3" must give 5 March 2031.
    const int year = c.year < 0 ? 2031 : c.year;
    EXPECT_EQ(*date, QDate(year, c.month, c.day));
}

// The two-digit window is 00–29 for 2000s and 30–99 for 1900s ("31/12/29" gives 2029, "1/1/30"
// gives 1930). One digit counts as two ("1/1/5" gives 2005). Year-first ISO and slash forms are
// read too. Impossible days, three-digit day fields, a padded short year, trailing time, words and
// undelimited digits give no date.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadItalianDate,
    ::testing::Values(ReadCase{"25/12/2023", 2023, 12, 25}, ReadCase{"5/3/2024", 2024, 3, 5},
                      ReadCase{"05-03-24", 2024, 3, 5}, ReadCase{"5.3.24", 2024, 3, 5},
                      ReadCase{"05 03 24", 2024, 3, 5}, ReadCase{" 5 / 3 / 24 ", 2024, 3, 5},
                      ReadCase{"1/1/00", 2000, 1, 1}, ReadCase{"31/12/29", 2029, 12, 31},
                      ReadCase{"1/1/30", 1930, 1, 1}, ReadCase{"31/12/99", 1999, 12, 31},
                      ReadCase{"1/1/5", 2005, 1, 1}, ReadCase{"1/1/1899", 1899, 1, 1},
                      ReadCase{"5/3", -1, 3, 5}, ReadCase{"2024-03-05", 2024, 3, 5},
                      ReadCase{"2024/3/5", 2024, 3, 5}, ReadCase{"29/02/2024", 2024, 2, 29},
                      ReadCase{"29/02/2023", 0, 0, 0}, ReadCase{"31/04/2024", 0, 0, 0},
                      ReadCase{"13/13/2024", 0, 0, 0}, ReadCase{"2024-03", 0, 0, 0},
                      ReadCase{"2024-03-2024", 0, 0, 0}, ReadCase{"123-3-5", 0, 0, 0},
                      ReadCase{"1/1/0050", 0, 0, 0}, ReadCase{"", 0, 0, 0}, ReadCase{"oggi", 0, 0, 0},
                      ReadCase{"5/3/2024 10:00", 0, 0, 0}, ReadCase{"25122023", 0, 0, 0}));

struct TextCase {
    const char* name;
    QVariant value;
    const char* text;
};

class ItalianDateText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ItalianDateText, WritesDayMonthYearAndTheTimeWhenNotMidnight)
{
    EXPECT_EQ(italianDateText(GetParam().value).toStdString(), GetParam().text);
}

// The last argument names each case by its name field, so failures read "Midnight" or "NullDate"
// instead of an index. A time of 00:00:00 counts as no time, but one second past midnight is
// written. Text that is not a date passes through unchanged, and null values give an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItalianDateText,
    ::testing::Values(
        TextCase{"Date", QDate(2024, 3, 5), "05/03/2024"},
        TextCase{"Midnight", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "05/03/2024"},
        TextCase{"WithTime", QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)), "05/03/2024 14:30:07"},
        TextCase{"OneSecondAfterMidnight", QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1)), "31/12/1999 00:00:01"},
        TextCase{"IsoDateText", QStringLiteral("2024-03-05"), "05/03/2024"},
        TextCase{"IsoDateTimeText", QStringLiteral("2024-03-05T08:05:00"), "05/03/2024 08:05:00"},
        TextCase{"SqlDateTimeText", QStringLiteral("2024-03-05 08:05:00"), "05/03/2024 08:05:00"},
        TextCase{"OtherText", QStringLiteral("domani"), "domani"}, TextCase{"Null", QVariant(), ""},
        TextCase{"NullDate", QVariant(QMetaType::fromType<QDate>()), ""}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

// 1930 and 2029 sit at the edges of the two-digit window. Since the writer uses four-digit years,
// the reader must keep them as written.
TEST(ItalianDateText, RoundTripsThroughTheReader)
{
    for (const QDate& day : {QDate(2000, 1, 1), QDate(1930, 6, 15), QDate(2029, 12, 31), QDate(2024, 2, 29)})
        EXPECT_EQ(readItalianDate(italianDateText(day)), day) << day.toString(Qt::ISODate).toStdString();
}

} // namespace
