// The proxy settings: the window, the stored values and the run values.
#include "platform/settings/Settings.h"
#include "updater/app/FrmAggiornamento.h"
#include "updater/app/FrmProxy.h"
#include "updater/app/PlaceholderUpdateRun.h"
#include "updater/app/tests/TidewellFixture.h"
#include "tests/support/SmallFilesystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <cerrno>
#include <cstring>

using tidewell::FrmProxy;

namespace {

QString stored(const QString& key)
{
    return platform::settings::GetSetting(QStringLiteral("Varello"), QStringLiteral("Tidewell"), key,
                                          QStringLiteral("<none>"));
}

// Writes to the same section. The tests use it to put values in place before a wizard or window
// loads them.
void store(const QString& key, const QString& value)
{
    platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Tidewell"), key, value);
}

class TidewellProxyTest : public TidewellTest {
protected:
    void SetUp() override
    {
        TidewellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openDatabases());
    }

    // Building the wizard is what performs the load whose effects the tests check on state.proxy.
    // The placeholder run shares the same state.
    std::unique_ptr<tidewell::FrmAggiornamento> loadWizard()
    {
        return std::make_unique<tidewell::FrmAggiornamento>(state,
                                                            std::make_unique<tidewell::PlaceholderUpdateRun>(state));
    }

    // CmdConfigura_Click opens its own proxy window, so the test finds it among the visible
    // top-level widgets. Returns null when none is visible.
    static FrmProxy* findTopLevel()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* proxy = qobject_cast<FrmProxy*>(window); proxy && proxy->isVisible())
                return proxy;
        }
        return nullptr;
    }

    // Looks up a child by object name. findChild returns null when the name or type does not
    // match, and the tests dereference the result directly.
    static QCheckBox* check(FrmProxy& window, const char* name) { return window.findChild<QCheckBox*>(QLatin1String(name)); }
    static QLineEdit* text(FrmProxy& window, const char* name) { return window.findChild<QLineEdit*>(QLatin1String(name)); }
};

TEST_F(TidewellProxyTest, SavingStoresTextAndTheNextWizardStartsWithTheProxyOff)
{
    {
        // The window lives in its own block, so it is destroyed before the stored and run values
        // are checked.
        FrmProxy window(state);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Configurazione Proxy"));
        check(window, "ChkProxy")->setChecked(true);
        text(window, "txtProxyServer")->setText(QStringLiteral("proxy.sala"));
        text(window, "txtProxyPort")->setText(QStringLiteral("40000"));
        check(window, "ChkAttesa")->setChecked(true);
        window.CmdSalva_Click();
    }
    EXPECT_TRUE(boxes->shown().isEmpty());
    EXPECT_EQ(stored(QStringLiteral("Proxy")), QStringLiteral("True"));
    EXPECT_EQ(stored(QStringLiteral("Proxy_Adr")), QStringLiteral("proxy.sala"));
    EXPECT_EQ(stored(QStringLiteral("Proxy_Port")), QStringLiteral("40000"));
    EXPECT_EQ(stored(QStringLiteral("Attesa")), QStringLiteral("True"));
    EXPECT_TRUE(state.proxy.useProxy) << "saving brings the proxy into use at once";
    // 40000 is above 32767, the largest signed 16-bit value, so this checks that no narrowing
    // happens.
    EXPECT_EQ(state.proxy.port, 40000) << "a port above 32767 is read whole";

    // The load that comes after the save clears useProxy, the address and the port in the run
    // state. It keeps wait and leaves the stored keys as they are.
    auto wizard = loadWizard();
    EXPECT_FALSE(state.proxy.useProxy);
    EXPECT_TRUE(state.proxy.address.isEmpty());
    EXPECT_EQ(state.proxy.port, 0);
    EXPECT_TRUE(state.proxy.wait) << "the wait keeps what was read";
    EXPECT_EQ(stored(QStringLiteral("Proxy")), QStringLiteral("True")) << "the load changes nothing stored";
}

TEST_F(TidewellProxyTest, OpeningTheWindowAndCancellingPutsTheStoredProxyInUse)
{
    store(QStringLiteral("Proxy"), QStringLiteral("True"));
    store(QStringLiteral("Proxy_Adr"), QStringLiteral("10.0.0.9"));
    store(QStringLiteral("Proxy_Port"), QStringLiteral("3128"));
    auto wizard = loadWizard();
    ASSERT_FALSE(state.proxy.useProxy);

    // The window loads the stored values when it opens. Cancelling then leaves those values as the
    // run values, even though the wizard's load had turned the proxy off.
    wizard->CmdConfigura_Click();
    auto* window = findTopLevel();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(text(*window, "txtProxyServer")->isEnabled());
    EXPECT_EQ(text(*window, "txtProxyPort")->text(), QStringLiteral("3128"));
    window->CmdAnnulla_Click();

    EXPECT_TRUE(state.proxy.useProxy);
    EXPECT_EQ(state.proxy.address, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(state.proxy.port, 3128);
}

TEST_F(TidewellProxyTest, APortThatIsNotAWholeNumberUpTo65535IsRefusedAndNothingIsStored)
{
    // The cases are over the limit, not a number, negative and empty. Each one must give the same
    // single box. The boxes are cleared every round, and the window is shown so that isVisible can
    // prove it stayed open.
    for (const QString& port : {QStringLiteral("70000"), QStringLiteral("abc"), QStringLiteral("-1"), QString()}) {
        boxes->clear();
        FrmProxy window(state);
        window.show();
        check(window, "ChkProxy")->setChecked(true);
        text(window, "txtProxyServer")->setText(QStringLiteral("proxy.sala"));
        text(window, "txtProxyPort")->setText(port);
        window.CmdSalva_Click();
        EXPECT_EQ(boxLines(*boxes), QStringList{QStringLiteral("Configurazione Proxy|Attenzione!! la porta del server "
                                                               "proxy deve essere un numero intero da 0 a 65535.")})
            << port.toStdString();
        EXPECT_TRUE(window.isVisible()) << "the window stays for a correction";
        EXPECT_EQ(stored(QStringLiteral("Proxy")), QStringLiteral("<none>"));
        EXPECT_EQ(stored(QStringLiteral("Proxy_Port")), QStringLiteral("<none>"));
    }
}

TEST_F(TidewellProxyTest, UntickedTheFieldsAreDisabledAndSavedAsTyped)
{
    FrmProxy window(state);
    for (const char* name : {"Lblp1", "Lblp2"})
        EXPECT_FALSE(window.findChild<QLabel*>(QLatin1String(name))->isEnabled()) << name;
    EXPECT_FALSE(text(window, "txtProxyServer")->isEnabled());
    // With nothing stored and the proxy unticked, the port field starts from the run state's port
    // of 0.
    EXPECT_EQ(text(window, "txtProxyPort")->text(), QStringLiteral("0"));
    text(window, "txtProxyServer")->setText(QStringLiteral("vecchio.proxy"));
    window.CmdSalva_Click();
    EXPECT_EQ(stored(QStringLiteral("Proxy")), QStringLiteral("False"));
    EXPECT_EQ(stored(QStringLiteral("Proxy_Adr")), QStringLiteral("vecchio.proxy"));
    EXPECT_EQ(stored(QStringLiteral("Proxy_Port")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("Attesa")), QStringLiteral("False"));
    EXPECT_FALSE(state.proxy.useProxy);
}

// Port validation only happens when the proxy is ticked. Unticked, any text is stored unchanged
// and the window closes.
TEST_F(TidewellProxyTest, UntickedAnyPortTextIsSavedAsTypedWithoutTheBox)
{
    for (const QString& port : {QString(), QStringLiteral("abc"), QStringLiteral("70000")}) {
        boxes->clear();
        // Wait is reset to false each round, so a true value afterwards can only come from the
        // ticked ChkAttesa being saved and read back.
        state.proxy.wait = false;
        FrmProxy window(state);
        window.show();
        text(window, "txtProxyServer")->setText(QStringLiteral("vecchio.proxy"));
        text(window, "txtProxyPort")->setText(port);
        check(window, "ChkAttesa")->setChecked(true);
        window.CmdSalva_Click();
        EXPECT_TRUE(boxes->shown().isEmpty()) << port.toStdString();
        EXPECT_FALSE(window.isVisible()) << port.toStdString();
        EXPECT_EQ(stored(QStringLiteral("Proxy")), QStringLiteral("False"));
        EXPECT_EQ(stored(QStringLiteral("Proxy_Port")), port);
        EXPECT_FALSE(state.proxy.useProxy);
        EXPECT_TRUE(state.proxy.wait) << "the values after the port are read back too";
    }
}

// A stored port that cannot be read produces the registry warning during the wizard's load. The
// load still finishes and writes its one run row.
TEST_F(TidewellProxyTest, AStoredValueThatCannotBeReadWarnsAtTheWizardsLoadAndIsKeptInTheWindow)
{
    store(QStringLiteral("Proxy"), QStringLiteral("True"));
    store(QStringLiteral("Proxy_Port"), QStringLiteral("abc"));
    auto wizard = loadWizard();
    EXPECT_EQ(boxLines(*boxes),
              QStringList{QStringLiteral("Tidewell|Attenzione!! l'utente non è abilitato a leggere il registro del sistema!\r"
                                         "Non è garantito il funzionamento del programma se non vengono abilitate "
                                         "queste funzioni di accesso al registro di sistema.")});
    EXPECT_EQ(runRows().size(), 1) << "the load goes on";

    FrmProxy window(state);
    // The window shows the port the run state still holds (0), not the unreadable stored text.
    // useProxy stays on from the readable Proxy key.
    EXPECT_EQ(text(window, "txtProxyPort")->text(), QStringLiteral("0")) << "the port keeps its run value";
    EXPECT_TRUE(state.proxy.useProxy);
}

} // namespace

// Settings that cannot be written are said so; the window stays open with what
// was typed and the stored values stay as they were.
TEST_F(TidewellProxyTest, SettingsThatCannotBeWrittenAreSaidSoAndTheWindowStays)
{
    // A 256 KiB filesystem becomes the settings folder. One value is stored first, then fill(0)
    // uses up the remaining space, so the save fails with ENOSPC. The box text ends with the
    // system's message for that error.
    SmallFilesystem fs(256 * 1024);
    ASSERT_TRUE(fs.isMounted());
    platform::settings::setUserSettingsFolder(fs.path());
    store(QStringLiteral("Proxy_Adr"), QStringLiteral("vecchio.proxy"));
    fs.fill(0);
    FrmProxy window(state);
    window.show();
    check(window, "ChkProxy")->setChecked(true);
    text(window, "txtProxyServer")->setText(QStringLiteral("proxy.sala"));
    text(window, "txtProxyPort")->setText(QStringLiteral("3128"));
    window.CmdSalva_Click();

    EXPECT_EQ(boxLines(*boxes), QStringList{QStringLiteral("Configurazione Proxy|Impossibile salvare le impostazioni "
                                                           "del proxy: ")
                                            + QString::fromLocal8Bit(std::strerror(ENOSPC))});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(stored(QStringLiteral("Proxy_Adr")), QStringLiteral("vecchio.proxy"));
    // Proxy is still absent and the old address is unchanged, so the failed save left no partial
    // write.
    EXPECT_EQ(stored(QStringLiteral("Proxy")), QStringLiteral("<none>"));
    // Points settings back at the fixture's own folder, so later settings calls in this test do
    // not use the full filesystem.
    platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
}
