/*
 * Helpers the console views share for reading fields, building list items and showing boxes. cell
 * reads a field of the recordset's current row as text, or as Italian date text for Kind::Date,
 * and turns only a missing column into nullopt. itemText and addItem then lay that text and the
 * other fields into a new top-level item. confirmed wraps a Yes/No question, and showCommandError
 * shows the box a failed command gives, naming the procedure.
 */
#include "console/src/ViewRows.h"

#include "console/src/ImgMenu.h"
#include "console/src/ViewPane.h"
#include "platform/errors/Error.h"
#include "platform/text/DbValues.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/ErrorBox.h"

#include <QTreeWidget>

namespace amministrazione {

std::optional<QString> cell(const platform::db::Recordset& rows, const char* name, Kind kind)
{
    try {
        const QVariant value = rows.value(QLatin1String(name));
        if (kind == Kind::Date)
            return platform::text::italianDateText(value);
        return platform::text::NullToStr(value).toString();
    } catch (const platform::Error& e) {
        // Only an unknown column is swallowed. Any other database error goes on to the caller,
        // whose command reports it.
        if (e.number() == platform::Error::ItemNotFound)
            return std::nullopt;
        throw;
    }
}

bool equalsText(const std::optional<QString>& value, const char* text)
{
    return value && value->compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

void setImage(QTreeWidgetItem* item, int image)
{
    item->setIcon(0, imgMenu(image));
    // The number is also kept under kImageRole so it can be read back from the item.
    item->setData(0, kImageRole, image);
}

QTreeWidgetItem* addItem(QTreeWidget* list, const QString& text, std::initializer_list<std::optional<QString>> subItems)
{
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, text);
    int column = 1;
    for (const std::optional<QString>& subItem : subItems) {
        // A missing field leaves its column blank but still uses up a column. With subItems {a,
        // nullopt, c}, a goes to column 1 and c to column 3.
        if (subItem)
            item->setText(column, *subItem);
        ++column;
    }
    return item;
}

QString itemText(const std::optional<QString>& field)
{
    // A missing field gives an empty text with no blank. A present one gets one trailing blank, so
    // "ADMIN" becomes "ADMIN ".
    return field ? *field + QLatin1Char(' ') : QString();
}

bool confirmed(const QString& question, const QString& title, platform::ui::Button defaultButton, QWidget* parent)
{
    using platform::ui::Button;
    // Any answer other than Yes, including No or a closed box, counts as not confirmed.
    return platform::ui::MsgBox(question, Button::Yes | Button::No, platform::ui::Icon::Question, title, defaultButton,
                                parent)
           == Button::Yes;
}

void showCommandError(const QString& procedure, const platform::Error& error, QWidget* parent)
{
    // The text ends in CR, and showError builds the box from it and the error. For that command
    // the box starts with "Si è verificato un errore nella Sub: CmdChiudiSessione\r".
    platform::ui::showError(error,
                            {.text = QStringLiteral("Si è verificato un errore nella Sub: ") + procedure + CR,
                             .title = QStringLiteral("Errore"),
                             .icon = platform::ui::Icon::Exclamation},
                            parent);
}

} // namespace amministrazione
