// The control itself: its interface, the property bag, the layout, the keys,
// the ready and busy states.
#include "controls/searchfield/tests/SearchFieldFixture.h"

#include <QApplication>
#include <QDialog>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTest>
#include <QTimer>

using txttorricerca::PropertyBag;
using txttorricerca::TorRicerca;

namespace {

// A bag that records every name read or written, in order.
class RecordingBag : public PropertyBag {
public:
    using PropertyBag::PropertyBag;
    // Reads happen through a const method, which is why reads is mutable.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue) const override
    {
        reads << name;
        return PropertyBag::ReadProperty(name, defaultValue);
    }
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue) override
    {
        writes << name;
        PropertyBag::WriteProperty(name, value, defaultValue);
    }
    mutable QStringList reads;
    QStringList writes;
};

// The default BackColor the tests expect is the palette's Base colour for the box.
QColor systemWindowColour(const QWidget* box)
{
    return QApplication::palette(box).color(QPalette::Base);
}

// ---- interface ----------------------------------------------------------------

TEST(TorRicercaInterface, PropertiesSlotAndEventsAreNamedAsHostsUseThem)
{
    // Checks through Qt's meta-object, because hosts reach these members by name.
    const QMetaObject& meta = TorRicerca::staticMetaObject;
    for (const char* name : {"Enabled", "BackColor", "Alignment", "Stile", "Codice", "Query", "Parametri",
                             "Visualizza", "NomeVista", "Modulo", "Risposta", "CampoRicerca", "Text"}) {
        const int index = meta.indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_TRUE(meta.property(index).isWritable()) << name;
    }
    // TextTxe must be readable but not writable.
    ASSERT_GE(meta.indexOfProperty("TextTxe"), 0);
    EXPECT_FALSE(meta.property(meta.indexOfProperty("TextTxe")).isWritable());
    // Applicazione is expected not to be a property at all.
    EXPECT_LT(meta.indexOfProperty("Applicazione"), 0) << "write-only: set through setApplicazione";
    EXPECT_EQ(meta.method(meta.indexOfSlot("VerificaRicerca()")).methodType(), QMetaMethod::Slot);
    // normalizedSignature makes the reference parameters match how moc stores the signals.
    for (const char* signal : {"Selezionato()", "DblClick()", "KeyDown(qint16&,qint16&)", "KeyPress(qint16&)",
                               "KeyUp(qint16&,qint16&)"})
        EXPECT_GE(meta.indexOfSignal(QMetaObject::normalizedSignature(signal)), 0) << signal;
}

// ---- property bag and layout --------------------------------------------------

class TorRicercaTest : public SearchFieldTest {};

TEST_F(TorRicercaTest, AnEmptyBagShowsThePictureButtonOnTheLeftAndAnEnabledBox)
{
    // With an empty bag and no host, the control shows its defaults and is not ready.
    TorRicerca* control = addControl(PropertyBag{}, nullptr);
    // At 100 by 20 with Alignment defaulting to true, the square picture button sits at x 0 with a
    // width of 20.
    control->setGeometry(0, 0, 100, 20);
    auto* txt = control->findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
    auto* dots = control->findChild<QPushButton*>(QStringLiteral("CmdRicerca_0"));
    auto* picture = control->findChild<QPushButton*>(QStringLiteral("CmdRicerca_1"));
    EXPECT_TRUE(control->Stile());
    EXPECT_TRUE(dots->isHidden());
    EXPECT_FALSE(picture->isHidden());
    EXPECT_EQ(picture->text(), QString());
    EXPECT_EQ(picture->iconSize(), QSize(17, 17));
    EXPECT_FALSE(picture->icon().pixmap(17, 17).isNull());
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 20, 20));
    EXPECT_TRUE(control->Enabled());
    EXPECT_EQ(control->BackColor(), systemWindowColour(txt));
    EXPECT_TRUE(control->Alignment());
    for (const char* name : {"Query", "Parametri", "Visualizza", "NomeVista", "Modulo", "Risposta", "CampoRicerca",
                             "Text", "TextTxe"})
        EXPECT_EQ(control->property(name).toString(), QString()) << name;
    // The tooltip documents both key actions: F4 and Shift+F4.
    EXPECT_EQ(txt->toolTip(), QStringLiteral("[F4]->Elenco    [Shift F4]->Modulo"));
}

TEST_F(TorRicercaTest, TheHostsLowerCaseBagIsReadAndPutsThePictureButtonOnTheRight)
{
    EXPECT_EQ(ricerca->Query(), QStringLiteral("select * from clienti order by cognome"));
    EXPECT_EQ(ricerca->Visualizza(), QStringLiteral("codfiscale,Cognome,nome"));
    EXPECT_EQ(ricerca->NomeVista(), QStringLiteral("Anagrafica"));
    EXPECT_EQ(ricerca->Modulo(), QStringLiteral("Anagrafica"));
    EXPECT_EQ(ricerca->CampoRicerca(), QStringLiteral("codCliente"));
    EXPECT_FALSE(ricerca->Alignment());
    EXPECT_TRUE(ricerca->Stile());
    // At 300 by 21, the 21-pixel button starts at 279. The box is 300 - 21 - 2 = 277 wide, leaving
    // a 2-pixel gap.
    EXPECT_EQ(button(1)->geometry(), QRect(300 - 21, 0, 21, 21));
    EXPECT_EQ(box()->geometry(), QRect(0, 0, 300 - 21 - 2, 21));
}

TEST_F(TorRicercaTest, TheBagIsReadAndWrittenInItsOwnOrders)
{
    RecordingBag in;
    TorRicerca control;
    control.ReadProperties(in);
    // Enabled is read right after Modulo but written after BackColor, so the two orders differ.
    EXPECT_EQ(in.reads, (QStringList{"Query", "Stile", "Text", "Visualizza", "Parametri", "NomeVista", "Modulo",
                                     "Enabled", "Codice", "CampoRicerca", "BackColor", "Alignment"}));
    RecordingBag out;
    control.WriteProperties(out);
    EXPECT_EQ(out.writes, (QStringList{"Query", "Stile", "Text", "Visualizza", "Parametri", "NomeVista", "Modulo",
                                       "Codice", "CampoRicerca", "BackColor", "Enabled", "Alignment"}));
    // Every value equals its default, so the bag's names stay empty even though each name was
    // written.
    EXPECT_TRUE(out.names().isEmpty()) << "values equal to their defaults are left out";
}

TEST_F(TorRicercaTest, WrittenPropertiesReadBackIntoAnotherControl)
{
    ricerca->setStile(false);
    ricerca->setEnabled(false);
    ricerca->setBackColor(QColor(0, 255, 255));
    ricerca->setCodice(7);
    ricerca->setParametri(QStringLiteral("codfiscale"));
    ricerca->setText(QStringLiteral("1-3"));
    PropertyBag bag;
    ricerca->WriteProperties(bag);
    // Risposta is not stored in the bag.
    EXPECT_FALSE(bag.contains(QStringLiteral("Risposta")));

    TorRicerca copy;
    copy.ReadProperties(bag);
    for (const char* name : {"Query", "Stile", "Text", "Visualizza", "Parametri", "NomeVista", "Modulo", "Enabled",
                             "Codice", "CampoRicerca", "BackColor", "Alignment"})
        EXPECT_EQ(copy.property(name), ricerca->property(name)) << name;
    // The copy has no host, so reading Text leaves TextTxe empty.
    EXPECT_EQ(copy.TextTxe(), QString()) << "reading Text loads no description";
}

TEST_F(TorRicercaTest, TheLayoutFollowsAlignmentAndEveryResize)
{
    // Right-aligned at 100 by 20, both buttons sit at 80 and the box is 100 - 20 - 2 = 78 wide.
    ricerca->setGeometry(0, 0, 100, 20);
    EXPECT_EQ(button(1)->geometry(), QRect(80, 0, 20, 20));
    EXPECT_EQ(button(0)->geometry(), QRect(80, 0, 20, 20));
    EXPECT_EQ(box()->geometry(), QRect(0, 0, 78, 20));
    ricerca->setAlignment(true);
    EXPECT_EQ(button(1)->geometry(), QRect(0, 0, 20, 20));
    // Left-aligned, the box starts after the 20-pixel button and the 2-pixel gap, at 22.
    EXPECT_EQ(box()->geometry(), QRect(22, 0, 78, 20));
    ricerca->resize(150, 30);
    // At height 30 the button grows to 30 by 30. The box then starts at 32 and is 150 - 30 - 2 =
    // 118 wide.
    EXPECT_EQ(button(0)->geometry(), QRect(0, 0, 30, 30));
    EXPECT_EQ(box()->geometry(), QRect(32, 0, 118, 30));
    for (bool left : {true, false}) {
        ricerca->setAlignment(left);
        // Below 22 pixels the box width clamps to 0, while the button stays square at the height.
        for (int width = 0; width <= 25; ++width) {
            ricerca->resize(width, 20);
            EXPECT_EQ(box()->width(), std::max(0, width - 22)) << width;
            EXPECT_EQ(button(1)->size(), QSize(20, 20));
        }
    }
}

TEST_F(TorRicercaTest, StileShowsExactlyOneButton)
{
    ricerca->setStile(false);
    EXPECT_FALSE(ricerca->Stile());
    EXPECT_FALSE(button(0)->isHidden());
    EXPECT_TRUE(button(1)->isHidden());
    EXPECT_EQ(button(0)->text(), QStringLiteral("..."));
    ricerca->setStile(true);
    EXPECT_TRUE(button(0)->isHidden());
    EXPECT_FALSE(button(1)->isHidden());
}

// Disabling greys only the box; the control itself stays enabled. Its buttons become tab stops
// while disabled and go back to NoFocus when enabled.
TEST_F(TorRicercaTest, EnabledGreysOnlyTheBoxAndMakesTheButtonsTabStops)
{
    ricerca->setEnabled(false);
    EXPECT_FALSE(ricerca->Enabled());
    EXPECT_FALSE(box()->isEnabled());
    EXPECT_TRUE(ricerca->isEnabled());
    for (int i : {0, 1}) {
        EXPECT_TRUE(button(i)->isEnabled());
        EXPECT_EQ(button(i)->focusPolicy(), Qt::TabFocus);
    }
    ricerca->setEnabled(true);
    EXPECT_TRUE(box()->isEnabled());
    for (int i : {0, 1})
        EXPECT_EQ(button(i)->focusPolicy(), Qt::NoFocus);
}

TEST_F(TorRicercaTest, RispostaIsKeptForTheHost)
{
    ricerca->setRisposta(QStringLiteral("qualcosa"));
    EXPECT_EQ(ricerca->Risposta(), QStringLiteral("qualcosa"));
    // Setting Risposta only stores it and makes no host call.
    EXPECT_TRUE(host->calls().isEmpty());
}

// ---- ready ----------------------------------------------------------------------

TEST_F(TorRicercaTest, BeforeTheHostObjectTextIsOnlyStoredAndKeysDoNothing)
{
    // Without a host, setText only stores the code, and F4 and Return start no search. Attaching
    // the host afterwards loads no description and raises no event.
    TorRicerca* control = addControl(hostBag(), nullptr);
    int events = 0;
    QObject::connect(control, &TorRicerca::Selezionato, control, [&events] { ++events; });
    control->setText(QStringLiteral("1-1"));
    auto* txt = control->findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
    txt->setText(QStringLiteral("mra70"));
    QTest::keyClick(txt, Qt::Key_F4);
    QTest::keyClick(txt, Qt::Key_Return);
    EXPECT_TRUE((*searches)->requests().isEmpty());
    control->setApplicazione(host.get());
    EXPECT_EQ(control->Text(), QStringLiteral("1-1"));
    EXPECT_EQ(txt->text(), QStringLiteral("mra70")) << "the host object loads no description";
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(host->calls().isEmpty());
    EXPECT_TRUE((*messages)->shown().isEmpty());
}

TEST_F(TorRicercaTest, WritingTextWhenReadyShowsItsDescriptionOrEmptiesTheBox)
{
    // When ready, a known code shows its description with the cursor at 0 and raises one
    // Selezionato. Both an empty code and an unknown code empty the box without an event or a
    // message, and the unknown code is still kept in Text.
    ricerca->setText(QStringLiteral("1-3"));
    EXPECT_EQ(ricerca->TextTxe(), hostDescription(3));
    EXPECT_EQ(box()->cursorPosition(), 0);
    EXPECT_EQ(selezionato, 1);
    ricerca->setText(QString());
    EXPECT_EQ(ricerca->TextTxe(), QString());
    EXPECT_EQ(selezionato, 1);
    ricerca->setText(QStringLiteral("1-99"));
    EXPECT_EQ(ricerca->TextTxe(), QString()) << "a key with no record";
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-99"));
    EXPECT_EQ(selezionato, 1);
    EXPECT_TRUE((*messages)->shown().isEmpty());
}

// ---- keys and mouse -------------------------------------------------------------

struct EnterCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class EnterKeys : public SearchFieldTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKeys, EnterTrimsTheBoxAndSearches)
{
    // The spaces are trimmed. "mra70" occurs only in customer 1's fiscal code, in upper case, so
    // the test expects a match whatever the case.
    box()->setText(QStringLiteral("  mra70 "));
    QTest::keyClick(box(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-1"));
    EXPECT_EQ(ricerca->TextTxe(), hostDescription(1));
    EXPECT_EQ(selezionato, 1);
}

// The generator names the two cases Return and KeypadEnter.
INSTANTIATE_TEST_SUITE_P(Keys, EnterKeys,
                         ::testing::Values(EnterCase{"Return", Qt::Key_Return, Qt::NoModifier},
                                           EnterCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier}),
                         [](const auto& param) { return std::string(param.param.name); });

// Return in the box must start the search and be consumed, so the dialog's default OK button is
// not clicked. "Bianchi" resolves to customer 1-2.
TEST_F(TorRicercaTest, EnterSearchesInsteadOfPressingTheFormsDefaultButton)
{
    QDialog dialog;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&pressed] { ++pressed; });
    auto* control = new TorRicerca(&dialog);
    control->ReadProperties(hostBag());
    control->setApplicazione(host.get());
    auto* txt = control->findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
    dialog.show();
    txt->setText(QStringLiteral("Bianchi"));
    QTest::keyClick(txt, Qt::Key_Return);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(control->Text(), QStringLiteral("1-2"));
}

TEST_F(TorRicercaTest, EmptyingTheBoxClearsTextWithoutAnEvent)
{
    ricerca->setText(QStringLiteral("1-1"));
    ASSERT_EQ(selezionato, 1);
    // Backspace over the whole selection empties the box, which clears Text without a Selezionato
    // event.
    box()->selectAll();
    QTest::keyClick(box(), Qt::Key_Backspace);
    EXPECT_EQ(box()->text(), QString());
    EXPECT_EQ(ricerca->Text(), QString());
    EXPECT_EQ(selezionato, 1);

    // typing over a description keeps the value until the box is empty
    ricerca->setText(QStringLiteral("1-2"));
    // One typed key over a description leaves the value as it is.
    QTest::keyClick(box(), Qt::Key_X);
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-2"));
}

TEST_F(TorRicercaTest, ModifierRulesOfF4)
{
    ricerca->setText(QStringLiteral("1-1"));
    // F4 combined with Ctrl, Alt or Shift+Ctrl does nothing on either the box or the button.
    for (Qt::KeyboardModifiers other : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                        Qt::KeyboardModifiers(Qt::AltModifier),
                                        Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
        QTest::keyClick(box(), Qt::Key_F4, other);
        QTest::keyClick(button(1), Qt::Key_F4, other);
    }
    EXPECT_TRUE((*searches)->requests().isEmpty());
    EXPECT_TRUE(moduleLog().isEmpty());

    // Plain F4 on the button searches, and Shift+F4 on the box starts the module.
    QTest::keyClick(button(1), Qt::Key_F4);
    EXPECT_EQ((*searches)->requests().size(), 1) << "F4 on the button searches";
    QTest::keyClick(box(), Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_TRUE(moduleLog().contains(QStringLiteral("Start"))) << "Shift+F4 opens the module";
}

TEST_F(TorRicercaTest, ADisabledControlsButtonOpensTheModuleOnlyWithAValue)
{
    ricerca->setEnabled(false);
    // While disabled and without a value, neither Shift+F4 nor a click opens anything.
    QTest::keyClick(button(1), Qt::Key_F4, Qt::ShiftModifier);
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_TRUE(moduleLog().isEmpty());
    EXPECT_TRUE((*searches)->requests().isEmpty());

    ricerca->setText(QStringLiteral("1-1"));
    // With a value, any F4 and any click on the disabled control's button start the module, one
    // Start each, and no search is made.
    QTest::keyClick(button(1), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(moduleLog().count(QStringLiteral("Start")), 1) << "whatever the modifiers";
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_EQ(moduleLog().count(QStringLiteral("Start")), 2);
    EXPECT_TRUE((*searches)->requests().isEmpty());
}

TEST_F(TorRicercaTest, AClickOnTheButtonSearchesLikeF4)
{
    (*searches)->answerCancel();
    QTest::mouseClick(button(1), Qt::LeftButton);
    ASSERT_EQ(shownWindows().size(), 1);
    EXPECT_EQ(shownWindows().first().rows->recordCount(), customers().size()) << "an empty box offers every record";
    ricerca->setStile(false);
    // With Stile false, the "..." button searches in the same way.
    QTest::mouseClick(button(0), Qt::LeftButton);
    EXPECT_EQ(shownWindows().size(), 2);
}

TEST_F(TorRicercaTest, LeavingTheBoxSearchesOnlyWithoutAValue)
{
    auto* other = new QLineEdit(form.get());
    other->move(10, 60);
    other->show();
    // Focus changes only reach the box once the form is the active window.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    box()->setFocus(Qt::OtherFocusReason);
    box()->setText(QStringLiteral("mra70"));
    // Leaving the box while it has no value searches its text, and "mra70" resolves to 1-1.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-1"));
    EXPECT_EQ(selezionato, 1);

    box()->setFocus(Qt::OtherFocusReason);
    box()->setText(QStringLiteral("Bianchi"));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-1")) << "a chosen value is not searched again";
    EXPECT_EQ(selezionato, 1);
}

// The zero-delay timer fires inside the event loop that runs while the module is open, so
// VerificaRicerca runs while the control is busy and must not search. Once the module closes, F4
// works again and resolves "Bianchi" to 1-2.
TEST_F(TorRicercaTest, NoLookupStartsWhileTheModuleIsOpen)
{
    ricerca->setText(QStringLiteral("1-1"));
    box()->setText(QStringLiteral("Bianchi"));
    // Runs inside the module's Start, as a key would in its modal window.
    QTimer::singleShot(0, ricerca, &TorRicerca::VerificaRicerca);
    QTest::keyClick(box(), Qt::Key_F4, Qt::ShiftModifier);
    ASSERT_TRUE(moduleLog().contains(QStringLiteral("Start")));
    EXPECT_TRUE((*searches)->requests().isEmpty());

    box()->setText(QStringLiteral("Bianchi"));
    QTest::keyClick(box(), Qt::Key_F4);
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-2")) << "busy ends with the module";
}

} // namespace
