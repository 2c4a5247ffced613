// A new hall's first day through the real programs under Xvfb at 1024x768: a
// company made by Fondaria's window, its first operator's login, and the way
// to the first winning found by following what the windows say (the
// parameters' empty concessionaire list and its way to the concessionaire
// registry, the parameters, the customer registry, the entry form). The same
// under the hall's usual Italian locale and under a workstation's C.UTF-8.
#include "shell/tests/SessionFixture.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/Shots.h"
#include "tests/support/ToolRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cctype>
#include <locale.h>

namespace {

class NewHallSessionTest : public SessionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NewHallSessionTest, ANewCompanyReachesItsFirstWinningByWhatItsWindowsSay)
{
    const QByteArray localeName = GetParam();
    const locale_t generated = newlocale(LC_ALL_MASK, localeName.constData(), locale_t(nullptr));
    ASSERT_NE(generated, locale_t(nullptr))
        << localeName.constData() << " is not generated on this machine (scripts/install-deps.sh generates it)";
    freelocale(generated);

    ASSERT_NO_FATAL_FAILURE(copyTree(testBinDir(), bin));
    ASSERT_NO_FATAL_FAILURE(copyTree(testInstallationDir() + QStringLiteral("/bin"), bin));
    // One company a locale: the two runs go on side by side.
    QString company = QStringLiteral("Nuova_") + QString::fromLatin1(localeName).section(u'.', 0, 0);

    const QString shots = shotsFolder(path(QStringLiteral("shots"))) + QStringLiteral("/nuova-sala/")
        + QString::fromLatin1(localeName);
    ASSERT_TRUE(QDir().mkpath(shots));
    for (const QString& picture : QDir(shots).entryList({QStringLiteral("*.png"), QStringLiteral("*.txt")}))
        QFile::remove(shots + u'/' + picture);

    const ScopedEnv platformName("QT_QPA_PLATFORM", "xcb");
    const ScopedEnv config("XDG_CONFIG_HOME", path(QStringLiteral("xdg")).toLocal8Bit());
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("tmp"))));
    const ScopedEnv scratch("TMPDIR", path(QStringLiteral("tmp")).toLocal8Bit());
    const ScopedEnv locale("LC_ALL", localeName);
    const ScopedEnv day("BRX_CLOCK", "2026-12-14T10:30:00");
    const ToolRun run = runTool(QStringLiteral("/usr/bin/xvfb-run"),
                                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                                 QStringLiteral(BRX_NEW_HALL_DEMO), folder, shots, company});
    QFile log(shots + QStringLiteral("/boxes.txt"));
    const bool logged = log.open(QIODevice::ReadOnly);
    const QString shown = logged ? QString::fromUtf8(log.readAll()) : QString();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString() << shown.toStdString();
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    const auto said = [&lines](const QString& line) { return lines.contains(line); };
    const std::string all = lines.join(u'\n').toStdString() + "\n" + shown.toStdString();

    // The parameters' empty list says why and where to go; nothing shows in place of the concessionaire.
    EXPECT_TRUE(shown.contains(QStringLiteral("Parametri non impostati"))) << all;
    EXPECT_TRUE(said(QStringLiteral("notice: Nessun concessionario registrato: inserire il concessionario della sala "
                                    "in \"Anagrafica concessionari\", poi sceglierlo in questo elenco.")))
        << all;
    EXPECT_TRUE(said(QStringLiteral("LabConcessionario: "))) << all;
    // Back from the registry, the list holds what was stored there.
    EXPECT_TRUE(said(QStringLiteral("concessionaires: LAZIO1"))) << all;
    // The entry form opens with the cursor in "Cliente": the surname typed at once is there.
    EXPECT_TRUE(said(QStringLiteral("entry focus: TxtRisultato"))) << all;
    EXPECT_TRUE(said(QStringLiteral("typed: Bianchi"))) << all;
    // Both windows fit the screen, the print list shown whole.
    for (const char* window : {"clienti fits: yes", "vincita fits: yes", "print list fits: yes"})
        EXPECT_TRUE(lines.filter(QLatin1String(window)).size() == 1) << window << "\n" << all;
    EXPECT_TRUE(said(QStringLiteral("LabConcessionario: LAZIO1"))) << all;

    const platform::db::ConnectionPtr hall = openAccess(QStringLiteral("database/") + company + QStringLiteral(".mdb"));
    EXPECT_EQ(hall->scalar(QStringLiteral("select count(*) from ClientiTeste where CodCliente='1-1' and Vincita=1500 "
                                          "and NomeGestore='RM-APPIA'"))
                  .toInt(),
              1);
    EXPECT_EQ(hall->scalar(QStringLiteral("select CodConcessionario from Parametri")).toString(), QStringLiteral("LAZIO1"));
    EXPECT_FALSE(shown.contains(QLatin1String("errore"), Qt::CaseInsensitive)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String("evidenziati in rosso"))) << shown.toStdString();

    for (const char* picture : {"parametri-vuoti.png", "concessionari.png", "parametri.png", "clienti.png", "vincita.png"}) {
        const QImage image(shots + u'/' + QLatin1String(picture));
        EXPECT_EQ(image.size(), QSize(1024, 768)) << picture;
    }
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

INSTANTIATE_TEST_SUITE_P(Locales, NewHallSessionTest, ::testing::Values("it_IT.UTF-8", "C.UTF-8"), localeTestName);

} // namespace
