// Stands in for the suite's programs in tests: appends its arguments, as one
// JSON array a line, to the file named by BRX_STUB_ARGS_FILE.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray target = qgetenv("BRX_STUB_ARGS_FILE");
    if (target.isEmpty())
        return 2;
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    QFile out(QString::fromLocal8Bit(target));
    if (!out.open(QIODevice::Append))
        return 3;
    out.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}
