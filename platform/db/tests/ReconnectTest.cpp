// A MariaDB server of this test alone (its own folder and port, so the shared test
// server is never touched), stopped and started again between two statements of
// one open connection.
#include "platform/db/Connection.h"
#include "platform/db/tests/PrivateMariaDb.h"
#include "platform/errors/Error.h"
#include "tests/support/TempDirTest.h"

using namespace platform::db;
using platform::Error;

namespace {

class ReconnectTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(mariaDb.start(path()));
        ASSERT_TRUE(mariaDb.server.recreateDatabase(QStringLiteral("riconnessione")));
        db = Connection::open(mariaDb.server.connectionString(QStringLiteral("riconnessione")));
        db->execute(QStringLiteral("create table Vincite (id counter primary key, Nome text(30))"));
    }

    void TearDown() override
    {
        if (db)
            db->close();
        mariaDb.stop(true);
    }

    bool restartServer() { return mariaDb.restart(); }

    void save(const QString& name) const
    {
        Transaction transaction(*db);
        db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {name});
        transaction.commit();
    }

    QStringList names() const
    {
        QStringList out;
        for (const QVariantList& row : db->prepare(QStringLiteral("select Nome from Vincite order by id")).rows())
            out << row.at(0).toString();
        return out;
    }

    PrivateMariaDb mariaDb;
    ConnectionPtr db;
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

TEST_F(ReconnectTest, AWriteOutsideATransactionFailsOnceThenTheNextLands)
{
    save(QStringLiteral("prima"));
    ASSERT_TRUE(restartServer());
    // Whether the server took it cannot be known: it is not sent again.
    EXPECT_THROW(db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("persa")}), Error);
    ASSERT_NO_THROW(db->execute(QStringLiteral("insert into Vincite (Nome) values (?)"), {QStringLiteral("seconda")}));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("prima"), QStringLiteral("seconda")}));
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
