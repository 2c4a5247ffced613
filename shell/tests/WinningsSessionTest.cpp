// A winning through the real programs on a copy of the build's installation,
// under Xvfb: the demo operator's login, "&Inserimento vincita" through the
// menu row to the winnings plug-in, a new winning of 1500 for the demo customer
// whose declaration is printed and then saved from the entry form, the list and
// the main window showing it. The same texts under the hall's usual Italian
// locale and under a workstation's C.UTF-8.
#include "shell/tests/SessionFixture.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/Shots.h"
#include "tests/support/ToolRun.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cctype>
#include <locale.h>

namespace {

class WinningsSessionTest : public SessionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WinningsSessionTest, AWinningEnteredFromTheMainWindowShowsInTheListAndTheMainWindow)
{
    // A locale the machine lacks would leave the program in "C" and the run would prove nothing.
    const QByteArray localeName = GetParam();
    const locale_t generated = newlocale(LC_ALL_MASK, localeName.constData(), locale_t(nullptr));
    ASSERT_NE(generated, locale_t(nullptr))
        << localeName.constData() << " is not generated on this machine (scripts/install-deps.sh generates it)";
    freelocale(generated);

    ASSERT_NO_FATAL_FAILURE(copyTree(testBinDir(), bin));
    ASSERT_NO_FATAL_FAILURE(copyTree(testInstallationDir() + QStringLiteral("/bin"), bin));

    // Each locale's pictures beside the other's.
    const QString shots = shotsFolder(path(QStringLiteral("shots"))) + u'/' + QString::fromLatin1(localeName);
    ASSERT_TRUE(QDir().mkpath(shots));
    const QStringList pictures{QStringLiteral("vincite-list.png"), QStringLiteral("vincite-form.png"),
                               QStringLiteral("vincite-preview.png"), QStringLiteral("vincite-saved.png")};
    const QString previewText = shots + QStringLiteral("/vincite-preview.txt");
    for (const QString& picture : pictures)
        QFile::remove(shots + u'/' + picture);
    QFile::remove(previewText);
    QFile::remove(shots + QStringLiteral("/boxes.txt"));

    const ScopedEnv platformName("QT_QPA_PLATFORM", "xcb");
    const ScopedEnv config("XDG_CONFIG_HOME", path(QStringLiteral("xdg")).toLocal8Bit());
    // The print's work copies are this run's own: the other locale's run goes on beside it.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("tmp"))));
    const ScopedEnv scratch("TMPDIR", path(QStringLiteral("tmp")).toLocal8Bit());
    // Amounts and dates read the Italian way whatever the workstation's locale.
    const ScopedEnv locale("LC_ALL", localeName);
    // The session's day is set, so the run may cross midnight.
    const ScopedEnv day("BRX_CLOCK", "2026-12-14T10:30:00");
    const ToolRun run = runTool(QStringLiteral("/usr/bin/xvfb-run"),
                                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                                 QStringLiteral(BRX_WINNINGS_DEMO), folder, shots});
    QFile log(shots + QStringLiteral("/boxes.txt"));
    const bool logged = log.open(QIODevice::ReadOnly);
    const QString shown = logged ? QString::fromUtf8(log.readAll()) : QString();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << shown.toStdString();
    ASSERT_TRUE(logged);
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);

    EXPECT_TRUE(lines.contains(QStringLiteral("title: ..:: Gestione Vincite ::..   Ver 1.0.0")))
        << lines.join(u'\n').toStdString();

    // The declaration's preview, made from the unsaved form, and its step done.
    QFile preview(previewText);
    ASSERT_TRUE(preview.open(QIODevice::ReadOnly));
    const QString printed = QString::fromUtf8(preview.readAll());
    for (const QString& expected : {QStringLiteral("Scheda identificazione cliente"),
                                    QStringLiteral("SALA GIOCHI DEMO - ADMIN"), QStringLiteral("millecinquecento/00")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("labels: Lab1=#00ff00 lab2=#ff0000 lab3=#ff0000 lab4=#ff0000")))
        << lines.join(u'\n').toStdString();

    auto company = demo();
    ASSERT_EQ(company->scalar(QStringLiteral("select count(*) from ClientiTeste")).toInt(), 1);
    const QString id = company->scalar(QStringLiteral("select id from ClientiTeste")).toString();
    EXPECT_EQ(company->scalar(QStringLiteral("select CodCliente from ClientiTeste")).toString(), QStringLiteral("1-1"));
    EXPECT_EQ(company->scalar(QStringLiteral("select ValoreOperazione from ClientiTeste")).toString(),
              QStringLiteral("millecinquecento/00"));
    EXPECT_EQ(company->scalar(QStringLiteral("select idoperatore from ClientiTeste")).toString(), QStringLiteral("ADMIN"));

    EXPECT_TRUE(lines.contains(QStringLiteral("first row: 14/12/2026 ||Rossi Mario|1500|0|1500|Assegno|") + id
                               + QStringLiteral("||")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("LabVincita: € 1500 il 14/12/2026"))) << lines.join(u'\n').toStdString();

    for (const QString& picture : pictures) {
        const QImage image(shots + u'/' + picture);
        EXPECT_EQ(image.width(), 1280) << picture.toStdString();
    }
    EXPECT_FALSE(shown.contains(QLatin1String("errore"), Qt::CaseInsensitive)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String("non disponibile"), Qt::CaseInsensitive)) << shown.toStdString();
}

std::string localeTestName(const ::testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Locales, WinningsSessionTest, ::testing::Values("it_IT.UTF-8", "C.UTF-8"), localeTestName);

} // namespace
