/*
 * The SQL Server variant of DdlText. It is built for the SqlServer engine, overrides the widening,
 * index and column texts, and takes its types from the dialect's schemaType.
 */
#pragma once
#include "tools/schemaupgrade/DdlText.h"

namespace schemora {

class SqlServerDdl : public DdlText {
public:
    SqlServerDdl();
    QString widenColumn(const QString& table, const QString& column, int type, int size,
                        int scale) const override;
    QString createIndex(const QString& table, const QString& index, const QStringList& columns,
                        bool primaryKey, bool unique = false) const override;
    QString typeText(int type, int size, int scale) const override;

protected:
    QString columnText(const ReferenceColumn& column) const override;
};

} // namespace schemora
