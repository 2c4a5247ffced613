#pragma once
// The attachment list of the winning entry form (Lista): its six columns and
// the items the attachment forms add and the entry form reads back.
#include <QDate>
#include <QString>
#include <QVariant>

class QTreeWidget;
class QTreeWidgetItem;

namespace torvincite {

// Column indexes of Lista.
enum AttachmentColumn { TipoDocumento = 0, Data = 1, Descrizione = 2, Id = 3, Documento = 4, Protocollo = 5 };

// Creates the six columns ("Tipo Documento", "Data", "Descrizione", "id",
// "Documento", "Protocollo"); width 1 hides a column.
void createColumns(QTreeWidget* Lista);

// Appends an item: text the type, "Data" the date (empty when not valid), "id"
// the stored row's id ("0" for a new one), "Documento" the stored path.
QTreeWidgetItem* addAttachment(QTreeWidget* Lista, const QString& tipo, const QVariant& data, int id,
                                  const QString& documento);

// An item's "id" column read as a number (0 for an item not stored yet).
int attachmentId(const QTreeWidgetItem* item);

} // namespace torvincite
