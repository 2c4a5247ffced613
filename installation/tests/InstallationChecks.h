#pragma once
// What the installation tests share: running the builder and the sqlite3
// program, and reading a database's catalogue.
#include "platform/db/Connection.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable failure messages for lists of texts.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace installation::test {

struct ProcessResult {
    int exitCode = -1;
    QString output; // standard output
    QString errors; // standard error
};

// The builder program the build made.
QString builderProgram();
// The descriptions folder of the source tree.
QString descriptionsFolder();

ProcessResult runBuilder(const QStringList& arguments);
// sqlite3 <file> <sql>, batch mode.
ProcessResult runSqlite3(const QString& file, const QString& sql);

// Opens an Access file of the installation through the suite's connection text.
platform::db::ConnectionPtr openAccessFile(const QString& file);

// Table (lower case) -> "column:type:size:counter" for each column (lower-case
// names), as the engine's catalogue gives them.
using Catalogue = QMap<QString, QStringList>;
Catalogue catalogue(platform::db::Connection& connection, bool withTypes = true);

// Every file and folder under a folder, relative, sorted ("a/", "a/b.mdb").
QStringList listTree(const QString& folder);

} // namespace installation::test
