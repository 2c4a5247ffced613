// The login window as the operator meets it: the cursor in the first control
// without a value, the password masked with "*".
#include "shell/tests/SessionFixture.h"

#include "platform/settings/Settings.h"
#include "shell/src/frmLogin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using varello::frmLogin;

namespace {

struct FocusCase {
    const char* name;
    const char* user;    // remembered operator ("" none)
    const char* company; // remembered company ("" none)
    const char* focus;
};

// Gives gtest the case name in test output instead of a byte dump of the struct.
void PrintTo(const FocusCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoginFocus : public SessionTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(LoginFocus, FirstControlWithoutAValue)
{
    const FocusCase& c = GetParam();
    const QString app = QStringLiteral("Varello");
    const QString section = QStringLiteral("Login");
    // An empty field in the case leaves that setting unsaved, so the window starts with nothing
    // remembered for it.
    if (*c.user)
        platform::settings::SaveSetting(app, section, QStringLiteral("User"), QString::fromUtf8(c.user));
    if (*c.company)
        platform::settings::SaveSetting(app, section, QStringLiteral("Azienda"), QString::fromUtf8(c.company));
    startProgram();
    // The focus comes from the case table. OperatorOnly remembers ADMIN but no company, so focus
    // lands on CmbAzienda. The lower-case admin/demo pair is expected to reach txtPassword. An
    // operator the list lacks falls back to txtUserName.
    frmLogin login(state);
    login.show();
    ASSERT_NE(login.focusWidget(), nullptr);
    EXPECT_EQ(login.focusWidget()->objectName(), QString::fromUtf8(c.focus));
}

INSTANTIATE_TEST_SUITE_P(
    Login, LoginFocus,
    ::testing::Values(FocusCase{"NothingRemembered", "", "", "txtUserName"},
                      FocusCase{"OperatorOnly", "ADMIN", "", "CmbAzienda"},
                      FocusCase{"CompanyOnly", "", "DEMO", "txtUserName"},
                      FocusCase{"OperatorAndCompany", "admin", "demo", "txtPassword"},
                      FocusCase{"UnknownOperator", "NESSUNO", "DEMO", "txtUserName"}),
    [](const ::testing::TestParamInfo<FocusCase>& param) { return std::string(param.param.name); });

TEST_F(SessionTest, PasswordShowsStars)
{
    startProgram();
    frmLogin login(state);
    auto* password = login.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    QTest::keyClicks(password, QStringLiteral("admin"));
    EXPECT_EQ(password->text(), QStringLiteral("admin"));
    // text() keeps the typed value while displayText() shows one '*' per character, so five
    // letters give five stars.
    EXPECT_EQ(password->displayText(), QStringLiteral("*****"));
}

} // namespace
