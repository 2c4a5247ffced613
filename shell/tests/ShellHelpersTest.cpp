// The main program's small helpers: program folder and command line, version
// texts and numbers, Null helpers, URL escaping.
#include "shell/src/FrmRegistra.h"
#include "shell/src/MainVarello.h"
#include "shell/src/ModuloFunzioni.h"
#include "shell/src/Startup.h"
#include "shell/src/UrlEncoding.h"

#include <gtest/gtest.h>

using namespace varello;

// Checks the shell's small helper functions against fixed inputs and expected results. Most checks
// are parameterised suites: a case struct holds one input and its expected result, and a PrintTo
// overload names the case in gtest's messages. The helpers are called directly with no fixture or
// shared state, so the tests can run in any order. The cases pin the edge behaviour: empty and
// malformed text, the letter case of command words, trailing separators, embedded NUL characters,
// percent escapes that are not UTF-8, and the length limit of URL encoding.
TEST(ModuloFunzioni, StripNullsCutsTheTextAndItsArgumentAtTheFirstNul)
{
    // The text holds two NULs. StripNulls must cut at the first one, dropping "rest" as well, and
    // must also rewrite its argument in place, as the next check shows.
    QString text = QStringLiteral("Demo.mdb") + QChar(u'\0') + QStringLiteral("rest") + QChar(u'\0');
    EXPECT_EQ(StripNulls(text), QStringLiteral("Demo.mdb"));
    EXPECT_EQ(text, QStringLiteral("Demo.mdb"));
    // A text without any NUL comes back whole.
    QString plain = QStringLiteral("abc");
    EXPECT_EQ(StripNulls(plain), QStringLiteral("abc"));
}

TEST(ModuloFunzioni, NullHelpersReplaceOnlyNull)
{
    // A null QVariant becomes a variant of type QString holding an empty string, not an invalid
    // one. The type check catches a helper that hands QVariant() back unchanged.
    EXPECT_EQ(NullToStr(QVariant()).toString(), QString());
    EXPECT_EQ(NullToStr(QVariant()).typeId(), QMetaType::QString);
    EXPECT_EQ(NullToZero(QVariant()), QVariant(0));
    // A zero and an empty string are not null, so each helper passes them through unchanged.
    EXPECT_EQ(NullToStr(QVariant(0)), QVariant(0));
    EXPECT_EQ(NullToZero(QVariant(QString())), QVariant(QString()));
}

TEST(ModuloFunzioni, VersioneIsVerAndThePlainNumbers)
{
    // The version text is "Ver " followed by the three build numbers joined by dots, with no zero
    // padding.
    EXPECT_EQ(Versione(), QStringLiteral("Ver %1.%2.%3").arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR).arg(BRX_VERSION_PATCH));
}

// One programFolderOf case: the folder holding the executable, and the program folder expected
// back.
struct FolderCase {
    const char* executableFolder;
    const char* programFolder;
};
// Names the case by its executable folder in gtest's output.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.executableFolder; }

class ProgramFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolderTest, IsTheParentOfTheProgramsFolderEndingInASeparator)
{
    EXPECT_EQ(programFolderOf(QLatin1String(GetParam().executableFolder)), QLatin1String(GetParam().programFolder));
}

// The result is the parent folder with exactly one trailing separator, whether or not the input
// ended in one. At the root the parent stays "/", and spaces in names are kept as they are.
INSTANTIATE_TEST_SUITE_P(Folders, ProgramFolderTest,
                         ::testing::Values(FolderCase{"/opt/Varello/bin", "/opt/Varello/"},
                                           FolderCase{"/opt/Varello/bin/", "/opt/Varello/"},
                                           FolderCase{"/bin", "/"}, FolderCase{"/", "/"},
                                           FolderCase{"/home/sala uno/Varello/bin", "/home/sala uno/Varello/"}));

// One command line, whether it selects the fixed folder, and whether it counts as the runtime
// line.
struct CommandLineCase {
    const char* commandLine;
    bool fixedFolder;
    bool runtime;
};
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << '"' << c.commandLine << '"'; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, OnlyTheOneWordSelectsTheFixedFolder)
{
    EXPECT_EQ(selectsFixedFolder(QLatin1String(GetParam().commandLine)), GetParam().fixedFolder);
    EXPECT_EQ(isRuntime(QLatin1String(GetParam().commandLine)), GetParam().runtime);
}

// Only the whole line "Runtime" or "Debug", in any letter case, selects the fixed folder, and only
// "Runtime" counts as runtime. An empty line, an extra word, a leading slash, a trailing space or
// a longer word such as "Debugger" selects neither.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineTest,
    ::testing::Values(CommandLineCase{"Runtime", true, true}, CommandLineCase{"runtime", true, true},
                      CommandLineCase{"RUNTIME", true, true}, CommandLineCase{"Debug", true, false},
                      CommandLineCase{"DEBUG", true, false}, CommandLineCase{"", false, false},
                      CommandLineCase{"Runtime extra", false, false}, CommandLineCase{"/Runtime", false, false},
                      CommandLineCase{"Runtime ", false, false}, CommandLineCase{"Debugger", false, false}));

struct VersionCase {
    const char* text;
    double value;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class VersionValueTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionValueTest, IsTheNumberOfTheDigitsWithoutDots)
{
    EXPECT_DOUBLE_EQ(versionValue(QLatin1String(GetParam().text)), GetParam().value);
}

// The value is the text's digits read as one number, so "1.10.5" gives 1105 and sorts below
// "1.9.12", which gives 1912. Letters and spaces are dropped, so "2.001.003b" gives 2001003. A
// text with no digits gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, VersionValueTest,
                         ::testing::Values(VersionCase{"1.000.008", 1000008}, VersionCase{"1.000.010", 1000010},
                                           VersionCase{"1.10.5", 1105}, VersionCase{"1.9.12", 1912},
                                           VersionCase{"", 0}, VersionCase{"beta", 0},
                                           VersionCase{"2.001.003b", 2001003}, VersionCase{" 1.2.3", 123},
                                           VersionCase{"1 .2.3", 123}));

// One URL case: the plain text, whether form style is used, and the escaped text. The encode suite
// maps plain to escaped, and the decode suite reads the same fields the other way round.
struct UrlCase {
    const char* plain;
    bool formStyle;
    const char* escaped;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << '"' << c.plain << "\" form " << c.formStyle; }

class UrlEncodeTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlEncodeTest, Escapes)
{
    EXPECT_EQ(URLUtility().URLEncode(QString::fromUtf8(GetParam().plain), GetParam().formStyle),
              QString::fromUtf8(GetParam().escaped));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlEncodeTest,
    ::testing::Values(UrlCase{"abc", false, "abc"}, UrlCase{"", false, ""},
                      UrlCase{"a b", false, "a%20b"}, UrlCase{"100%", false, "100%25"},
                      UrlCase{"a<b>\"c\"", false, "a%3Cb%3E%22c%22"}, UrlCase{"x{|}\\^`", false, "x%7B%7C%7D%5C%5E%60"},
                      UrlCase{"città", false, "citt%C3%A0"},
                      UrlCase{"http://h/a b/c.asp", false, "http://h/a%20b/c.asp"},
                      UrlCase{"/p?q=a b&r=1%", false, "/p?q=a b&r=1%"},
                      UrlCase{"a+b", false, "a+b"}, UrlCase{"a+b", true, "a%2Bb"},
                      UrlCase{"/p?q=a b+c", true, "/p?q=a+b%2Bc"},
                      UrlCase{"a b", true, "a%20b"}));

class UrlDecodeTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlDecodeTest, Unescapes)
{
    EXPECT_EQ(URLUtility().URLDecode(QString::fromUtf8(GetParam().escaped), GetParam().formStyle),
              QString::fromUtf8(GetParam().plain));
}

// Decoding reverses the escapes, and form style also turns + into a space. A % not followed by two
// hex digits stays as written, and hex digits may be in either case. Sequences that are cut short,
// overlong, surrogate or out of range, such as "%E2%82", "%C0%AF", "%ED%A0%80" and "%F4%FF", are
// each read byte by byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlDecodeTest,
    ::testing::Values(UrlCase{"a b", false, "a%20b"}, UrlCase{"100%", false, "100%25"},
                      UrlCase{"città", false, "citt%C3%A0"}, UrlCase{"a+b", false, "a+b"},
                      UrlCase{"a b", true, "a+b"}, UrlCase{"a+b", true, "a%2Bb"},
                      UrlCase{"%zz%4", false, "%zz%4"}, UrlCase{"ab", false, "%61%62"},
                      // a byte that is not UTF-8 is the original code page's character
                      UrlCase{"città", false, "citt%E0"}, UrlCase{"città", true, "citt%e0"},
                      UrlCase{"àà è", false, "%C3%A0%E0%20%E8"}, UrlCase{"àà è", true, "%C3%A0%E0+%E8"},
                      UrlCase{"€ ‚ ƒ Ÿ", false, "%80 %82 %83 %9F"}, UrlCase{"\xC2\x81\xC2\x8D", false, "%81%8D"},
                      UrlCase{"â‚", false, "%E2%82"}, UrlCase{"â‚x", false, "%E2%82x"},
                      UrlCase{"À", false, "%C3%80"}, UrlCase{"À¯", false, "%C0%AF"},
                      UrlCase{"😀", false, "%F0%9F%98%80"}, UrlCase{"ðŸ˜", false, "%F0%9F%98"},
                      UrlCase{"í\xC2\xA0€", false, "%ED%A0%80"}, UrlCase{"ôÿ", false, "%F4%FF"}));

// Exactly 2048 characters still encode. One more throws a URLUtilityError that carries a fixed
// number, the source "URLUtility.URLEncode" and a description.
TEST(UrlEncode, TheLengthLimitIs2048Characters)
{
    const URLUtility url;
    EXPECT_EQ(url.URLEncode(QString(2048, QLatin1Char('a')), false).size(), 2048);
    try {
        url.URLEncode(QString(2049, QLatin1Char('a')), false);
        // Reached only when nothing was thrown, so a missing error fails the test instead of
        // passing silently.
        ADD_FAILURE() << "no error for 2049 characters";
    } catch (const URLUtilityError& e) {
        EXPECT_EQ(e.number(), -2147166464);
        EXPECT_EQ(e.source(), QStringLiteral("URLUtility.URLEncode"));
        EXPECT_EQ(e.description(), QStringLiteral("URL parameter too long"));
    }
}
