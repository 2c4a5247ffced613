// A MariaDB server that stops answering (frozen with SIGSTOP: a private server
// of this test, never the shared one): the statement waiting on it fails after
// the connection's time-out, is not sent again, and the next action after the
// server answers again connects anew.
#include "platform/db/Connection.h"
#include "platform/db/tests/PrivateMariaDb.h"
#include "platform/errors/Error.h"

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

using namespace platform::db;
using platform::Error;

namespace {

// Freezes the server for a scope. Should the statement under test never give
// up, the server is woken after a long while, so that the test fails instead
// of hanging.
class Frozen {
public:
    explicit Frozen(PrivateMariaDb& mariaDb) : m_mariaDb(mariaDb)
    {
        EXPECT_TRUE(m_mariaDb.signal(SIGSTOP));
        m_watchdog = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_woken.wait_for(lock, std::chrono::seconds(120), [this] { return m_done; }))
                m_mariaDb.signal(SIGCONT);
        });
    }
    ~Frozen()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_woken.notify_all();
        m_watchdog.join();
        m_mariaDb.signal(SIGCONT);
    }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;

private:
    PrivateMariaDb& m_mariaDb;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_done = false;
    std::thread m_watchdog;
};

class ServerTimeoutTest : public PrivateServerTest {
protected:
    void SetUp() override
    {
        PrivateServerTest::SetUp();
        startWith(QStringLiteral("attesa"), QStringLiteral("ReadTimeout=2;WriteTimeout=2;"));
        save(QStringLiteral("prima"));
    }
};

TEST_F(ServerTimeoutTest, AReadOnAFrozenServerFailsAsTimedOutAndTheNextReadConnectsAgain)
{
    {
        Frozen frozen(mariaDb);
        try {
            names();
            ADD_FAILURE() << "a read on a server that does not answer must fail";
        } catch (const Error& e) {
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("Il server del database non ha risposto entro 2 secondi")))
                << e.description().toStdString();
        }
    }
    EXPECT_EQ(names(), QStringList{QStringLiteral("prima")});
}

TEST_F(ServerTimeoutTest, ASaveOnAFrozenServerFailsAndTheNextSaveLandsOnce)
{
    {
        Frozen frozen(mariaDb);
        EXPECT_THROW(save(QStringLiteral("persa")), Error);
    }
    ASSERT_NO_THROW(save(QStringLiteral("seconda")));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("prima"), QStringLiteral("seconda")}));
}

} // namespace
