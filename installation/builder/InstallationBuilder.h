#pragma once
// Creates the databases of a new installation from their descriptions.
#include "installation/builder/DescriptionTree.h"
#include "installation/builder/StatementReader.h"

#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

namespace installation {

class InstallationBuilder {
public:
    explicit InstallationBuilder(const QString& descriptionsRoot);

    // Operator passwords the descriptions write in clear are stored hashed
    // (OperatorPasswords.h), in every database made.
    //
    // Every database description (or only the one named) into its file under
    // the program folder. The files are built in a temporary folder inside the
    // program folder and moved into place only when all of them succeeded, so
    // a failure leaves the program folder as it was. Returns the files made.
    QStringList buildProgramFolder(const QString& programFolder, const QString& only = {});

    // One description (a database or a base such as "company") into the
    // database a connection string names; an Access file is created when
    // missing. A failure leaves no half database: an Access file is rolled
    // back (or removed, when this run created it); on a server the tables
    // this run created are dropped again.
    // throughUpgrader: as a hall's company is made, the structure upgrader first
    // brings the database up to the reference structure (Parametri/StrutturaBase.mdb
    // of these descriptions, made in a scratch file) with its reference data;
    // then only the description's files the reference does not hold are applied
    // (none for "company", the rows of "database/Demo.mdb").
    void buildInto(const QString& connectionString, const QString& description, bool throughUpgrader = false);

    // Applies a description's statements in order. Throws platform::Error
    // naming the file, the line and the statement that failed.
    void apply(platform::db::Connection& connection, const QString& description) const;

private:
    void applyFiles(platform::db::Connection& connection, const QStringList& files) const;
    void layOutThroughUpgrader(platform::db::Connection& company) const;

    DescriptionTree m_tree;
};

} // namespace installation
