// A company file another workstation holds locked past the busy time-out is in
// use, not damaged; a disk that fills up while a save writes is named as such.
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "tests/support/SmallFilesystem.h"
#include "tests/support/TempDirTest.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace platform::db;
using platform::Error;

namespace {

// Builds the connection string Connection::open takes for a company file: the file goes after Dbq=
// and the password is empty. The same file is opened straight through QSQLITE below, so both reach
// one database file.
QString accessString(const QString& file)
{
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%1;Uid=Admin;Pwd=;").arg(file);
}

class SqliteInUseTest : public TempDirTest {};

TEST_F(SqliteInUseTest, AFileLockedPastTheBusyTimeOutIsInUseNotDamaged)
{
    // The file starts empty; the create table through Connection::open turns it into a database
    // with a table before the lock is taken.
    const QString file = writeFile(QStringLiteral("Ditta.mdb"), QByteArray());
    Connection::open(accessString(file))->execute(QStringLiteral("create table Vincite (id counter primary key)"));
    // Another workstation's write in progress: nobody else may read the file.
    const QString holderName = QStringLiteral("holder");
    {
        // A plain Qt connection under its own name, kept outside Connection so it can hold a lock
        // that Connection::open has to meet.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
        holder.setDatabaseName(file);
        ASSERT_TRUE(holder.open());
        QSqlQuery lock(holder);
        // BEGIN EXCLUSIVE takes SQLite's exclusive lock at once, so another connection cannot even
        // read the file until ROLLBACK and has to give up once its busy time-out ends.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << lock.lastError().text().toStdString();
        try {
            Connection::open(accessString(file));
            ADD_FAILURE() << "opened a file locked by another workstation";
        } catch (const Error& e) {
            // A busy file must be named as "in uso" and must not be named "danneggiato": a lock
            // has to read as in use, not as damage.
            EXPECT_TRUE(e.description().contains(QStringLiteral("in uso"))) << e.description().toStdString();
            EXPECT_FALSE(e.description().contains(QStringLiteral("danneggiato"))) << e.description().toStdString();
        }
        // The lock is released and the handle closed inside the block, so no copy of the
        // QSqlDatabase is alive when removeDatabase drops the name.
        lock.exec(QStringLiteral("ROLLBACK"));
        holder.close();
    }
    QSqlDatabase::removeDatabase(holderName);
    EXPECT_NO_THROW(Connection::open(accessString(file)));
}

class SqliteDiskFullTest : public ::testing::Test {};

TEST_F(SqliteDiskFullTest, ASaveOnAFullDiskSaysTheDiskIsFull)
{
    // A filesystem of 1 MiB, so a few dozen saves fill it.
    SmallFilesystem disk(1024 * 1024);
    ASSERT_TRUE(disk.isMounted());
    const QString file = disk.path(QStringLiteral("Ditta.mdb"));
    {
        QFile empty(file);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    ConnectionPtr db = Connection::open(accessString(file));
    db->execute(QStringLiteral("create table Vincite (id counter primary key, Nota memo)"));
    disk.fill(32 * 1024);
    QString failure;
    // Each run stores a 16 KiB note, so 64 runs write 64 × 16 KiB = 1 MiB of notes alone, more
    // than the whole filesystem holds; the loop stops at the first failure.
    for (int i = 0; i < 64 && failure.isEmpty(); ++i) {
        try {
            Transaction save(*db);
            db->execute(QStringLiteral("insert into Vincite (Nota) values (?)"), {QString(16 * 1024, u'v')});
            save.commit();
        } catch (const Error& e) {
            failure = e.description();
        }
    }
    EXPECT_TRUE(failure.contains(QStringLiteral("disco")) && failure.contains(QStringLiteral("pieno")))
        << failure.toStdString();
    // The driver's own English text must not reach the user; only the message that names the disk
    // as full does.
    EXPECT_FALSE(failure.contains(QStringLiteral("database or disk is full"))) << failure.toStdString();
    db->close();
}

} // namespace
