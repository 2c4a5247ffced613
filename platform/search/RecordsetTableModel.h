#pragma once
// A read-only table model over a recordset's rows. The rows are read once into a
// cache (the recordset's own position is left where it was); columns named
// "Password" or "PasswordServer", in any letter case, are neither shown nor kept. Amounts (the
// recordset's exact decimal text) read with a decimal comma and sort as numbers.
#include "platform/db/Recordset.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace platform::search {

class RecordsetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecordsetTableModel(const platform::db::RecordsetPtr& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString columnName(int column) const { return m_columns.value(column); }
    // Column index by name without regard to case; -1 when there is none.
    int columnIndex(const QString& name) const;
    // The stored value of a cell (Null as an invalid QVariant).
    QVariant value(int row, int column) const;

    static bool isSecretColumn(const QString& name);
    // How a value reads in the grid (dates day first, decimals with a comma);
    // type: the column's field type code (amounts show two decimals at least).
    static QString displayText(const QVariant& value, int type = 0);

private:
    QStringList m_columns;
    QVector<int> m_types; // field type codes
    QVector<QVector<QVariant>> m_rows;
};

} // namespace platform::search
