// The names the documents get in the mail folder: always one plain file name,
// two documents never one name.
#include "modules/winningsmail/MailFolder.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

namespace {

// One naming case: the test's label, the stem, the stored backslash path the extension comes from,
// and the expected name.
struct NameCase {
    const char* label;
    QString stem;
    QString storedPath;
    QString expected;
};

class MailFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(MailFileNameTest, GivesOnePlainName)
{
    // A fresh taken set per case, so no numeric suffix is ever added here.
    QSet<QString> taken;
    const QString name = toremail::mailFileName(GetParam().stem, GetParam().storedPath, taken);
    EXPECT_EQ(name, GetParam().expected);
    EXPECT_TRUE(platform::paths::isPlainName(name)) << name.toStdString();
    EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
}

// The extension is the stored path's last three characters ("p.jpeg" gives "peg"), or all of it
// when shorter ("ab"); a backslash in it becomes "_" ("x\y" gives "x_y"). Separators and leading
// dots in the stem turn into underscores, quotes stay, and an empty stem becomes "_".
INSTANTIATE_TEST_SUITE_P(
    Cases, MailFileNameTest,
    ::testing::Values(
        NameCase{"identity", QStringLiteral("1-15"), QStringLiteral("Documenti\\1-1\\ci.pdf"), QStringLiteral("1-15.pdf")},
        NameCase{"fourLetterExtension", QStringLiteral("T1Patente"), QStringLiteral("Documenti\\1-1\\p.jpeg"),
                 QStringLiteral("T1Patente.peg")},
        NameCase{"shortPath", QStringLiteral("T1Tipo"), QStringLiteral("ab"), QStringLiteral("T1Tipo.ab")},
        NameCase{"noTicket", QStringLiteral("Patente"), QStringLiteral("Documenti\\x\\p.pdf"), QStringLiteral("Patente.pdf")},
        NameCase{"parentInType", QStringLiteral("T1../../etc"), QStringLiteral("Documenti\\x\\p.pdf"),
                 QStringLiteral("T1.__.__etc.pdf")},
        NameCase{"backslashInCode", QStringLiteral("..\\..\\x7"), QStringLiteral("Documenti\\x\\p.pdf"),
                 QStringLiteral("_.__.__x7.pdf")},
        NameCase{"quoteInCode", QStringLiteral("D'Angelo\"3"), QStringLiteral("Documenti\\x\\p.pdf"),
                 QStringLiteral("D'Angelo\"3.pdf")},
        NameCase{"separatorInExtension", QStringLiteral("T1Scan"), QStringLiteral("Documenti\\x\\y"),
                 QStringLiteral("T1Scan.x_y")},
        NameCase{"dotsOnly", QStringLiteral("."), QStringLiteral("Documenti\\x\\."), QStringLiteral("_._x_.")},
        // No ticket and an empty document type: the name would be hidden.
        NameCase{"emptyStem", QString(), QStringLiteral("Documenti\\x\\r.pdf"), QStringLiteral("_.pdf")},
        NameCase{"emptyStemShortPath", QString(), QStringLiteral("ab"), QStringLiteral("_.ab")}),
    [](const auto& test) { return std::string(test.param.label); });

// One taken set shared by three calls. Later names get "_2" and "_3" before the extension, and
// each keeps its stored extension's case, so "b.PDF" gives "T1Scontrino_2.PDF".
TEST(MailFileNames, TwoDocumentsOfOneTypeGetTwoNames)
{
    QSet<QString> taken;
    EXPECT_EQ(toremail::mailFileName(QStringLiteral("T1Scontrino"), QStringLiteral("Documenti\\1-1\\a.pdf"), taken),
              QStringLiteral("T1Scontrino.pdf"));
    EXPECT_EQ(toremail::mailFileName(QStringLiteral("T1Scontrino"), QStringLiteral("Documenti\\1-1\\b.PDF"), taken),
              QStringLiteral("T1Scontrino_2.PDF"));
    EXPECT_EQ(toremail::mailFileName(QStringLiteral("T1Scontrino"), QStringLiteral("Documenti\\1-1\\c.pdf"), taken),
              QStringLiteral("T1Scontrino_3.pdf"));
}

} // namespace
