#include "tools/schemaupgrade/RigaComando.h"

#include <QStringList>

namespace schemora {

std::optional<RigaComando> RigaComando::leggi(const QString& testo)
{
    if (testo.isEmpty())
        return std::nullopt;
    const QStringList pezzi = testo.split(u',');
    if (pezzi.size() < 2)
        return std::nullopt;
    RigaComando riga;
    riga.cartellaProgramma = pezzi.at(0).trimmed();
    // The stored form of a program folder may still end in "\".
    if (!riga.cartellaProgramma.endsWith(u'/') && !riga.cartellaProgramma.endsWith(u'\\'))
        riga.cartellaProgramma += u'/';
    riga.codiceAzienda = pezzi.at(1).trimmed();
    return riga;
}

} // namespace schemora
