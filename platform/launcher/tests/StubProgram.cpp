// Stands in for the suite's programs in tests: appends one JSON object a run,
// {"arguments": [...]}, to the file named by BRX_STUB_ARGS_FILE. With
// BRX_STUB_RECORD_INPUT=1 it first reads its standard input to the end and adds
// it as "input" (opt-in: an inherited terminal or pipe would never end).
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray target = qgetenv("BRX_STUB_ARGS_FILE");
    if (target.isEmpty())
        return 2;
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    QJsonObject run{{QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)}};
    if (qgetenv("BRX_STUB_RECORD_INPUT") == "1") {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return 4;
        run.insert(QStringLiteral("input"), QString::fromUtf8(input.readAll()));
    }
    QFile out(QString::fromLocal8Bit(target));
    if (!out.open(QIODevice::Append))
        return 3;
    out.write(QJsonDocument(run).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}
