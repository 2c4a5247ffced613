// Stands in for the suite's programs in tests: appends one JSON object a run,
// {"arguments": [...]}, to the file named by BRX_STUB_ARGS_FILE. With
// BRX_STUB_RECORD_INPUT=1 it first reads its standard input to the end and adds
// it as "input" (opt-in: an inherited terminal or pipe would never end). With
// BRX_STUB_SLEEP_MS=n it works n milliseconds before it records its run, like a
// slow mailer or upgrader. With BRX_STUB_EXIT_CODE=n it records its run and
// exits n, like a program that failed.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QThread>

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
    if (const int ms = qEnvironmentVariableIntValue("BRX_STUB_SLEEP_MS"); ms > 0)
        QThread::msleep(ms);
    QFile out(QString::fromLocal8Bit(target));
    if (!out.open(QIODevice::Append))
        return 3;
    out.write(QJsonDocument(run).toJson(QJsonDocument::Compact) + '\n');
    return qEnvironmentVariableIntValue("BRX_STUB_EXIT_CODE");
}
