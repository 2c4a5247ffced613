// A MariaDB server of this test alone (its own folder and port, so the shared test
// server is never touched), stopped and started again between two statements of
// one open connection.
#include "platform/db/Connection.h"
#include "platform/db/tests/PrivateMariaDb.h"
#include "platform/errors/Error.h"

using namespace platform::db;
using platform::Error;

namespace {

class ReconnectTest : public PrivateServerTest {
protected:
    void SetUp() override
    {
        PrivateServerTest::SetUp();
        startWith(QStringLiteral("riconnessione"));
    }

    bool restartServer() { return mariaDb.restart(); }
};

TEST_F(ReconnectTest, TheSaveAfterARestartLands)
{
    save(QStringLiteral("prima"));
    ASSERT_TRUE(restartServer());
    ASSERT_NO_THROW(save(QStringLiteral("seconda")));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("prima"), QStringLiteral("seconda")}));
}

TEST_F(ReconnectTest, AReadAfterARestartAnswersWithTheSessionSetUpAgain)
{
    save(QStringLiteral("prima"));
    ASSERT_TRUE(restartServer());
    EXPECT_EQ(names(), QStringList{QStringLiteral("prima")});
    // The session's own settings hold on the new connection too.
    EXPECT_TRUE(db->scalar(QStringLiteral("select @@SESSION.sql_mode")).toString().contains(
        QLatin1String("NO_BACKSLASH_ESCAPES")));
    EXPECT_EQ(db->scalar(QStringLiteral("select @@SESSION.collation_connection")).toString(),
              QStringLiteral("utf8mb4_unicode_ci"));
}

TEST_F(ReconnectTest, ATransactionOpenAcrossTheRestartFailsAndTheNextSaveLands)
{
    {
        Transaction transaction(*db);
        db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("in corso")});
        ASSERT_TRUE(restartServer());
        EXPECT_THROW(
            {
                db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("dopo")});
                transaction.commit();
            },
            Error);
    }
    ASSERT_NO_THROW(save(QStringLiteral("seconda")));
    EXPECT_EQ(names(), QStringList{QStringLiteral("seconda")});
}

TEST_F(ReconnectTest, AWriteOutsideATransactionAfterARestartLandsOnce)
{
    save(QStringLiteral("prima"));
    ASSERT_TRUE(restartServer());
    // The write runs in a transaction of its own, whose start finds the
    // connection lost: nothing of it ran, and it runs once on a new one.
    ASSERT_NO_THROW(db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("seconda")}));
    ASSERT_NO_THROW(db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("terza")}));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("prima"), QStringLiteral("seconda"), QStringLiteral("terza")}));
}

TEST_F(ReconnectTest, AServerStillDownIsAClearErrorAndItsReturnIsFoundLater)
{
    save(QStringLiteral("prima"));
    ASSERT_TRUE(mariaDb.stop());
    try {
        save(QStringLiteral("persa"));
        ADD_FAILURE() << "a save with the server down must fail";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().startsWith(QLatin1String("Connessione al database non riuscita")))
            << e.description().toStdString();
    }
    ASSERT_TRUE(mariaDb.startAgain());
    ASSERT_NO_THROW(save(QStringLiteral("seconda")));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("prima"), QStringLiteral("seconda")}));
}

} // namespace
