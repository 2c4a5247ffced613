// Shift+F4: the owning module opened modal through its menu row, on the current
// key, and the record it was left on taken back: the tests' module standing in
// for the customer registry under its ProgID, and the customer registry itself.
#include "controls/searchfield/tests/SearchFieldFixture.h"
#include "platform/components/ComponentRegistry.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

using platform::db::Engine;
using platform::ui::Button;
using platform::ui::Icon;

namespace {

class ApriModulo : public EngineSearchFieldTest {
protected:
    void openModule() { QTest::keyClick(box(), Qt::Key_F4, Qt::ShiftModifier); }
    // F4 still searches: an empty box offers every customer.
    void expectSearchStillWorks()
    {
        (*searches)->answerCancel();
        box()->clear();
        QTest::keyClick(box(), Qt::Key_F4);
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
    qputenv("BRX_TESTMODULE_MOVETO", "1-2");
    host->clearCalls();

    openModule();

    EXPECT_EQ(moduleLog(), (QStringList{"CodiceStampa=Anagrafica", "CodiceEsportazione=Anagrafica", "Codice=5",
                                        "Parametri=codfiscale", "Applicazione=Vezor", "CampoRicerca=codCliente",
                                        "Risposta=1-1", "Modale=1", "Start", "Risposta=1-2"}));
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-2"));
    EXPECT_EQ(ricerca->TextTxe(), hostDescription(2));
    EXPECT_EQ(selezionato, 1);
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(host->calls().isEmpty());
    EXPECT_EQ(host->calls().first().member, QStringLiteral("OpenRecordsetMenu"));
    EXPECT_EQ(host->calls().first().values, QVariantList{QStringLiteral("Anagrafica")});
}

TEST_P(ApriModulo, TheKeyIsHandedOverAsItIs)
{
    txttorricerca::PropertyBag bag = hostBag();
    bag.WriteProperty(QStringLiteral("Text"), QStringLiteral("D'Angelo"), QString());
    ricerca->ReadProperties(bag);
    openModule();
    EXPECT_TRUE(moduleLog().contains(QStringLiteral("Risposta=D'Angelo"))) << moduleLog().join(QLatin1Char('|')).toStdString();
}

TEST_P(ApriModulo, ADisabledControlTakesTheKeyButKeepsItsDescription)
{
    ricerca->setText(QStringLiteral("1-1"));
    ricerca->setEnabled(false);
    selezionato = 0;
    qputenv("BRX_TESTMODULE_MOVETO", "1-2");
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_TRUE(moduleLog().contains(QStringLiteral("Start")));
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-2"));
    EXPECT_EQ(ricerca->TextTxe(), hostDescription(1));
    EXPECT_EQ(selezionato, 0);
}

TEST_P(ApriModulo, AModuleWithNoMenuRowIsNamedAndTheControlStaysUsable)
{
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
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("429 - "))) << box.text.toStdString();
    EXPECT_EQ(box.icon, Icon::Critical);
    EXPECT_EQ(ricerca->Text(), QStringLiteral("1-1"));
    EXPECT_EQ(ricerca->TextTxe(), hostDescription(1));
    EXPECT_EQ(selezionato, 0);
    expectSearchStillWorks();
}

TEST_P(ApriModulo, AFailingStartShowsItsErrorAndEndsBusy)
{
    ricerca->setParametri(QStringLiteral("errore13"));
    ricerca->setText(QStringLiteral("1-1"));
    openModule();
    ASSERT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ((*messages)->shown().first().message.text, QStringLiteral("13 - Tipo non corrispondente"));
    expectSearchStillWorks();
}

INSTANTIATE_TEST_SUITE_P(SearchField, ApriModulo, ::testing::Values(Engine::Access, Engine::MySql), engineTestName);

} // namespace

namespace {

// The customer registry itself, TorClienti, registered in the test's bin/ for its ProgID.
class RealCustomerRegistry : public EngineSearchFieldTest {
protected:
    void SetUp() override
    {
        EngineSearchFieldTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString library = host->percorso() + QStringLiteral("bin/TorClienti.so");
        ASSERT_TRUE(QFile::copy(testBinDir() + QStringLiteral("/TorClienti.so"), library));
        platform::components::ComponentRegistry(host->percorso() + QStringLiteral("bin"))
            .add({QStringLiteral("TorClienti.Configura")}, library);
        // The session's operator, whose row the module's Start loads.
        host->exec(fixture::FixtureHost::Db::Ditta, QStringLiteral("INSERT INTO operatori (CodiceUtente) VALUES (?)"),
                   {host->user()});
    }
    void TearDown() override
    {
        // Deleting one window may delete others of the list with it.
        QList<QPointer<QWidget>> registries;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("FrmClienti"))
                registries.append(widget);
        }
        for (const QPointer<QWidget>& registry : registries)
            delete registry.data();
        EngineSearchFieldTest::TearDown();
    }
    static QWidget* shownRegistry()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("FrmClienti") && widget->isVisible())
                return widget;
        }
        return nullptr;
    }
};

TEST_P(RealCustomerRegistry, ShiftF4OpensItModalOnTheCurrentCustomerAndTakesTheOneItIsLeftOn)
{
    ricerca->setText(QStringLiteral("1-1"));
    selezionato = 0;
    QString openedOn, leftOn;
    bool modal = false;
    QTimer::singleShot(0, ricerca, [&] {
        QWidget* registry = shownRegistry();
        if (!registry)
            return;
        modal = QApplication::activeModalWidget() == registry;
        auto* code = registry->findChild<QLineEdit*>(QStringLiteral("txtCodCliente"));
        openedOn = code->text();
        registry->findChild<QAction*>(QStringLiteral("avanti"))->trigger();
        leftOn = code->text();
        registry->close();
    });
    QTest::keyClick(box(), Qt::Key_F4, Qt::ShiftModifier);

    EXPECT_TRUE(modal);
    EXPECT_EQ(openedOn, QStringLiteral("1-1"));
    ASSERT_TRUE(leftOn.startsWith(QStringLiteral("1-"))) << leftOn.toStdString();
    EXPECT_NE(leftOn, QStringLiteral("1-1"));
    EXPECT_EQ(ricerca->Text(), leftOn);
    EXPECT_EQ(ricerca->TextTxe(), hostDescription(leftOn.mid(2).toInt()));
    EXPECT_EQ(selezionato, 1);
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(SearchField, RealCustomerRegistry, ::testing::Values(Engine::Access, Engine::MySql),
                         engineTestName);

} // namespace
