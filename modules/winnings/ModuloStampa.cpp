#include "modules/winnings/ModuloStampa.h"

#include "frame/LibraryValues.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"
#include "platform/ui/MessageService.h"

#include <QElapsedTimer>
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
    // It will hold customers' data: its user's alone, like the folder it lies in.
    platform::paths::protectData(copia, platform::paths::DataAccess{});
}

// The progress bar runs over the copied rows and gets its range back afterwards,
// also when the copy fails. It is repainted at the first row and then every few
// milliseconds, without a pass of the event loop: no input and no timer runs
// inside the copy's transaction.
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
        if (m_barra && (!m_messaggi.isValid() || m_messaggi.elapsed() >= kIntervalloMessaggi)) {
            m_barra->repaint();
            m_messaggi.start();
        }
    }

private:
    static constexpr qint64 kIntervalloMessaggi = 10; // ms
    QPointer<QProgressBar> m_barra;
    int m_massimo = 0;
    int m_valore = 0;
    QElapsedTimer m_messaggi;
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

// The keys already in the destination's table, read from the file: the
// snapshot may be older than the rows copied into it.
QSet<QString> chiaviPresenti(const Recordset& destinazione, const QString& chiave)
{
    platform::db::Connection& lavoro = workConnection();
    const platform::db::Dialect& dialetto = lavoro.dialect();
    platform::db::Statement lettura = lavoro.prepareNative(
        QStringLiteral("SELECT %1 FROM %2")
            .arg(dialetto.quoteIdentifier(destinazione.field(chiave).name),
                 dialetto.quoteIdentifier(destinazione.baseTable())));
    QSet<QString> chiavi;
    lettura.exec();
    while (lettura.next())
        chiavi.insert(chiaveDi(lettura.value(0)));
    return chiavi;
}

int indiceDi(const Recordset& righe, const QString& campo)
{
    for (int i = 0; i < righe.fieldCount(); ++i)
        if (righe.field(i).name.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    throw Error(Error::ItemNotFound, QStringLiteral("CopiaRecordset: il campo \"%1\" manca.").arg(campo));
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

// Rows go to the file in batches of this many, inside the one transaction, so
// that a large copy never holds every row in memory at once.
constexpr qsizetype kRigheALotto = 2000;

void copiaRighe(QProgressBar* barra, const QStringList& campi, Recordset& origine, const Recordset& destinazione,
                int modo, const QString& chiave)
{
    QVector<int> da;
    QVector<int> verso;
    QStringList colonne;
    QVector<bool> siNo;
    for (const QString& campo : campi) {
        da.append(indiceDi(origine, campo));
        verso.append(indiceDi(destinazione, campo));
        colonne.append(destinazione.field(verso.last()).name);
        siNo.append(destinazione.field(verso.last()).type == platform::db::FieldType::Boolean);
    }
    QSet<QString> chiavi;
    int colonnaChiave = -1;
    if (modo == 1) {
        chiavi = chiaviPresenti(destinazione, chiave);
        colonnaChiave = indiceDi(origine, chiave);
    }

    Avanzamento avanzamento(barra, origine.recordCount());
    platform::db::Connection& lavoro = workConnection();
    platform::db::Transaction transazione(lavoro);
    QList<QVariantList> lotto;
    lotto.reserve(qMin<qsizetype>(origine.recordCount(), kRigheALotto));
    int riga = 0;
    const auto scrivi = [&] {
        try {
            platform::db::insertRows(lavoro, destinazione.baseTable(), colonne, lotto);
        } catch (const Error& e) {
            throw Error(e.number(), QStringLiteral("righe da %1 a %2: %3")
                                        .arg(riga - lotto.size() + 1)
                                        .arg(riga)
                                        .arg(e.description()));
        }
        lotto.clear();
    };
    for (origine.moveFirst(); !origine.eof(); origine.moveNext()) {
        ++riga;
        if (modo == 1) {
            const QString k = chiaveDi(origine.value(colonnaChiave));
            if (chiavi.contains(k)) {
                avanzamento.riga();
                continue;
            }
            chiavi.insert(k);
        }
        QVariantList valori;
        valori.reserve(da.size());
        try {
            for (int i = 0; i < da.size(); ++i) {
                const QVariant valore = origine.value(da[i]);
                valori.append(
                    destinazione.writableValue(verso[i], valore.isNull() && siNo[i] ? QVariant(false) : valore));
            }
        } catch (const Error& e) {
            throw Error(e.number(), QStringLiteral("riga %1: %2").arg(riga).arg(e.description()));
        }
        lotto.append(std::move(valori));
        if (lotto.size() == kRigheALotto)
            scrivi();
        avanzamento.riga();
    }
    if (!lotto.isEmpty())
        scrivi();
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
    openWorkConnection(copyTemplate(percorsoTemplate, QStringLiteral("temp1")));
}

QString copyTemplate(const QString& templatePath, const QString& folderName)
{
    const QString nome = NomeFile(templatePath);
    const QString modello = platform::paths::toNative(templatePath);
    if (nome.isEmpty() || !QFileInfo(modello).isFile())
        throw Error(Error::FileNotFound, QStringLiteral("Impossibile trovare il modello di stampa '%1'.").arg(templatePath));
    const QString cartella = platform::paths::privateTempFolder(folderName);
    if (cartella.isEmpty())
        throw Error(Error::PathNotFound, QStringLiteral("Impossibile creare la cartella temporanea della stampa."));
    const QString copia = platform::paths::join(cartella, nome);

    // On Linux an open connection would go on writing into the replaced file.
    closeWorkConnection();
    copiaIntera(modello, copia);
    return copia;
}

void openWorkConnection(const QString& file)
{
    closeWorkConnection();
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    info.file = file;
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
    try {
        copiaRighe(barra, nomi, origine, destinazione, modo, chiave);
    } catch (const Error& e) {
        throw Error(e.number(), QStringLiteral("CopiaRecordset verso la tabella %1, %2")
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
