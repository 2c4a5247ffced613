// The copies in the mail folder: whole or not made at all, so a winning is
// never mailed (nor marked) with fewer documents than it has; and closed to
// others like every personal data file of the installation.
#include "MailFixture.h"

#include "modules/winningsmail/FrmVincite.h"
#include "modules/winningsmail/MailFolder.h"
#include "platform/paths/DataAccess.h"
#include "tests/support/SmallFilesystem.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString token() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }

// The private temporary folder (mail folder and mailer's log) on a small disk,
// filled so that the room left is, in turn: none; enough for the first document
// only; exactly enough for both documents, none for the mailer's log.
struct DiskCase {
    const char* label;
    enum Room { None, FirstDocumentOnly, DocumentsOnly } room;
};

void PrintTo(const DiskCase& c, std::ostream* os)
{
    *os << c.label;
}

class MailOnAFullDisk : public MailTest, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(MailOnAFullDisk, MarksNothingAndSaysWhy)
{
    SmallFilesystem disk(1024 * 1024);
    ASSERT_TRUE(disk.isMounted());
    tmp.reset();
    tmp.emplace("TMPDIR", disk.path());
    installMailer(Mailer::Real);
    setProfile(sharedServer());
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"), QStringLiteral("Mario"));
    const QString ticket = QStringLiteral("TD") + token();
    addWinning(1, QStringLiteral("1-1"), ticket, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));

    // tmpfs counts whole pages: these sizes fill exactly what is left.
    const qint64 first = 8192;
    qint64 second = 8192;
    switch (GetParam().room) {
    case DiskCase::None:
        disk.fill(0);
        break;
    case DiskCase::FirstDocumentOnly:
        disk.fill(16384);
        second = disk.freeBytes();
        break;
    case DiskCase::DocumentsOnly:
        disk.fill(65536);
        second = disk.freeBytes() - first;
        break;
    }
    addIdentityDocument(QStringLiteral("1-1"), QStringLiteral("carta.pdf"), QByteArray(first, 'c'));
    addAttachment(1, QStringLiteral("1-1"), QStringLiteral("Scontrino"), QStringLiteral("s.pdf"), QByteArray(second, 's'));

    window();
    send(QStringLiteral("aml@example.com"));

    EXPECT_EQ(inviato(1), QVariant(false));
    ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();
    const QString box = boxes().at(1);
    const QJsonArray mails = messagesWith(ticket);
    if (GetParam().room == DiskCase::DocumentsOnly) {
        // A mail its log could not confirm would go again at the next send: the
        // mailer sends nothing and says why.
        EXPECT_TRUE(mails.isEmpty());
        EXPECT_TRUE(box.contains(QStringLiteral("Il programma di posta non ha potuto scrivere il suo log")))
            << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("la mail non è stata inviata"))) << box.toStdString();
    } else {
        EXPECT_TRUE(mails.isEmpty());
        EXPECT_TRUE(box.contains(QStringLiteral("la mail non è stata inviata"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << box.toStdString();
    }
    EXPECT_TRUE(mailFolderFiles().isEmpty()) << mailFolderFiles().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, MailOnAFullDisk,
                         ::testing::Values(DiskCase{"TemporaryFolderFull", DiskCase::None},
                                           DiskCase{"FullDuringTheSecondCopy", DiskCase::FirstDocumentOnly},
                                           DiskCase{"NoRoomForTheMailersLog", DiskCase::DocumentsOnly}),
                         [](const auto& test) { return std::string(test.param.label); });

// The copies follow the installation's rule: its owner and the hall's group (the
// one Installazione.ini is readable by), or its owner alone.
class MailCopyAccess : public MailTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MailCopyAccess, FollowsTheInstallationsRule)
{
    constexpr gid_t HallGroup = 4242;
    const bool hallGroup = GetParam();
    const QString settings = percorso() + QStringLiteral("Parametri/Installazione.ini");
    if (!QFile::exists(settings))
        writeFile(QStringLiteral("sala/Parametri/Installazione.ini"), "[Varello]\n");
    ASSERT_EQ(::chown(QFile::encodeName(settings).constData(), uid_t(-1), HallGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), hallGroup ? 0640 : 0600), 0);
    addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"), QStringLiteral("Mario"));
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("T1"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    addIdentityDocument(QStringLiteral("1-1"), QStringLiteral("carta.pdf"), "carta");
    addAttachment(1, QStringLiteral("1-1"), QStringLiteral("Scontrino"), QStringLiteral("s.pdf"), "scontrino");

    const QString folder = toremail::mailFolder();
    const toremail::GatheredDocuments gathered =
        toremail::gatherDocuments(*host, folder, 1, QStringLiteral("1-1"), QStringLiteral("T1"));

    ASSERT_EQ(gathered.copied.size(), 2) << gathered.notCopied.join(u'\n').toStdString();
    for (const QString& name : gathered.copied) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, hallGroup ? 0640u : 0600u) << name.toStdString();
        if (hallGroup) {
            EXPECT_EQ(info.st_gid, HallGroup) << name.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Installations, MailCopyAccess, ::testing::Bool(),
                         [](const auto& test) { return std::string(test.param ? "WithHallGroup" : "WithoutHallGroup"); });

} // namespace
