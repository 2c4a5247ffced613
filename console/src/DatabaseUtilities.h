#pragma once
// The data-repair utilities of the console on a company database's warehouse,
// venue and operator tables. Each runs in one transaction: it is applied whole
// or, when a statement fails, not at all (platform::Error reaches the caller).
// Codes are bound values; reason codes are compared exactly, letter case included.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace amministrazione::utilities {

// Told before each row a utility works through: the row's number (from 1) and
// the number of rows; (0, 0) when the utility is done.
using Progress = std::function<void(int value, int maximum)>;

// The lists the utilities choose from, in code order, a Null code as "".
QStringList venueCodes(platform::db::Connection& company);
QStringList warehouseCodes(platform::db::Connection& company);
QStringList registeredCompanyCodes(platform::db::Connection& company);

// Utility 1: a warehouse an import created as a venue. Every board, cabinet and
// machine of the venue moves to the warehouse, the venue's movement headers go,
// and so does every movement row left without a header (of any venue); with
// deleteVenue the venue's registry rows go too.
void moveVenueToWarehouse(platform::db::Connection& company, const QString& venue, const QString& warehouse,
                          bool deleteVenue);

// Utility 2: boards, cabinets and machines neither in a venue nor in a
// warehouse move to the warehouse ("" too).
void placeUnplacedMachines(platform::db::Connection& company, const QString& warehouse);

// Utility 3: return links to rows that are not there become 0; then each
// machine with a board is placed, with its board and cabinet, where its newest
// finished-machine movement put it ("NOLE": its venue; "ACQ", "RNOLE", "DISM-",
// "DISM+": its warehouse; any other code, or none: where it is).
void placeMachinesFromLastMovement(platform::db::Connection& company, const Progress& progress);

// Utility 5: each movement row whose reason code differs from its header's (or
// is Null) takes the header's.
void copyHeaderReasonToRows(platform::db::Connection& company, const Progress& progress);

// Utility 6: the venue's VAT number goes to its managers (managers true) or
// owners whose own is Null or empty.
void copyVenueVatNumber(platform::db::Connection& company, bool managers, const Progress& progress);

// Utility 7: each rental row without a return link whose machine now sits in
// another venue is linked to the return of that venue and machine dated on or
// after the rental day, or to a return made now, dated by the machine's latest
// cash collection there or by its next rental elsewhere; today dates the new rows.
void linkRentalReturns(platform::db::Connection& company, const QDate& today, const Progress& progress);

} // namespace amministrazione::utilities
