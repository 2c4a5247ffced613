// Input the mailer refuses before it connects: the exit code tells which kind,
// the log says why, and nothing reaches the server.
#include "MailerFixture.h"

#include <QFile>

using namespace mailertest;

namespace {

// "%S" stands for the shared server, "%T" for the test's unique subject token,
// "%D" for the test's folder.
struct RefusalCase {
    // Gives each case its test name, which the instantiation's name generator and PrintTo both
    // use.
    const char* name;
    QStringList arguments;
    // This is both the expected process exit code and the number the log must show after "Esito:
    // ".
    int exitCode;
    // Only needs to appear somewhere in the log text, so a short fragment such as "-timeout" is
    // enough.
    const char* logged;
};

// Lets gtest print a failing case by its name rather than by its raw fields.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class Refusals : public MailerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, SendNothing)
{
    const RefusalCase& c = GetParam();
    // The same token becomes the subject and is then looked up in the shared mail folder, so a
    // refused case is only checked against its own messages.
    const QString token = uniqueSubject(QStringLiteral("Rifiuto"));
    // The log first, so that even a switch left without its value at the end is read.
    QStringList arguments{QStringLiteral("-log"), logFile()};
    // Takes each argument by value, because QString::replace changes the string in place and the
    // case's list must stay as it is for other runs.
    for (QString argument : c.arguments)
        arguments << argument.replace(QLatin1String("%S"), sharedServer())
                         .replace(QLatin1String("%T"), token)
                         .replace(QLatin1String("%D"), path());

    // The mailer's standard input holds a secret line, and the check below requires that it never
    // reaches the log, whether or not the case asks for a password.
    const MailerRun run = runMailer(arguments, "segreto-da-non-scrivere\n");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
    const QString log = logText();
    // The trailing space after the number keeps "Esito: 1" from also matching the start of a
    // longer code.
    EXPECT_TRUE(log.contains(QStringLiteral("Esito: %1 ").arg(c.exitCode))) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.toStdString();
    // The word "segreto" also appears as the -pw value in PasswordOnTheCommandLine, so this one
    // check covers both standard input and a password given on the command line.
    EXPECT_FALSE(log.contains(QStringLiteral("segreto"))) << log.toStdString();
    EXPECT_TRUE(messagesWith(sharedMailFolder(), token).isEmpty());
    // The log names recipients and documents: a new one is its owner's alone.
    EXPECT_EQ(QFile::permissions(logFile()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// The defaults name the server, sender, one recipient and the %T subject, so a case built only
// from `changes` fails only because of what it adds.
QStringList withDefaults(const QStringList& changes)
{
    // A run that would be sent, with `changes` put in front.
    return changes + QStringList{QStringLiteral("-server"), QStringLiteral("%S"), QStringLiteral("-f"),
                                 QStringLiteral("Sala <sala@example.it>"), QStringLiteral("-to"),
                                 QStringLiteral("a@example.it"), QStringLiteral("-s"), QStringLiteral("%T")};
}

QStringList without(QStringList arguments, const QString& name)
{
    const qsizetype at = arguments.indexOf(name);
    arguments.remove(at, 2);
    return arguments;
}

// Overwrites only the value after the switch and keeps its position, so exactly one field differs
// from Valid.
QStringList replaced(QStringList arguments, const QString& name, const QString& value)
{
    arguments[arguments.indexOf(name) + 1] = value;
    return arguments;
}

// Every case that uses `replaced`, `without` or an appended switch starts from this run, which
// would otherwise be sent.
const QStringList Valid = withDefaults({});

// Exit codes group the refusals: 1 for a bad command line, 2 for bad message data or a bad
// certificate path, 3 for an attachment that cannot be read. SwitchWithoutValue puts -body last,
// with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Mailer, Refusals,
    ::testing::Values(
        RefusalCase{"LineFeedInSubject", replaced(Valid, QStringLiteral("-s"), QStringLiteral("%T\nBcc: x@example.it")),
                    2, "l'oggetto contiene un a capo"},
        RefusalCase{"CarriageReturnInSubject", replaced(Valid, QStringLiteral("-s"), QStringLiteral("%T\rX")), 2,
                    "l'oggetto contiene un a capo"},
        RefusalCase{"LineBreakInSender",
                    replaced(Valid, QStringLiteral("-f"), QStringLiteral("Sala\r\nBcc: x@example.it <sala@example.it>")),
                    2, "il mittente contiene un a capo"},
        RefusalCase{"LineFeedInAddress",
                    replaced(Valid, QStringLiteral("-to"), QStringLiteral("a@example.it;b@example.it\nRCPT TO:<c@x.it>")),
                    2, "destinatario contiene un a capo"},
        RefusalCase{"BlanksOnlyRecipients", replaced(Valid, QStringLiteral("-to"), QStringLiteral("   ; , ;")), 2,
                    "nessun destinatario"},
        RefusalCase{"NoRecipientSwitch", without(Valid, QStringLiteral("-to")), 2, "nessun destinatario"},
        RefusalCase{"BlankInsideAddress", replaced(Valid, QStringLiteral("-to"), QStringLiteral("mario rossi@example.it")),
                    2, "destinatario non valido"},
        RefusalCase{"AddressWithoutDomain", replaced(Valid, QStringLiteral("-to"), QStringLiteral("mario.rossi")), 2,
                    "destinatario non valido"},
        RefusalCase{"EmptyServer", replaced(Valid, QStringLiteral("-server"), QString()), 2, "server SMTP mancante"},
        RefusalCase{"ServerThatChangesTheAddress",
                    replaced(Valid, QStringLiteral("-server"), QStringLiteral("127.0.0.1/x@example.it")), 2,
                    "server SMTP non valido"},
        RefusalCase{"PortOutOfRange", replaced(Valid, QStringLiteral("-server"), QStringLiteral("127.0.0.1:70000")), 2,
                    "porta del server SMTP non valida"},
        RefusalCase{"EmptySender", replaced(Valid, QStringLiteral("-f"), QStringLiteral("  ")), 2, "mittente mancante"},
        RefusalCase{"SenderWithoutAddress", replaced(Valid, QStringLiteral("-f"), QStringLiteral("Sala <>")), 2,
                    "indirizzo del mittente mancante"},
        RefusalCase{"MissingAttachmentFolder",
                    Valid + QStringList{QStringLiteral("-attach"), QStringLiteral("%D/manca/*.*")}, 3,
                    "cartella degli allegati non leggibile"},
        RefusalCase{"MissingAttachmentFile",
                    Valid + QStringList{QStringLiteral("-attach"), QStringLiteral("%D/manca.pdf")}, 3,
                    "impossibile leggere"},
        RefusalCase{"UnreadableCertificate",
                    Valid + QStringList{QStringLiteral("-cacert"), QStringLiteral("%D/manca.pem")}, 2,
                    "certificato non leggibile"},
        RefusalCase{"UnknownSwitch", withDefaults({QStringLiteral("-cc"), QStringLiteral("b@example.it")}), 1,
                    "opzione sconosciuta: -cc"},
        RefusalCase{"PasswordOnTheCommandLine",
                    withDefaults({QStringLiteral("-u"), QStringLiteral("mario"), QStringLiteral("-pw"),
                                  QStringLiteral("segreto")}),
                    1, "-pw -"},
        RefusalCase{"BadTimeout", withDefaults({QStringLiteral("-timeout"), QStringLiteral("0")}), 1, "-timeout"},
        RefusalCase{"SwitchWithoutValue", Valid + QStringList{QStringLiteral("-body")}, 1,
                    "manca il valore di -body"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

} // namespace
