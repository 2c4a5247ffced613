#pragma once
// The statement texts of the comparison for an engine reached only through SQL
// text (SQL Server, MySQL): a new table with its placeholder column, a column,
// a wider text column, the placeholder's removal, an index or primary key.
// Names come from the reference database and are quoted by the engine's dialect.
#include "tools/schemaupgrade/Catalogue.h"

#include "platform/db/Dialect.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace schemora {

class DdlText {
public:
    explicit DdlText(platform::db::Engine engine);
    virtual ~DdlText() = default;

    QString createTable(const QString& table) const;
    QString addColumn(const QString& table, const ReferenceColumn& column) const;
    virtual QString widenColumn(const QString& table, const QString& column, int type, int size,
                                int scale) const = 0;
    QString dropPlaceholder(const QString& table) const;
    virtual QString createIndex(const QString& table, const QString& index, const QStringList& columns,
                                bool primaryKey, bool unique = false) const = 0;

    // The column's type text of the engine's map.
    virtual QString typeText(int type, int size, int scale) const = 0;
    // True when a column the company already holds as wide gets no statement.
    virtual bool onlyWhenWider() const { return false; }

    QString quote(const QString& name) const;
    const platform::db::Dialect& dialect() const { return *m_dialect; }
    QString columnList(const QStringList& columns) const;

protected:
    virtual QString columnText(const ReferenceColumn& column) const = 0;

private:
    std::unique_ptr<platform::db::Dialect> m_dialect;
};

} // namespace schemora
