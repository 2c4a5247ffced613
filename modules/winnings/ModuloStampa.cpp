#include "modules/winnings/ModuloStampa.h"

#include "frame/LibraryValues.h"
#include "platform/db/Field.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QSaveFile>
#include <QSet>
#include <QTabWidget>

namespace torvincite::ModuloStampa {

using platform::Error;
using platform::db::Recordset;
using platform::db::RecordsetPtr;

namespace {

constexpr int kObjectClosed = 3704;

// The library-wide state: one per library that links this module.
struct Stato {
    RecordsetPtr base;            // stampe of the menu database
    RecordsetPtr personalizzate;  // stampe of the customisation database
    platform::db::ConnectionPtr lavoro;
    bool copiaInCorso = false;
};

Stato& stato()
{
    static Stato s;
    return s;
}

platform::host::Applicazione& host()
{
    platform::host::Applicazione* applicazione = frame::valori().Applicazione;
    if (!applicazione)
        throw Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
    return *applicazione;
}

void aggiungi(QListWidget* lista, Recordset& stampe)
{
    for (stampe.moveFirst(); !stampe.eof(); stampe.moveNext()) {
        auto* item = new QListWidgetItem(stampe.text(QStringLiteral("Descrizione")), lista);
        item->setData(Qt::UserRole, stampe.value(QStringLiteral("id")));
    }
}

RecordsetPtr stampeDi(RecordsetPtr stampe)
{
    stampe->setFilter(QStringLiteral("codiceStampa"), platform::db::Compare::Equal, frame::valori().CodiceStampa);
    return stampe;
}

// The chosen entry and its stampe row (the definitions filtered on its id), or
// nothing when no entry is chosen.
struct Scelta {
    QListWidgetItem* voce = nullptr;
    Recordset* riga = nullptr;
};

Scelta scelta(QListWidget* List1, QListWidget* List2, QTabWidget* Pers)
{
    if (!List1 || !List2 || !Pers)
        throw Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
    const bool base = Pers->currentIndex() == 0;
    QListWidget* lista = base ? List1 : List2;
    if (base && lista->count() > 0 && lista->currentRow() < 0)
        lista->setCurrentRow(0);
    if (lista->currentRow() < 0)
        return {};
    const RecordsetPtr& definizioni = base ? stato().base : stato().personalizzate;
    if (!definizioni)
        throw Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
    QListWidgetItem* voce = lista->currentItem();
    definizioni->setFilter(QStringLiteral("id"), platform::db::Compare::Equal, voce->data(Qt::UserRole));
    return {voce, definizioni.get()};
}

// A file of a stampe row: a path relative to the program folder, kept with "\".
QString fileDellaStampa(const Scelta& s, const QString& colonna)
{
    const QVariant valore = s.riga->value(colonna);
    const QString testo = valore.isNull() ? QString() : valore.toString().trimmed();
    const QString nativo = platform::paths::toNative(testo);
    const bool fuori = nativo.split(u'/').contains(QStringLiteral("..")) || nativo.startsWith(u'/')
        || (nativo.size() >= 2 && nativo.at(1) == u':');
    if (testo.isEmpty() || fuori)
        throw Error(Error::PathNotFound, QStringLiteral("La stampa \"%1\" non indica un file valido in %2: \"%3\".")
                                             .arg(s.voce->text(), colonna, testo));
    return platform::paths::resolve(host().percorso(), testo);
}

[[noreturn]] void copiaNonRiuscita(const QString& origine, const QString& copia, const QString& perche)
{
    throw Error(Error::PathNotFound, QStringLiteral("Impossibile copiare il modello di stampa '%1' in '%2': %3")
                                         .arg(origine, copia, perche));
}

// The copy replaces the earlier one only when complete.
void copiaIntera(const QString& origine, const QString& copia)
{
    QFile in(origine);
    if (!in.open(QIODevice::ReadOnly))
        copiaNonRiuscita(origine, copia, in.errorString());
    QSaveFile out(copia);
    if (!out.open(QIODevice::WriteOnly))
        copiaNonRiuscita(origine, copia, out.errorString());
    while (!in.atEnd()) {
        const QByteArray pezzo = in.read(1 << 16);
        if (pezzo.isEmpty() && in.error() != QFileDevice::NoError)
            copiaNonRiuscita(origine, copia, in.errorString());
        if (out.write(pezzo) != pezzo.size())
            copiaNonRiuscita(origine, copia, out.errorString());
    }
    if (!out.commit())
        copiaNonRiuscita(origine, copia, out.errorString());
}

// The copy runs the window messages after each row: nothing may start another
// print, or replace the work copy, meanwhile.
class CopiaInCorso {
public:
    CopiaInCorso()
    {
        nonDuranteUnaCopia();
        stato().copiaInCorso = true;
    }
    ~CopiaInCorso() { stato().copiaInCorso = false; }
    CopiaInCorso(const CopiaInCorso&) = delete;
    CopiaInCorso& operator=(const CopiaInCorso&) = delete;

    static void nonDuranteUnaCopia()
    {
        if (stato().copiaInCorso)
            throw Error(Error::InvalidProcedureCall,
                        QStringLiteral("Una stampa è già in corso: attendere che sia terminata."));
    }
};

// The progress bar runs over the copied rows and gets its range back afterwards,
// also when the copy fails; it may close with its form meanwhile.
class Avanzamento {
public:
    Avanzamento(QProgressBar* barra, int righe) : m_barra(barra)
    {
        if (!m_barra)
            return;
        m_massimo = m_barra->maximum();
        m_valore = m_barra->value();
        m_barra->setMaximum(righe);
        m_barra->setValue(0);
    }
    ~Avanzamento()
    {
        if (m_barra) {
            m_barra->setMaximum(m_massimo);
            m_barra->setValue(m_valore);
        }
    }
    Avanzamento(const Avanzamento&) = delete;
    Avanzamento& operator=(const Avanzamento&) = delete;

    void riga()
    {
        if (m_barra)
            m_barra->setValue(m_barra->value() + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QPointer<QProgressBar> m_barra;
    int m_massimo = 0;
    int m_valore = 0;
};

// A key as a number compares it ("12" and 12.0 are one key).
QString chiaveDi(const QVariant& valore)
{
    if (valore.isNull())
        return QStringLiteral("Null");
    bool numero = false;
    const double d = valore.toDouble(&numero);
    return numero ? QString::number(d, 'g', 17) : valore.toString().toLower();
}

QSet<QString> chiaviPresenti(Recordset& destinazione, const QString& chiave)
{
    QSet<QString> chiavi;
    destinazione.clearFilter();
    for (destinazione.moveFirst(); !destinazione.eof(); destinazione.moveNext())
        chiavi.insert(chiaveDi(destinazione.value(chiave)));
    return chiavi;
}

void controllaCampi(const QStringList& campi, const Recordset& origine, const Recordset& destinazione)
{
    for (const QString& campo : campi) {
        if (!origine.hasField(campo))
            throw Error(Error::ItemNotFound,
                        QStringLiteral("CopiaRecordset: il campo \"%1\" manca nei dati di origine.").arg(campo));
        if (!destinazione.hasField(campo))
            throw Error(Error::ItemNotFound, QStringLiteral("CopiaRecordset: il campo \"%1\" manca nella tabella %2 "
                                                            "della stampa.")
                                                 .arg(campo, destinazione.baseTable()));
    }
}

void copiaRighe(QProgressBar* barra, const QStringList& campi, Recordset& origine, Recordset& destinazione,
                int modo, const QString& chiave, int& riga)
{
    QVector<bool> siNo;
    for (const QString& campo : campi)
        siNo.append(destinazione.field(campo).type == platform::db::FieldType::Boolean);
    QSet<QString> chiavi;
    if (modo == 1)
        chiavi = chiaviPresenti(destinazione, chiave);

    Avanzamento avanzamento(barra, origine.recordCount());
    platform::db::Transaction transazione(workConnection());
    for (origine.moveFirst(); !origine.eof(); origine.moveNext()) {
        ++riga;
        if (modo == 1) {
            const QString k = chiaveDi(origine.value(chiave));
            if (chiavi.contains(k)) {
                avanzamento.riga();
                continue;
            }
            chiavi.insert(k);
        }
        destinazione.addNew();
        for (int i = 0; i < campi.size(); ++i) {
            const QVariant valore = origine.value(campi[i]);
            destinazione.setValue(campi[i], valore.isNull() && siNo[i] ? QVariant(false) : valore);
        }
        destinazione.update();
        avanzamento.riga();
    }
    transazione.commit();
}

} // namespace

void CaricaStampe(QListWidget* List1, QListWidget* List2)
{
    const QString sql = QStringLiteral("SELECT * FROM stampe ORDER BY Ordine");
    stato().base = stampeDi(host().OpenRecordsetMenu(sql));
    if (!stato().base->isEmpty())
        aggiungi(List1, *stato().base);
    if (host().Personalizzazione()) {
        stato().personalizzate = stampeDi(host().OpenRecordSetPersonalizzazioni(sql));
        if (!stato().personalizzate->isEmpty())
            aggiungi(List2, *stato().personalizzate);
    }
}

bool VerificaStampaSelezionata(QListWidget* List1, QListWidget* List2, QTabWidget* Pers)
{
    if (!List1 || !List2 || !Pers)
        return false;
    try {
        QListWidget* lista = Pers->currentIndex() == 1 ? List2 : List1;
        if (lista->currentRow() >= 0)
            return true;
        if (lista == List1 && lista->count() > 0) {
            lista->setCurrentRow(0);
            return true;
        }
    } catch (...) {
        return false;
    }
    platform::ui::MsgBox(QStringLiteral("Selezionare una stampa dall'elenco"), platform::ui::Button::Ok,
                         platform::ui::Icon::Information, QStringLiteral("Stampa non selezionata"));
    return false;
}

QString PercorsoReport(QListWidget* List1, QListWidget* List2, QTabWidget* Pers)
{
    const Scelta s = scelta(List1, List2, Pers);
    return s.voce ? fileDellaStampa(s, QStringLiteral("NomeReport")) : QString();
}

QString PercorsoTemporaneo(QListWidget* List1, QListWidget* List2, QTabWidget* Pers)
{
    const Scelta s = scelta(List1, List2, Pers);
    return s.voce ? fileDellaStampa(s, QStringLiteral("nomeTemporaneo")) : QString();
}

QString DescrizioneStampa(QListWidget* List1, QListWidget* List2, QTabWidget* Pers)
{
    const Scelta s = scelta(List1, List2, Pers);
    return s.voce ? s.voce->text() : QString();
}

QString NomeFile(const QString& percorso)
{
    const qsizetype dopo = qMax(percorso.lastIndexOf(u'\\'), percorso.lastIndexOf(u'/')) + 1;
    return percorso.mid(dopo);
}

void ApriTemporaneo(const QString& percorsoTemplate)
{
    CopiaInCorso::nonDuranteUnaCopia();
    const QString nome = NomeFile(percorsoTemplate);
    const QString modello = platform::paths::toNative(percorsoTemplate);
    if (nome.isEmpty() || !QFileInfo(modello).isFile())
        throw Error(Error::FileNotFound,
                    QStringLiteral("Impossibile trovare il modello di stampa '%1'.").arg(percorsoTemplate));
    const QString cartella = platform::paths::privateTempFolder(QStringLiteral("temp1"));
    if (cartella.isEmpty())
        throw Error(Error::PathNotFound, QStringLiteral("Impossibile creare la cartella temporanea della stampa."));
    const QString copia = platform::paths::join(cartella, nome);

    // On Linux an open connection would go on writing into the replaced file.
    closeWorkConnection();
    copiaIntera(modello, copia);
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    info.file = copia;
    stato().lavoro = platform::db::Connection::open(info);
}

RecordsetPtr ApriRecordsetTemporaneo(const QString& sql, const QVariantList& values)
{
    return workConnection().openRecordset(sql, values);
}

void CopiaRecordset(QProgressBar* barra, const QString& campi, Recordset& origine, Recordset& destinazione, int modo,
                    const QString& chiave)
{
    const QStringList nomi = campi.split(u',');
    controllaCampi(modo == 1 ? nomi + QStringList{chiave} : nomi, origine, destinazione);
    if (origine.recordCount() < 1)
        return;
    CopiaInCorso inCorso;
    int riga = 0;
    try {
        copiaRighe(barra, nomi, origine, destinazione, modo, chiave, riga);
    } catch (const Error& e) {
        // the rows added to the snapshot were rolled back in the file
        destinazione.cancelUpdate();
        try {
            destinazione.requery();
        } catch (const Error&) {
        }
        throw Error(e.number(), QStringLiteral("CopiaRecordset, riga %1 verso la tabella %2: %3")
                                    .arg(riga)
                                    .arg(destinazione.baseTable(), e.description()));
    }
}

platform::db::Connection& workConnection()
{
    if (!stato().lavoro)
        throw Error(kObjectClosed, QStringLiteral("Operazione non consentita se l'oggetto è chiuso: la copia di "
                                                  "lavoro della stampa non è aperta."));
    return *stato().lavoro;
}

void closeWorkConnection()
{
    if (stato().lavoro) {
        stato().lavoro->close();
        stato().lavoro.reset();
    }
}

} // namespace torvincite::ModuloStampa
