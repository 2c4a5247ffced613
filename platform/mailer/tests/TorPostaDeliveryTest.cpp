// What reaches the server: envelope, headers, text and attachments, read back by
// an independent parser from the test command's shared SMTP server.
#include "FolderReadGate.h"
#include "MailerFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <atomic>
#include <cstdio>
#include <sys/stat.h>

using namespace mailertest;

namespace {

// Every byte value from 0 to 255 in order, repeated: 12 repeats give 3072 bytes.
QByteArray everyByteValue(int repeat)
{
    QByteArray data;
    for (int r = 0; r < repeat; ++r) {
        for (int b = 0; b < 256; ++b)
            data += static_cast<char>(b);
    }
    return data;
}

TEST_F(MailerTest, DeliversOneMessageToEveryRecipientWithItsAttachments)
{
    // The subject holds accented letters and the euro sign, so it cannot go out as plain ASCII.
    const QString subject = uniqueSubject(QStringLiteral("Vincita di Niccolò, 1500 € à Forlì"));
    // Lone CRs serve as line breaks here; the body read back must have CRLF at each.
    const QString body = QStringLiteral("Invio documentazione vincita\rVincida del 12/03/2024 Tiket:T1\rVincita di 1500");
    // CRLF dot CRLF is the SMTP end of data, and a line starting with a dot is special in clear
    // SMTP text; both must reach the server unchanged inside the attachment.
    const QByteArray binary = everyByteValue(12) + "\r\n.\r\n.riga\n";
    const QByteArray document = "%PDF-1.4\n" + everyByteValue(1);
    writeFile(QStringLiteral("Email/C0001T1CartaIdentità.pdf"), document);
    writeFile(QStringLiteral("Email/T1Ricevuta"), binary); // no extension: "*.*" takes it too
    writeFile(QStringLiteral("Email/.nascosto"), "hidden"); // "*.*" leaves no file out, hidden ones neither
    // A subfolder is no file, so the three attachments read back leave it out.
    QDir().mkpath(path(QStringLiteral("Email/sottocartella")));

    // The recipient list mixes ';' and ',', spaces and a trailing ';', and must come out as
    // exactly three addresses.
    const MailerRun run = runMailer({QStringLiteral("-body"), body, QStringLiteral("-server"), sharedServer(),
                                     QStringLiteral("-f"), QStringLiteral("Sala Città <sala@example.it>"),
                                     QStringLiteral("-to"),
                                     QStringLiteral("uno@example.it;due@example.it , tre@example.it;"),
                                     QStringLiteral("-attach"), path(QStringLiteral("Email/*.*")),
                                     QStringLiteral("-base64"), QStringLiteral("-s"), subject, QStringLiteral("-log"),
                                     logFile()});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    // The unique subject picks this run's message out of every other test's on the shared server;
    // exactly one must have been stored.
    const QJsonArray messages = messagesWith(sharedMailFolder(), subject);
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject mail = messages[0].toObject();
    const QStringList recipients{QStringLiteral("uno@example.it"), QStringLiteral("due@example.it"),
                                 QStringLiteral("tre@example.it")};
    EXPECT_EQ(mail[QStringLiteral("envelope_from")].toString(), QStringLiteral("sala@example.it"));
    // The envelope's recipients, the To header and the input order must all agree.
    EXPECT_EQ(mail[QStringLiteral("envelope_to")].toVariant().toStringList(), recipients);
    EXPECT_EQ(mail[QStringLiteral("to")].toVariant().toStringList(), recipients);
    EXPECT_EQ(mail[QStringLiteral("subject")].toString(), subject);
    EXPECT_EQ(mail[QStringLiteral("from_name")].toString(), QStringLiteral("Sala Città"));
    EXPECT_EQ(mail[QStringLiteral("from_address")].toString(), QStringLiteral("sala@example.it"));
    EXPECT_TRUE(mail[QStringLiteral("date_valid")].toBool());
    // The Message-ID's domain is taken from the sender address.
    EXPECT_TRUE(mail[QStringLiteral("message_id")].toString().endsWith(QStringLiteral("@example.it>")));
    EXPECT_EQ(mail[QStringLiteral("content_type")].toString(), QStringLiteral("multipart/mixed"));
    // These flags are computed by the Python reader; defects lists whatever its parser found
    // malformed.
    EXPECT_TRUE(mail[QStringLiteral("crlf_only")].toBool());
    EXPECT_TRUE(mail[QStringLiteral("whole_characters")].toBool());
    EXPECT_TRUE(mail[QStringLiteral("defects")].toArray().isEmpty()) << QJsonDocument(mail).toJson().toStdString();

    EXPECT_EQ(mail[QStringLiteral("body_type")].toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(mail[QStringLiteral("body_charset")].toString(), QStringLiteral("utf-8"));
    // The lone CRs of the body come back as CRLF, and the text decodes as UTF-8.
    EXPECT_EQ(decodedBytes(mail[QStringLiteral("body")]),
              QStringLiteral("Invio documentazione vincita\r\nVincida del 12/03/2024 Tiket:T1\r\nVincita di 1500").toUtf8());

    const QJsonArray attachments = mail[QStringLiteral("attachments")].toArray();
    // The test expects the hidden file first, then the document, then the file with no extension.
    ASSERT_EQ(attachments.size(), 3);
    EXPECT_EQ(attachments[0][QStringLiteral("name")].toString(), QStringLiteral(".nascosto"));
    EXPECT_EQ(decodedBytes(attachments[0][QStringLiteral("data")]), "hidden");
    EXPECT_EQ(attachments[1][QStringLiteral("name")].toString(), QStringLiteral("C0001T1CartaIdentità.pdf"));
    EXPECT_EQ(attachments[1][QStringLiteral("type_name")].toString(), QStringLiteral("C0001T1CartaIdentità.pdf"));
    EXPECT_EQ(decodedBytes(attachments[1][QStringLiteral("data")]), document);
    EXPECT_EQ(attachments[2][QStringLiteral("name")].toString(), QStringLiteral("T1Ricevuta"));
    EXPECT_EQ(decodedBytes(attachments[2][QStringLiteral("data")]), binary);

    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Server: ") + sharedServer())) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Destinatari: uno@example.it, due@example.it, tre@example.it")));
    EXPECT_TRUE(log.contains(QStringLiteral("Allegato: C0001T1CartaIdentità.pdf (%1 byte)").arg(document.size())));
    EXPECT_TRUE(log.contains(QStringLiteral("Allegato: T1Ricevuta (%1 byte)").arg(binary.size())));
    // "hidden" is 6 bytes.
    EXPECT_TRUE(log.contains(QStringLiteral("Allegato: .nascosto (6 byte)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Esito: 0 messaggio inviato")));
    // The last reply of a sent mail is the 250 that accepted the data; the dialogue after QUIT is
    // not recorded.
    EXPECT_TRUE(log.contains(QStringLiteral("Ultima risposta del server: 250 ")));
}

// An entry the pattern matches that is no plain file: the mailer refuses the
// whole mail rather than send it without that entry.
struct EntryCase {
    // Used in the test's name and in failure messages.
    const char* name;
    // Makes the entry "Email/voce" in the test's folder; false when it could not.
    bool (*make)(const QString& entry, const QString& outside);
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatchedEntries : public MailerTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(MatchedEntries, ThatCannotBeAttachedStopTheMail)
{
    const QString subject = uniqueSubject(QStringLiteral("Voce"));
    writeFile(QStringLiteral("Email/C0001.pdf"), "documento");
    // The outside file gives the links a real target beyond the folder.
    const QString outside = writeFile(QStringLiteral("fuori.txt"), "fuori dalla cartella");
    // The pattern also matches the plain document, yet the one bad entry must stop the whole mail.
    ASSERT_TRUE(GetParam().make(path(QStringLiteral("Email/voce")), outside));

    const MailerRun run = runMailer({QStringLiteral("-server"), sharedServer(), QStringLiteral("-f"),
                                     QStringLiteral("sala@example.it"), QStringLiteral("-to"),
                                     QStringLiteral("a@example.it"), QStringLiteral("-attach"),
                                     path(QStringLiteral("Email/*.*")), QStringLiteral("-s"), subject,
                                     QStringLiteral("-log"), logFile()});

    // Exit code 3 is the one whose outcome reads "allegato non leggibile".
    EXPECT_EQ(run.exitCode, 3) << run.standardError.toStdString();
    EXPECT_TRUE(messagesWith(sharedMailFolder(), subject).isEmpty());
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Esito: 3 allegato non leggibile"))) << log.toStdString();
    // The outcome's detail names the offending entry.
    EXPECT_TRUE(log.contains(path(QStringLiteral("Email/voce")))) << log.toStdString();
}

// The same entry named by itself rather than through a pattern.
TEST_P(MatchedEntries, NamedByThemselvesStopTheMailToo)
{
    const QString subject = uniqueSubject(QStringLiteral("Voce da sola"));
    const QString outside = writeFile(QStringLiteral("fuori.txt"), "fuori dalla cartella");
    // The folder is only created, so the named entry is the sole candidate.
    QDir().mkpath(path(QStringLiteral("Email")));
    ASSERT_TRUE(GetParam().make(path(QStringLiteral("Email/voce")), outside));

    const MailerRun run = runMailer({QStringLiteral("-server"), sharedServer(), QStringLiteral("-f"),
                                     QStringLiteral("sala@example.it"), QStringLiteral("-to"),
                                     QStringLiteral("a@example.it"), QStringLiteral("-attach"),
                                     path(QStringLiteral("Email/voce")), QStringLiteral("-s"), subject,
                                     QStringLiteral("-log"), logFile()});

    EXPECT_EQ(run.exitCode, 3) << run.standardError.toStdString();
    EXPECT_TRUE(messagesWith(sharedMailFolder(), subject).isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("Esito: 3 allegato non leggibile"))) << logText().toStdString();
}

// Three entries that are no plain file: a link to a file outside the folder, a link to a missing
// file, and a FIFO.
INSTANTIATE_TEST_SUITE_P(
    Mailer, MatchedEntries,
    ::testing::Values(
        EntryCase{"LinkToAFileOutside",
                  [](const QString& entry, const QString& outside) { return QFile::link(outside, entry); }},
        EntryCase{"DanglingLink",
                  [](const QString& entry, const QString& outside) { return QFile::link(outside + u'x', entry); }},
        EntryCase{"Pipe",
                  [](const QString& entry, const QString&) { return ::mkfifo(QFile::encodeName(entry).constData(), 0600) == 0; }}),
    [](const ::testing::TestParamInfo<EntryCase>& param) { return std::string(param.param.name); });

// The folder is listed before its files are opened. A file swapped for a link
// in between (here while the listing reads the folder's end, after it has
// looked at every name) is refused when it is opened, never followed.
TEST_F(MailerTest, AFileSwappedForALinkAfterTheListingIsNeverMailed)
{
    const QString subject = uniqueSubject(QStringLiteral("Scambio"));
    writeFile(QStringLiteral("Email/C0001.pdf"), "documento");
    // Its path is kept because the rename puts the link in its place.
    const QString swappedFile = writeFile(QStringLiteral("Email/C0002.pdf"), "altro documento");
    const QString outside = writeFile(QStringLiteral("fuori.txt"), "fuori dalla cartella");
    const QString link = path(QStringLiteral("collegamento"));
    ASSERT_TRUE(QFile::link(outside, link));

    // Set on the gate's thread and read here after that thread is joined, hence atomic.
    std::atomic<bool> swapped = false;
    MailerRun run;
    {
        // The gate holds each read of the folder's listing by the mailer until the step has run;
        // the rename replaces C0002.pdf with the link in one step.
        FolderReadGate gate(path(QStringLiteral("Email")), [&](int read) {
            // The first read gives the names, the second finds their end.
            if (read == 2)
                swapped = ::rename(QFile::encodeName(link).constData(), QFile::encodeName(swappedFile).constData()) == 0;
        });
        // Without the fanotify mark the swap could never happen, so the test stops here.
        ASSERT_TRUE(gate.isWatching());
        run = runMailer({QStringLiteral("-server"), sharedServer(), QStringLiteral("-f"), QStringLiteral("sala@example.it"),
                         QStringLiteral("-to"), QStringLiteral("a@example.it"), QStringLiteral("-attach"),
                         path(QStringLiteral("Email/*.*")), QStringLiteral("-s"), subject, QStringLiteral("-log"),
                         logFile()});
    }

    // The gate's scope has ended, so its thread is joined and no read is held any more.
    ASSERT_TRUE(swapped) << "the listing never read the folder's end";
    EXPECT_EQ(run.exitCode, 3) << run.standardError.toStdString();
    EXPECT_TRUE(messagesWith(sharedMailFolder(), subject).isEmpty());
    const QString log = logText();
    // The detail names the swapped path and says it is not a regular file, so the link was seen
    // when the file was opened and was not followed.
    EXPECT_TRUE(log.contains(QStringLiteral("Esito: 3 allegato non leggibile: \"%1\" non è un file normale").arg(swappedFile)))
        << log.toStdString();
}

// Every line of the log is one line, whatever an attachment's name holds: a line
// feed cannot start a forged outcome line, nor an override or an escape turn
// round what a reader sees.
TEST_F(MailerTest, EveryLogLineIsOneLineWhateverANameHolds)
{
    const QString subject = uniqueSubject(QStringLiteral("Nomi"));
    // The name holds a line feed followed by a forged timestamped outcome, then a CR, a
    // right-to-left override and a terminal escape sequence; a Linux file name may hold all of
    // them.
    const QString forged = QStringLiteral("a\n2024-03-05 10:00:00 Esito: 0 messaggio inviato\r\u202Efdp.exe\x1b[2J.pdf");
    writeFile(QStringLiteral("Email/") + forged, "documento");
    const MailerRun run = runMailer({QStringLiteral("-server"), sharedServer(), QStringLiteral("-f"),
                                     QStringLiteral("sala@example.it"), QStringLiteral("-to"),
                                     QStringLiteral("a@example.it"), QStringLiteral("-attach"),
                                     path(QStringLiteral("Email/*.*")), QStringLiteral("-s"), subject,
                                     QStringLiteral("-log"), logFile()});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    // Each log line must start with a timestamp and one of the five prefixes the mailer writes.
    static const QRegularExpression line(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (Server|Destinatari|Allegato|Esito|Ultima risposta del server): "));
    // Split on LF alone, so a CR left inside a line would show up in the character check.
    const QStringList lines = logText().split(u'\n', Qt::SkipEmptyParts);
    QStringList outcomes;
    for (const QString& text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        EXPECT_TRUE(match.hasMatch()) << text.toStdString();
        for (const QChar c : text) {
            const QChar::Category category = c.category();
            // No control or format character may survive; this covers the override as well as CR,
            // LF and ESC.
            EXPECT_FALSE(category == QChar::Other_Control || category == QChar::Other_Format)
                << text.toStdString() << " U+" << std::hex << int(c.unicode());
        }
        if (match.captured(1) == u"Esito")
            outcomes << text;
    }
    // Only the real outcome line counts; the forged one stays inside the Allegato line.
    EXPECT_EQ(outcomes.size(), 1) << outcomes.join(u'\n').toStdString();
    // Each of the four characters comes back as one space, so the CR and the override side by side
    // give two spaces; 9 bytes is the length of "documento".
    EXPECT_TRUE(logText().contains(QStringLiteral(
        " Allegato: a 2024-03-05 10:00:00 Esito: 0 messaggio inviato  fdp.exe [2J.pdf (9 byte)\n")))
        << logText().toStdString();
}

// Header texts that must come back exactly as given, whatever their form.
struct HeaderCase {
    // Used in the test's name and in failure messages.
    const char* name;
    const char* subject;
    const char* displayName;
    const char* attachmentName;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderTexts : public MailerTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTexts, ComeBackAsGiven)
{
    const HeaderCase& c = GetParam();
    // The text can hold anything; the unique token after it keeps the lookup to this run.
    const QString subject = uniqueSubject(QString::fromUtf8(c.subject));
    const QString attachmentName = QString::fromUtf8(c.attachmentName);
    writeFile(QStringLiteral("Email/") + attachmentName, "contenuto");
    // The display name goes before the address exactly as given, quotes included.
    const QString sender = QString::fromUtf8(c.displayName) + QStringLiteral(" <sala@example.it>");

    // No -log here: only the stored message is checked.
    const MailerRun run = runMailer({QStringLiteral("-server"), sharedServer(), QStringLiteral("-f"), sender,
                                     QStringLiteral("-to"), QStringLiteral("a@example.it"), QStringLiteral("-attach"),
                                     path(QStringLiteral("Email/*.*")), QStringLiteral("-subject"), subject});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    const QJsonArray messages = messagesWith(sharedMailFolder(), subject);
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject mail = messages[0].toObject();
    EXPECT_EQ(mail[QStringLiteral("subject")].toString(), subject);
    QString expectedName = QString::fromUtf8(c.displayName);
    // A display name given in double quotes is expected back without its outer pair; mid(1, size -
    // 2) drops the first and the last character.
    if (expectedName.startsWith(QLatin1Char('"')))
        expectedName = expectedName.mid(1, expectedName.size() - 2);
    EXPECT_EQ(mail[QStringLiteral("from_name")].toString(), expectedName);
    EXPECT_EQ(mail[QStringLiteral("attachments")][0][QStringLiteral("name")].toString(), attachmentName);
    // The attachment name must come back the same from both fields the reader reports.
    EXPECT_EQ(mail[QStringLiteral("attachments")][0][QStringLiteral("type_name")].toString(), attachmentName);
    EXPECT_TRUE(mail[QStringLiteral("crlf_only")].toBool());
    EXPECT_TRUE(mail[QStringLiteral("whole_characters")].toBool());
    EXPECT_TRUE(mail[QStringLiteral("defects")].toArray().isEmpty()) << QJsonDocument(mail).toJson().toStdString();
}

// Four cases: plain ASCII with a quoted display name; long text with accents, the euro sign and
// characters outside the Basic Multilingual Plane; text that already has the form of an RFC 2047
// encoded word and must come back literally; and quotes, backslashes and the address specials ',',
// ';', ':' and angle brackets.
INSTANTIATE_TEST_SUITE_P(
    Mailer, HeaderTexts,
    ::testing::Values(
        HeaderCase{"Ascii", "Vincida del 12/03/2024 Tiket:T1 Beneficiario:ROSSI MARIO", "\"Sala Giochi Demo\"",
                   "C0001.pdf"},
        HeaderCase{"LongAccentedText",
                   "Vincida del 12/03/2024 Tiket:ÀÈÌÒÙàèìòù€€€ Beneficiario:D'ANNUNZIO NICCOLÒ GIOSUÈ CARDUCCI àèìòù "
                   "ÀÈÌÒÙàèìòù€€€ 😀😀😀 fine",
                   "Società Giochi Città di Forlì e Cesena ÀÈÌÒÙ €€€ 😀", "Identità Niccolò €€€ 😀 documento lungo.jpg"},
        HeaderCase{"LooksEncodedAlready", "=?UTF-8?B?bm90?= testo", "=?UTF-8?B?bm90?=", "=?UTF-8?B?bm90?=.txt"},
        HeaderCase{"QuotesAndSpecials", "Oggetto con \"virgolette\", \\ e ; : <>", "Sala, \"Giochi\" \\ <Demo>",
                   "nome con \"virgolette\" e spazi.pdf"}),
    [](const ::testing::TestParamInfo<HeaderCase>& param) { return std::string(param.param.name); });

} // namespace
