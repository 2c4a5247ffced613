#pragma once
// What the console window's views share: a row's field as the list shows it, the
// list's items, and the boxes their commands ask and tell with.
#include "platform/db/Recordset.h"
#include "platform/ui/MessageService.h"

#include <QString>

#include <initializer_list>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace platform {
class Error;
}

namespace amministrazione {

inline const QString CR = QStringLiteral("\r");

enum class Kind { Text, Date };

// A field of the current row as the list shows it; nothing when the row set has
// no such column: the step that needed it is passed over.
std::optional<QString> cell(const platform::db::Recordset& rows, const char* name, Kind kind = Kind::Text);

bool equalsText(const std::optional<QString>& value, const char* text);

void setImage(QTreeWidgetItem* item, int image);

// An item: its text (a field and one blank) and its sub-items in column order.
QTreeWidgetItem* addItem(QTreeWidget* list, const QString& text, std::initializer_list<std::optional<QString>> subItems);

QString itemText(const std::optional<QString>& field);

// A question answered Yes.
bool confirmed(const QString& question, const QString& title, platform::ui::Button defaultButton, QWidget* parent);

// The box of a command that failed: the procedure it failed in, and the error.
void showCommandError(const QString& procedure, const platform::Error& error, QWidget* parent);

} // namespace amministrazione
