#include "frame/ModuloEstensioni.h"

#include "frame/BarraLink.h"
#include "frame/CreaConfigura.h"
#include "frame/ModDichiarazioniClasse.h"
#include "frame/ValoriLibreria.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/search/SearchWindowService.h"
#include "platform/ui/MessageService.h"

#include <QLabel>

namespace frame {

namespace {

using platform::db::RecordsetPtr;

const QString kTestoErrore = QStringLiteral("Si è verificato un errore nella funzione CaricaEstensioniLink ->parametri:");
const QString kTestoErroreRicerca =
    QStringLiteral("Si è verificato un errore nella funzione CaricaEstensioniLink Ricerca->parametri:");

[[noreturn]] void oggettoMancante()
{
    throw platform::Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
}

platform::host::Applicazione& host()
{
    platform::host::Applicazione* applicazione = valori().Applicazione;
    if (!applicazione)
        oggettoMancante();
    return *applicazione;
}

// A yes/no or number column: true for any non-zero value, Null read as 0.
bool vero(const QVariant& value)
{
    if (isNull(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("vero"), Qt::CaseInsensitive) == 0)
            return true;
        return Val(text) != 0;
    }
    return value.toDouble() != 0;
}

QString testoValore(const QVariant& value)
{
    return isNull(value) ? QString() : value.toString();
}

// A value compared as a number: a number as it is, a text that reads as one.
QVariant comeNumero(const QVariant& value)
{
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
    const QString text = testoValore(value).trimmed();
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok)
        return real;
    throw platform::Error(platform::Error::TypeMismatch, QStringLiteral("Tipo non corrispondente"));
}

// The link id: the leading number of the text after the key's first ":".
QVariant idLink(const QString& chiave)
{
    const double id = Val(chiave.mid(chiave.indexOf(QLatin1Char(':')) + 1));
    if (id == static_cast<double>(static_cast<qlonglong>(id)))
        return static_cast<qlonglong>(id);
    return id;
}

bool contieneModale(const QString& extra)
{
    return extra.contains(QLatin1String("<Modale>"), Qt::CaseInsensitive);
}

// "number - description" of an error that ended the opening of a link.
QString descrizioneErrore(const std::exception& e)
{
    if (const auto* errore = dynamic_cast<const platform::Error*>(&e))
        return errore->numberAndDescription();
    return platform::Error(platform::Error::InvalidProcedureCall, QString::fromLocal8Bit(e.what()))
        .numberAndDescription();
}

void mostraErrore(const QString& testo, const QString& chiave, const QLabel* etiId, const QString& errore)
{
    platform::ui::MsgBox(testo + chiave + QLatin1Char(':') + (etiId ? etiId->text() : QString())
                             + QStringLiteral("\r\r") + errore,
                         platform::ui::Button::Ok, platform::ui::Icon::Critical, QStringLiteral("Brixola"));
}

// The side bar's content from the rows of linkrapidi.
void riempiBarra(BarraLink& barra, const QString& testoAiuto, bool consultaOperatore, bool ordinati, bool filtraIncassi)
{
    platform::host::Applicazione& applicazione = host();
    const ValoriLibreria& v = valori();
    bool nascosti = false;
    if (consultaOperatore) {
        if (!v.operatore)
            oggettoMancante();
        nascosti = vero(v.operatore->value(QStringLiteral("linkrapidi")));
    }

    struct RiprendiDisegno {
        BarraLink& barra;
        ~RiprendiDisegno() { barra.setAllowDrawing(true); }
    } riprendi{barra};
    barra.setAllowDrawing(false);

    if (!nascosti) {
        BarraLink::Gruppo gruppo;
        gruppo.chiave = QStringLiteral("LINK");
        gruppo.titolo = QStringLiteral("Accesso rapido");
        gruppo.immagine = QStringLiteral("link");
        gruppo.speciale = true;
        gruppo.titoloDescrittivo = QStringLiteral("Brixola Link ");
        gruppo.descrizione = QStringLiteral("Sezione dedicata ai link/scorciatoie");
        barra.aggiungiGruppo(gruppo);

        const RecordsetPtr links = applicazione.OpenRecordsetMenu(
            ordinati ? QStringLiteral("SELECT * FROM linkrapidi WHERE modulo=? ORDER BY ordine")
                     : QStringLiteral("select * from linkrapidi where modulo=?"),
            {v.CodiceEsportazione});
        const bool incassi = filtraIncassi && applicazione.UserIncassi();
        for (links->moveFirst(); !links->eof(); links->moveNext()) {
            if (incassi && links->text(QStringLiteral("visibilita")).compare(QLatin1String("I"), Qt::CaseInsensitive) == 0)
                continue;
            BarraLink::Voce voce;
            voce.chiave = QStringLiteral("Link:") + testoValore(links->value(QStringLiteral("id")));
            voce.testo = links->text(QStringLiteral("Descrizione"));
            voce.tipo = BarraLink::Link;
            voce.immagine = links->text(QStringLiteral("icona"));
            voce.tooltip = links->text(QStringLiteral("Descrizioneestesa"));
            voce.evidenziata = true;
            barra.aggiungiVoce(gruppo.chiave, voce);
        }
    }

    BarraLink::Gruppo aiuto;
    aiuto.chiave = QStringLiteral("MULTI2");
    aiuto.titolo = QStringLiteral("Brixola");
    barra.aggiungiGruppo(aiuto);
    BarraLink::Voce voce;
    voce.chiave = QStringLiteral("NEWFOLDER");
    voce.testo = testoAiuto;
    voce.tipo = BarraLink::Testo;
    voce.aCapo = true;
    barra.aggiungiVoce(aiuto.chiave, voce);
}

// Steps of a query link from the search on; errors are the search's.
void apriRicerca(platform::host::Applicazione& applicazione, platform::db::Recordset& link,
                 const RecordsetPtr& record, const QString& extra)
{
    const QString nome = link.text(QStringLiteral("nomequery"));
    const RecordsetPtr query =
        applicazione.OpenRecordsetMenu(QStringLiteral("SELECT * FROM queryrapide WHERE nomequery=?"), {nome});
    if (query->isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("Query non trovata :->") + nome, platform::ui::Button::Ok,
                             platform::ui::Icon::None, valori().titolo);
        return;
    }

    QString sql = query->text(QStringLiteral("testoquery"));
    QVariantList valoriSql;
    if (!isNull(query->value(QStringLiteral("CampoRicerca")))) {
        if (!record)
            oggettoMancante();
        const QVariant valore = record->value(link.text(QStringLiteral("campo")));
        sql += QStringLiteral(" and ") + query->text(QStringLiteral("CampoRicerca")) + QStringLiteral("=? ")
            + query->text(QStringLiteral("ordine"));
        if (query->text(QStringLiteral("tipocampo")) == QLatin1String("N"))
            valoriSql.append(comeNumero(valore));
        else
            valoriSql.append(testoValore(valore));
    }
    const RecordsetPtr righe = applicazione.openrecordset(sql, valoriSql);
    const RecordsetPtr viste = applicazione.OpenRecordSetPreferenze(QStringLiteral("SELECT * FROM viste"));
    const RecordsetPtr operatori = applicazione.openrecordset(QStringLiteral("SELECT * FROM operatori"));

    platform::search::SearchWindowObject finestra = platform::search::createSearchWindow(cartellaBin(applicazione));
    platform::search::RicercaInterface& ricerca = *finestra.window;
    ricerca.setUser(applicazione.user());
    ricerca.setModulo(query->text(QStringLiteral("NomeVista")));
    ricerca.setCaption(link.text(QStringLiteral("Descrizioneestesa")));
    ricerca.setRecordset(righe);
    ricerca.setRecordsetOperatori(operatori);
    ricerca.setRecordsetViste(viste);
    ricerca.setCampoRicerca(query->text(QStringLiteral("campo")));
    ricerca.setPercorsoPers(platform::paths::withTrailingSeparator(
        platform::paths::join(applicazione.percorso(), QStringLiteral("pers"))));
    ricerca.setPercorso(applicazione.percorso());
    ricerca.setStatusBar(1);
    ricerca.setToolbar(1);
    ricerca.setFilterBar(1);
    ricerca.setWindowsState(1);
    ricerca.Ricerca();

    const QString modulo = query->text(QStringLiteral("Modulo"));
    const QString risposta = ricerca.Risposta();
    finestra.object.reset();
    if (modulo.isEmpty() || risposta.isEmpty())
        return;

    const PluginCreato plugin = creaConfigura(applicazione, link.text(QStringLiteral("dll")));
    platform::plugin::ConfiguraInterface& configura = *plugin.configura;
    configura.setCodiceStampa(modulo);
    configura.setCodiceEsportazione(modulo);
    configura.setParametri(QString());
    configura.setApplicazione(&applicazione);
    configura.setCampoRicerca(query->text(QStringLiteral("Parametri")));
    configura.setRisposta(risposta);
    if (contieneModale(extra))
        configura.setModale(QStringLiteral("1"));
    configura.Start();
}

void apriModulo(platform::host::Applicazione& applicazione, platform::db::Recordset& link,
                const RecordsetPtr& record, const QString& extra)
{
    const PluginCreato plugin = creaConfigura(applicazione, link.text(QStringLiteral("dll")));
    platform::plugin::ConfiguraInterface& configura = *plugin.configura;
    configura.setCodiceStampa(link.text(QStringLiteral("codicestampe")));
    configura.setCodiceEsportazione(link.text(QStringLiteral("CodiceEsportazione")));
    configura.setParametri(link.text(QStringLiteral("Parametri")));
    configura.setApplicazione(&applicazione);

    if (!record)
        oggettoMancante();
    const QVariant valore = record->value(link.text(QStringLiteral("campo")));
    if (isNull(valore))
        return; // a record not saved yet: nothing to open

    const QVariant campoRicerca = link.value(QStringLiteral("CampoRicerca"));
    if (!isNull(campoRicerca))
        configura.setCampoRicerca(campoRicerca.toString());
    if (contieneModale(extra))
        configura.setModale(QStringLiteral("1"));
    if (vero(link.value(QStringLiteral("Modale"))))
        configura.setModale(QStringLiteral("1"));
    configura.setRisposta(testoValore(valore));
    configura.Start();
}

} // namespace

void CaricaBarraLink(BarraLink* barra, const QString& testoAiuto)
{
    if (!barra)
        oggettoMancante();
    riempiBarra(*barra, testoAiuto, true, true, true);
}

void CaricaEstensioniLink(const QString& chiave, const QLabel* etiId, const RecordsetPtr& record, const QString& extra)
{
    bool ricerca = false;
    try {
        platform::host::Applicazione& applicazione = host();
        const RecordsetPtr link =
            applicazione.OpenRecordsetMenu(QStringLiteral("SELECT * FROM linkrapidi WHERE id=?"), {idLink(chiave)});
        if (link->isEmpty())
            return;
        const double tipo = NullToZero(link->value(QStringLiteral("Tipo"))).toDouble();
        if (tipo == 1 || tipo == 2) {
            ricerca = true;
            apriRicerca(applicazione, *link, record, extra);
        } else {
            apriModulo(applicazione, *link, record, extra);
        }
    } catch (const std::exception& e) {
        mostraErrore(ricerca ? kTestoErroreRicerca : kTestoErrore, chiave, etiId, descrizioneErrore(e));
    }
}

namespace concessionari {

void CaricaBarraLink(BarraLink* barra, const QString& testoAiuto)
{
    if (!barra)
        oggettoMancante();
    riempiBarra(*barra, testoAiuto, false, false, false);
}

void CaricaEstensioniLink(const QString& chiave, const QLabel* etiId)
{
    try {
        platform::host::Applicazione& applicazione = host();
        const RecordsetPtr link =
            applicazione.OpenRecordsetMenu(QStringLiteral("select * from linkrapidi where id=?"), {idLink(chiave)});
        if (link->isEmpty())
            return;
        const PluginCreato plugin = creaConfigura(applicazione, link->text(QStringLiteral("dll")));
        platform::plugin::ConfiguraInterface& configura = *plugin.configura;
        configura.setCodiceStampa(link->text(QStringLiteral("codicestampe")));
        configura.setCodiceEsportazione(link->text(QStringLiteral("CodiceEsportazione")));
        if (!etiId)
            oggettoMancante();
        configura.setCodice(etiId->text());
        configura.setParametri(link->text(QStringLiteral("Parametri")));
        configura.setApplicazione(&applicazione);
        configura.Start();
    } catch (const std::exception& e) {
        mostraErrore(kTestoErrore, chiave, etiId, descrizioneErrore(e));
    }
}

} // namespace concessionari

} // namespace frame
