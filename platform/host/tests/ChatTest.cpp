// The host's delivery of the company's chat messages to the session operator,
// against a copy of the ready installation and the scripted message service.
#include "platform/db/Recordset.h"
#include "platform/host/impl/Applicazione.h"
#include "platform/host/tests/InstallationCopy.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/TempDirTest.h"

#include <QDateTime>
#include <QTimer>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using brixoapplicazione::Applicazione;
using hosttest::openAccess;
using platform::ui::ScriptedMessageService;

namespace {

// Counts the warnings of the host's logging category while it lives.
class HostWarnings {
public:
    // Qt takes a plain function pointer, so the count and the previous handler are static. Only
    // one HostWarnings may live at a time, and the destructor restores the handler and resets the
    // count.
    HostWarnings() { s_previous = qInstallMessageHandler(&HostWarnings::handle); }
    ~HostWarnings() { qInstallMessageHandler(s_previous); s_count = 0; }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Only warnings in the "brixola.host" category are counted and swallowed. Every other
        // message goes to the previous handler, if there was one.
        if (type == QtWarningMsg && context.category && QByteArray(context.category) == "brixola.host")
            ++s_count;
        else if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline int s_count = 0;
};

// A scripted service that runs something while its box is "open", as the
// event loop of a real modal box would.
class ServiceWithinBox : public ScriptedMessageService {
public:
    // Runs once: std::exchange empties it before the call, so a nested show made from inside the
    // callback does not run it again.
    std::function<void()> duringFirstBox;

    platform::ui::Button show(const platform::ui::Message& message, QWidget* parent) override
    {
        // The scripted answer is taken first, so the box is already recorded when the callback
        // runs, and a callback that counts shownTexts includes it.
        const platform::ui::Button answer = ScriptedMessageService::show(message, parent);
        if (duringFirstBox)
            std::exchange(duringFirstBox, {})();
        return answer;
    }
};

// Each test copies the installation and records the boxes the host shows. It starts with ADMIN
// connected and no company open.
class ChatTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        folder = path(QStringLiteral("inst")) + QLatin1Char('/');
        ASSERT_NO_FATAL_FAILURE(hosttest::copyInstallation(folder));
        platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
        host = newHost(QStringLiteral("ADMIN"));
    }

    std::unique_ptr<Applicazione> newHost(const QString& user) const
    {
        auto created = std::make_unique<Applicazione>();
        created->setPercorso(folder);
        created->setUser(user);
        created->Connetti();
        return created;
    }

    platform::db::ConnectionPtr demo() const { return openAccess(folder + QStringLiteral("database/Demo.mdb")); }

    // Adds a console message sent on 20/11/2025 at the given time; returns its id.
    qlonglong addMessage(const QString& text, const QString& recipient, QTime at, const QVariant& letto = false) const
    {
        // Every message has the sender "Amministrazione" and the day 20/11/2025. Its id is read
        // back as max(id) right after the insert.
        const auto company = demo();
        company->execute(QStringLiteral("insert into chat (messaggio, Data, Destinatario, Mittente, letto) "
                                        "values (?, ?, ?, ?, ?)"),
                         {text, QDateTime(QDate(2025, 11, 20), at), recipient, QStringLiteral("Amministrazione"),
                          letto});
        return company->scalar(QStringLiteral("select max(id) from chat")).toLongLong();
    }

    // letto of a row: true, false, or nullopt for Null.
    std::optional<bool> readFlag(qlonglong id) const
    {
        const QVariant value = demo()->scalar(QStringLiteral("select letto from chat where id=?"), {id});
        if (value.isNull())
            return std::nullopt;
        return value.toInt() != 0;
    }

    QStringList shownMessages()
    {
        QStringList texts;
        for (const QString& text : messages->shownTexts())
            texts << text.section(QLatin1Char('\r'), -1);
        return texts;
    }

    QString folder;
    // Declared before host, so it is destroyed after host, and the host's destructor still runs
    // with the scripted service in place.
    platform::ui::ScopedScriptedMessages messages;
    std::unique_ptr<Applicazione> host;
};

// Four rows are added. earlier goes to lower-case "admin" with letto Null and is shown first by
// Data despite its higher id. MARIO's message and the one already read stay as they were.
TEST_F(ChatTest, TheOperatorsUnreadMessagesAreShownOldestFirstAndMarkedRead)
{
    const qlonglong later = addMessage(QStringLiteral("Chiusura sessione per manutenzione"), QStringLiteral("ADMIN"),
                                       QTime(10, 5));
    const qlonglong earlier = addMessage(QStringLiteral("Buongiorno"), QStringLiteral("admin"), QTime(9, 30), QVariant());
    const qlonglong other = addMessage(QStringLiteral("Per Mario"), QStringLiteral("MARIO"), QTime(9, 0));
    const qlonglong read = addMessage(QStringLiteral("Già letto"), QStringLiteral("ADMIN"), QTime(8, 0), true);
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));

    host->deliverMessages();

    EXPECT_EQ(shownMessages(), QStringList({QStringLiteral("Buongiorno"),
                                            QStringLiteral("Chiusura sessione per manutenzione")}));
    ASSERT_EQ(messages->shown().size(), 2);
    const platform::ui::Message& first = messages->shown().at(0).message;
    EXPECT_EQ(first.title, QStringLiteral("Messaggio da Amministrazione"));
    EXPECT_EQ(first.icon, platform::ui::Icon::Information);
    EXPECT_EQ(first.buttons, platform::ui::Buttons(platform::ui::Button::Ok));
    EXPECT_EQ(first.text, QStringLiteral("Inviato il 20/11/2025 alle 09:30\r\rBuongiorno"));
    EXPECT_EQ(readFlag(earlier), true);
    EXPECT_EQ(readFlag(later), true);
    EXPECT_EQ(readFlag(other), false);
    EXPECT_EQ(readFlag(read), true);
}

// The second tick shows nothing because the first marked the row read. A row added later appears
// at the next tick.
TEST_F(ChatTest, AShownMessageIsNotShownAgainAndANewOneIsShownAtTheNextTick)
{
    addMessage(QStringLiteral("Primo"), QStringLiteral("ADMIN"), QTime(9, 0));
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));
    host->deliverMessages();
    host->deliverMessages();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Primo")});

    addMessage(QStringLiteral("Secondo"), QStringLiteral("ADMIN"), QTime(9, 10));
    host->deliverMessages();
    EXPECT_EQ(shownMessages(), QStringList({QStringLiteral("Primo"), QStringLiteral("Secondo")}));
}

TEST_F(ChatTest, AMessageThatCannotBeMarkedReadIsShownOnceAndTheRestWait)
{
    const qlonglong first = addMessage(QStringLiteral("Primo"), QStringLiteral("ADMIN"), QTime(9, 0));
    const qlonglong second = addMessage(QStringLiteral("Secondo"), QStringLiteral("ADMIN"), QTime(9, 10));
    // executeNative sends SQLite trigger syntax straight to the demo company. The trigger aborts
    // every update on chat, so no message can be marked read.
    demo()->executeNative(QStringLiteral(
        "create trigger chat_sola_lettura before update on chat begin select raise(abort, 'sola lettura'); end"));
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));

    host->deliverMessages();
    // The first tick shows only Primo and stops there, leaving Secondo unread.
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Primo")});
    EXPECT_EQ(readFlag(second), false);
    host->deliverMessages();
    host->deliverMessages();
    // Over the next ticks, Secondo is shown once and Primo is not shown again, although its letto
    // stays false.
    EXPECT_EQ(shownMessages(), QStringList({QStringLiteral("Primo"), QStringLiteral("Secondo")}));
    EXPECT_EQ(readFlag(first), false);
}

TEST_F(ChatTest, TheOperatorCodeIsBoundNotPasted)
{
    addMessage(QStringLiteral("Per l'amministratore"), QStringLiteral("ADMIN"), QTime(9, 0));
    // The quoted code would match every recipient if pasted into the SQL. Bound as a value, it
    // matches none, so no box appears.
    host = newHost(QStringLiteral("x' or '1'='1"));
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));
    host->deliverMessages();
    EXPECT_TRUE(messages->shown().isEmpty());
}

TEST_F(ChatTest, ACompanyWithoutTheChatTableShowsNothingAndLogsOnce)
{
    addMessage(QStringLiteral("Primo"), QStringLiteral("ADMIN"), QTime(9, 0));
    demo()->execute(QStringLiteral("drop table chat"));
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));
    // Warnings are counted only from here, after ApriDitta, and three ticks must add up to a
    // single warning.
    const HostWarnings warnings;
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_NO_THROW(host->deliverMessages());
    EXPECT_TRUE(messages->shown().isEmpty());
    EXPECT_EQ(warnings.count(), 1);
}

TEST_F(ChatTest, TheTimerRunsOnlyWhileACompanyIsOpen)
{
    // The timer is found among the host's children by the object name "chatTimer". Only a
    // successful ApriDitta starts it, at kChatIntervalMs.
    const auto* timer = host->findChild<QTimer*>(QStringLiteral("chatTimer"));
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->isActive());
    addMessage(QStringLiteral("Primo"), QStringLiteral("ADMIN"), QTime(9, 0));
    host->deliverMessages(); // no company yet
    EXPECT_TRUE(messages->shown().isEmpty());

    EXPECT_FALSE(host->ApriDitta(QStringLiteral("NESSUNA")));
    EXPECT_FALSE(timer->isActive());
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), Applicazione::kChatIntervalMs);
}

class ChatWithinBoxTest : public ChatTest {
protected:
    // Replaces the message service with ServiceWithinBox for the test, and TearDown puts the
    // previous one back.
    void SetUp() override
    {
        ChatTest::SetUp();
        auto installed = std::make_unique<ServiceWithinBox>();
        service = installed.get();
        previous = platform::ui::setService(std::move(installed));
    }
    void TearDown() override { platform::ui::setService(std::move(previous)); }

    ServiceWithinBox* service = nullptr;
    std::unique_ptr<platform::ui::MessageService> previous;
};

TEST_F(ChatWithinBoxTest, ATickWhileABoxIsOpenOpensNoSecondBox)
{
    addMessage(QStringLiteral("Primo"), QStringLiteral("ADMIN"), QTime(9, 0));
    addMessage(QStringLiteral("Secondo"), QStringLiteral("ADMIN"), QTime(9, 10));
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));
    qsizetype shownWithinFirstBox = -1;
    // The nested deliverMessages plays the part of a timer tick inside the first box's modal loop.
    // It must show nothing, so the count stays 1, and the outer call then goes on to Secondo.
    service->duringFirstBox = [&] {
        host->deliverMessages();
        shownWithinFirstBox = service->shownTexts().size();
    };
    host->deliverMessages();
    EXPECT_EQ(shownWithinFirstBox, 1);
    EXPECT_EQ(service->shownTexts().size(), 2);
}

TEST_F(ChatWithinBoxTest, AHostReleasedWhileABoxIsOpenMarksThatMessageAndStops)
{
    const qlonglong first = addMessage(QStringLiteral("Primo"), QStringLiteral("ADMIN"), QTime(9, 0));
    const qlonglong second = addMessage(QStringLiteral("Secondo"), QStringLiteral("ADMIN"), QTime(9, 10));
    ASSERT_TRUE(host->ApriDitta(QStringLiteral("DEMO")));
    Applicazione* released = host.get();
    // Destroying the host inside the first box leaves released as the only handle, used just for
    // the outer call. Primo ends up marked read, and Secondo is neither shown nor marked.
    service->duringFirstBox = [this] { host.reset(); };
    released->deliverMessages();
    EXPECT_EQ(service->shownTexts().size(), 1);
    EXPECT_EQ(readFlag(first), true);
    EXPECT_EQ(readFlag(second), false);
}

} // namespace
