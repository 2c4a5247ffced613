/*
 * Checks SmallFilesystem: after fill an 8 KiB write cannot complete until release, fill with a
 * size leaves between that size and 4 KiB more free, and setReadOnly blocks and then allows
 * creating a file.
 */
#include "tests/support/SmallFilesystem.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(SmallFilesystemTest, FilledLeavesNoRoomAndReleasedGivesItBack)
{
    SmallFilesystem fs(256 * 1024);
    ASSERT_TRUE(fs.isMounted());
    fs.fill();
    QFile file(fs.path(QStringLiteral("a.txt")));
    // Unbuffered, so write goes straight to the file system and its count shows the short write.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_NE(file.write(QByteArray(8192, 'a')), 8192);
    file.close();
    fs.release();
    EXPECT_GT(fs.freeBytes(), 200 * 1024);
}

TEST(SmallFilesystemTest, FillLeavesTheRoomAsked)
{
    SmallFilesystem fs(256 * 1024);
    ASSERT_TRUE(fs.isMounted());
    fs.fill(16 * 1024);
    EXPECT_GE(fs.freeBytes(), 16 * 1024);
    EXPECT_LE(fs.freeBytes(), 20 * 1024);
}

TEST(SmallFilesystemTest, ReadOnlyRefusesNewFiles)
{
    SmallFilesystem fs(64 * 1024);
    ASSERT_TRUE(fs.isMounted());
    fs.setReadOnly(true);
    QFile file(fs.path(QStringLiteral("b.txt")));
    EXPECT_FALSE(file.open(QIODevice::WriteOnly));
    fs.setReadOnly(false);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
}
