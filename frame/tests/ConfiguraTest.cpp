// The start contract, end to end: the test plug-ins are created by ProgID
// through the component registry and started as every caller starts them.
#include "frame/Configura.h"
#include "frame/LibraryValues.h"
#include "frame/tests/FrameTest.h"
#include "platform/errors/Error.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

using Db = fixture::FixtureHost::Db;

// Tests the start contract for plug-ins. Each test creates a plug-in object by ProgID, sets its
// values, and calls Start. It then checks which form became visible, what the form's labels show,
// which queries the host recorded, and how a failure reaches the caller. Values set through one
// object belong to its library, so a second object of the same library reads them and an object of
// another library does not. Modale "1" makes Start block until the form closes, and any other
// Modale value makes it return at once. The first suite checks how formatVer writes a version as
// text.
struct VerCase {
    platform::components::ComponentVersion version;
    const char* expected;
};

// Runs the single formatVer check once for each VerCase in the Versions list.
class VerTest : public ::testing::TestWithParam<VerCase> {};

// The major part is written as it is, while minor and revision are padded to three digits. For
// example, {2, 15, 3} gives "2.015.003", and a revision of 1234 keeps only its last three digits,
// giving "234".
TEST_P(VerTest, PadsMinorAndRevisionToThreeDigits)
{
    EXPECT_EQ(frame::formatVer(GetParam().version).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, VerTest,
                         ::testing::Values(VerCase{{1, 0, 8}, "1.000.008"}, VerCase{{1, 0, 0}, "1.000.000"},
                                           VerCase{{1, 0, 1234}, "1.000.234"}, VerCase{{2, 15, 3}, "2.015.003"},
                                           VerCase{{10, 100, 42}, "10.100.042"}));

class ConfiguraTest : public FrameTest {};

// Ver reports the version of the library the plug-in was built in.
TEST_F(ConfiguraTest, VerOfAPluginIsItsLibraryVersion)
{
    const Created a = create(QStringLiteral("FrameTestA.Configura"));
    // The static_assert ties the literal below to the version macros, so changing the project
    // version fails the build here instead of leaving a stale expectation.
    static_assert(BRX_VERSION_MAJOR == 1 && BRX_VERSION_MINOR == 0 && BRX_VERSION_PATCH == 0,
                  "the text below is the project's version, written out");
    EXPECT_EQ(a.configura->Ver(), QStringLiteral("1.000.000"));
}

struct KeyCase {
    const char* codiceStampa;
    bool shown;
};

// Joins the registry fixture with a KeyCase parameter, so every key runs the same full Start
// sequence.
class StartKeyTest : public ConfiguraTest, public ::testing::WithParamInterface<KeyCase> {};

// The form shows only when CodiceStampa equals the plug-in's key, ignoring case. Spaces are not
// trimmed, so "TestA " and " TestA" open nothing. Plug-in B stays hidden whichever key is used.
TEST_P(StartKeyTest, ShowsTheFormOnlyForItsOwnKey)
{
    const Created a = create(QStringLiteral("FrameTestA.Configura"));
    a.configura->setCodiceStampa(QString::fromUtf8(GetParam().codiceStampa));
    a.configura->setCodiceEsportazione(QStringLiteral("TestA"));
    a.configura->setCodice(QStringLiteral("0"));
    a.configura->setParametri(QString());
    a.configura->setApplicazione(host.get());
    a.configura->Start();

    EXPECT_EQ(visibleForms(QStringLiteral("FrameTestA")).size(), GetParam().shown ? 1 : 0);
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestB")).isEmpty());
    // The operator's row is loaded whatever CodiceStampa holds, its code bound.
    ASSERT_EQ(host->calls().size(), 1);
    EXPECT_EQ(host->calls().at(0).member, QStringLiteral("openrecordset"));
    EXPECT_EQ(host->calls().at(0).sql, QStringLiteral("select * from operatori where codiceUtente=?"));
    // The user code travels as a bound value, not as text spliced into the SQL.
    EXPECT_EQ(host->calls().at(0).values, QVariantList{QStringLiteral("Vezor")});
}

// Three spellings that differ only in case open the form. A leading or trailing space, another
// plug-in's key, or an empty key opens nothing.
INSTANTIATE_TEST_SUITE_P(Keys, StartKeyTest,
                         ::testing::Values(KeyCase{"TestA", true}, KeyCase{"testa", true}, KeyCase{"TESTA", true},
                                           KeyCase{"TestA ", false}, KeyCase{" TestA", false},
                                           KeyCase{"TestB", false}, KeyCase{"", false}));

// Every value set before Start appears in its own label on the form. EtiUtente shows the operator
// loaded from the host, not a value set here.
TEST_F(ConfiguraTest, FormReadsTheValuesSetBeforeStart)
{
    const Created a = create(QStringLiteral("FrameTestA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("TestA"));
    a.configura->setCodiceEsportazione(QStringLiteral("Esp"));
    a.configura->setCodice(QStringLiteral("12"));
    a.configura->setParametri(QStringLiteral("Cognome"));
    a.configura->setApplicazione(host.get());
    a.configura->setCampoRicerca(QStringLiteral("CodCliente"));
    a.configura->setRisposta(QStringLiteral("1-15"));
    a.configura->Start();

    const QList<QWidget*> forms = visibleForms(QStringLiteral("FrameTestA"));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(labelText(forms.at(0), "EtiCodiceEsportazione"), QStringLiteral("Esp"));
    EXPECT_EQ(labelText(forms.at(0), "EtiCodice"), QStringLiteral("12"));
    EXPECT_EQ(labelText(forms.at(0), "EtiParametri"), QStringLiteral("Cognome"));
    EXPECT_EQ(labelText(forms.at(0), "EtiCampoRicerca"), QStringLiteral("CodCliente"));
    EXPECT_EQ(labelText(forms.at(0), "EtiRisposta"), QStringLiteral("1-15"));
    EXPECT_EQ(labelText(forms.at(0), "EtiUtente"), QStringLiteral("Vezor"));
}

// With Modale "1", Start runs the form in a modal loop and returns only after the form closes. By
// then Risposta holds whatever the form left in txtRisposta.
TEST_F(ConfiguraTest, ModalStartReturnsWhenTheFormClosesWithRisposta)
{
    const Created a = create(QStringLiteral("FrameTestA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("TestA"));
    a.configura->setCodiceEsportazione(QStringLiteral("TestA"));
    a.configura->setApplicazione(host.get());
    a.configura->setCampoRicerca(QStringLiteral("CodCliente"));
    a.configura->setRisposta(QString());
    a.configura->setModale(QStringLiteral("1"));

    bool startReturned = false;
    bool sawModalForm = false;
    bool closed = false;
    // A zero-delay timer fires inside the modal loop that Start enters, so this lambda runs while
    // Start is still on the stack.
    QTimer::singleShot(0, [&] {
        const QList<QWidget*> forms = visibleForms(QStringLiteral("FrameTestA"));
        ASSERT_EQ(forms.size(), 1);
        // This counts only if Start has not returned yet and the plug-in form is the active modal
        // widget.
        sawModalForm = !startReturned && QApplication::activeModalWidget() == forms.at(0);
        // The text typed into txtRisposta becomes the plug-in's Risposta once the form closes.
        forms.at(0)->findChild<QLineEdit*>(QStringLiteral("txtRisposta"))->setText(QStringLiteral("1-42"));
        closed = true;
        forms.at(0)->close();
    });
    a.configura->Start();
    // This is set only after Start returns, which lets the lambda tell "still inside Start" apart
    // from "after Start".
    startReturned = true;

    EXPECT_TRUE(sawModalForm);
    EXPECT_TRUE(closed);
    EXPECT_EQ(a.configura->Risposta(), QStringLiteral("1-42"));
    // Closing the modal form leaves no visible FrameTestA form behind.
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestA")).isEmpty());
}

class ModelessTest : public ConfiguraTest, public ::testing::WithParamInterface<const char*> {};

// Every Modale value other than exactly "1" gives a modeless form, and Start returns with the form
// still open.
TEST_P(ModelessTest, AnyOtherModaleReturnsAtOnceWithTheFormOpen)
{
    const Created a = create(QStringLiteral("FrameTestA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("TestA"));
    a.configura->setApplicazione(host.get());
    a.configura->setModale(QString::fromUtf8(GetParam()));
    a.configura->Start();

    const QList<QWidget*> forms = visibleForms(QStringLiteral("FrameTestA"));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms.at(0)->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// " 1", "01" and "true" are all modeless, so the check for "1" is an exact text comparison.
INSTANTIATE_TEST_SUITE_P(Values, ModelessTest, ::testing::Values("0", "", "true", " 1", "01"));

// A second Start of the same library closes the earlier form and opens a new one built from the
// current values.
TEST_F(ConfiguraTest, SecondStartReplacesTheFormWithAFreshOne)
{
    const Created first = create(QStringLiteral("FrameTestA.Configura"));
    first.configura->setCodiceStampa(QStringLiteral("TestA"));
    first.configura->setCodice(QStringLiteral("1"));
    first.configura->setApplicazione(host.get());
    first.configura->Start();
    ASSERT_EQ(visibleForms(QStringLiteral("FrameTestA")).size(), 1);
    // QPointer turns null when the widget is destroyed, so the test can see that the old form is
    // really gone.
    QPointer<QWidget> old = visibleForms(QStringLiteral("FrameTestA")).at(0);

    // Another object of the same library: the values are the library's.
    const Created second = create(QStringLiteral("FrameTestA.Configura"));
    EXPECT_EQ(second.configura->CodiceStampa(), QStringLiteral("TestA"));
    second.configura->setCodice(QStringLiteral("2"));
    // The second object never calls setApplicazione. Start still finds the host because the host
    // is held by the library, not by the object.
    second.configura->Start();
    // Flushes pending deleteLater calls, so the old form is destroyed before old.isNull() is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QList<QWidget*> forms = visibleForms(QStringLiteral("FrameTestA"));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_NE(forms.at(0), old.data());
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(labelText(forms.at(0), "EtiCodice"), QStringLiteral("2"));
}

// Each plug-in library keeps its own set of values. Setting them on A leaves B empty, and setting
// B's Codice leaves A's unchanged.
TEST_F(ConfiguraTest, TwoPluginLibrariesDoNotShareTheirValues)
{
    const Created a = create(QStringLiteral("FrameTestA.Configura"));
    const Created b = create(QStringLiteral("FrameTestB.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("TestA"));
    a.configura->setCodice(QStringLiteral("7"));
    a.configura->setRisposta(QStringLiteral("x"));
    a.configura->setModale(QStringLiteral("1"));

    EXPECT_EQ(b.configura->CodiceStampa(), QString());
    EXPECT_EQ(b.configura->Codice(), QString());
    EXPECT_EQ(b.configura->Risposta(), QString());
    EXPECT_EQ(b.configura->Modale(), QString());
    b.configura->setCodice(QStringLiteral("9"));
    EXPECT_EQ(a.configura->Codice(), QStringLiteral("7"));

    // Nor with the frame linked into this test program.
    EXPECT_EQ(frame::valori().CodiceStampa, QString());
}

// An operator code that contains a quote must not break the operator query, because it is bound
// rather than written into the SQL.
TEST_F(ConfiguraTest, OperatorCodeWithAQuoteIsBound)
{
    // Adds an operator row with the quoted code, so Start finds that operator.
    host->exec(Db::Ditta, QStringLiteral("INSERT INTO operatori (CodiceUtente, linkrapidi) VALUES (?, ?)"),
               {QStringLiteral("O'Brien"), true});
    // Clears the recorded calls so that the single call expected below is the one made by Start.
    host->clearCalls();
    host->setUser(QStringLiteral("O'Brien"));
    const Created a = create(QStringLiteral("FrameTestA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("TestA"));
    a.configura->setApplicazione(host.get());
    EXPECT_NO_THROW(a.configura->Start());
    ASSERT_EQ(host->calls().size(), 1);
    EXPECT_EQ(host->calls().at(0).values, QVariantList{QStringLiteral("O'Brien")});
    EXPECT_EQ(visibleForms(QStringLiteral("FrameTestA")).size(), 1);
}

// Without Applicazione, Start throws error 91 and does not leave a form visible.
TEST_F(ConfiguraTest, StartWithoutTheHostFailsAndShowsNothing)
{
    const Created a = create(QStringLiteral("FrameTestA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("TestA"));
    // Uses try/catch rather than EXPECT_THROW so the error number can be checked as well.
    try {
        a.configura->Start();
        ADD_FAILURE() << "Start without Applicazione succeeded";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 91);
    }
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestA")).isEmpty());
}

// Dropping the operator table makes Start's operator query fail. That error reaches the caller as
// platform::Error, and no form is shown.
TEST_F(ConfiguraTest, FailingOperatorQueryReachesTheCallerAndShowsNothing)
{
    host->exec(Db::Ditta, QStringLiteral("DROP TABLE operatori"));
    const Created a = create(QStringLiteral("FrameTestA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("TestA"));
    a.configura->setApplicazione(host.get());
    EXPECT_THROW(a.configura->Start(), platform::Error);
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestA")).isEmpty());
}

// This Configura is built directly, without the registry, using a factory that records the widget
// it returns. With Applicazione cleared, Start must not throw, must not query the host, and must
// leave operatore null.
TEST_F(ConfiguraTest, AModuleWithoutOperatorRowNeedsNoHostToStart)
{
    QPointer<QWidget> shown;
    frame::Configura configura({QStringLiteral("Concessionari"), QStringLiteral("TorConcessionari"),
                                [&shown]() -> QWidget* {
                                    shown = new QWidget;
                                    return shown;
                                },
                                false});
    frame::valori().Applicazione = nullptr;
    // The lowercase key still matches the module because keys are compared ignoring case.
    configura.setCodiceStampa(QStringLiteral("concessionari"));
    EXPECT_NO_THROW(configura.Start());
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(frame::valori().operatore, nullptr);
    EXPECT_TRUE(host->calls().isEmpty());
    // The factory's widget has no parent, so the test deletes it itself.
    delete shown.data();
}

// Starting a modeless plug-in while another plug-in's modal form is open fails with error 401, and
// the second form never appears.
TEST_F(ConfiguraTest, ModelessStartWhileAModalFormIsOpenIsError401)
{
    const Created a = create(QStringLiteral("FrameTestA.Configura"));
    const Created b = create(QStringLiteral("FrameTestB.Configura"));
    b.configura->setCodiceStampa(QStringLiteral("TestB"));
    b.configura->setApplicazione(host.get());
    a.configura->setCodiceStampa(QStringLiteral("TestA"));
    a.configura->setApplicazione(host.get());
    a.configura->setModale(QStringLiteral("1"));

    int errorNumber = 0;
    // This runs inside A's modal loop. B has no Modale set, so its Start is modeless and is
    // refused. The lambda then closes A's forms so that A's Start can return.
    QTimer::singleShot(0, [&] {
        try {
            b.configura->Start();
        } catch (const platform::Error& e) {
            errorNumber = e.number();
        }
        for (QWidget* form : visibleForms(QStringLiteral("FrameTestA")))
            form->close();
    });
    a.configura->Start();
    EXPECT_EQ(errorNumber, 401);
    // The refused start left no visible FrameTestB form behind.
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestB")).isEmpty());
}

} // namespace
