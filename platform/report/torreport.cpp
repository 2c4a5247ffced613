// torreport: renders a report template to a file, or checks the names it uses,
// without a display.
//   torreport render TEMPLATE [--data F] [--title T] [--author A] (--pdf|--odt|--xlsx|--text) OUT
//   torreport check TEMPLATE [--data F]
// Exit status: 0 done, 1 report error (check: unknown names listed), 2 usage.
#include "platform/errors/Error.h"
#include "platform/report/Report.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// Exit statuses; main also returns ReportError when a platform::Error escapes run.
enum Exit { Done = 0, ReportError = 1, Usage = 2 };

const char* const kUsage =
    "uso:\n"
    "  torreport render MODELLO [--data FILE] [--title TITOLO] [--author AUTORE] (--pdf|--odt|--xlsx|--text) USCITA\n"
    "  torreport check MODELLO [--data FILE]\n";

// Writes the reason and then the usage text to stderr with the same "torreport:" prefix as other
// errors, and returns Usage, which run passes on as exit 2.
int usage(const QString& why)
{
    QTextStream err(stderr);
    err << "torreport: " << why << Qt::endl << kUsage;
    return Usage;
}

// Checks the command's shape before touching any file, then builds the Report and runs check or
// one export. Failures inside Report reach main as platform::Error.
int run(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption data(QStringLiteral("data"), {}, QStringLiteral("file"));
    const QCommandLineOption title(QStringLiteral("title"), {}, QStringLiteral("titolo"));
    const QCommandLineOption author(QStringLiteral("author"), {}, QStringLiteral("autore"));
    // Each format is a flag of its own, so --pdf --odt parses fine and is rejected below by
    // counting how many were set.
    const QStringList formats = {QStringLiteral("pdf"), QStringLiteral("odt"), QStringLiteral("xlsx"),
                                 QStringLiteral("text")};
    parser.addOptions({data, title, author});
    for (const QString& f : formats)
        parser.addOption(QCommandLineOption(f));
    // parse, unlike process, reports failure by returning false instead of exiting, so an unknown
    // option still leaves through usage with exit 2.
    if (!parser.parse(arguments))
        return usage(parser.errorText());

    const QStringList positional = parser.positionalArguments();
    // value(0) is empty when there are no positional arguments, which leads to "manca il comando".
    const QString command = positional.value(0);
    QStringList chosen;
    for (const QString& f : formats)
        if (parser.isSet(f))
            chosen.append(f);

    if (command == u"check") {
        // check takes exactly the command and a template, and no format, title or author.
        if (positional.size() != 2 || !chosen.isEmpty() || parser.isSet(title) || parser.isSet(author))
            return usage(QStringLiteral("check vuole un modello e al più --data"));
    } else if (command == u"render") {
        // render takes the command, a template and a target, plus exactly one format.
        if (positional.size() != 3 || chosen.size() != 1)
            return usage(QStringLiteral("render vuole un modello, un formato e il file di uscita"));
    } else {
        return usage(command.isEmpty() ? QStringLiteral("manca il comando") : QStringLiteral("comando sconosciuto: ") + command);
    }

    platform::report::Report report(positional.at(1));
    if (parser.isSet(data))
        report.setDataFile(parser.value(data));
    if (command == u"check") {
        const QStringList unknown = report.check();
        QTextStream out(stdout);
        for (const QString& name : unknown)
            out << name << Qt::endl;
        // Unknown names go one per line to stdout, and any name listed gives exit 1.
        return unknown.isEmpty() ? Done : ReportError;
    }
    report.setTitle(parser.value(title));
    report.setAuthor(parser.value(author));
    const QString target = positional.at(2);
    // chosen holds exactly one entry here, and any format other than pdf, odt or xlsx is text.
    const QString format = chosen.first();
    if (format == u"pdf")
        report.exportPdf(target);
    else if (format == u"odt")
        report.exportOdt(target);
    else if (format == u"xlsx")
        report.exportXlsx(target);
    else
        report.exportText(target);
    // Done is returned whenever the export call returns; a failed export leads to exit 1 only
    // through a platform::Error caught in main.
    return Done;
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing is shown: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to come after the qputenv above, because the platform plugin is picked when this object
    // is constructed.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("torreport"));
    try {
        // arguments() starts with the program name, which QCommandLineParser::parse skips.
        return run(QGuiApplication::arguments());
    } catch (const platform::Error& e) {
        // One line per error, which is what the refusal tests count.
        QTextStream(stderr) << "torreport: " << e.description() << Qt::endl;
        return ReportError;
    }
}
