// Addresses, local names and the download's label texts.
#include "tests/support/QtPrinters.h"
#include "updater/stages/DownloadText.h"
#include "updater/stages/UrlText.h"

#include "tests/support/LocaleTable.h"

#include <gtest/gtest.h>

using namespace updater::stages;

namespace {

// One Extract_URL row: the input, the host it returns, the path it writes, and what the url
// variable holds after the call.
struct UrlCase {
    const char* url;
    const char* host;
    const char* path;
    const char* cut; // the caller's text afterwards
};

// gtest names each case by its url only.
void PrintTo(const UrlCase& c, std::ostream* os)
{
    *os << '"' << c.url << '"';
}

class ExtractUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(ExtractUrlTest, SplitsHostAndPath)
{
    QString url = QString::fromUtf8(GetParam().url);
    QString path;
    EXPECT_EQ(Extract_URL(url, path), QString::fromUtf8(GetParam().host));
    EXPECT_EQ(path, QString::fromUtf8(GetParam().path));
    EXPECT_EQ(url, QString::fromUtf8(GetParam().cut));
}

// The rows cover a host without scheme, a scheme with port, a bare host (path "/"), empty input
// (all empty) and a path without host (empty host).
INSTANTIATE_TEST_SUITE_P(
    Urls, ExtractUrlTest,
    ::testing::Values(UrlCase{"aggiornamenti.example/varello/live.tor", "aggiornamenti.example", "/varello/live.tor",
                              "aggiornamenti.example/varello/live.tor"},
                      UrlCase{"http://host:8080/rel/varello/live.tor", "host:8080", "/rel/varello/live.tor",
                              "host:8080/rel/varello/live.tor"},
                      UrlCase{"host", "host", "/", "host"}, UrlCase{"", "", "", ""},
                      UrlCase{"/varello/live.tor", "", "/varello/live.tor", "/varello/live.tor"}));

TEST(UrlText, ArchiveAddressKeepsTheServerPathAndTurnsBlanksIntoPercent20)
{
    // Backslashes become slashes, a blank becomes %20, and ".zip" is appended below
    // server/varello.
    EXPECT_EQ(archiveUrl(QStringLiteral("host:81/rel"), QStringLiteral("\\bin\\Mio File.dll")),
              QStringLiteral("host:81/rel/varello/bin/Mio%20File.dll.zip"));
    EXPECT_EQ(listUrl(QStringLiteral("host")), QStringLiteral("host/varello/live.tor"));
    // The last segment is returned without decoding, and text without a slash is returned whole.
    EXPECT_EQ(NomeFileDaUrl(QStringLiteral("host/varello/bin/Mio%20File.dll.zip")), QStringLiteral("Mio%20File.dll.zip"));
    EXPECT_EQ(NomeFileDaUrl(QStringLiteral("nothing")), QStringLiteral("nothing"));
    EXPECT_EQ(stampUrl(listUrl(QStringLiteral("h"))), QStringLiteral("h/varello/live.tor.stamp"));
    EXPECT_EQ(archivesUrl(listUrl(QStringLiteral("h"))), QStringLiteral("h/varello/live.tor.archivi"));
}

TEST(UrlText, HostAndPort)
{
    QString name;
    quint16 port = 0;
    // A bare name gets port 80.
    ASSERT_TRUE(splitHostPort(QStringLiteral("server"), name, port));
    EXPECT_EQ(name, QStringLiteral("server"));
    EXPECT_EQ(port, 80);
    ASSERT_TRUE(splitHostPort(QStringLiteral("127.0.0.1:8080"), name, port));
    EXPECT_EQ(port, 8080);
    // 70000 exceeds quint16, and "x" is not a number; both are refused.
    EXPECT_FALSE(splitHostPort(QStringLiteral("server:70000"), name, port));
    EXPECT_FALSE(splitHostPort(QStringLiteral("server:x"), name, port));
}

// The expected texts under the pinned locale and under Italian.
struct SizeCase {
    qint64 bytes;
    const char* pinned;
    const char* italian;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.bytes;
}

class FormattaDimensioneTest : public LocaleTableTest<SizeCase> {};

TEST_P(FormattaDimensioneTest, Text)
{
    // The second tuple element chooses which expected column applies.
    const bool italian = std::get<1>(GetParam()) == TestLocale::Italian;
    EXPECT_EQ(FormattaDimensione(row().bytes), QString::fromUtf8(italian ? row().italian : row().pinned));
}

// 1023 stays in bytes and 1024 becomes KB. MB starts at 1024000, not 1048576, so 1024000 still
// shows as 1000 KB. Only the Italian column groups thousands: "5.000,00 MB".
INSTANTIATE_TEST_SUITE_P(Sizes, FormattaDimensioneTest,
                         underBothLocales(std::vector<SizeCase>{
                             {500, "500 Bytes", "500 Bytes"},
                             {1023, "1023 Bytes", "1023 Bytes"},
                             {1024, "1.00 KB", "1,00 KB"},
                             {2048, "2.00 KB", "2,00 KB"},
                             {1024000, "1000.00 KB", "1000,00 KB"},
                             {3 * 1024000, "3.00 MB", "3,00 MB"},
                             {5000LL * 1024000, "5000.00 MB", "5.000,00 MB"}}),
                         localeTableName<SizeCase>);

TEST(FormattaTempo, TwoDigitsEach)
{
    // Hours, minutes and seconds with two digits each; 3725 seconds give "01:02:05".
    EXPECT_EQ(FormattaTempo(5), QStringLiteral("00:00:05"));
    EXPECT_EQ(FormattaTempo(60), QStringLiteral("00:01:00"));
    EXPECT_EQ(FormattaTempo(3600 + 120 + 5), QStringLiteral("01:02:05"));
}

} // namespace
