/*
 * Runs maintenance on one company database: moving machine parts between venues and warehouses,
 * repairing where they stand from their last movement, copying reasons and VAT numbers, and
 * linking rentals to their returns. Each public routine runs in one Transaction committed only at
 * its end, so an exception leaves its changes uncommitted. The long ones take the write lock at
 * the start and report progress through forEachRow. ReturnOfRental finds or creates the return
 * movement of one rental using the same connection.
 */
#include "console/src/DatabaseUtilities.h"

#include "platform/db/Recordset.h"
#include "platform/text/DbValues.h"

#include <QDateTime>
#include <array>

namespace amministrazione::utilities {

namespace {

using platform::db::Connection;
using platform::db::Recordset;
using platform::db::RecordsetPtr;
using platform::db::Transaction;

// The three kinds of machine part that stand in a venue or a warehouse.
constexpr std::array<const char*, 3> kPlacedTables = {"MagSchede", "MagMobili", "MagProdottoFinito"};

// Reads column 0 of each row, with Null turned into an empty string.
QStringList codes(Connection& company, const QString& sql)
{
    QStringList found;
    const RecordsetPtr rows = company.openRecordset(sql);
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        found << platform::text::NullToStr(rows->value(0)).toString();
    return found;
}

QVariant id(const Recordset& row, const char* column)
{
    // Null ids read as zero.
    return platform::text::NullToZero(row.value(QLatin1String(column)));
}

QString text(const Recordset& row, const char* column)
{
    return row.text(QLatin1String(column));
}

// Runs work for each row of the recordset, telling the progress before each.
template <typename Work>
void forEachRow(Recordset& rows, const Progress& progress, Work work)
{
    // count is the total told with each step; the first row is reported as 1.
    const int count = rows.recordCount();
    int done = 0;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        if (progress)
            progress(++done, count);
        work(rows);
    }
    // A final (0, 0) call follows the last row, and is the only call for an empty recordset. It is
    // skipped if work throws.
    if (progress)
        progress(0, 0);
}

// One part placed in a warehouse (venue Null) or in a venue (warehouse Null);
// nothing for an id of 0.
void placeIn(Connection& company, const char* table, const QVariant& partId, const QVariant& venue,
             const QVariant& warehouse)
{
    // A Null or zero id writes nothing. So a machine with no cabinet, whose idMobile comes back
    // Null from the left join, leaves MagMobili alone.
    if (platform::text::NullToZero(partId).toLongLong() == 0)
        return;
    // The table name comes from the caller's fixed text; venue, warehouse and id are bound.
    company.execute(QStringLiteral("UPDATE %1 SET CodLocale=?,CodMagazzino=? WHERE id=?").arg(QLatin1String(table)),
                    {venue, warehouse, partId});
}

bool isOneOf(const QString& code, std::initializer_list<const char*> codes)
{
    // Exact, case-sensitive comparison with each listed code.
    for (const char* each : codes) {
        if (code == QLatin1String(each))
            return true;
    }
    return false;
}

// Every finished product with a distinta row of TipoArticolo 1 whose LinkScheda names a MagSchede
// row. The TipoArticolo 2 row is optional, so idMobile can be Null. A product with several
// matching distinta rows appears once per combination.
const QString kMachinesWithBoard = QStringLiteral(
    "SELECT mpf.id AS idProdottoFinito, mpdS.LinkScheda AS idScheda, mpdM.LinkMobile AS idMobile, ms.CodiceAAMS"
    " FROM"
    " ((MagProdottoFinito mpf INNER JOIN MagProdottoDistinta mpdS ON (mpdS.idProdottoFinito=mpf.id AND "
    "mpdS.TipoArticolo=1))"
    " INNER JOIN MagSchede ms ON ms.id=mpdS.LinkScheda)"
    " LEFT JOIN MagProdottoDistinta mpdM ON (mpdM.idProdottoFinito=mpf.id AND mpdM.TipoArticolo=2)");

// The product's TipoArticolo 4 movement rows, newest date first and then newest header. Only the
// first row is used.
const QString kMachineMovements = QStringLiteral(
    " SELECT TOP 100 PERCENT"
    " mmr.CodProdottoFinito,mmr.idTesta,mmr.id,mmr.idRigaRitiro,mmr.dataMovimento,mmt.CodiceCausale,mmt.CodiceLocale,"
    "mmt.CodiceDeposito,al.insegna,al.Citta,mmr.ContatoreIn,mmr.ContatoreOut,mmr.ValH1,mmr.idData,mmr.idOperatore,"
    "mmr.TipoArticolo"
    " FROM"
    " (MagMovRighe mmr LEFT JOIN MagMovTeste mmt ON mmr.idTesta=mmt.id)"
    " LEFT JOIN AnagraficaLocali al ON al.CodLocale=mmt.CodiceLocale"
    " WHERE mmr.CodProdottoFinito=? AND mmr.TipoArticolo=4"
    " ORDER BY mmr.DataMovimento DESC, mmt.id DESC");

// The return row of one rental (id, venue, day, machine), found or made.
class ReturnOfRental {
public:
    // m_today is stamped as iddata on every header and row this object creates.
    ReturnOfRental(Connection& company, const QDate& today) : m_company(company), m_today(today) {}

    // Links a rental row to the earliest RNOLE movement of the same machine in the same venue on
    // or after the rental's day. If there is none, it builds one and links that.
    void link(const QVariant& rentalRow, const QString& venue, const QDateTime& rented, const QVariant& machine)
    {
        // From the rental's day on, whatever its time.
        const QVariant fromDay = rented.isValid() ? QVariant(rented.date()) : QVariant();
        const RecordsetPtr existing = m_company.openRecordset(
            QStringLiteral("SELECT mmr.id FROM MagMovTeste mmt INNER JOIN MagMovRighe mmr ON"
                           " (mmt.id=mmr.idTesta AND mmt.DataMovimento>=? AND mmt.CodiceLocale=?"
                           " AND mmr.CodProdottoFinito=? AND mmt.CodiceCausale='RNOLE' )"
                           " ORDER BY mmt.DataMovimento, mmt.id"),
            {fromDay, venue, machine});
        // An existing return is reused, so running the routine again adds no duplicate movements.
        if (!existing->isEmpty()) {
            existing->moveFirst();
            setReturnLink(rentalRow, existing->value(QStringLiteral("id")));
            return;
        }
        // Opened on id 0 only to add new rows to.
        const RecordsetPtr header = m_company.openRecordset(QStringLiteral("SELECT * FROM MagMovTeste WHERE id=0"));
        const RecordsetPtr row = m_company.openRecordset(QStringLiteral("SELECT * FROM MagMovRighe WHERE id=0"));
        const RecordsetPtr finished =
            m_company.openRecordset(QStringLiteral("SELECT * FROM MagProdottoFinito WHERE id=?"), {machine});
        const RecordsetPtr board = m_company.openRecordset(
            QStringLiteral("SELECT ms.* FROM MagSchede ms INNER JOIN MagProdottoDistinta mpd ON (mpd.LinkScheda=ms.id "
                           "AND mpd.idProdottoFinito=?)"),
            {machine});
        const QVariant returned = returnDate(venue, fromDay, rented, machine);
        // With no return date found, nothing is written and the rental stays unlinked.
        if (platform::text::isNull(returned))
            return;
        finished->moveFirst();
        board->moveFirst();

        header->addNew();
        header->setValue(QStringLiteral("DataMovimento"), returned);
        header->setValue(QStringLiteral("Tipolocale"), 0);
        // The header's venue is taken from the board's own CodLocale, not from the rental's venue
        // argument.
        header->setValue(QStringLiteral("CodiceLocale"), board->value(QStringLiteral("CodLocale")));
        header->setValue(QStringLiteral("CodiceCausale"), QStringLiteral("RNOLE"));
        header->setValue(QStringLiteral("idoperatore"), QStringLiteral("torUtility7"));
        header->setValue(QStringLiteral("iddata"), m_today);
        header->setValue(QStringLiteral("CodiceDeposito"), QStringLiteral("Magazzino"));
        header->setValue(QStringLiteral("CodBollettario"), QStringLiteral("BLTR"));
        header->setValue(QStringLiteral("TipoDocumento"), 0);
        // The header is saved first, so its id is known when the row's IdTesta is set below.
        header->update();

        row->addNew();
        row->setValue(QStringLiteral("IdTesta"), header->value(QStringLiteral("id")));
        row->setValue(QStringLiteral("Riga"), 1);
        row->setValue(QStringLiteral("codArticolo"), finished->value(QStringLiteral("codArticolo")));
        // The description joins the product's description and the board's CodiceAAMS, with " - "
        // between them.
        row->setValue(QStringLiteral("Descrizione"),
                      text(*finished, "Descrizione") + QStringLiteral(" - ") + text(*board, "CodiceAAMS"));
        row->setValue(QStringLiteral("UnitaMisura"), QStringLiteral("PZ"));
        row->setValue(QStringLiteral("TipoArticolo"), 4);
        row->setValue(QStringLiteral("CodProdottoFinito"), machine);
        row->setValue(QStringLiteral("quantita"), 1);
        row->setValue(QStringLiteral("valUnitario"), 0);
        row->setValue(QStringLiteral("CodCausale"), QStringLiteral("RNOLE"));
        row->setValue(QStringLiteral("sconto1"), 0);
        row->setValue(QStringLiteral("sconto2"), 0);
        row->setValue(QStringLiteral("codconcessionario"), board->value(QStringLiteral("codconcessionario")));
        row->setValue(QStringLiteral("importoRiga"), 0);
        row->setValue(QStringLiteral("ImportoSconto"), 0);
        // The row's date is copied from the header, so the two always agree.
        row->setValue(QStringLiteral("DataMovimento"), header->value(QStringLiteral("DataMovimento")));
        row->setValue(QStringLiteral("iddata"), m_today);
        row->setValue(QStringLiteral("idoperatore"), QStringLiteral("torUtility7"));
        row->update();

        setReturnLink(rentalRow, row->value(QStringLiteral("id")));
    }

private:
    // The machine's latest cash collection in the venue from the rental's day on;
    // else the day before its next rental elsewhere (that day itself when it is
    // not later than the rental); else Null.
    QVariant returnDate(const QString& venue, const QVariant& fromDay, const QDateTime& rented, const QVariant& machine)
    {
        // Collections are sorted newest first, so the latest collection in the venue on or after
        // the rental's day wins.
        const RecordsetPtr collected = m_company.openRecordset(
            QStringLiteral("SELECT nt.DataRegistrazione FROM NoteTeste nt INNER JOIN NoteIncassi ni ON"
                           " (nt.id=ni.idTesta AND nt.DataRegistrazione>=? AND nt.CodLocale=?"
                           " AND ni.LinkApparecchio=? )"
                           " ORDER BY nt.DataRegistrazione DESC, nt.id DESC"),
            {fromDay, venue, machine});
        if (!collected->isEmpty()) {
            collected->moveFirst();
            return collected->value(QStringLiteral("DataRegistrazione"));
        }
        // Otherwise looks for the earliest NOLE rental of the machine at any other venue on or
        // after that day.
        const RecordsetPtr rentedAgain = m_company.openRecordset(
            QStringLiteral("SELECT mmt.DataMovimento FROM MagMovTeste mmt INNER JOIN MagMovRighe mmr ON"
                           " (mmt.id=mmr.idTesta AND mmt.DataMovimento>=? AND mmt.CodiceLocale<>?"
                           " AND mmr.CodProdottoFinito=? AND mmt.CodiceCausale='NOLE' )"
                           " ORDER BY mmt.DataMovimento, mmt.id"),
            {fromDay, venue, machine});
        if (rentedAgain->isEmpty())
            return {};
        rentedAgain->moveFirst();
        const QVariant next = rentedAgain->value(QStringLiteral("DataMovimento"));
        const QDateTime nextDay = next.toDateTime();
        // A next rental later than the rented time returns the day before it. A next rental at
        // 08:00 on the same day as one rented at 09:00 is not later, so that time itself is
        // returned. An invalid rented time also returns it unchanged.
        if (rented.isValid() && nextDay.isValid() && nextDay > rented)
            return nextDay.addDays(-1);
        return next;
    }

    void setReturnLink(const QVariant& rentalRow, const QVariant& returnRow)
    {
        // Stores the return row's id in the rental row's idRigaRitiro.
        m_company.execute(QStringLiteral("UPDATE MagMovRighe SET idRigaRitiro=? WHERE id=?"), {returnRow, rentalRow});
    }

    Connection& m_company;
    const QDate m_today;
};

} // namespace

QStringList venueCodes(Connection& company)
{
    // Venue, warehouse and registered company codes, each sorted by code.
    return codes(company, QStringLiteral("SELECT CodLocale FROM AnagraficaLocali ORDER BY CodLocale"));
}

QStringList warehouseCodes(Connection& company)
{
    return codes(company, QStringLiteral("SELECT CodiceMagazzino FROM AnagraficaMagazzini ORDER BY CodiceMagazzino"));
}

QStringList registeredCompanyCodes(Connection& company)
{
    return codes(company, QStringLiteral("SELECT CodiceAzienda FROM AnagraficaAziende ORDER BY CodiceAzienda"));
}

// All three part tables get the warehouse and lose the venue, for every part placed in that venue.
void moveVenueToWarehouse(Connection& company, const QString& venue, const QString& warehouse, bool deleteVenue)
{
    Transaction transaction(company);
    for (const char* table : kPlacedTables)
        company.execute(QStringLiteral("UPDATE %1 SET CodLocale=NULL,CodMagazzino=? WHERE CodLocale=?")
                            .arg(QLatin1String(table)),
                        {warehouse, venue});
    // All movement headers of the venue are deleted, and then every row whose header no longer
    // exists. That includes rows orphaned before this call, not only the venue's own.
    company.execute(QStringLiteral("DELETE FROM MagMovTeste WHERE CodiceLocale=?"), {venue});
    company.execute(QStringLiteral("DELETE FROM MagMovRighe WHERE IdTesta NOT IN (SELECT id FROM MagMovTeste)"));
    // Only with deleteVenue are the venue's registry row and its characteristics removed.
    if (deleteVenue) {
        company.execute(QStringLiteral("DELETE FROM AnagraficaLocali WHERE CodLocale=?"), {venue});
        company.execute(QStringLiteral("DELETE FROM AnagraficaLocaliCaratteristiche WHERE CodLocale=?"), {venue});
    }
    transaction.commit();
}

void placeUnplacedMachines(Connection& company, const QString& warehouse)
{
    Transaction transaction(company);
    for (const char* table : kPlacedTables)
        company.execute(QStringLiteral("UPDATE %1 SET CodLocale=NULL,CodMagazzino=? WHERE (CodLocale IS NULL OR "
                                       "CodLocale='') AND (CodMagazzino IS NULL OR CodMagazzino='')")
                            .arg(QLatin1String(table)),
                        {warehouse});
    transaction.commit();
}

void placeMachinesFromLastMovement(Connection& company, const Progress& progress)
{
    Transaction transaction(company, Transaction::WriteLock::AtStart);
    // Movement rows whose idRigaRitiro points at a row that does not exist.
    const RecordsetPtr dangling = company.openRecordset(
        QStringLiteral(" SELECT mmr.id, mmr.idRigaRitiro FROM MagMovRighe mmr LEFT JOIN MagMovRighe mmr1 ON "
                       "mmr.idRigaRitiro=mmr1.id WHERE mmr.idRigaRitiro<>0 AND mmr1.id IS NULL"));
    forEachRow(*dangling, progress, [&company](Recordset& row) {
        // Sets the link to 0, not Null. linkRentalReturns selects only Null links, so these rows
        // are not picked up again there.
        company.execute(QStringLiteral("UPDATE MagMovRighe SET idRigaRitiro=0 WHERE id=?"), {id(row, "id")});
    });

    const RecordsetPtr machines = company.openRecordset(kMachinesWithBoard);
    // Progress runs a second time here, from 1 again, after the first pass ended with its (0, 0)
    // call.
    forEachRow(*machines, progress, [&company](Recordset& machine) {
        const RecordsetPtr movements = company.openRecordset(kMachineMovements, {id(machine, "idProdottoFinito")});
        if (movements->isEmpty())
            return;
        movements->moveFirst();
        // ACQ, RNOLE, DISM- and DISM+ put the parts in the movement's warehouse, and NOLE in its
        // venue. Any other reason leaves the machine as it is. The side not chosen stays an empty
        // QVariant.
        const QString reason = text(*movements, "CodiceCausale");
        QVariant venue;
        QVariant warehouse;
        if (isOneOf(reason, {"ACQ", "RNOLE", "DISM-", "DISM+"}))
            warehouse = text(*movements, "CodiceDeposito");
        else if (reason == QLatin1String("NOLE"))
            venue = text(*movements, "CodiceLocale");
        else
            return;
        // The board, the cabinet and the finished product all get the same placement.
        placeIn(company, "MagSchede", machine.value(QStringLiteral("idScheda")), venue, warehouse);
        placeIn(company, "MagMobili", machine.value(QStringLiteral("idMobile")), venue, warehouse);
        placeIn(company, "MagProdottoFinito", machine.value(QStringLiteral("idProdottoFinito")), venue, warehouse);
    });
    transaction.commit();
}

void copyHeaderReasonToRows(Connection& company, const Progress& progress)
{
    Transaction transaction(company, Transaction::WriteLock::AtStart);
    // Rows whose reason differs from their header's, or is Null. A header with a Null reason
    // matches only rows whose own reason is Null.
    const RecordsetPtr rows = company.openRecordset(
        QStringLiteral("SELECT mmr.idTesta,mmr.id,mmt.CodiceCausale,mmr.CodCausale"
                       " FROM MagMovTeste mmt INNER JOIN MagMovRighe mmr ON mmt.id=mmr.idTesta"
                       " WHERE mmt.CodiceCausale<>mmr.CodCausale OR mmr.CodCausale IS NULL"));
    forEachRow(*rows, progress, [&company](Recordset& row) {
        company.execute(QStringLiteral("UPDATE MagMovRighe SET CodCausale=? WHERE id=?"),
                        {text(row, "CodiceCausale"), id(row, "id")});
    });
    transaction.commit();
}

void copyVenueVatNumber(Connection& company, bool managers, const Progress& progress)
{
    Transaction transaction(company, Transaction::WriteLock::AtStart);
    // managers chooses the join: venue managers through esCodEsercente and Esercente, or venue
    // holders through CodTitolare and Titolare.
    const QString join = managers ? QStringLiteral(" (al.esCodEsercente=ao.codiceOperatore AND ao.Mansione='Esercente')")
                                  : QStringLiteral(" (al.CodTitolare=ao.codiceOperatore AND ao.Mansione='Titolare')");
    const RecordsetPtr rows = company.openRecordset(
        QStringLiteral("SELECT ao.id,al.esPiva FROM AnagraficaLocali al INNER JOIN AnagraficaOperatori ao ON") + join
        + QStringLiteral(" WHERE (ao.Iva IS NULL OR ao.Iva='')"));
    forEachRow(*rows, progress, [&company](Recordset& row) {
        company.execute(QStringLiteral("UPDATE AnagraficaOperatori SET Iva=? WHERE id=?"),
                        {text(row, "esPiva"), id(row, "id")});
    });
    transaction.commit();
}

void linkRentalReturns(Connection& company, const QDate& today, const Progress& progress)
{
    Transaction transaction(company, Transaction::WriteLock::AtStart);
    // NOLE rows with no return link, whose machine is now placed somewhere other than the rental's
    // venue. A machine whose CodLocale is Null fails the <> test and is not chosen.
    const RecordsetPtr rentals = company.openRecordset(QStringLiteral(
        "SELECT mmr.id, mmt.CodiceLocale, mmt.dataMovimento, mmr.CodProdottoFinito"
        " FROM"
        " (MagMovTeste mmt INNER JOIN MagMovRighe mmr ON (mmt.id=mmr.idTesta AND mmt.CodiceCausale='NOLE' AND "
        "mmr.idRigaRitiro IS NULL))"
        " INNER JOIN MagProdottoFinito mpf ON (mpf.id=mmr.CodProdottoFinito AND mpf.CodLocale<>mmt.CodiceLocale)"));
    // One ReturnOfRental serves every rental, so all rows created share the same today.
    ReturnOfRental returns(company, today);
    forEachRow(*rentals, progress, [&returns](Recordset& rental) {
        returns.link(rental.value(QStringLiteral("id")), text(rental, "CodiceLocale"),
                     rental.value(QStringLiteral("dataMovimento")).toDateTime(),
                     rental.value(QStringLiteral("CodProdottoFinito")));
    });
    transaction.commit();
}

} // namespace amministrazione::utilities
