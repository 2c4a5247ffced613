#include "modules/parameters/CaricaCombo.h"

#include "platform/errors/Error.h"

#include <QComboBox>

namespace torparametri {

void CaricaCombo(const platform::db::RecordsetPtr& righe, const QString& campo, QComboBox* lista)
{
    if (!righe || !lista)
        throw platform::objectNotSet();
    if (righe->recordCount() == 0)
        return;
    righe->moveFirst();
    lista->clear();
    while (!righe->eof()) {
        const QVariant valore = righe->value(campo);
        if (valore.isValid() && !valore.isNull())
            lista->addItem(valore.toString());
        righe->moveNext();
    }
    // A list filled afresh has no entry chosen (Qt would choose the first).
    lista->setCurrentIndex(-1);
}

} // namespace torparametri
