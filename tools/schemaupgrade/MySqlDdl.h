#pragma once
#include "tools/schemaupgrade/DdlText.h"

namespace schemora {

// MySQL: a text column is widened with MODIFY (its ALTER COLUMN only changes a
// default), and only when the company's column is narrower.
class MySqlDdl : public DdlText {
public:
    MySqlDdl();
    QString widenColumn(const QString& table, const QString& column, int type, int size,
                        int scale) const override;
    QString createIndex(const QString& table, const QString& index, const QStringList& columns,
                        bool primaryKey, bool unique = false) const override;
    QString typeText(int type, int size, int scale) const override;
    bool onlyWhenWider() const override { return true; }

protected:
    QString columnText(const ReferenceColumn& column) const override;
};

} // namespace schemora
