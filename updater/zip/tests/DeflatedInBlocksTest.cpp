// Files deflated in blocks on every core: each archive is read back by Info-ZIP's
// unzip, which inflates the entry as one stream and checks its CRC.
#include "ZipTest.h"

#include "updater/zip/ZipDll.h"
#include "updater/zip/ccZip.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QThread>

using updater::ccZip;
namespace ZipDll = updater::ZipDll;

namespace {

constexpr qsizetype kBlock = 1024 * 1024;

// Text whose repeats reach back across block edges: a block compressed against
// other bytes than the 32 KB before it inflates to other bytes.
QByteArray ledger(qsizetype size)
{
    QByteArray text;
    text.reserve(size + 64);
    for (int row = 0; text.size() < size; ++row)
        text += QByteArrayLiteral("CL") + QByteArray::number(row % 7919).rightJustified(6, '0') + ";Vincita su VLT "
            + QByteArray::number((row * 37) % 500) + ";1500,00;" + QByteArray::number(row) + '\n';
    text.truncate(size);
    return text;
}

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20261215);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

struct Case {
    const char* name;
    qsizetype size;
    bool random;
};

class DeflatedInBlocks : public ZipTest, public ::testing::WithParamInterface<Case> {};

// A run is one block a core, so the sizes fall on and beside its edges too.
qsizetype run()
{
    return kBlock * std::max(1, QThread::idealThreadCount());
}

TEST_P(DeflatedInBlocks, UnzipInflatesTheSameBytes)
{
    const Case c = GetParam();
    const qsizetype size = c.size >= 0 ? c.size : -c.size * run() + (c.size == -2 ? 12345 : 0);
    const QByteArray content = c.random ? noise(size) : ledger(size);
    const QString file = writeFile(QStringLiteral("Demo.mdb"), content);
    const QString archive = path(QStringLiteral("Demo.mdb.zip"));
    ccZip zip;
    zip.Init(archive);
    zip.setLevel(6);
    ASSERT_EQ(zip.AddFile(file, true, true), ZipDll::ZE_OK) << zip.GetZipInfo().toStdString();

    tool(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive});
    const QByteArray back = tool(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, QStringLiteral("Demo.mdb")});
    ASSERT_EQ(back.size(), content.size());
    EXPECT_TRUE(back == content);
    EXPECT_EQ(zipinfoMethod(archive, QStringLiteral("Demo.mdb")).left(3), QStringLiteral("def"));
}

// Sizes below zero count runs: -1 one whole run (the stream then ends with an
// empty last block), -2 two runs and some bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, DeflatedInBlocks,
                         ::testing::Values(Case{"Empty", 0, false}, Case{"OneByte", 1, false},
                                           Case{"UnderTheWindow", 32767, false}, Case{"OneBlock", kBlock, false},
                                           Case{"OneBlockAndAByte", kBlock + 1, false},
                                           Case{"ExactlyOneRun", -1, false}, Case{"TwoRunsAndMore", -2, false},
                                           Case{"NoiseOverTwoRuns", -2, true}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST_F(ZipTest, ADeflatedEntryKeepsItsFilesTime)
{
    const QString file = writeFile(QStringLiteral("DITTA.SQL"), ledger(3 * kBlock));
    setModified(file, 1577934246); // 2020-01-02 03:04:06 UTC
    const QString archive = path(QStringLiteral("a.zip"));
    ccZip zip;
    zip.Init(archive);
    ASSERT_EQ(zip.AddFile(file, true, true), ZipDll::ZE_OK);
    const QString listed = QString::fromUtf8(
        tool(QStringLiteral("zipinfo"), {QStringLiteral("-T"), archive, QStringLiteral("DITTA.SQL")}));
    EXPECT_TRUE(listed.contains(QDateTime::fromSecsSinceEpoch(1577934246).toString(QStringLiteral("yyyyMMdd.hhmmss"))))
        << listed.toStdString();
}

} // namespace
