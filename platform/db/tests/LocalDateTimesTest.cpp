// Dates read from SQLite are the same instants, with the same date and time of
// day, as local time would give, on ordinary days and on the days the zone's
// offset changes.
#include "platform/db/Recordset.h"
#include "platform/db/tests/DbTestFixture.h"
#include "tests/support/ScopedEnv.h"

#include <ctime>

using namespace platform::db;

namespace {

class LocalDateTimesTest : public TempDirTest {};

TEST_F(LocalDateTimesTest, DatesReadAreTheLocalDateAndTimeStored)
{
    // Times on and around Rome's two offset changes, one with milliseconds, and dates far back and
    // far ahead.
    const char* stored[] = {
        "2024-01-15 10:20:30", "2024-07-15 10:20:30", "2024-07-15",
        // the clocks go forward at 02:00 and back at 03:00 in Rome
        "2024-03-31 01:59:59", "2024-03-31 03:00:00", "2024-03-31 12:00:00",
        "2024-10-27 01:30:00", "2024-10-27 03:30:00", "2024-10-26 23:59:59.250",
        "1899-12-30 08:00:00", "2099-06-30 23:00:00",
    };
    // UTC has no offset change, and New York changes on other days than Rome, so each zone tests a
    // different mix.
    for (const char* zone : {"Europe/Rome", "America/New_York", "UTC"}) {
        SCOPED_TRACE(zone);
        ScopedEnv tz("TZ", zone);
        // tzset makes the C library re-read TZ now that it has been set.
        tzset();
        // A fresh empty file per zone; the slash in the zone name is replaced because it would be
        // a folder separator.
        auto db = Connection::open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")
                                   + writeFile(QStringLiteral("%1.mdb").arg(QString::fromLatin1(zone).replace(u'/', u'_')),
                                               QByteArray()));
        db->execute(QStringLiteral("create table t (id counter primary key, d datetime)"));
        for (const char* s : stored)
            db->execute(QStringLiteral("insert into t (d) values (?)"), {QString::fromLatin1(s)});
        auto rs = db->openRecordset(QStringLiteral("select d from t order by id"));
        for (const char* s : stored) {
            SCOPED_TRACE(s);
            QString text = QString::fromLatin1(s);
            // A date alone is expected back as midnight.
            if (text.size() == 10)
                text += QStringLiteral(" 00:00:00");
            // fromString with no zone gives local time, which is the expected value under this TZ.
            const QDateTime local = QDateTime::fromString(text, text.contains(u'.')
                                                                    ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            ASSERT_TRUE(local.isValid());
            const QDateTime read = rs->value(0).toDateTime();
            EXPECT_EQ(read.date(), local.date());
            EXPECT_EQ(read.time(), local.time());
            // The instant is checked as well as the fields, so an offset error shows even where
            // the date and time agree.
            EXPECT_EQ(read.toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
            EXPECT_EQ(read, local);
            // text() uses a T between date and time and always gives milliseconds.
            EXPECT_EQ(rs->text(QStringLiteral("d")), local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
            rs->moveNext();
        }
    }
    // Re-reads TZ once the loop's ScopedEnv objects are gone, so the zone follows the environment
    // as it now stands.
    tzset();
}

} // namespace
