/*
 * Builds the side bar of quick links and opens what a clicked link names. The bar's link items
 * carry keys "Link:<id>", and CaricaEstensioniLink reads the id back with linkId and opens that
 * linkrapidi row. A row of Tipo 1 or 2 runs its stored query in a search window, then starts the
 * module the query names with the chosen answer. Any other row starts its own module with a value
 * of the current record. Both start through startConfigura, and errors while opening are shown in
 * a box rather than thrown.
 */
#include "frame/ModuloEstensioni.h"

#include "frame/BarraLink.h"
#include "frame/FrameQueries.h"
#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/plugin/StartConfigura.h"
#include "platform/search/SearchWindowService.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/MessageService.h"

#include <QLabel>

#include <cmath>

namespace frame {

namespace {

using platform::db::RecordsetPtr;
using platform::text::readYesNo;

// Building the error text adds the key, the label's text and two carriage returns after these
// prefixes; the Ricerca one marks a failure after the link was found to be a query link.
const QString kErrorText = QStringLiteral("Si è verificato un errore nella funzione CaricaEstensioniLink ->parametri:");
const QString kSearchErrorText =
    QStringLiteral("Si è verificato un errore nella funzione CaricaEstensioniLink Ricerca->parametri:");

QString valueText(const QVariant& value)
{
    return isNull(value) ? QString() : value.toString();
}

// A value compared as a number: a number as it is, a text that reads as one.
QVariant asNumber(const QVariant& value)
{
    // Values already numeric or boolean are bound unchanged; only text and other types are parsed.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value;
    default:
        break;
    }
    const QString text = valueText(value).trimmed();
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    // A whole number is tried first, then a real with a decimal comma: "12,5" becomes 12.5. An
    // empty or null value reads as "" and fails both, raising TypeMismatch.
    const double real = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok)
        return real;
    throw platform::Error(platform::Error::TypeMismatch, QStringLiteral("Tipo non corrispondente"));
}

// The link id: the leading number of the text after the key's first ":". A
// whole number outside the range is the overflow error.
QVariant linkId(const QString& chiave)
{
    // With no ":" indexOf gives -1, so the whole key is read: "Link:42" and "42" both give 42,
    // while "Link:3.5" stays the real 3.5.
    const double id = Val(chiave.mid(chiave.indexOf(QLatin1Char(':')) + 1));
    if (id == std::trunc(id))
        return platform::text::wholeNumber(id);
    return id;
}

bool asksModal(const QString& extra)
{
    return extra.contains(QLatin1String("<Modale>"), Qt::CaseInsensitive);
}

void showError(const QString& text, const QString& chiave, const QLabel* etiId, const std::exception& error)
{
    platform::ui::showError(
        error, {.text = text + chiave + QLatin1Char(':') + (etiId ? etiId->text() : QString()) + QStringLiteral("\r\r"),
                .title = QStringLiteral("Brixola")});
}

// The side bar's content from the rows of linkrapidi.
void fillBar(BarraLink& barra, const QString& testoAiuto, bool consultsOperator, bool ordered, bool filtersCashiers)
{
    platform::host::Applicazione& applicazione = host();
    const LibraryValues& v = valori();
    bool hidden = false;
    if (consultsOperator) {
        if (!v.operatore)
            throw platform::objectNotSet();
        // An operator whose linkrapidi column reads yes gets no link group at all; the help group
        // below is still added.
        hidden = readYesNo(v.operatore->value(QStringLiteral("linkrapidi")));
    }

    // Declared before drawing is switched off, so it is restored on every exit, including an
    // exception from the recordset.
    struct ResumeDrawing {
        BarraLink& bar;
        ~ResumeDrawing() { bar.setAllowDrawing(true); }
    } resume{barra};
    barra.setAllowDrawing(false);

    if (!hidden) {
        BarraLink::Group group;
        group.key = QStringLiteral("LINK");
        group.caption = QStringLiteral("Accesso rapido");
        group.image = QStringLiteral("link");
        group.special = true;
        group.descriptiveTitle = QStringLiteral("Brixola Link ");
        group.description = QStringLiteral("Sezione dedicata ai link/scorciatoie");
        barra.addGroup(group);

        const RecordsetPtr links = ordered ? openModuleLinks(applicazione, v.CodiceEsportazione)
                                           : openModuleLinksInTableOrder(applicazione, v.CodiceEsportazione);
        // Only when filtering is asked and the host reports UserIncassi are rows with visibilita
        // "I" skipped.
        const bool cashier = filtersCashiers && applicazione.UserIncassi();
        for (links->moveFirst(); !links->eof(); links->moveNext()) {
            if (cashier && links->text(QStringLiteral("visibilita")).compare(QLatin1String("I"), Qt::CaseInsensitive) == 0)
                continue;
            BarraLink::Item item;
            // This key format is what linkId parses when the item is clicked.
            item.key = QStringLiteral("Link:") + valueText(links->value(QStringLiteral("id")));
            item.text = links->text(QStringLiteral("Descrizione"));
            item.kind = BarraLink::Link;
            item.image = links->text(QStringLiteral("icona"));
            item.tooltip = links->text(QStringLiteral("Descrizioneestesa"));
            item.highlighted = true;
            barra.addItem(group.key, item);
        }
    }

    BarraLink::Group help;
    help.key = QStringLiteral("MULTI2");
    help.caption = QStringLiteral("Brixola");
    barra.addGroup(help);
    BarraLink::Item item;
    item.key = QStringLiteral("NEWFOLDER");
    item.text = testoAiuto;
    item.kind = BarraLink::Text;
    item.wraps = true;
    barra.addItem(help.key, item);
}

// Steps of a query link from the search on; errors are the search's.
void openQueryLink(platform::host::Applicazione& applicazione, platform::db::Recordset& link,
                   const RecordsetPtr& record, const QString& extra)
{
    const QString nome = link.text(QStringLiteral("nomequery"));
    const RecordsetPtr query = openQuickQuery(applicazione, nome);
    if (query->isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("Query non trovata :->") + nome, platform::ui::Button::Ok,
                             platform::ui::Icon::None, valori().titolo);
        return;
    }

    // The base query is configuration, run as stored; the record's value is bound.
    QString sql = query->text(QStringLiteral("testoquery"));
    QVariantList values;
    if (!isNull(query->value(QStringLiteral("CampoRicerca")))) {
        // A current record is needed only when the query filters on one of its columns.
        if (!record)
            throw platform::objectNotSet();
        const QVariant value = record->value(link.text(QStringLiteral("campo")));
        sql += QStringLiteral(" and ") + query->text(QStringLiteral("CampoRicerca")) + QStringLiteral("=? ")
            + query->text(QStringLiteral("ordine"));
        // A "N" field is bound as a number through asNumber; any other is bound as text, null as
        // "".
        if (query->text(QStringLiteral("tipocampo")) == QLatin1String("N"))
            values.append(asNumber(value));
        else
            values.append(valueText(value));
    }
    const RecordsetPtr rows = applicazione.openrecordset(sql, values);
    const RecordsetPtr views = openSavedViews(applicazione);
    const RecordsetPtr operators = openOperators(applicazione);

    platform::search::SearchWindowObject window =
        platform::search::createSearchWindow(platform::plugin::binFolderOf(applicazione));
    platform::search::RicercaInterface& ricerca = *window.window;
    ricerca.setUser(applicazione.user());
    ricerca.setModulo(query->text(QStringLiteral("NomeVista")));
    ricerca.setCaption(link.text(QStringLiteral("Descrizioneestesa")));
    ricerca.setRecordset(rows);
    ricerca.setRecordsetOperatori(operators);
    ricerca.setRecordsetViste(views);
    ricerca.setCampoRicerca(query->text(QStringLiteral("campo")));
    ricerca.setPercorsoPers(platform::paths::withTrailingSeparator(
        platform::paths::join(applicazione.percorso(), QStringLiteral("pers"))));
    ricerca.setPercorso(applicazione.percorso());
    ricerca.setStatusBar(1);
    ricerca.setToolbar(1);
    ricerca.setFilterBar(1);
    ricerca.setWindowsState(1);
    // The module and the answer are read before the window object is reset.
    ricerca.Ricerca();

    const QString modulo = query->text(QStringLiteral("Modulo"));
    const QString risposta = ricerca.Risposta();
    window.object.reset();
    // An empty module name or answer ends the link without starting anything.
    if (modulo.isEmpty() || risposta.isEmpty())
        return;

    platform::plugin::ConfiguraValues start;
    start.progId = link.text(QStringLiteral("dll"));
    // The query's Modulo fills both codes, and its Parametri column is passed as CampoRicerca.
    start.CodiceStampa = modulo;
    start.CodiceEsportazione = modulo;
    start.Parametri = QString();
    start.CampoRicerca = query->text(QStringLiteral("Parametri"));
    start.Risposta = risposta;
    if (asksModal(extra))
        start.Modale = QStringLiteral("1");
    platform::plugin::startConfigura(applicazione, start);
}

void openModuleLink(platform::host::Applicazione& applicazione, platform::db::Recordset& link,
                    const RecordsetPtr& record, const QString& extra)
{
    if (!record)
        throw platform::objectNotSet();
    const QVariant value = record->value(link.text(QStringLiteral("campo")));
    // The record's value in the link's "campo" column becomes the started module's Risposta.
    if (isNull(value))
        return; // a record not saved yet: nothing to open

    platform::plugin::ConfiguraValues start;
    start.progId = link.text(QStringLiteral("dll"));
    start.CodiceStampa = link.text(QStringLiteral("codicestampe"));
    start.CodiceEsportazione = link.text(QStringLiteral("CodiceEsportazione"));
    start.Parametri = link.text(QStringLiteral("Parametri"));
    const QVariant campoRicerca = link.value(QStringLiteral("CampoRicerca"));
    if (!isNull(campoRicerca))
        start.CampoRicerca = campoRicerca.toString();
    start.Risposta = valueText(value);
    // Either a "<Modale>" tag in extra, matched ignoring case, or the row's own Modale flag makes
    // the start modal.
    if (asksModal(extra) || readYesNo(link.value(QStringLiteral("Modale"))))
        start.Modale = QStringLiteral("1");
    platform::plugin::startConfigura(applicazione, start);
}

} // namespace

void CaricaBarraLink(BarraLink* barra, const QString& testoAiuto)
{
    if (!barra)
        throw platform::objectNotSet();
    fillBar(*barra, testoAiuto, true, true, true);
}

void CaricaEstensioniLink(const QString& chiave, const QLabel* etiId, const RecordsetPtr& record, const QString& extra)
{
    // Set just before openQueryLink, so only failures inside it, not the reading of the link row,
    // get the search message.
    bool search = false;
    try {
        // Even a missing host object is caught below and shown, not thrown to the caller.
        platform::host::Applicazione& applicazione = host();
        const RecordsetPtr link = openLink(applicazione, linkId(chiave));
        if (link->isEmpty())
            return;
        // A null Tipo reads as 0 and so opens as a module link.
        const double tipo = NullToZero(link->value(QStringLiteral("Tipo"))).toDouble();
        if (tipo == 1 || tipo == 2) {
            search = true;
            openQueryLink(applicazione, *link, record, extra);
        } else {
            openModuleLink(applicazione, *link, record, extra);
        }
    } catch (const std::exception& e) {
        showError(search ? kSearchErrorText : kErrorText, chiave, etiId, e);
    }
}

namespace concessionari {

void CaricaBarraLink(BarraLink* barra, const QString& testoAiuto)
{
    if (!barra)
        throw platform::objectNotSet();
    // Shows the links whatever the operator's column holds, in table order, without the cashiers'
    // filter.
    fillBar(*barra, testoAiuto, false, false, false);
}

void CaricaEstensioniLink(const QString& chiave, const QLabel* etiId)
{
    try {
        platform::host::Applicazione& applicazione = host();
        const RecordsetPtr link = openLink(applicazione, linkId(chiave));
        if (link->isEmpty())
            return;
        if (!etiId)
            throw platform::objectNotSet();
        platform::plugin::ConfiguraValues start;
        start.progId = link->text(QStringLiteral("dll"));
        start.CodiceStampa = link->text(QStringLiteral("codicestampe"));
        start.CodiceEsportazione = link->text(QStringLiteral("CodiceEsportazione"));
        // The label's text is passed as Codice, and every link starts its module directly,
        // whatever its Tipo.
        start.Codice = etiId->text();
        start.Parametri = link->text(QStringLiteral("Parametri"));
        platform::plugin::startConfigura(applicazione, start);
    } catch (const std::exception& e) {
        showError(kErrorText, chiave, etiId, e);
    }
}

} // namespace concessionari

} // namespace frame
