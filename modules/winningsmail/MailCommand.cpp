#include "modules/winningsmail/MailCommand.h"

#include "modules/winningsmail/MailQueries.h"
#include "platform/db/Recordset.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/secrets/InstallationKey.h"
#include "platform/secrets/SecretText.h"
#include "platform/settings/Settings.h"
#include "platform/text/DbValues.h"
#include "platform/text/OneLine.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace toremail {

namespace {

// A hall whose relay has a certificate of its own names it here, so that TLS
// to that relay is verified rather than given up.
QString caCertificateFile(const QString& programFolder)
{
    const QString setting = platform::settings::InstallationSettings(programFolder)
                                .value(QStringLiteral("TorPosta"), QStringLiteral("CaCert"))
                                .trimmed();
    if (setting.isEmpty())
        return {};
    const QString file = platform::paths::toNative(setting);
    return QDir::isAbsolutePath(file) ? file : platform::paths::resolve(programFolder, setting);
}

} // namespace

std::optional<MailProfile> readMailProfile(platform::host::Applicazione& host)
{
    const platform::db::RecordsetPtr row = MailQueries::parameters(host);
    if (row->recordCount() < 1)
        return std::nullopt;
    MailProfile profile;
    profile.profileName = row->text(QStringLiteral("NomeProfilo"));
    profile.senderAddress = row->text(QStringLiteral("Mittente"));
    profile.server = row->text(QStringLiteral("IndirizzoServer"));
    profile.authLogin = platform::text::readYesNo(row->value(QStringLiteral("AuthLogin")));
    profile.user = row->text(QStringLiteral("UtenteServer"));
    const QString stored = row->text(QStringLiteral("PasswordServer"));
    if (profile.authLogin)
        profile.password = platform::secrets::isEncrypted(stored)
            ? platform::secrets::decryptSecret(stored, platform::secrets::readInstallationKey(host.percorso()))
            : stored;
    profile.caCertificate = caCertificateFile(host.percorso());
    return profile;
}

MailerRun mailerRun(const QString& program, const MailProfile& profile, const MailMessage& message)
{
    MailerRun run;
    run.program = program;
    QString to = message.to;
    if (!message.cc.isEmpty())
        to += QLatin1Char(',') + message.cc;
    // A text box gives its lines back with LF: the body keeps the list window's
    // single CR between lines (the mailer sends CRLF either way).
    QString body = message.body;
    body.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    run.arguments << QStringLiteral("-body") << body << QStringLiteral("-server") << profile.server;
    if (profile.authLogin) {
        // The password never goes on a command line: the mailer reads it from its input.
        run.arguments << QStringLiteral("-u") << profile.user << QStringLiteral("-pw") << QStringLiteral("-");
        run.standardInput = profile.password.toUtf8() + '\n';
    }
    if (!profile.caCertificate.isEmpty())
        run.arguments << QStringLiteral("-cacert") << profile.caCertificate;
    run.arguments << QStringLiteral("-f") << profile.profileName + QStringLiteral(" <") + profile.senderAddress + QLatin1Char('>')
                  << QStringLiteral("-to") << to << QStringLiteral("-attach")
                  << platform::paths::join(message.folder, QStringLiteral("*.*")) << QStringLiteral("-base64")
                  << QStringLiteral("-s") << message.subject << QStringLiteral("-log") << message.logFile;
    return run;
}

bool outcomeLogged(const QString& mailerLog)
{
    // The run writes its outcome last, followed at most by the server's last
    // reply: an "Esito" anywhere else is not the run's own.
    static const QRegularExpression reply(QStringLiteral("^\\S+ \\S+ Ultima risposta del server: "));
    static const QRegularExpression outcome(QStringLiteral("^\\S+ \\S+ Esito: \\d+ "));
    QStringList lines = mailerLog.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty() && reply.match(lines.last()).hasMatch())
        lines.removeLast();
    return !lines.isEmpty() && outcome.match(lines.last()).hasMatch();
}

QStringList notAttached(const QStringList& copied, const QString& mailerLog)
{
    static const QRegularExpression line(QStringLiteral("^\\S+ \\S+ Allegato: (.*) \\(\\d+ byte\\)$"),
                                          QRegularExpression::MultilineOption);
    QSet<QString> attached;
    for (auto match = line.globalMatch(mailerLog); match.hasNext();)
        attached.insert(match.next().captured(1));
    QStringList missing;
    for (const QString& name : copied) {
        // The mailer logs every name as one line.
        if (!attached.contains(platform::text::oneLine(name)))
            missing << name;
    }
    return missing;
}

} // namespace toremail
