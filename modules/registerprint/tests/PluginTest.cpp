// TorStampaA as the main window's "&Stampe" starts it: created by its ProgID
// through the component registry, started with the print key "Stampe".
#include "RegisterFixture.h"


#include "platform/components/ComponentRegistry.h"
#include "platform/launcher/EseguiComando.h"
#include "platform/plugin/StartConfigura.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "tests/support/Shots.h"
#include "platform/clock/Clock.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using Db = fixture::FixtureHost::Db;

namespace {

class PluginTest : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // The library is copied into the installation's bin folder and registered there under its
        // ProgID, so startConfigura can find it the way the main window does.
        const QString bin = percorso() + QStringLiteral("bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        const QString library = QStringLiteral(TORSTAMPAA_LIBRARY);
        const QString copy = bin + u'/' + QFileInfo(library).fileName();
        ASSERT_TRUE(QFile::copy(library, copy));
        platform::components::ComponentRegistry(bin).add({QStringLiteral("TorStampaA.Configura")}, copy);
        // An operator row for the fixture's user.
        host->exec(Db::Ditta, QStringLiteral("INSERT INTO operatori (CodiceUtente, Password) VALUES (?, ?)"),
                   {QStringLiteral("mrossi"), QStringLiteral("x")});
        // With customisation turned on, the window is expected to open on its customised tab.
        host->setPersonalizzazione(true);
        // A customised print with id 3 and order 1, stored in the customisation database; the test
        // expects the window to select it.
        addPrint(Db::Personalizzazioni, 3, QStringLiteral("Registro della sala"), QStringLiteral("Stampe\\Registro.rpt"),
                 QStringLiteral("Stampe\\Registro.mdb"), 1);
    }

    void TearDown() override
    {
        // The plugin creates its window itself and the fixture does not own it, so it is found by
        // object name and deleted here, before the host it uses is torn down.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmStampaCassa"))
                delete w;
        RegisterTest::TearDown();
    }

    static QWidget* shown()
    {
        // Returns the first visible register window, or nullptr when none is shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmStampaCassa") && w->isVisible())
                return w;
        return nullptr;
    }

    platform::plugin::ConfiguraObject start(const QString& codiceStampa)
    {
        platform::plugin::ConfiguraValues values;
        values.progId = QStringLiteral("TorStampaA.Configura");
        values.CodiceStampa = codiceStampa;
        // The export key is given the same value as the print key.
        values.CodiceEsportazione = codiceStampa;
        values.Codice = QStringLiteral("0");
        values.Parametri = QString();
        return platform::plugin::startConfigura(*host, values);
    }
};

TEST_F(PluginTest, StampeOpensTheRegisterOnItsCustomisedPrint)
{
    const platform::plugin::ConfiguraObject started = start(QStringLiteral("Stampe"));
    QWidget* window = shown();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"..:: Stampa registro ::..");
    auto* pers = window->findChild<QTabWidget*>(QStringLiteral("Pers"));
    auto* list2 = window->findChild<QListWidget*>(QStringLiteral("List2"));
    ASSERT_TRUE(pers && list2);
    // Index 1 is the tab labelled Personalizzate.
    EXPECT_EQ(pers->currentIndex(), 1);
    EXPECT_EQ(pers->tabText(pers->currentIndex()), u"Personalizzate");
    ASSERT_NE(list2->currentItem(), nullptr);
    EXPECT_EQ(list2->currentItem()->text(), u"Registro della sala");
    // the print key reads "Registro" once the window has loaded
    EXPECT_EQ(started.configura->CodiceStampa(), u"Registro");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(PluginTest, AnotherKeyShowsNothing)
{
    // A key other than Stampe must open no window.
    const platform::plugin::ConfiguraObject started = start(QStringLiteral("Vincite"));
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(PluginTest, UnderXvfbTheWindowShows)
{
    const QString picture = shotFile(path(), QStringLiteral("stampa_registro.png"));
    // Runs the screenshot program in a virtual 1024x768 display with 24-bit colour, passing it the
    // installation folder and the path of the picture.
    const reporttest::ProcessRun r = reporttest::runUnderXvfb(QStringLiteral("1024x768x24"), QStringLiteral(STAMPA_SHOT),
                                                              {path(QStringLiteral("sala")), picture});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // the window on the black root: a good part of the screen is not black
    int lit = 0;
    // Samples every fourth pixel in both directions, which gives width*height/16 samples.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            lit += qGray(image.pixel(x, y)) > 60;
    // More than a tenth of the samples must be brighter than grey 60. Example: 1024x768 gives
    // 49152 samples, so over 4915 of them must be lit.
    EXPECT_GT(lit, image.width() * image.height() / 16 / 10);
}

} // namespace

namespace {

// The main window's "&Stampe" on a copy of the build's installation: the menu
// code "Stampe" through the launcher, the shipped print definition, report and
// template database.
class InstalledRegisterTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Points TMPDIR at a folder inside the test's directory for the length of the test.
        tmp.emplace("TMPDIR", path(QStringLiteral("tmp")));
        QDir().mkpath(path(QStringLiteral("tmp")));
        const QDir from(testInstallationDir());
        // Copies every file of the build's installation, hidden ones included, keeping their
        // relative paths under inst.
        for (QDirIterator it(from.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            const QString to = path(QStringLiteral("inst/") + from.relativeFilePath(file));
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(QFile::copy(file, to)) << file.toStdString();
        }
        // The freshly built library is placed in the copied bin under the name TorStampaA.so.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TORSTAMPAA_LIBRARY), path(QStringLiteral("inst/bin/TorStampaA.so"))));
        host = std::make_unique<fixture::FixtureHost>(path(QStringLiteral("inst")));
        host->setUser(QStringLiteral("mrossi"));
        host->setNomeDitta(QStringLiteral("Sala Roma"));
        host->layOutCompany(testSourceDir() + QStringLiteral("/installation/databases"), QStringLiteral("company"));
        host->exec(Db::Ditta, QStringLiteral("INSERT INTO operatori (CodiceUtente, Password) VALUES (?, ?)"),
                   {QStringLiteral("mrossi"), QStringLiteral("x")});
        // One winning on the clock's day at 09:30, before the clock's 10:30, so today's register
        // contains it.
        host->exec(Db::Ditta, QStringLiteral("INSERT INTO ClientiTeste (CodCliente, IdTiket, DataOperazione, Vincita) "
                                             "VALUES ('1-1', 'T-OGGI', ?, '1500')"),
                   {QDateTime(QDate(2026, 12, 14), QTime(9, 30))});
        messages.emplace();
    }

    void TearDown() override
    {
        // Windows go first, then the messages, the host and TMPDIR, which is the reverse of the
        // order SetUp made them in.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmStampaCassa"))
                delete w;
        messages.reset();
        host.reset();
        tmp.reset();
    }

    // The register's period starts on the clock's day: the winning above is on it.
    const platform::clock::ScopedNow clock{QDateTime(QDate(2026, 12, 14), QTime(10, 30))};
    std::optional<ScopedEnv> tmp;
    std::unique_ptr<fixture::FixtureHost> host;
    std::optional<platform::ui::ScopedScriptedMessages> messages;
};

TEST_F(InstalledRegisterTest, StampeOpensTheRegisterAndItsPdfIsWritten)
{
    platform::launcher::LauncherContext context;
    context.host = host.get();
    platform::launcher::EseguiComando(context, QStringLiteral("Stampe"));
    QWidget* window = nullptr;
    // If more than one visible register window exists, the last one found is the one used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmStampaCassa") && w->isVisible())
            window = w;
    ASSERT_NE(window, nullptr) << (*messages)->shownTexts().join(u'\n').toStdString();
    auto* list1 = window->findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_NE(list1, nullptr);
    ASSERT_EQ(list1->count(), 1);
    EXPECT_EQ(list1->item(0)->text(), u"Registro antiriciclaggio delle vincite");

    // today's register to PDF, with the shipped report and template database
    window->findChild<QPushButton*>(QStringLiteral("CmdPdf"))->click();
    const auto& shown = (*messages)->shown();
    ASSERT_EQ(shown.size(), 1) << (*messages)->shownTexts().join(u'\n').toStdString();
    ASSERT_EQ(shown.first().kind, platform::ui::ShownItem::Document);
    const QString text = reporttest::pdfText(shown.first().target);
    EXPECT_TRUE(text.contains(QStringLiteral("T-OGGI"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("mrossi - SALA ROMA"))) << text.toStdString();
    // The PDF is written under the copied installation's export/pdf and carries the Registro
    // prefix.
    EXPECT_TRUE(shown.first().target.startsWith(path(QStringLiteral("inst/export/pdf/Registro"))))
        << shown.first().target.toStdString();
}

} // namespace
