#pragma once
// The six catalogue scratch tables, in a scratch database of their own beside the
// reference structure database: made afresh at every run, filled with the
// reference's catalogue ("Base") and the company's ("Dest"), read by the
// comparison, left until the next run.
#include "platform/db/Connection.h"

#include <QString>

namespace schemora {

class CatalogueTables {
public:
    // Drops and creates the six tables; every failure is ignored.
    static void CreaTabelleCatalogo(platform::db::Connection& reference);

    // Writes the catalogue of sorgente into the tables of the suffix ("Base"
    // or "Dest") in catalogo. An unknown engine text writes nothing. On a
    // failure the rows written so far stay and the failure is thrown.
    static void EstraiCatalogo(platform::db::Connection& catalogue, platform::db::Connection& source,
                               const QString& suffix, const QString& engine);

    // True for a catalogue object the extraction records.
    static bool isExtracted(const QString& name, const QString& type);
};

} // namespace schemora
