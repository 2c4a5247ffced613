// Shift+F4: the owning module opened modal through its menu row, on the current
// key, and the record it was left on taken back. The tests' module stands in
// for the customer registry under its ProgID.
#include "controls/searchfield/tests/SearchFieldFixture.h"

#include <QTest>

using platform::db::Engine;
using platform::ui::Button;
using platform::ui::Icon;

namespace {

// Instantiated once for each engine listed at the end of the file. Each test drives the control by
// keyboard or mouse, then reads the module's log, Text, the box and any message boxes.
class ApriModulo : public EngineSearchFieldTest {
protected:
    // Shift+F4 in the box gives mask 1, so an enabled control calls ApriModulo.
    void openModule() { QTest::keyClick(box(), Qt::Key_F4, Qt::ShiftModifier); }
    // F4 still searches: an empty box offers every customer.
    void expectSearchStillWorks()
    {
        (*searches)->answerCancel();
        // With the box empty, VerificaRicerca clears the filter and the window lists every
        // customer. The queued cancel then closes it without a choice.
        box()->clear();
        QTest::keyClick(box(), Qt::Key_F4);
        // Exactly one window shows, so m_busy was cleared after the module ended or failed.
        ASSERT_EQ(shownWindows().size(), 1);
        EXPECT_EQ(shownWindows().first().rows->recordCount(), customers().size());
    }
};

TEST_P(ApriModulo, OpensTheModuleModalOnTheCurrentCustomerAndTakesBackTheOneItWasLeftOn)
{
    ricerca->setText(QStringLiteral("1-1"));
    ricerca->setCodice(5);
    ricerca->setParametri(QStringLiteral("codfiscale"));
    selezionato = 0;
    // The module is expected to hand back this key: the log ends with Risposta=1-2 and Text
    // becomes 1-2.
    qputenv("BRX_TESTMODULE_MOVETO", "1-2");
    // Only calls made by openModule are checked below, and the first must be the menu-row lookup
    // for Modulo.
    host->clearCalls();

    openModule();

    // Codice=5 is the QVariant 5 turned to text. Risposta goes in as 1-1 and comes back as 1-2
    // after Start.
    EXPECT_EQ(moduleLog(), (QStringList{"CodiceStampa=Anagrafica", "CodiceEsportazione=Anagrafica", "Codice=5",
                                        "Parametri=codfiscale", "Applicazione=Vezor", "CampoRicerca=codCliente",
                                        "Risposta=1-1", "Modale=1", "Start", "Risposta=1-2"}));
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-2"));
    EXPECT_EQ(ricerca->TextTxe(), hostDescription(2));
    // A single Selezionato, raised by CaricaDescrizione after the key is taken back.
    EXPECT_EQ(selezionato, 1);
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(host->calls().isEmpty());
    EXPECT_EQ(host->calls().first().member, QStringLiteral("OpenRecordsetMenu"));
    EXPECT_EQ(host->calls().first().values, QVariantList{QStringLiteral("Anagrafica")});
}

TEST_P(ApriModulo, TheKeyIsHandedOverAsItIs)
{
    // ReadProperties stores Text without a lookup, and the apostrophe reaches the module
    // unescaped.
    txttorricerca::PropertyBag bag = hostBag();
    bag.WriteProperty(QStringLiteral("Text"), QStringLiteral("D'Angelo"), QString());
    ricerca->ReadProperties(bag);
    openModule();
    EXPECT_TRUE(moduleLog().contains(QStringLiteral("Risposta=D'Angelo"))) << moduleLog().join(QLatin1Char('|')).toStdString();
}

TEST_P(ApriModulo, ADisabledControlTakesTheKeyButKeepsItsDescription)
{
    ricerca->setText(QStringLiteral("1-1"));
    // The box is disabled but the buttons are not, so the click reaches searchKey, which opens the
    // module because Text is set.
    ricerca->setEnabled(false);
    selezionato = 0;
    qputenv("BRX_TESTMODULE_MOVETO", "1-2");
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_TRUE(moduleLog().contains(QStringLiteral("Start")));
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-2"));
    // Customer 1's description stays and no event is raised, because CaricaDescrizione runs only
    // when the control is enabled.
    EXPECT_EQ(ricerca->TextTxe(), hostDescription(1));
    EXPECT_EQ(selezionato, 0);
}

TEST_P(ApriModulo, AModuleWithNoMenuRowIsNamedAndTheControlStaysUsable)
{
    // No menu row has this name, so ApriModulo stops at eof with its own message and starts
    // nothing.
    ricerca->setModulo(QStringLiteral("Xyz"));
    ricerca->setText(QStringLiteral("1-1"));
    openModule();
    ASSERT_EQ((*messages)->shown().size(), 1);
    const auto& box = (*messages)->shown().first().message;
    EXPECT_EQ(box.text, QStringLiteral("Modulo non trovato ->Xyz"));
    EXPECT_EQ(box.buttons, Button::Ok);
    EXPECT_EQ(box.icon, Icon::None);
    EXPECT_EQ(box.title, QStringLiteral("txtTorRicerca"));
    EXPECT_TRUE(moduleLog().isEmpty());
    expectSearchStillWorks();
}

TEST_P(ApriModulo, AModuleThatCannotBeCreatedShowsItsErrorAndTheControlStaysUsable)
{
    // Adds a menu row whose ProgID cannot be created, so startConfigura throws before the key
    // changes.
    host->exec(fixture::FixtureHost::Db::Menu,
               QStringLiteral("INSERT INTO estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni) "
                              "VALUES (?, 1, ?, ?, ?)"),
               {QStringLiteral("Assente"), QStringLiteral("Assente.Configura"), QStringLiteral("Assente"),
                QStringLiteral("Assente")});
    ricerca->setModulo(QStringLiteral("Assente"));
    ricerca->setText(QStringLiteral("1-1"));
    selezionato = 0;
    openModule();
    ASSERT_EQ((*messages)->shown().size(), 1);
    const auto& box = (*messages)->shown().first().message;
    // The box shows only the number and description, without the AttivaRicerca line.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("429 - "))) << box.text.toStdString();
    EXPECT_EQ(box.icon, Icon::Critical);
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-1"));
    EXPECT_EQ(ricerca->TextTxe(), hostDescription(1));
    EXPECT_EQ(selezionato, 0);
    expectSearchStillWorks();
}

TEST_P(ApriModulo, AFailingStartShowsItsErrorAndEndsBusy)
{
    // A Parametri value that makes the module fail when it starts. The error is shown, and the
    // guard still clears m_busy.
    ricerca->setParametri(QStringLiteral("errore13"));
    ricerca->setText(QStringLiteral("1-1"));
    openModule();
    ASSERT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ((*messages)->shown().first().message.text, QStringLiteral("13 - Tipo non corrispondente"));
    expectSearchStillWorks();
}

INSTANTIATE_TEST_SUITE_P(SearchField, ApriModulo, ::testing::Values(Engine::Access, Engine::MySql), engineTestName);

} // namespace
