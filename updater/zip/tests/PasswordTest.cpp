/*
 * Checks how ccZip::Decompress handles an entry encrypted with zip -P: it must ask for the
 * password once through the platform message service, extract only on the right answer and return
 * IZ_BADPWD with the destination left empty on any other. ScopedScriptedMessages installs a
 * scripted service for one test, so answers are fed in and every prompt shown is recorded. The
 * last test installs a service that starts further archive operations from inside the prompt and
 * expects them refused while the outer extraction completes.
 */
#include "ZipTest.h"

#include "platform/ui/ScriptedMessageService.h"
#include "updater/zip/ccZip.h"
#include "updater/zip/ZipDll.h"

#include <QDir>
#include <QFile>

#include <functional>

using updater::ccZip;
namespace ZipDll = updater::ZipDll;
using platform::ui::ScopedScriptedMessages;
using platform::ui::ShownItem;

namespace {

// Each test gets a new archive with one encrypted entry; the destination folder is not created
// here.
class Password : public ZipTest {
protected:
    void SetUp() override
    {
        ZipTest::SetUp();
        writeFile(QStringLiteral("src/Parametri.txt"), QByteArray(3000, 'p') + "fine");
        archive = path(QStringLiteral("secret.zip"));
        zipIn(path(QStringLiteral("src")), archive, {QStringLiteral("-P"), QStringLiteral("segreta"),
                                                     QStringLiteral("Parametri.txt")});
        destination = path(QStringLiteral("install"));
        target = destination + QStringLiteral("/Parametri.txt");
    }

    // A new ccZip per call, so nothing of an earlier Init or Decompress carries over.
    int decompress()
    {
        ccZip zip;
        zip.Init(archive);
        return zip.Decompress(destination, QStringLiteral("Parametri.txt"));
    }

    QString archive;
    QString destination;
    QString target;
};

// answer is what the scripted input box returns, nullopt for a cancelled box; result is the code
// Decompress must give.
struct Answer {
    const char* name;
    std::optional<QString> answer;
    int result;
};

void PrintTo(const Answer& c, std::ostream* os)
{
    *os << c.name;
}

class PasswordAnswers : public Password, public ::testing::WithParamInterface<Answer> {};

TEST_P(PasswordAnswers, AreAskedOnceThroughTheMessageService)
{
    const Answer& c = GetParam();
    ScopedScriptedMessages messages;
    messages->answerInput(c.answer);

    EXPECT_EQ(decompress(), c.result);

    // Exactly one prompt even after a wrong answer: Decompress is expected not to ask again.
    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_EQ(messages->shown().first().kind, ShownItem::Input);
    EXPECT_EQ(messages->shown().first().message.text, QStringLiteral("Please Enter The Password!"));
    if (c.result == ZipDll::PK_OK) {
        EXPECT_EQ(readFile(target), QByteArray(3000, 'p') + "fine");
    } else {
        EXPECT_FALSE(QFile::exists(target));
    }
    // Counting hidden files too means a leftover partial or temporary file from a failed attempt
    // would also fail the test.
    EXPECT_EQ(QDir(destination).entryList(QDir::Files | QDir::Hidden).size(), c.result == ZipDll::PK_OK ? 1 : 0);
}

// Matching is case-sensitive: SEGRETA is refused like any other wrong word.
INSTANTIATE_TEST_SUITE_P(
    Zip, PasswordAnswers,
    ::testing::Values(Answer{"Right", QStringLiteral("segreta"), ZipDll::PK_OK},
                      Answer{"Empty", QString(), ZipDll::IZ_BADPWD},
                      Answer{"Cancelled", std::nullopt, ZipDll::IZ_BADPWD},
                      Answer{"Wrong", QStringLiteral("sbagliata"), ZipDll::IZ_BADPWD},
                      Answer{"WrongCase", QStringLiteral("SEGRETA"), ZipDll::IZ_BADPWD}),
    [](const ::testing::TestParamInfo<Answer>& param) { return std::string(param.param.name); });

// zip adds a.txt without -P to the existing secret.zip, so the archive mixes an encrypted and a
// plain entry, and only the plain one is asked for.
TEST_F(Password, AnEntryWithoutPasswordAsksNothing)
{
    writeFile(QStringLiteral("plain/a.txt"), "a");
    zipIn(path(QStringLiteral("plain")), archive, {QStringLiteral("a.txt")});
    ScopedScriptedMessages messages;
    ccZip zip;
    zip.Init(archive);
    EXPECT_EQ(zip.Decompress(destination, QStringLiteral("a.txt")), ZipDll::PK_OK);
    EXPECT_TRUE(messages->shown().isEmpty());
}

// A prompt runs window events: whatever they start on an archive is refused at
// once, and the operation that asked goes on.
class NestingMessages : public platform::ui::ScriptedMessageService {
public:
    // Called before each answer; it must be set before a prompt is shown, since calling an empty
    // std::function throws.
    std::function<void()> duringPrompt;

    // Runs the nested work first, then answers from the script, so the outer Decompress still
    // receives the scripted password.
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    QWidget* parent) override
    {
        duringPrompt();
        return ScriptedMessageService::inputBox(prompt, title, defaultText, parent);
    }
};

TEST_F(Password, AnOperationStartedDuringThePromptFailsAtOnce)
{
    auto owned = std::make_unique<NestingMessages>();
    NestingMessages& messages = *owned;
    // setService takes ownership, so a reference is kept for scripting answers and setting the
    // hook; the earlier service is put back after the outer call.
    auto previous = platform::ui::setService(std::move(owned));
    messages.answerInput(QStringLiteral("segreta"));

    writeFile(QStringLiteral("other/b.txt"), "b");
    const QString other = path(QStringLiteral("other.zip"));
    // -1 marks a nested call that never ran.
    int nestedDecompress = -1;
    int nestedAdd = -1;
    int nestedCount = -1;
    // Inside the prompt, Init on the same archive is expected to list nothing, Decompress to give
    // PK_ERR and AddFile ZE_LOGIC, with no folder or archive created.
    messages.duringPrompt = [&] {
        ccZip nested;
        nested.Init(archive);
        nestedCount = nested.Count();
        nestedDecompress = nested.Decompress(path(QStringLiteral("elsewhere")), QStringLiteral("Parametri.txt"));
        ccZip adding;
        adding.Init(other);
        nestedAdd = adding.AddFile(path(QStringLiteral("other/b.txt")), false, true);
    };

    EXPECT_EQ(decompress(), ZipDll::PK_OK);
    // Restored right after the outer operation, so the ccZip calls below and later tests use the
    // earlier service.
    platform::ui::setService(std::move(previous));

    EXPECT_EQ(nestedCount, 0);
    EXPECT_EQ(nestedDecompress, ZipDll::PK_ERR);
    EXPECT_EQ(nestedAdd, ZipDll::ZE_LOGIC);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("elsewhere"))));
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(target));

    // Once it is over, the next operation runs.
    ccZip after;
    after.Init(archive);
    // The single entry is listed again, showing the refusal ended with the prompt.
    EXPECT_EQ(after.Count(), 1);
}

} // namespace
