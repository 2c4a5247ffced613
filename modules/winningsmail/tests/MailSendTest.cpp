// Sending: each ticked winning goes out as one mail with only its own
// documents, through the suite's mailer, and is marked sent only once it went.
#include "MailFixture.h"

#include "modules/winningsmail/FrmVincite.h"
#include "modules/winningsmail/FrmUploadEmail.h"
#include "platform/paths/Paths.h"
#include "platform/secrets/InstallationKey.h"
#include "platform/secrets/SecretText.h"
#include "platform/settings/Settings.h"
#include "tests/support/SmtpTestServer.h"
#include "tests/support/StubRuns.h"

#include <QDir>
#include <QFile>

#include <QJsonObject>
#include <QTreeWidget>
#include <QUuid>

namespace {

// Returns the first 12 hex digits of a fresh UUID, which Id128 prints without braces or dashes.
// Tests put it into a ticket or a beneficiary so that messagesWith finds only the mail sent by
// that test.
QString token() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }

// name -> bytes of a stored message's attachments
QMap<QString, QByteArray> attachments(const QJsonObject& message)
{
    // A QMap keeps its keys sorted, so keys() comes back in name order. Two attachments with the
    // same name would leave only the last one. A message with no "attachments" array gives an
    // empty map.
    QMap<QString, QByteArray> out;
    for (const QJsonValue& a : message.value(QStringLiteral("attachments")).toArray())
        out.insert(a.toObject().value(QStringLiteral("name")).toString(),
                   QByteArray::fromBase64(a.toObject().value(QStringLiteral("data")).toString().toLatin1()));
    return out;
}

// Every test in this fixture and in the parameterised fixtures built on it starts with customers
// 1-1 (Rossi Mario) and 1-2 (Bianchi Laura).
class MailSendTest : public MailTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that the fixture's databases exist before the customers are
        // added.
        MailTest::SetUp();
        addCustomer(QStringLiteral("1-1"), QStringLiteral("Rossi"), QStringLiteral("Mario"));
        addCustomer(QStringLiteral("1-2"), QStringLiteral("Bianchi"), QStringLiteral("Laura"));
    }
};

TEST_F(MailSendTest, TwoTickedWinningsGoOutAsTwoMailsWithTheirOwnDocuments)
{
    // The real mailer and the shared server are used so that the delivered messages can be read
    // back and checked for subject, envelope, body and attachment bytes.
    installMailer(Mailer::Real);
    setProfile(sharedServer());
    const QString a = QStringLiteral("TA") + token();
    const QString b = QStringLiteral("TB") + token();
    // The amount "1500.5000" must show in the body as "1500,5", with a decimal comma and the
    // trailing zeros dropped.
    addWinning(1, QStringLiteral("1-1"), a, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), QStringLiteral("1500.5000"));
    addWinning(2, QStringLiteral("1-2"), b, QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    addIdentityDocument(QStringLiteral("1-1"), QStringLiteral("carta.pdf"), "carta di Rossi");
    addAttachment(1, QStringLiteral("1-1"), QStringLiteral("Scontrino"), QStringLiteral("s1.pdf"), "primo scontrino");
    addAttachment(1, QStringLiteral("1-1"), QStringLiteral("Scontrino"), QStringLiteral("s2.pdf"), "secondo scontrino");
    // The explicit length of 7 keeps the bytes after the embedded zero byte, which a plain C
    // string would cut off.
    addIdentityDocument(QStringLiteral("1-2"), QStringLiteral("patente.jpg"), QByteArray("\xff\xd8\x00jpeg", 7));

    // Opening the window loads the winnings into the list before send is called.
    window();
    // The To box holds two addresses parted by "; " and the cc box holds one. Both are expected
    // back in the settings afterwards, exactly as they were typed.
    send(QStringLiteral("aml@example.com; uff@example.com"), QStringLiteral("copia@example.com"));

    // The confirmation is the only box shown. A failure or a left-out document would add another.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Conferma|confermi l'invio delle mail all'indirizzo "
                                                  "aml@example.com; uff@example.com")});
    const QJsonArray first = messagesWith(a);
    ASSERT_EQ(first.size(), 1);
    const QJsonObject mailA = first.at(0).toObject();
    EXPECT_EQ(mailA.value(QStringLiteral("subject")).toString(),
              QStringLiteral("Vincida del 05/03/2024 10:00:00  Tiket:") + a + QStringLiteral(" Beneficiario:Rossi Mario"));
    // There are three envelope recipients: the two To addresses plus the cc.
    EXPECT_EQ(mailA.value(QStringLiteral("envelope_to")).toArray().size(), 3);
    EXPECT_EQ(mailA.value(QStringLiteral("from_name")).toString(), u"Sala Giochi Àurea");
    // The stored body is base64 of UTF-8. Once delivered, its lines are parted by CRLF, and its
    // second line repeats the subject.
    const QString body = QString::fromUtf8(QByteArray::fromBase64(mailA.value(QStringLiteral("body")).toString().toLatin1()));
    EXPECT_EQ(body, QStringLiteral("Invio documentazione vincita\r\n") + mailA.value(QStringLiteral("subject")).toString()
                        + QStringLiteral("\r\nVincita di 1500,5"));
    const QMap<QString, QByteArray> filesA = attachments(mailA);
    // Attachment names follow a rule. An identity document is the customer code, then the winning
    // number, then its extension: "1-1" + "1" + ".pdf" gives "1-11.pdf". An attachment is the
    // ticket plus its type, and a second one of the same type gets "_2". The keys are in QMap
    // order.
    EXPECT_EQ(filesA.keys(), (QStringList{QStringLiteral("1-11.pdf"), a + QStringLiteral("Scontrino.pdf"),
                                          a + QStringLiteral("Scontrino_2.pdf")}));
    EXPECT_EQ(filesA.value(QStringLiteral("1-11.pdf")), "carta di Rossi");
    EXPECT_EQ(filesA.value(a + QStringLiteral("Scontrino.pdf")), "primo scontrino");
    EXPECT_EQ(filesA.value(a + QStringLiteral("Scontrino_2.pdf")), "secondo scontrino");

    const QJsonArray second = messagesWith(b);
    ASSERT_EQ(second.size(), 1);
    const QMap<QString, QByteArray> filesB = attachments(second.at(0).toObject());
    // Winning 2's mail holds only its own identity document, "1-2" + "2" + ".jpg". Winning 1's
    // receipts do not leak into it.
    EXPECT_EQ(filesB.keys(), QStringList{QStringLiteral("1-22.jpg")});
    EXPECT_EQ(filesB.value(QStringLiteral("1-22.jpg")), QByteArray("\xff\xd8\x00jpeg", 7));

    EXPECT_EQ(inviato(1), QVariant(true));
    EXPECT_EQ(inviato(2), QVariant(true));
    // The mail folder is emptied after the run, so the next send starts with no leftover copies.
    EXPECT_TRUE(mailFolderFiles().isEmpty()) << mailFolderFiles().join(u' ').toStdString();
    // The To and cc boxes are saved under the Email section as typed, separators included.
    EXPECT_EQ(host->leggisettaggio(QStringLiteral("Email"), QStringLiteral("A")), u"aml@example.com; uff@example.com");
    EXPECT_EQ(host->leggisettaggio(QStringLiteral("Email"), QStringLiteral("cc")), u"copia@example.com");
}

TEST_F(MailSendTest, ThePasswordReachesTheMailerOnlyOnItsInput)
{
    installMailer(Mailer::Stub);
    // The installation key file must exist before the password can be encrypted with it. The
    // stored profile then holds only the encrypted form.
    platform::secrets::ensureKeyFile(percorso());
    const QString stored =
        platform::secrets::encryptSecret(QStringLiteral("s3gr€ta"), platform::secrets::readInstallationKey(percorso()));
    // The profile enables login with user "sala" and the encrypted password. The mailer must
    // receive the decrypted text.
    setProfile(QStringLiteral("smtp.example.com:587"), true, QStringLiteral("sala"), stored);
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("T1"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    const QString runs = path(QStringLiteral("runs.jsonl"));
    const ScopedEnv argsFile("BRX_STUB_ARGS_FILE", runs);
    // The stub records what it reads on its input as well as its arguments.
    const ScopedEnv record("BRX_STUB_RECORD_INPUT", "1");

    window();
    send(QStringLiteral("aml@example.com;uff@example.com"), QStringLiteral("copia@example.com"));

    // This waits up to 5000 ms for one recorded stub run.
    const QList<StubRun> recorded = waitForStubRunRecords(runs, 1, 5000);
    ASSERT_EQ(recorded.size(), 1);
    const QStringList& args = recorded.first().arguments;
    // The password reaches the mailer on its input, followed by a newline.
    EXPECT_EQ(recorded.first().input, QStringLiteral("s3gr€ta\n"));
    for (const QString& arg : args)
        EXPECT_FALSE(arg.contains(QStringLiteral("s3gr"))) << arg.toStdString();
    // The lambda returns the argument that follows the named flag. It returns "<missing>" when the
    // flag is absent or is the last argument, so a missing flag fails the comparison instead of
    // indexing out of range.
    const auto after = [&](const char* name) {
        const qsizetype i = args.indexOf(QString::fromLatin1(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QStringLiteral("<missing>");
    };
    // A "-" after -pw makes the mailer take the password from its input, which was checked above.
    EXPECT_EQ(after("-pw"), u"-");
    EXPECT_EQ(after("-u"), u"sala");
    EXPECT_EQ(after("-server"), u"smtp.example.com:587");
    EXPECT_EQ(after("-f"), u"Sala Giochi Àurea <sala@example.com>");
    // The To box is passed through unchanged, and the cc address is appended after a comma.
    EXPECT_EQ(after("-to"), u"aml@example.com;uff@example.com,copia@example.com");
    // The mailer is given a glob over the mail folder, so every file copied there goes out.
    EXPECT_EQ(after("-attach"), mailFolder() + QStringLiteral("/*.*"));
    EXPECT_TRUE(args.contains(QStringLiteral("-base64")));
    // The lines of the body are parted by a single CR, as the list window wrote them.
    EXPECT_EQ(after("-body"), QStringLiteral("Invio documentazione vincita\r") + after("-s")
                                  + QStringLiteral("\rVincita di 1500"));
    // No [TorPosta] CaCert: the system's authorities.
    EXPECT_FALSE(args.contains(QStringLiteral("-cacert")));
    EXPECT_EQ(inviato(1), QVariant(true));
    // Only the confirmation box appears.
    EXPECT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
}

TEST_F(MailSendTest, WithoutLoginNeitherUserNorPasswordIsPassed)
{
    installMailer(Mailer::Stub);
    // The profile has login disabled, while user and password are still stored. Neither may reach
    // the mailer.
    setProfile(QStringLiteral("smtp.example.com"), false, QStringLiteral("sala"), QStringLiteral("segreta"));
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("T1"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    const QString runs = path(QStringLiteral("runs.jsonl"));
    const ScopedEnv argsFile("BRX_STUB_ARGS_FILE", runs);
    const ScopedEnv record("BRX_STUB_RECORD_INPUT", "1");
    window();
    send(QStringLiteral("aml@example.com"));
    const QList<StubRun> recorded = waitForStubRunRecords(runs, 1, 5000);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_FALSE(recorded.first().arguments.contains(QStringLiteral("-u")));
    EXPECT_FALSE(recorded.first().arguments.contains(QStringLiteral("-pw")));
    // With no login, the mailer gets nothing on its input.
    EXPECT_EQ(recorded.first().input, u"");
    const qsizetype to = recorded.first().arguments.indexOf(QStringLiteral("-to"));
    // With the cc box left empty, -to carries only the To address.
    EXPECT_EQ(recorded.first().arguments.value(to + 1), u"aml@example.com");
}

// A send that fails: one box per winning with the mailer's outcome, nothing
// marked sent, the mail folder emptied.
struct FailureCase {
    const char* label;
    bool blanksOnly;   // the recipient box holds blanks only
    bool closedPort;   // the server does not answer
    const char* shown; // part of the box
};

// The fixture reuses the two customers from MailSendTest and takes a FailureCase as its parameter.
class MailFailureTest : public MailSendTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MailFailureTest, NothingIsMarkedAndEachWinningGetsOneBox)
{
    installMailer(Mailer::Real);
    // A port from freePort has nothing listening on it, so the real mailer cannot connect.
    setProfile(GetParam().closedPort ? QStringLiteral("127.0.0.1:%1").arg(freePort()) : sharedServer());
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("TF1"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    addWinning(2, QStringLiteral("1-2"), QStringLiteral("TF2"), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    addIdentityDocument(QStringLiteral("1-1"), QStringLiteral("carta.pdf"), "carta");
    window();
    // A recipient box of three blanks gives the mailer no usable address.
    send(GetParam().blanksOnly ? QStringLiteral("   ") : QStringLiteral("aml@example.com"));

    const QStringList shown = boxes();
    // There are three boxes: the confirmation, then one failure box for each of the two winnings.
    ASSERT_EQ(shown.size(), 3) << shown.join(u'\n').toStdString();
    for (int i : {1, 2}) {
        EXPECT_TRUE(shown.at(i).contains(QStringLiteral("Invio non riuscito"))) << shown.at(i).toStdString();
        EXPECT_TRUE(shown.at(i).contains(QString::fromLatin1(GetParam().shown))) << shown.at(i).toStdString();
    }
    // The failure boxes follow the list order, newest first, so TF2 (6 March) comes before TF1 (5
    // March).
    EXPECT_TRUE(shown.at(1).contains(QStringLiteral("TF2")));
    EXPECT_TRUE(shown.at(2).contains(QStringLiteral("TF1")));
    EXPECT_EQ(inviato(1), QVariant(false));
    EXPECT_EQ(inviato(2), QVariant(false));
    EXPECT_TRUE(mailFolderFiles().isEmpty()) << mailFolderFiles().join(u' ').toStdString();
}

// Each case names the outcome code its box must contain. The label becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, MailFailureTest,
                         ::testing::Values(FailureCase{"ServerUnreachable", false, true, "Esito: 4"},
                                           FailureCase{"BlankRecipients", true, false, "Esito: 2"}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(MailSendTest, AMissingMailerIsShownAndNothingMarked)
{
    // No installMailer is called here, so there is no mailer to start.
    setProfile(sharedServer());
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("T1"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    addIdentityDocument(QStringLiteral("1-1"), QStringLiteral("carta.pdf"), "carta");
    window();
    send(QStringLiteral("aml@example.com"));
    // The boxes are the confirmation and one failure for the single winning.
    ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(boxes().at(1).contains(QStringLiteral("Invio non riuscito"))) << boxes().at(1).toStdString();
    EXPECT_EQ(inviato(1), QVariant(false));
    EXPECT_TRUE(mailFolderFiles().isEmpty());
}

TEST_F(MailSendTest, NoProfileIsShownAndLeavesNothingForTheNextMail)
{
    // The mailer is installed but no profile is set before the first send.
    installMailer(Mailer::Real);
    const QString a = QStringLiteral("TA") + token();
    const QString b = QStringLiteral("TB") + token();
    addWinning(1, QStringLiteral("1-1"), a, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    addWinning(2, QStringLiteral("1-2"), b, QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    addIdentityDocument(QStringLiteral("1-1"), QStringLiteral("carta.pdf"), "carta di Rossi");
    addIdentityDocument(QStringLiteral("1-2"), QStringLiteral("patente.pdf"), "patente di Bianchi");

    window();
    // The list is newest first: row 0 is winning 1 (5 March) and row 1 is winning 2 (4 March).
    // Unticking row 1 sends only winning 1.
    form->ListaTiket->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    send(QStringLiteral("aml@example.com"));
    ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();
    // The failure box carries the window's no-profile message.
    EXPECT_TRUE(boxes().at(1).contains(toremail::FrmUploadEmail::kNoProfile)) << boxes().at(1).toStdString();
    EXPECT_EQ(inviato(1), QVariant(false));
    // The identity document copied for winning 1 must not stay in the mail folder after the failed
    // send.
    EXPECT_TRUE(mailFolderFiles().isEmpty());

    setProfile(sharedServer());
    // The window is reopened after the profile is set, so the list is rebuilt.
    window();
    // Both winnings are still listed because neither was marked sent.
    ASSERT_EQ(form->ListaTiket->topLevelItemCount(), 2);
    // This time only winning 2 is ticked.
    form->ListaTiket->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    send(QStringLiteral("aml@example.com"));
    const QJsonArray mails = messagesWith(b);
    ASSERT_EQ(mails.size(), 1);
    // The mail holds only Bianchi's document, which shows that Rossi's copy from the failed send
    // did not ride along.
    EXPECT_EQ(attachments(mails.at(0).toObject()).keys(), QStringList{QStringLiteral("1-22.pdf")});
    EXPECT_EQ(inviato(2), QVariant(true));
    EXPECT_EQ(inviato(1), QVariant(false));
}

TEST_F(MailSendTest, DocumentsLeftOutAreNamedEvenWhenTheMailWent)
{
    installMailer(Mailer::Real);
    setProfile(sharedServer());
    const QString a = QStringLiteral("TA") + token();
    // The customer code holds "../" and a double quote.
    addWinning(1, QStringLiteral("../1-1\""), a, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // segreto.txt lies outside the hall folder, and x.pdf lies in Parametri rather than in the
    // documents folder.
    writeFile(QStringLiteral("segreto.txt"), "fuori");
    writeFile(QStringLiteral("sala/Parametri/x.pdf"), "altra cartella");
    // This stored path climbs out of Documenti twice.
    addIdentityDocumentRow(QStringLiteral("../1-1\""), QStringLiteral("Documenti\\..\\..\\segreto.txt"));
    addAttachmentRow(1, QStringLiteral("Modulo"), QStringLiteral("Parametri\\x.pdf"));
    // This row points to a file that was never written.
    addAttachmentRow(1, QStringLiteral("Scontrino"), QStringLiteral("Documenti\\1-1\\manca.pdf"));
    // The one valid attachment has a type that holds "../" and a quote. addAttachment returns its
    // stored path, which the box must not name.
    const QString kept = addAttachment(1, QStringLiteral("1-1"), QStringLiteral("../\"Firma"), QStringLiteral("f.pdf"), "firma");

    window();
    send(QStringLiteral("aml@example.com"));
    const QJsonArray mails = messagesWith(a);
    ASSERT_EQ(mails.size(), 1);
    const QMap<QString, QByteArray> files = attachments(mails.at(0).toObject());
    ASSERT_EQ(files.size(), 1) << files.keys().join(u' ').toStdString();
    EXPECT_EQ(files.first(), "firma");
    // The copy's name is plain even though ticket, code and type carried path characters.
    EXPECT_TRUE(platform::paths::isPlainName(files.firstKey()));
    // The mail went with the one document that could be attached, so the winning is marked.
    EXPECT_EQ(inviato(1), QVariant(true));
    ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();
    const QString box = boxes().at(1);
    // The second box lists each of the three stored paths that were left out, exactly as written
    // in their rows.
    for (const char* left : {"Documenti\\..\\..\\segreto.txt", "Parametri\\x.pdf", "Documenti\\1-1\\manca.pdf"})
        EXPECT_TRUE(box.contains(QString::fromLatin1(left))) << box.toStdString();
    EXPECT_FALSE(box.contains(kept));
    EXPECT_TRUE(mailFolderFiles().isEmpty());
}

// A relay that offers no encryption never reads the hall's password: the
// winning stays not sent and the box says why; without a login it delivers.
TEST_F(MailSendTest, APasswordIsNeverSentToARelayWithoutEncryption)
{
    installMailer(Mailer::Real);
    // This relay offers no encryption; the test's heading says so.
    SmtpTestServer relay(path(QStringLiteral("relay")), {QStringLiteral("sala"), QStringLiteral("segreta"), {}, {}, true});
    ASSERT_TRUE(relay.started()) << relay.failure().toStdString();
    setProfile(relay.address(), true, QStringLiteral("sala"), QStringLiteral("segreta"));
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("TP1"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    addIdentityDocument(QStringLiteral("1-1"), QStringLiteral("carta.pdf"), "carta di Rossi");

    window();
    send(QStringLiteral("aml@example.com"));
    // The boxes are the confirmation, then the failure for the winning.
    ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(boxes().at(1).contains(QStringLiteral("Invio non riuscito"))) << boxes().at(1).toStdString();
    EXPECT_TRUE(boxes().at(1).contains(
        QStringLiteral("il server non offre una connessione cifrata: la password non è stata inviata")))
        << boxes().at(1).toStdString();
    // The relay never received an AUTH command, so the password was never sent.
    EXPECT_FALSE(relay.commands().contains(QStringLiteral("AUTH"))) << relay.commands().join(u' ').toStdString();
    EXPECT_EQ(inviato(1), QVariant(false));
    EXPECT_TRUE(mailFolderFiles().isEmpty());

    // The second run keeps the same relay and turns login off.
    setProfile(relay.address(), false, QStringLiteral("sala"), QStringLiteral("segreta"));
    window();
    send(QStringLiteral("aml@example.com"));
    // Boxes accumulate across sends: two from the first run plus this run's confirmation makes
    // three.
    EXPECT_EQ(boxes().size(), 3) << boxes().join(u'\n').toStdString();
    // One message is stored by the relay.
    EXPECT_EQ(QDir(relay.folder()).entryList({QStringLiteral("*.eml")}, QDir::Files).size(), 1);
    EXPECT_FALSE(relay.commands().contains(QStringLiteral("AUTH"))) << relay.commands().join(u' ').toStdString();
    EXPECT_EQ(inviato(1), QVariant(true));
}

// A hall whose relay has a certificate of its own names it in the installation's
// [TorPosta] CaCert; without it the relay's certificate is not trusted.
struct CaCertCase {
    const char* label;
    // The setting says whether CaCert is left unset, given relative to the program folder, or
    // given as an absolute path.
    enum { None, Relative, Absolute } setting;
    bool delivered;
};

class RelayCertificateTest : public MailSendTest, public ::testing::WithParamInterface<CaCertCase> {};

TEST_P(RelayCertificateTest, IsTrustedOnlyWhenTheInstallationNamesIt)
{
    installMailer(Mailer::Real);
    // The first entry is the certificate file that CaCert names. Both entries configure the relay.
    const QStringList certificate = makeThrowAwayCertificate(path());
    SmtpTestServer relay(path(QStringLiteral("relay")),
                         {QStringLiteral("sala"), QStringLiteral("segreta"), certificate[0], certificate[1]});
    ASSERT_TRUE(relay.started()) << relay.failure().toStdString();
    setProfile(relay.address(), true, QStringLiteral("sala"), QStringLiteral("segreta"));
    QString setting;
    if (GetParam().setting == CaCertCase::Relative) {
        // The certificate is copied under the program folder so that a path relative to that
        // folder can name it.
        ASSERT_TRUE(QFile::copy(certificate[0], percorso() + QStringLiteral("Parametri/relay.pem")));
        setting = QStringLiteral("Parametri/relay.pem");
    } else if (GetParam().setting == CaCertCase::Absolute) {
        setting = certificate[0];
    }
    // For None, no path is assigned to the setting.
    platform::settings::InstallationSettings(percorso()).setValue(QStringLiteral("TorPosta"), QStringLiteral("CaCert"),
                                                                  setting);
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("TC1"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    addIdentityDocument(QStringLiteral("1-1"), QStringLiteral("carta.pdf"), "carta di Rossi");

    window();
    send(QStringLiteral("aml@example.com"));
    const QStringList stored = QDir(relay.folder()).entryList({QStringLiteral("*.eml")}, QDir::Files);
    // When the certificate is named, only the confirmation box appears and the relay stores the
    // message.
    if (GetParam().delivered) {
        EXPECT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
        EXPECT_EQ(stored.size(), 1);
        EXPECT_EQ(inviato(1), QVariant(true));
    } else {
        ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();
        // An untrusted certificate ends the run with this outcome code before any login is
        // attempted.
        EXPECT_TRUE(boxes().at(1).contains(QStringLiteral("Esito: 4"))) << boxes().at(1).toStdString();
        EXPECT_TRUE(stored.isEmpty());
        EXPECT_FALSE(relay.commands().contains(QStringLiteral("AUTH"))) << relay.commands().join(u' ').toStdString();
        EXPECT_EQ(inviato(1), QVariant(false));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayCertificateTest,
                         ::testing::Values(CaCertCase{"NotNamed", CaCertCase::None, false},
                                           CaCertCase{"RelativeToTheProgramFolder", CaCertCase::Relative, true},
                                           CaCertCase{"Absolute", CaCertCase::Absolute, true}),
                         [](const auto& test) { return std::string(test.param.label); });

// Without a login: a relay that offered STARTTLS and did not start it, or one
// that offers none while the hall named its relay's certificate, never gets the
// customer's documents in clear. The winning stays not sent and the box says why.
struct ClearRelayCase {
    const char* label;
    bool refusesStartTls; // else: offers none, and [TorPosta] CaCert is set
};

// This lets gtest print the case by its label.
void PrintTo(const ClearRelayCase& c, std::ostream* os)
{
    *os << c.label;
}

class ClearRelayTest : public MailSendTest, public ::testing::WithParamInterface<ClearRelayCase> {};

TEST_P(ClearRelayTest, NeverGetsTheDocuments)
{
    installMailer(Mailer::Real);
    SmtpTestServer::Options options;
    // When true, the relay offers STARTTLS but does not start it. When false, it offers none.
    options.refuseStartTls = GetParam().refusesStartTls;
    SmtpTestServer relay(path(QStringLiteral("relay")), options);
    ASSERT_TRUE(relay.started()) << relay.failure().toStdString();
    setProfile(relay.address());
    // In the no-STARTTLS case, CaCert is set to a throwaway certificate, so the hall expects
    // encryption.
    if (!GetParam().refusesStartTls)
        platform::settings::InstallationSettings(percorso()).setValue(QStringLiteral("TorPosta"), QStringLiteral("CaCert"),
                                                                      makeThrowAwayCertificate(path())[0]);
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("TE1"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    addIdentityDocument(QStringLiteral("1-1"), QStringLiteral("carta.pdf"), "carta di Rossi");

    window();
    send(QStringLiteral("aml@example.com"));
    ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(boxes().at(1).contains(QStringLiteral("Invio non riuscito"))) << boxes().at(1).toStdString();
    EXPECT_TRUE(boxes().at(1).contains(QStringLiteral("connessione cifrata: il messaggio non è stato inviato")))
        << boxes().at(1).toStdString();
    EXPECT_TRUE(QDir(relay.folder()).entryList({QStringLiteral("*.eml")}, QDir::Files).isEmpty());
    // The relay never received a MAIL command, so not even the envelope was sent.
    EXPECT_FALSE(relay.commands().contains(QStringLiteral("MAIL"))) << relay.commands().join(u' ').toStdString();
    EXPECT_EQ(inviato(1), QVariant(false));
    // The copied documents are removed from the mail folder even though the mail did not go.
    EXPECT_TRUE(mailFolderFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearRelayTest,
                         ::testing::Values(ClearRelayCase{"StartTlsRefused", true},
                                           ClearRelayCase{"NoStartTlsWithTheRelaysCertificateNamed", false}),
                         [](const auto& test) { return std::string(test.param.label); });

// A winning without a ticket whose attachment has no type: that copy's name
// must not be a hidden one, or the mail would go without it.
TEST_F(MailSendTest, EveryDocumentGoesAlsoWithoutTicketOrType)
{
    installMailer(Mailer::Real);
    setProfile(sharedServer());
    // The ticket is empty, so the beneficiary's name is what makes the mail findable.
    const QString beneficiary = QStringLiteral("B") + token();
    addCustomer(QStringLiteral("1-9"), beneficiary, QStringLiteral("Anna"));
    // The winning has no ticket.
    addWinning(1, QStringLiteral("1-9"), QString(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    addIdentityDocument(QStringLiteral("1-9"), QStringLiteral("carta.pdf"), "carta");
    // Both attachments have no type. With an empty ticket and an empty type, the name would be
    // only an extension.
    addAttachment(1, QStringLiteral("1-9"), QString(), QStringLiteral("ricevuta.pdf"), "ricevuta senza tipo");
    addAttachment(1, QStringLiteral("1-9"), QString(), QStringLiteral("altra.pdf"), "seconda senza tipo");

    window();
    send(QStringLiteral("aml@example.com"));
    const QJsonArray mails = messagesWith(beneficiary);
    ASSERT_EQ(mails.size(), 1);
    const QMap<QString, QByteArray> files = attachments(mails.at(0).toObject());
    // All three documents arrive, and none is named with a leading dot.
    ASSERT_EQ(files.size(), 3) << files.keys().join(u' ').toStdString();
    for (const QString& name : files.keys())
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
    // The identity document still follows its rule: "1-9" + "1" + ".pdf".
    EXPECT_EQ(files.value(QStringLiteral("1-91.pdf")), "carta");
    EXPECT_TRUE(files.values().contains("ricevuta senza tipo"));
    EXPECT_TRUE(files.values().contains("seconda senza tipo"));
    EXPECT_EQ(inviato(1), QVariant(true));
    EXPECT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
}

// The winning is marked sent only when the mailer's log names every file that
// was copied: a mailer that leaves one out, however it ends, does not count.
TEST_F(MailSendTest, AMailWhoseLogMissesADocumentIsNotMarkedSent)
{
    installMailer(Mailer::Stub); // ends with 0 and writes no log
    const ScopedEnv argsFile("BRX_STUB_ARGS_FILE", path(QStringLiteral("runs.jsonl")));
    setProfile(sharedServer());
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("TS1"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    addIdentityDocument(QStringLiteral("1-1"), QStringLiteral("carta.pdf"), "carta");

    window();
    send(QStringLiteral("aml@example.com"));
    EXPECT_EQ(inviato(1), QVariant(false));
    // The boxes are the confirmation, then the box saying the outcome cannot be confirmed.
    ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();
    // With no log at all, nothing says what went.
    EXPECT_TRUE(boxes().at(1).contains(QStringLiteral("Non è stato possibile confermare l'esito della mail")))
        << boxes().at(1).toStdString();
    // The box names the copied file that the absent log failed to confirm.
    EXPECT_TRUE(boxes().at(1).contains(QStringLiteral("1-11.pdf"))) << boxes().at(1).toStdString();
    EXPECT_TRUE(mailFolderFiles().isEmpty());
}

TEST_F(MailSendTest, AWinningDeletedMeanwhileGetsNoMail)
{
    installMailer(Mailer::Stub);
    setProfile(sharedServer());
    // Winning 1 is listed as soon as the window opens.
    addWinning(1, QStringLiteral("1-1"), QStringLiteral("T1"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    const QString runs = path(QStringLiteral("runs.jsonl"));
    const ScopedEnv argsFile("BRX_STUB_ARGS_FILE", runs);
    window();
    // All rows of ClientiTeste in the Ditta database are deleted after the list was built but
    // before the send.
    host->exec(fixture::FixtureHost::Db::Ditta, QStringLiteral("DELETE FROM ClientiTeste"));
    send(QStringLiteral("aml@example.com"));
    // The send waits for each mailer it starts, so an empty runs file means no mailer was started.
    EXPECT_TRUE(recordedStubRuns(runs).isEmpty()) << "the send waits for each mailer it starts";
    // Only the confirmation box appears; the deleted winning produces no failure box.
    EXPECT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
}

} // namespace
