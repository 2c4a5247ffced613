// updatesign: the release's key pair and the detached signatures the updater checks.
#include "tools/updatesign/Commands.h"

#include "platform/errors/Error.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Prints the commands and returns Failed (2), the same code as an I/O failure.
int usage()
{
    QTextStream(stderr) << "usage:\n"
                           "  updatesign keygen <folder>               private.pem (0600) and public.key\n"
                           "  updatesign sign <private.pem> <file>...  writes <file>.sig\n"
                           "  updatesign stamp <private.pem> <list> <release>\n"
                           "                                           writes <list>.stamp (release and list SHA-256), <list>.archivi\n"
                           "                                           (the same line, then SHA-256 and path of every *.zip below\n"
                           "                                           the list's folder) and their .sig\n"
                           "  updatesign verify <public-key> <file>    checks <file>.sig; exit 0 valid, 1 not valid\n"
                           "<public-key> is the base64 line of public.key, as the installation's setting holds it.\n";
    return updatesign::Failed;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The program name is dropped, so args.at(0) is the command.
    const QStringList args = QCoreApplication::arguments().mid(1);
    // value(0) gives an empty string when there are no arguments, and that matches no command.
    const QString command = args.value(0);
    try {
        // Every command needs an exact argument count, except sign, which takes one or more files.
        // A wrong count falls through to usage().
        if (command == QLatin1String("keygen") && args.size() == 2)
            return updatesign::keygen(args.at(1));
        if (command == QLatin1String("sign") && args.size() >= 3)
            return updatesign::sign(args.at(1), args.mid(2));
        if (command == QLatin1String("stamp") && args.size() == 4)
            return updatesign::stamp(args.at(1), args.at(2), args.at(3));
        if (command == QLatin1String("verify") && args.size() == 3)
            return updatesign::verify(args.at(1), args.at(2));
    } catch (const platform::Error& e) {
        // A platform::Error thrown by any command ends the run with its description and exit code
        // 2.
        QTextStream(stderr) << "updatesign: " << e.description() << Qt::endl;
        return updatesign::Failed;
    }
    return usage();
}
