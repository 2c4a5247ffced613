// Opens a connection and closes it, as a workstation does when it opens a
// company (old save marks are dropped then): run under another clock.
// Usage: brx_db_open "<connection string>"; exit 0 opened, 1 not.
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    try {
        platform::db::Connection::open(QString::fromLocal8Bit(argv[1]))->close();
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
