/*
 * Keeps the shared list and the command panels in step: one panel visible at a time, the list's
 * columns and items, and m_current, the item last clicked. Both ways items leave the list here,
 * clear and remove, first drop m_current when it points at a departing item, so current() does not
 * point at an item they deleted.
 */
#include "console/src/ViewPane.h"

#include "console/src/ImgMenu.h"
#include "platform/ui/FormParts.h"

#include <QFrame>
#include <QTreeWidget>

namespace amministrazione {

void ViewPane::showPanel(QFrame* panel) const
{
    // A panel that is not in m_panels, or a null one, leaves every panel hidden.
    for (QFrame* each : m_panels)
        each->setVisible(each == panel);
}

void ViewPane::setColumns(const QList<std::tuple<QString, int, int>>& columns)
{
    clear();
    m_list->setColumnCount(int(columns.size()));
    QTreeWidgetItem* header = m_list->headerItem();
    for (int i = 0; i < columns.size(); ++i) {
        const auto& [title, width, image] = columns.at(i);
        header->setText(i, title);
        header->setIcon(i, image ? imgMenu(image) : QIcon());
        // The header keeps its image number too, with 0 stored as an empty variant, so it can be
        // read back from kImageRole.
        header->setData(i, kImageRole, image ? QVariant(image) : QVariant());
        // Widths arrive in twips and platform::ui::twips converts them for setColumnWidth.
        m_list->setColumnWidth(i, platform::ui::twips(width));
    }
}

void ViewPane::clear()
{
    m_list->clear();
    // QTreeWidget::clear deletes every item, so the remembered item has to be forgotten as well.
    m_current = nullptr;
}

QList<QTreeWidgetItem*> ViewPane::items(bool selectedOnly) const
{
    QList<QTreeWidgetItem*> found;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        // Only top-level items are visited; their children are never returned.
        if (!selectedOnly || item->isSelected())
            found << item;
    }
    return found;
}

void ViewPane::remove(QTreeWidgetItem* item)
{
    if (m_current == item)
        m_current = nullptr;
    delete item;
}

} // namespace amministrazione
