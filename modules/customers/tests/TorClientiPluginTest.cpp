// TorClienti as the main program starts it: created by ProgID from its library
// and started with the module key "Anagrafica".
#include "modules/customers/tests/CustomersFixture.h"
#include "platform/components/ComponentRegistry.h"
#include "platform/plugin/ConfiguraInterface.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

namespace {

// Always runs on the Access engine.
class TorClientiPluginTest : public CustomersFixture {
protected:
    TorClientiPluginTest() : CustomersFixture(platform::db::Engine::Access) {}
    void TearDown() override
    {
        // Deleting a form deletes the windows it owns (list pop-ups): hold guards.
        QList<QPointer<QWidget>> forms;
        // Collects every top-level FrmClienti, whether visible or not, before any is deleted.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("FrmClienti"))
                forms.append(widget);
        }
        // A guard already cleared by an earlier deletion converts to null, and deleting null does
        // nothing.
        qDeleteAll(forms);
        CustomersFixture::TearDown();
    }
    // Returns the last visible FrmClienti in the top-level list, or null when none is visible.
    static QWidget* shownForm()
    {
        QWidget* found = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("FrmClienti") && widget->isVisible())
                found = widget;
        }
        return found;
    }
};

TEST_F(TorClientiPluginTest, AnagraficaOpensTheCustomerRegistry)
{
    const QString bin = percorso() + QStringLiteral("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString library = bin + QStringLiteral("/TorClienti.so");
    // The library is copied into the test folder's bin, the folder the registry is built on, and
    // registered there under its ProgID.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TORCLIENTI_LIBRARY), library));
    platform::components::ComponentRegistry registry(bin);
    registry.add({QStringLiteral("TorClienti.Configura")}, library);
    platform::plugin::ConfiguraInterface* configura = nullptr;
    // create fills configura through the reference. The returned value is held in a local until
    // the test ends.
    const auto object = registry.create<platform::plugin::ConfiguraInterface>(QStringLiteral("TorClienti.Configura"),
                                                                              configura);
    ASSERT_TRUE(configura);
    EXPECT_EQ(configura->Ver(), QStringLiteral("1.000.000"));

    // The print code, export code and host are set before Start, which then opens the registry
    // form.
    configura->setCodiceStampa(QStringLiteral("anagrafica"));
    configura->setCodiceEsportazione(QStringLiteral("Anagrafica"));
    configura->setApplicazione(host.get());
    configura->Start();
    QWidget* shown = shownForm();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("..:: Anagrafica Clienti ::.."));
    messages.value()->clear(); // the empty table's display box
    // "Nuovo" starts a new customer, and the first code proposed on the empty table is "1-1".
    shown->findChild<QAction*>(QStringLiteral("Nuovo"))->trigger();
    EXPECT_EQ(shown->findChild<QLineEdit*>(QStringLiteral("txtCodCliente"))->text(), QStringLiteral("1-1"));

    // The Yes answer is queued before close, which then asks about the new entry, so one box
    // titled "Avviso" is recorded.
    messages.value()->answerBox(platform::ui::Button::Yes);
    EXPECT_TRUE(shown->close()); // asks about the entry, Yes drops it
    ASSERT_EQ(messages.value()->shown().size(), 1);
    EXPECT_EQ(messages.value()->shown().first().message.title, QStringLiteral("Avviso"));
}

} // namespace
