#pragma once
// The comparison's steps as statement texts (SQL Server, MySQL), each handed
// to the executor, which runs it on the company and ignores its failure.
#include "tools/schemaupgrade/DdlSteps.h"
#include "tools/schemaupgrade/DdlText.h"

#include <functional>

namespace schemora {

class TextDdlSteps : public DdlSteps {
public:
    using Executor = std::function<void(const QString&)>;
    TextDdlSteps(const DdlText& ddl, Executor executor);

    bool createTable(const QString& table, const QList<ReferenceColumn>& columns) override;
    void addColumn(const QString& table, const ReferenceColumn& column) override;
    void widenColumns(const QString& table, const QList<Widening>& columns) override;
    bool usesPlaceholder() const override { return true; }
    void dropPlaceholder(const QString& table) override;
    void createIndex(const QString& table, const QString& index, const QStringList& columns,
                     bool primaryKey, bool unique) override;

private:
    const DdlText& m_ddl;
    Executor m_execute;
};

} // namespace schemora
