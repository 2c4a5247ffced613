/*
 * Turns the mailer's arguments into a CommandLine and builds its --help text. parseCommandLine
 * walks the arguments from left to right. --help and -base64 stand alone, and every other known
 * switch takes the next argument through a setter from the valueSwitches table. The first usage
 * error ends the walk, and what was read so far is kept. helpText fills in the timeout constants
 * and adds one line per exit code through describe.
 */
#include "platform/mailer/CommandLine.h"

#include "platform/mailer/ExitCode.h"

#include <QHash>

#include <functional>

namespace platform::mailer {

namespace {

using Setter = std::function<void(CommandLine&, const QString&)>;

// Switches that take a value; -to and -attach may be given more than once.
const QHash<QString, Setter>& valueSwitches()
{
    // Built on the first call and shared by every later parse. A switch given twice keeps its last
    // value, except -to and -attach, whose setters append.
    static const QHash<QString, Setter> switches{
        {QStringLiteral("-body"), [](CommandLine& c, const QString& v) { c.body = v; }},
        {QStringLiteral("-server"), [](CommandLine& c, const QString& v) { c.server = v; }},
        {QStringLiteral("-u"), [](CommandLine& c, const QString& v) { c.user = v; }},
        {QStringLiteral("-pw"),
         [](CommandLine& c, const QString& v) {
             // A password on a command line is visible to every user of the machine.
             if (v != QLatin1String("-"))
                 c.usageError = QStringLiteral("la password si legge solo dallo standard input: -pw -");
             // Set whatever the value. With any value other than "-", the usage error set just
             // above ends the parse.
             c.passwordFromStandardInput = true;
         }},
        {QStringLiteral("-f"), [](CommandLine& c, const QString& v) { c.sender = v; }},
        {QStringLiteral("-to"), [](CommandLine& c, const QString& v) { c.recipients << v; }},
        {QStringLiteral("-attach"), [](CommandLine& c, const QString& v) { c.attachments << v; }},
        {QStringLiteral("-s"), [](CommandLine& c, const QString& v) { c.subject = v; }},
        {QStringLiteral("-subject"), [](CommandLine& c, const QString& v) { c.subject = v; }},
        {QStringLiteral("-log"), [](CommandLine& c, const QString& v) { c.logFile = v; }},
        {QStringLiteral("-cacert"), [](CommandLine& c, const QString& v) { c.caCertificate = v; }},
        {QStringLiteral("-timeout"),
         [](CommandLine& c, const QString& v) {
             bool ok = false;
             // toInt accepts only a whole number: "120" gives 120, while "2m", "1.5", "0" or "-5"
             // set the usage error and leave the default.
             const int seconds = v.toInt(&ok);
             if (!ok || seconds <= 0)
                 c.usageError = QStringLiteral("-timeout vuole un numero di secondi maggiore di zero");
             else
                 c.timeoutSeconds = seconds;
         }},
    };
    return switches;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    // The loop stops at the first usage error, so later arguments are not looked at and that error
    // is the one reported.
    for (qsizetype i = 0; i < arguments.size() && line.usageError.isEmpty(); ++i) {
        const QString& name = arguments.at(i);
        if (name == QLatin1String("--help")) {
            // --help does not end the walk: the arguments after it are still read and can still
            // set a usage error.
            line.help = true;
        } else if (name == QLatin1String("-base64")) {
            // Attachments always travel in base64.
        } else if (const auto setter = valueSwitches().constFind(name); setter != valueSwitches().constEnd()) {
            // A value switch given as the last argument has nothing to take: ["-to"] gives "manca
            // il valore di -to".
            if (i + 1 == arguments.size())
                line.usageError = QStringLiteral("manca il valore di %1").arg(name);
            else
                (*setter)(line, arguments.at(++i));
        } else {
            line.usageError = QStringLiteral("opzione sconosciuta: %1").arg(name);
        }
    }
    return line;
}

QString helpText()
{
    QString text = QStringLiteral(
        "Uso: TorPosta -to indirizzi -f \"Nome <indirizzo>\" -server host[:porta] [opzioni]\n"
        "Invia un messaggio SMTP (multipart/mixed) con il testo e gli allegati indicati.\n"
        "\n"
        "  -to indirizzi          destinatari separati da \",\" o \";\" (ripetibile)\n"
        "  -f \"Nome <indirizzo>\"  mittente (anche solo l'indirizzo)\n"
        "  -server host[:porta]   server SMTP (porta 25 se omessa; 465: TLS dall'inizio);\n"
        "                         STARTTLS quando offerto (e allora obbligatorio),\n"
        "                         certificato sempre verificato\n"
        "  -u utente              utente per l'autenticazione: la password parte solo su\n"
        "                         connessione cifrata, altrimenti nulla viene inviato (4)\n"
        "  -pw -                  la password si legge dalla prima riga dello standard input\n"
        "  -s, -subject testo     oggetto\n"
        "  -body testo            testo del messaggio (CR, LF e CRLF diventano CRLF)\n"
        "  -attach cartella/*.*   allega ogni file della cartella (ripetibile)\n"
        "  -base64                accettata: gli allegati viaggiano sempre in base64\n"
        "  -log file              aggiunge al file il riepilogo dell'invio; se il file\n"
        "                         non lo prende, nulla viene inviato (8)\n"
        "  -cacert file           certificati dell'autorità che firma il server: la\n"
        "                         connessione deve essere cifrata, altrimenti nulla\n"
        "                         viene inviato (4)\n"
        "  -timeout secondi       durata massima dell'invio (predefinita %1; connessione %2)\n"
        "  --help                 questo testo\n"
        "\n"
        "Codici di uscita:\n");
    // %1 becomes 300 and %2 becomes 30 with the constants as defined.
    text = text.arg(DefaultTimeoutSeconds).arg(ConnectTimeoutSeconds);
    // Lists codes 0 up to LogUnwritable, which is 8. This covers every ExitCode only because the
    // enumerators run from 0 to 8 without gaps.
    for (int code = 0; code <= static_cast<int>(ExitCode::LogUnwritable); ++code)
        text += QStringLiteral("  %1  %2\n").arg(code).arg(describe(static_cast<ExitCode>(code)));
    return text;
}

} // namespace platform::mailer
