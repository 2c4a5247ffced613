#include "modules/winningsmail/MailCommand.h"

#include "modules/winningsmail/MailQueries.h"
#include "platform/db/Recordset.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/secrets/InstallationKey.h"
#include "platform/secrets/SecretText.h"
#include "platform/text/DbValues.h"

namespace toremail {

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
    return profile;
}

MailerRun mailerRun(const QString& program, const MailProfile& profile, const MailMessage& message)
{
    MailerRun run;
    run.program = program;
    QString to = message.to;
    if (!message.cc.isEmpty())
        to += QLatin1Char(',') + message.cc;
    run.arguments << QStringLiteral("-body") << message.body << QStringLiteral("-server") << profile.server;
    if (profile.authLogin) {
        // The password never goes on a command line: the mailer reads it from its input.
        run.arguments << QStringLiteral("-u") << profile.user << QStringLiteral("-pw") << QStringLiteral("-");
        run.standardInput = profile.password.toUtf8() + '\n';
    }
    run.arguments << QStringLiteral("-f") << profile.profileName + QStringLiteral(" <") + profile.senderAddress + QLatin1Char('>')
                  << QStringLiteral("-to") << to << QStringLiteral("-attach")
                  << platform::paths::join(message.folder, QStringLiteral("*.*")) << QStringLiteral("-base64")
                  << QStringLiteral("-s") << message.subject << QStringLiteral("-log") << message.logFile;
    return run;
}

} // namespace toremail
