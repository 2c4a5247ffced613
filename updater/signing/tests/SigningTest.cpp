/*
 * Test helpers that run the openssl command through runTool to make Ed25519 keys, export a public
 * key as one base64 DER line, sign and verify files, and change one byte of a file so a signature
 * no longer matches. The openssl helpers record a non-zero exit as a gtest failure carrying the
 * tool's stderr and let the test go on; flipByte's checks instead return from the helper at the
 * first failed step.
 */
#include "SigningTest.h"

#include <QFile>

QString SigningTest::makeKey(const QString& name)
{
    const QString pem = path(name + QStringLiteral(".pem"));
    const ToolRun run = runTool(QStringLiteral("openssl"),
                                {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                                 QStringLiteral("-out"), pem});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return pem;
}

QString SigningTest::publicKeyLine(const QString& privatePem)
{
    // The pipe needs a shell. The key path is passed as $0, so it reaches openssl as one quoted
    // argument instead of being pasted into the command text.
    const ToolRun run = runTool(QStringLiteral("sh"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("openssl pkey -in \"$0\" -pubout -outform DER | base64 -w0"),
                                 privatePem});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QString::fromLatin1(run.out);
}

void SigningTest::opensslSign(const QString& privatePem, const QString& file)
{
    const ToolRun run = runTool(QStringLiteral("openssl"),
                                {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
                                 QStringLiteral("-inkey"), privatePem, QStringLiteral("-in"), file,
                                 QStringLiteral("-out"), file + QStringLiteral(".sig")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

bool SigningTest::opensslVerifies(const QString& privatePem, const QString& file, const QString& signature)
{
    // Only the exit code is read: 0 means the signature matched, and any other exit reads as
    // false.
    return runTool(QStringLiteral("openssl"),
                   {QStringLiteral("pkeyutl"), QStringLiteral("-verify"), QStringLiteral("-rawin"),
                    QStringLiteral("-inkey"), privatePem, QStringLiteral("-in"), file, QStringLiteral("-sigfile"),
                    signature})
               .exitCode
        == 0;
}

void SigningTest::flipByte(const QString& file, qint64 offset)
{
    QFile f(file);
    // ASSERT_TRUE returns from this void helper at the first failed step, so a failed open, seek
    // or read leaves the file unchanged.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    char byte = 0;
    ASSERT_TRUE(f.getChar(&byte));
    // getChar moved the position past the byte, so the seek back is needed to overwrite that byte
    // and not the next one.
    ASSERT_TRUE(f.seek(offset));
    // XOR with 0x01 flips only the lowest bit, so the byte always changes; for example 0x41
    // becomes 0x40.
    ASSERT_TRUE(f.putChar(char(byte ^ 0x01)));
}
