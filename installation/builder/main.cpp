// brx_mkinstall: creates the databases of a new installation from their
// descriptions (see installation/README.md).
#include "installation/builder/InstallationBuilder.h"
#include "platform/errors/Error.h"
#include "platform/secrets/InstallationKey.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brx_mkinstall"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates the databases of a new installation from their descriptions, and its\n"
        "key file Parametri/Secrets.key when there is none.\n"
        "  brx_mkinstall <descriptions> <program folder> [--only <database>]\n"
        "  brx_mkinstall <descriptions> --connection <connection string> --only <description> [--through-upgrader]"));
    parser.addHelpOption();
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Only this description (\"Parametri/Menu.mdb\", \"company\")."),
                                  QStringLiteral("description"));
    const QCommandLineOption connection(QStringLiteral("connection"),
                                        QStringLiteral("Apply the description to the database this connection string names."),
                                        QStringLiteral("connection string"));
    const QCommandLineOption throughUpgrader(
        QStringLiteral("through-upgrader"),
        QStringLiteral("With --connection: lay the company out as a hall's, through the structure upgrader from "
                       "Parametri/StrutturaBase.mdb, then apply what the reference does not hold."));
    parser.addOption(only);
    parser.addOption(connection);
    parser.addOption(throughUpgrader);
    parser.addPositionalArgument(QStringLiteral("descriptions"), QStringLiteral("Folder of the database descriptions."));
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Program folder to lay the databases out in."));
    parser.process(app);

    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    const bool toConnection = parser.isSet(connection);
    // Folder mode needs both positional arguments. Connection mode takes only the descriptions
    // folder and requires --only. "--connection X" without --only prints the help and returns 2
    // before anything is built.
    if (args.size() != (toConnection ? 1 : 2) || (toConnection && !parser.isSet(only))) {
        err << parser.helpText();
        return 2;
    }

    try {
        installation::InstallationBuilder builder(args.at(0));
        if (toConnection)
            builder.buildInto(parser.value(connection), parser.value(only), parser.isSet(throughUpgrader));
        else {
            // parser.value returns an empty string when --only is absent, which builds every
            // database.
            builder.buildProgramFolder(args.at(1), parser.value(only));
            // The secrets stored with an existing key stay readable: it is never replaced.
            platform::secrets::ensureKeyFile(args.at(1));
        }
    } catch (const platform::Error& e) {
        // Error texts never carry a connection string's password.
        err << "brx_mkinstall: " << e.description() << Qt::endl;
        // Exit codes: 0 for success, 1 for a build error, 2 for a usage error.
        return 1;
    }
    return 0;
}
