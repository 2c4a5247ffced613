#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

namespace {

struct ClockTest : ::testing::Test {
    void TearDown() override { platform::clock::setNow({}); }
};

TEST_F(ClockTest, ASetMomentIsTodayAndAdvancesFromThere)
{
    // Midday: however long the machine takes between the calls, still the same day.
    const QDateTime start(QDate(2024, 2, 29), QTime(12, 0));
    platform::clock::setNow(start);
    EXPECT_EQ(platform::clock::today(), QDate(2024, 2, 29));
    const QDateTime read = platform::clock::now();
    EXPECT_GE(read, start);
    EXPECT_LT(read, start.addSecs(60));
}

TEST_F(ClockTest, AnInvalidMomentGoesBackToTheSystemClock)
{
    platform::clock::setNow(QDateTime(QDate(1999, 12, 31), QTime(12, 0)));
    platform::clock::setNow({});
    // The system clock's day, read around the call so a midnight between them cannot fail it.
    const QDate before = QDate::currentDate();
    const QDate read = platform::clock::today();
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(read == before || read == after);
}

} // namespace
