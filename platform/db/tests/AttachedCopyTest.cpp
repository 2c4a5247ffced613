// Another SQLite file attached to a connection: the file name bound, never
// created, attached only outside a transaction and detached by the guard.
#include "platform/db/AttachedCopy.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "tests/support/TempDirTest.h"

#include <QFile>
#include <QFileInfo>

using platform::db::AttachedDatabase;
using platform::db::Connection;
using platform::db::ConnectionPtr;

namespace {

class AttachedDatabaseTest : public TempDirTest {
protected:
    // create() writes an empty file before opening it; open() connects to an existing file as the
    // Access engine.
    ConnectionPtr create(const QString& name) const
    {
        QFile(path(name)).open(QIODevice::WriteOnly);
        return open(name);
    }
    ConnectionPtr open(const QString& name) const
    {
        platform::db::ConnectionInfo info;
        info.engine = platform::db::Engine::Access;
        info.file = path(name);
        return Connection::open(info);
    }
};

TEST_F(AttachedDatabaseTest, AFileNameWithQuotesAndBlanksIsAttachedReadOnlyAndDetachedByTheGuard)
{
    // Quotes, a semicolon and DETACH in the file name show that the name is bound as a value,
    // never pasted into the ATTACH text.
    const QString name = QStringLiteral("ditta 'a' \"b\"; DETACH main.mdb");
    create(name)->execute(QStringLiteral("CREATE TABLE Clienti (id counter primary key, Nome text(20))"));
    open(name)->execute(QStringLiteral("INSERT INTO Clienti (Nome) VALUES (?)"), {QStringLiteral("Rossi")});
    ConnectionPtr work = create(QStringLiteral("lavoro.mdb"));
    {
        // While the guard lives, the attached file answers queries under the alias "ditta" and
        // refuses a DELETE.
        AttachedDatabase attached(*work, path(name), QStringLiteral("ditta"));
        EXPECT_EQ(work->scalar(QStringLiteral("SELECT Nome FROM ditta.Clienti")).toString(), QStringLiteral("Rossi"));
        EXPECT_THROW(work->execute(QStringLiteral("DELETE FROM ditta.Clienti")), platform::Error);
    }
    // Once the guard has gone out of scope, the alias no longer resolves, and it can be attached
    // again below.
    EXPECT_THROW(work->scalar(QStringLiteral("SELECT Nome FROM ditta.Clienti")), platform::Error);
    // detached: the name is free again
    AttachedDatabase again(*work, path(name), QStringLiteral("ditta"));
    EXPECT_EQ(work->scalar(QStringLiteral("SELECT count(*) FROM ditta.Clienti")).toInt(), 1);
}

TEST_F(AttachedDatabaseTest, AMissingFileIsAnErrorAndIsNotCreated)
{
    ConnectionPtr work = create(QStringLiteral("lavoro.mdb"));
    // Attaching a file that does not exist throws, and the file must still be absent afterwards.
    EXPECT_THROW(AttachedDatabase(*work, path(QStringLiteral("nessuna.mdb")), QStringLiteral("ditta")),
                 platform::Error);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("nessuna.mdb"))));
}

TEST_F(AttachedDatabaseTest, InsideATransactionNothingIsAttached)
{
    create(QStringLiteral("ditta.mdb"));
    ConnectionPtr work = create(QStringLiteral("lavoro.mdb"));
    platform::db::Transaction transaction(*work);
    // Inside an open transaction, attaching throws and canCopyAttached reports false.
    EXPECT_THROW(AttachedDatabase(*work, path(QStringLiteral("ditta.mdb")), QStringLiteral("ditta")), platform::Error);
    EXPECT_FALSE(platform::db::canCopyAttached(*work, *work));
}

} // namespace
