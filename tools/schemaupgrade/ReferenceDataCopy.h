#pragma once
// Copies the reference data into the company database: table `DatiSistema` of
// the reference structure database lists each table, its key column, the key's
// type ("T" text, "N" numeric) and what happens to a row the company already
// has ("S" overwrite, "A" fill its empty columns, anything else: left alone).
// Missing rows are always inserted; `id` columns are never copied.
#include "tools/schemaupgrade/Progress.h"

#include "platform/db/Connection.h"

#include <QVariant>
#include <functional>

namespace schemora {

class ReferenceDataCopy {
public:
    // beforeCommit, when given, runs before each table's copy is committed
    // and may stop the copy by throwing.
    ReferenceDataCopy(platform::db::Connection& reference, platform::db::Connection& company,
                      Progress& progress, std::function<void()> beforeCommit = {});

    // Throws platform::Error on the first failure; the table being copied is
    // then as it was (each table is emptied and copied in one transaction).
    void copy();

    // The ADO codes whose zero counts as empty under "A" (not currency, not yes/no).
    static bool IsNumero(int type);
    // Null -> "", any other value unchanged.
    static QVariant Nullo(const QVariant& value);

    // The one table emptied before its copy.
    static QString tableToEmpty() { return QStringLiteral("ModelliApparecchi"); }

private:
    void copyTable(const QString& table, const QString& key, const QString& type, const QString& updateRule);

    platform::db::Connection& m_reference;
    platform::db::Connection& m_company;
    Progress& m_progress;
    std::function<void()> m_beforeCommit;
};

} // namespace schemora
