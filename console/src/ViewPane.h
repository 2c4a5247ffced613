#pragma once
// The right pane of the console window, which every view shares: one command
// panel shown at a time over the one list, and the list item last clicked.
#include <QList>
#include <QString>
#include <qnamespace.h>

#include <tuple>

class QFrame;
class QTreeWidget;
class QTreeWidgetItem;

namespace amministrazione {

// Where a node keeps its key (an item of the users view: its code as stored), and a
// node, item or column header its image number.
inline constexpr int kKeyRole = Qt::UserRole;
inline constexpr int kImageRole = Qt::UserRole + 1;

class ViewPane {
public:
    ViewPane(QTreeWidget* list, QList<QFrame*> panels) : m_list(list), m_panels(std::move(panels)) {}

    QTreeWidget* list() const { return m_list; }
    // Makes this panel the one visible.
    void showPanel(QFrame* panel) const;
    // Empties the list and gives it these columns: title, width (twips), image (0: none).
    void setColumns(const QList<std::tuple<QString, int, int>>& columns);
    // Empties the list, keeping its columns.
    void clear();
    // The list's items in order, or only the selected ones.
    QList<QTreeWidgetItem*> items(bool selectedOnly) const;
    // Takes an item out of the list.
    void remove(QTreeWidgetItem* item);

    QTreeWidgetItem* current() const { return m_current; }
    void setCurrent(QTreeWidgetItem* item) { m_current = item; }

private:
    QTreeWidget* m_list;
    QList<QFrame*> m_panels;
    QTreeWidgetItem* m_current = nullptr;
};

} // namespace amministrazione
