/*
 * Replaces Qt's message handler for the object's lifetime and switches on info messages of
 * brixola.process. From each "started <path>" message it keeps the file name in a list under a
 * mutex. Every other message goes on to the previous handler.
 */
#include "tests/support/ProgramStarts.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace {

QMutex g_mutex;
QStringList g_started;
QtMessageHandler g_previous = nullptr;
QString g_previousRules;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const QString prefix = QStringLiteral("started ");
    if (context.category && qstrcmp(context.category, "brixola.process") == 0 && message.startsWith(prefix)) {
        QMutexLocker lock(&g_mutex);
        // Only the file name is kept: "started /opt/x/bin/tool" gives "tool".
        g_started << QFileInfo(message.mid(prefix.size())).fileName();
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

ProgramStarts::ProgramStarts()
{
    QMutexLocker lock(&g_mutex);
    g_started.clear();
    g_previous = qInstallMessageHandler(record);
    // Without this rule the category's info messages would never reach the handler.
    QLoggingCategory::setFilterRules(QStringLiteral("brixola.process.info=true"));
}

ProgramStarts::~ProgramStarts()
{
    qInstallMessageHandler(g_previous);
    // Clears the filter rules set by the constructor.
    QLoggingCategory::setFilterRules(QString());
}

QStringList ProgramStarts::programs() const
{
    QMutexLocker lock(&g_mutex);
    return g_started;
}
