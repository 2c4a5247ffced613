#pragma once
// The side bar of the record forms (an explorer bar): groups with a caption and
// a picture, each with items (a key, a text, a kind, a picture and a tooltip).
// A click on an item reports its key. Pictures come from the bar's image list,
// by key.
#include <QHash>
#include <QIcon>
#include <QList>
#include <QScrollArea>
#include <QString>

class QVBoxLayout;

namespace frame {

class BarraLink : public QScrollArea {
    Q_OBJECT

public:
    enum ItemKind { Link = 0, Text = 2 }; // item kinds the frame uses

    struct Item {
        QString key;
        QString text;
        int kind = Link;
        QString image;            // picture key in the image list
        QString tooltip;
        bool highlighted = false; // display option of a link item
        bool wraps = false;       // display option of a text item: wraps its lines
    };

    struct Group {
        QString key;
        QString caption;
        QString image;
        bool special = false;     // display option: the group's header stands out
        QString descriptiveTitle; // the two descriptive texts of a group
        QString description;
        QList<Item> items;
    };

    explicit BarraLink(QWidget* parent = nullptr);

    // Suspends (false) and resumes (true) drawing while the bar is filled.
    void setAllowDrawing(bool allow);
    bool allowDrawing() const { return m_allowDrawing; }

    void addImage(const QString& key, const QIcon& icon);
    QIcon image(const QString& key) const { return m_images.value(key); }

    // Adds a group (its items are added with addItem).
    void addGroup(const Group& group);
    // Adds an item to the group of that key; false when there is no such group.
    bool addItem(const QString& groupKey, const Item& item);
    void clear();

    const QList<Group>& groups() const { return m_groups; }
    const Group* group(const QString& key) const;

    // The widget that shows an item (its objectName is the item's key), or null.
    QWidget* itemWidget(const QString& key) const;

signals:
    void ItemClick(const QString& key);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* createGroupWidget(const Group& group);
    QWidget* createItemWidget(const Item& item, QWidget* parent);

    QList<Group> m_groups;
    QHash<QString, QIcon> m_images;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
    bool m_allowDrawing = true;
};

} // namespace frame
