// A MariaDB server of this test alone (its own folder and port, so the shared test
// server is never touched), stopped and started again between two statements of
// one open connection.
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "tests/support/MariaDbTestServer.h"
#include "tests/support/TempDirTest.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

using namespace platform::db;
using platform::Error;

namespace {

class ReconnectTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            server.port = probe.serverPort();
        }
        server.host = QStringLiteral("127.0.0.1");
        server.user = QStringLiteral("brx");
        server.password = QStringLiteral("brx");
        // The server runs as mysql when the tests run as root: it must reach its folder.
        QFile::setPermissions(path(), QFile::permissions(path()) | QFile::ExeOther);
        ASSERT_TRUE(script(QStringLiteral("mariadb-start.sh")));
        started = true;
        ASSERT_TRUE(server.recreateDatabase(QStringLiteral("riconnessione")));
        db = Connection::open(server.connectionString(QStringLiteral("riconnessione")));
        db->execute(QStringLiteral("create table Vincite (id counter primary key, Nome text(30))"));
    }

    void TearDown() override
    {
        if (db)
            db->close();
        if (started)
            script(QStringLiteral("mariadb-stop.sh"), {QStringLiteral("--purge")});
    }

    bool script(const QString& name, const QStringList& arguments = {}) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRX_MARIADB_BASE"), path(QStringLiteral("mariadb")));
        environment.insert(QStringLiteral("BRX_MARIADB_PORT"), QString::number(server.port));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("bash"), QStringList{testSourceDir() + QStringLiteral("/scripts/") + name} + arguments);
        const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
        if (!ok)
            ADD_FAILURE() << name.toStdString() << ": " << process.readAll().toStdString();
        return ok;
    }

    bool restartServer() const { return script(QStringLiteral("mariadb-stop.sh")) && script(QStringLiteral("mariadb-start.sh")); }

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

    MariaDbTestServer server;
    bool started = false;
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
    ASSERT_TRUE(script(QStringLiteral("mariadb-stop.sh")));
    try {
        save(QStringLiteral("persa"));
        ADD_FAILURE() << "a save with the server down must fail";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().startsWith(QLatin1String("Connessione al database non riuscita")))
            << e.description().toStdString();
    }
    ASSERT_TRUE(script(QStringLiteral("mariadb-start.sh")));
    ASSERT_NO_THROW(save(QStringLiteral("seconda")));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("prima"), QStringLiteral("seconda")}));
}

} // namespace
