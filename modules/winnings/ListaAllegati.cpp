/*
 * Builds and reads the winning entry form's attachment list: createColumns lays out the six
 * columns once, addAttachment appends one row per attachment, and attachmentId reads a row's
 * numeric id back.
 */
#include "modules/winnings/ListaAllegati.h"

#include "platform/text/ItalianDate.h"
#include "platform/text/Val.h"
#include "platform/ui/FormParts.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTreeWidget>

namespace torvincite {

void createColumns(QTreeWidget* Lista)
{
    Lista->setColumnCount(6);
    Lista->setHeaderLabels({QStringLiteral("Tipo Documento"), QStringLiteral("Data"), QStringLiteral("Descrizione"),
                            QStringLiteral("id"), QStringLiteral("Documento"), QStringLiteral("Protocollo")});
    Lista->setRootIsDecorated(false);
    // Widths are in twips, and 1 marks a hidden column, so Descrizione, id and Protocollo are
    // hidden.
    const int widths[] = {2900, 1300, 1, 1, 2500, 1};
    for (int column = 0; column < 6; ++column) {
        if (widths[column] == 1)
            Lista->setColumnHidden(column, true);
        else
            Lista->setColumnWidth(column, platform::ui::twips(widths[column]));
    }
}

QTreeWidgetItem* addAttachment(QTreeWidget* Lista, const QString& tipo, const QVariant& data, int id,
                                  const QString& documento)
{
    auto* item = new QTreeWidgetItem(Lista);
    item->setText(TipoDocumento, tipo);
    // The date may come as a QDateTime or a QDate, and only the date part is kept. A Null or
    // unconvertible value gives an invalid QDate and an empty cell.
    QDate date = data.typeId() == QMetaType::QDateTime ? data.toDateTime().date() : data.toDate();
    item->setText(Data, date.isValid() ? platform::text::italianDateText(date) : QString());
    item->setText(Id, QString::number(id));
    item->setText(Documento, documento);
    return item;
}

int attachmentId(const QTreeWidgetItem* item)
{
    // The column holds QString::number(id), so the text reads back as the same whole number.
    return int(platform::text::Val(item->text(Id)));
}

} // namespace torvincite
