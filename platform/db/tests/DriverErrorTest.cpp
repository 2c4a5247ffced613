// A MariaDB error shows what was typed: the server's UTF-8 text is not read as
// Latin-1.
#include "platform/db/Connection.h"
#include "platform/db/DriverError.h"
#include "platform/errors/Error.h"
#include "tests/support/MariaDbTestServer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace platform::db;
using platform::Error;

namespace {

// A driver message and the text it must show after repair.
struct RepairCase {
    const char* reported; // UTF-8 of what the driver gave
    const char* shown;
};

// Lets gtest print a case by its reported text in failure messages.
void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.reported; }

class Utf8ReadAsLatin1Test : public ::testing::TestWithParam<RepairCase> {};

// utf8ReadAsLatin1 takes text whose characters stand for UTF-8 bytes and gives back what those
// bytes spell.
TEST_P(Utf8ReadAsLatin1Test, DecodesOnlyWhatIsUtf8)
{
    EXPECT_EQ(utf8ReadAsLatin1(QString::fromUtf8(GetParam().reported)), QString::fromUtf8(GetParam().shown));
}

// The first cases are mis-read texts, including one beyond the BMP; the last three aren't such
// byte text and must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ReadAsLatin1Test,
    ::testing::Values(RepairCase{"Duplicate entry 'cittÃ\xC2\xA0' for key 'k'", "Duplicate entry 'città' for key 'k'"},
                      RepairCase{"Ã\xC2\x80 Ã¨ Ã©", "À è é"}, RepairCase{"ð\xC2\x9F\xC2\x98\xC2\x80", "😀"},
                      RepairCase{"plain ASCII", "plain ASCII"}, RepairCase{"", ""},
                      // not UTF-8 as bytes, or not bytes at all: left as reported
                      RepairCase{"città", "città"}, RepairCase{"Ã", "Ã"}, RepairCase{"città 😀", "città 😀"}));

// One server database per test, recreated in SetUp and dropped in TearDown. Its name carries only
// the process id, so the tests of one process use it in turn.
class MariaDbErrorTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        name = QStringLiteral("brx_dbtest_errortext_%1").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(server.recreateDatabase(name));
        db = Connection::open(server.connectionString(name));
    }
    void TearDown() override
    {
        // The connection goes before its database is dropped.
        db.reset();
        server.dropDatabase(name);
    }

    const MariaDbTestServer server = MariaDbTestServer::fromEnvironment();
    QString name;
    ConnectionPtr db;
};

TEST_F(MariaDbErrorTextTest, ADuplicateShowsTheValueAsTyped)
{
    // The unique index on n makes a second insert of the same text a duplicate.
    db->execute(QStringLiteral("create table t (id counter primary key, n text(20))"));
    db->execute(QStringLiteral("create unique index un on t (n)"));
    // (the server itself writes a character beyond the BMP as "?" in its messages)
    const QString typed = QStringLiteral("Città Ñandù");
    db->execute(QStringLiteral("insert into t (n) values (?)"), {typed});
    // The duplicate is tried twice: once with the value bound, once with it pasted into the
    // statement text.
    for (const bool bound : {true, false}) {
        try {
            if (bound)
                db->execute(QStringLiteral("insert into t (n) values (?)"), {typed});
            else
                db->executeNative(QStringLiteral("insert into t (n) values ('%1')").arg(typed));
            ADD_FAILURE() << "a duplicate must fail";
        } catch (const Error& e) {
            // The message must hold the value with its accented letters as typed.
            EXPECT_TRUE(e.description().contains(typed)) << e.description().toStdString();
        }
    }
}

TEST_F(MariaDbErrorTextTest, ARefusedLoginShowsTheUserAsTyped)
{
    try {
        // Connects straight by connection string with a user that can't exist; the refusal must
        // name that user, quoted and accented as typed.
        Connection::open(QStringLiteral("Driver={MySQL ODBC 8.0 Driver};Server=%1;Port=%2;Database=%3;Uid=utènte;Pwd=x;")
                             .arg(server.host)
                             .arg(server.port)
                             .arg(name));
        ADD_FAILURE() << "an unknown user must fail";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("'utènte'"))) << e.description().toStdString();
    }
}

} // namespace
