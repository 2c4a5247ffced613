// TorEmail as the main window's e-mail button starts it: the menu code "email"
// of a copy of the build's installation, through the launcher; and both
// windows on a display, for a look at them.
#include "MailFixture.h"

#include "platform/host/tests/InstallationCopy.h"
#include "platform/launcher/EseguiComando.h"
#include "tests/support/Shots.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTreeWidget>

using Db = fixture::FixtureHost::Db;

namespace {

// Lays out a copy of the installation, with the component registry and the built TorEmail library
// as bin/TorEmail.so, before MailTest::SetUp builds the host over it.
class InstalledMailTest : public MailTest {
protected:
    void SetUp() override
    {
        // Prepares the temporary folder first, so the installation can be copied under sala before
        // the host exists.
        TempDirTest::SetUp();
        const QString inst = path(QStringLiteral("sala"));
        hosttest::copyInstallation(inst);
        hosttest::copyFile(testInstallationDir() + QStringLiteral("/bin/Componenti.reg"), inst + QStringLiteral("/bin/Componenti.reg"));
        hosttest::copyFile(QStringLiteral(TOREMAIL_LIBRARY), inst + QStringLiteral("/bin/TorEmail.so"));
        MailTest::SetUp();
        // The operator matches the user mrossi that the fixture sets on the host.
        host->exec(Db::Ditta, QStringLiteral("INSERT INTO operatori (CodiceUtente, Password) VALUES (?, ?)"),
                   {QStringLiteral("mrossi"), QStringLiteral("x")});
        // The defaults of 1500 and not sent make this row the one the list shows.
        addWinning(1, QStringLiteral("1-1"), QStringLiteral("T-OGGI"), QDateTime(QDate(2024, 3, 7), QTime(9, 30)));
    }

    // The launcher's windows are not owned by the fixture's form, so they must be deleted here.
    void TearDown() override
    {
        // Deleting one window deletes the windows it owns, which the list holds too.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmVincite"))
                windows << w;
        // A window already destroyed by its owner's deletion leaves its QPointer null, and
        // deleting null does nothing.
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        MailTest::TearDown();
    }
};

TEST_F(InstalledMailTest, EmailOpensTheWinningsMailList)
{
    platform::launcher::LauncherContext context;
    context.host = host.get();
    platform::launcher::EseguiComando(context, QStringLiteral("email"));
    QWidget* window = nullptr;
    // The launcher keeps no handle to the window, so it is found among the top-level widgets by
    // object name and visibility.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmVincite") && w->isVisible())
            window = w;
    // On failure, the texts of any messages shown explain why no window opened.
    ASSERT_NE(window, nullptr) << (*messages)->shownTexts().join(u'\n').toStdString();
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("..:: Gestione Vincite ::..")));
    auto* lista = window->findChild<QTreeWidget*>(QStringLiteral("ListaTiket"));
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    // Column 1 holds the ticket.
    EXPECT_EQ(lista->topLevelItem(0)->text(1), u"T-OGGI");
    EXPECT_TRUE((*messages)->shown().isEmpty()) << (*messages)->shownTexts().join(u'\n').toStdString();
}

// Uses no mail fixture: each window is drawn by the separate MAIL_SHOT program under a virtual
// display.
class MailShotTest : public TempDirTest {};

TEST_F(MailShotTest, UnderXvfbBothWindowsShow)
{
    for (const char* kind : {"vincite", "invio"}) {
        const QString name = QStringLiteral("email_%1.png").arg(QLatin1String(kind));
        const QString picture = shotFile(path(), name);
        const ScopedEnv platformName("QT_QPA_PLATFORM", "xcb");
        const ScopedEnv tmpdir("TMPDIR", path());
        QProcess shot;
        // xvfb-run -a picks a free display and the screen is 1280x800 at 24 bits. The helper gets
        // its own program folder, the picture path and the kind to draw.
        shot.start(QStringLiteral("/usr/bin/xvfb-run"),
                   {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                    QStringLiteral(MAIL_SHOT), path(QStringLiteral("sala-") + QLatin1String(kind)), picture,
                    QLatin1String(kind)});
        // Allows up to 120 seconds for the helper.
        ASSERT_TRUE(shot.waitForFinished(120000));
        ASSERT_EQ(shot.exitCode(), 0) << shot.readAllStandardError().toStdString();
        const QImage image(picture);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // the window on the black root: a good part of the screen is not black
        int lit = 0;
        // Every fourth pixel is sampled in each direction, about width·height/16 samples in all.
        // More than a tenth of them must have a gray above 60; at 1280x800 that means more than
        // 6400.
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                lit += qGray(image.pixel(x, y)) > 60;
        EXPECT_GT(lit, image.width() * image.height() / 16 / 10) << name.toStdString();
    }
}

} // namespace
