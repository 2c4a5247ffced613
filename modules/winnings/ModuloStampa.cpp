/*
 * Loads one print key's definitions into a form's base and customised lists, resolves the chosen
 * print's report and template files under the program folder, and copies the template into a
 * private scratch folder with a work connection opened on it. The company rows then fill the
 * copy's tables through CopiaRecordset. The expected order is CaricaStampe, then the path queries,
 * then ApriTemporaneo, then the copies, then closeWorkConnection before the report reads the file.
 * choice filters the same definition recordsets that CaricaStampe loaded, so the path queries
 * depend on it having run. Each layer adds its own context to a platform::Error's description and
 * keeps the number.
 */
#include "modules/winnings/ModuloStampa.h"

#include "platform/db/AttachedCopy.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/DataAccess.h"
#include "platform/paths/Paths.h"
#include "platform/paths/WholeFile.h"
#include "platform/ui/MessageService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <QTabWidget>

namespace torvincite::ModuloStampa {

using platform::Error;
using platform::db::Recordset;
using platform::db::RecordsetPtr;

namespace {

// Error number given to the failures thrown when the work connection or the company connection is
// not open.
constexpr int kObjectClosed = 3704;

void addEntries(QListWidget* lista, Recordset& stampe)
{
    // The recordset is already filtered to one print key, so each remaining row becomes one entry
    // in Ordine order. Its id is kept as item data, and choice filters on that id.
    for (stampe.moveFirst(); !stampe.eof(); stampe.moveNext()) {
        auto* item = new QListWidgetItem(stampe.text(QStringLiteral("Descrizione")), lista);
        item->setData(Qt::UserRole, stampe.value(QStringLiteral("id")));
    }
}

RecordsetPtr ofPrintKey(RecordsetPtr stampe, const QString& printKey)
{
    // The filter is set on the recordset object itself, and that same object is then kept in
    // m_base or m_customised.
    stampe->setFilter(QStringLiteral("codiceStampa"), platform::db::Compare::Equal, printKey);
    return stampe;
}

[[noreturn]] void copyFailed(const QString& origine, const QString& copia, const QString& perche)
{
    throw Error(Error::PathNotFound, QStringLiteral("Impossibile copiare il modello di stampa '%1' in '%2': %3")
                                         .arg(origine, copia, perche));
}

// The copy replaces the earlier one only when complete. It will hold customers'
// data: its user's alone, like the folder it lies in.
void copyWhole(const QString& origine, const QString& copia)
{
    QString perche;
    if (!platform::paths::copyWholeFile(origine, copia, &perche, platform::paths::DataAccess{}))
        copyFailed(origine, copia, perche);
}

// The progress bar runs over the copied rows and gets its range back afterwards,
// also when the copy fails. It is repainted at the first row and then every few
// milliseconds, without a pass of the event loop: no input and no timer runs
// inside the copy's transaction.
class CopyProgress {
public:
    // The bar's range and value are saved before they are overwritten. With a null bar the object
    // does nothing.
    CopyProgress(QProgressBar* barra, int righe) : m_barra(barra)
    {
        if (!m_barra)
            return;
        m_massimo = m_barra->maximum();
        m_valore = m_barra->value();
        m_barra->setMaximum(righe);
        m_barra->setValue(0);
    }
    ~CopyProgress()
    {
        if (m_barra) {
            m_barra->setMaximum(m_massimo);
            m_barra->setValue(m_valore);
        }
    }
    CopyProgress(const CopyProgress&) = delete;
    CopyProgress& operator=(const CopyProgress&) = delete;

    void rowDone()
    {
        if (m_barra)
            m_barra->setValue(m_barra->value() + 1);
        // The first call always repaints, because the timer has not started yet. After that a
        // repaint needs at least 10 ms since the last one: at 1 ms per row, roughly every tenth
        // row is painted.
        if (m_barra && (!m_messaggi.isValid() || m_messaggi.elapsed() >= kRepaintInterval)) {
            m_barra->repaint();
            m_messaggi.start();
        }
    }

private:
    static constexpr qint64 kRepaintInterval = 10; // ms
    // QPointer turns null if the bar is destroyed during the copy, so rowDone and the destructor
    // then skip it.
    QPointer<QProgressBar> m_barra;
    int m_massimo = 0;
    int m_valore = 0;
    QElapsedTimer m_messaggi;
};

// A key as a number compares it ("12" and 12.0 are one key).
QString keyText(const QVariant& valore)
{
    // Every Null key maps to one text, so all Null keys count as a single key.
    if (valore.isNull())
        return QStringLiteral("Null");
    bool numero = false;
    const double d = valore.toDouble(&numero);
    // With 17 significant digits, distinct doubles give distinct texts. "12" and 12.0 both give
    // "12", while non-numeric keys are compared in lower case.
    return numero ? QString::number(d, 'g', 17) : valore.toString().toLower();
}

// The keys already in the destination's table, read from the file: the
// snapshot may be older than the rows copied into it.
QSet<QString> keysPresent(platform::db::Connection& lavoro, const Recordset& destinazione, const QString& chiave)
{
    const platform::db::Dialect& dialetto = lavoro.dialect();
    // The key column's stored name and the base table are quoted for the work database's dialect,
    // and the query runs on the file itself rather than on the snapshot.
    platform::db::Statement lettura = lavoro.prepareNative(
        QStringLiteral("SELECT %1 FROM %2")
            .arg(dialetto.quoteIdentifier(destinazione.field(chiave).name),
                 dialetto.quoteIdentifier(destinazione.baseTable())));
    QSet<QString> chiavi;
    lettura.exec();
    while (lettura.next())
        chiavi.insert(keyText(lettura.value(0)));
    return chiavi;
}

int fieldIndex(const Recordset& righe, const QString& campo)
{
    // The first case-insensitive match wins. checkColumns normally catches a missing column before
    // this throws.
    for (int i = 0; i < righe.fieldCount(); ++i)
        if (righe.field(i).name.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    throw Error(Error::ItemNotFound, QStringLiteral("CopiaRecordset: il campo \"%1\" manca.").arg(campo));
}

void checkColumns(const QStringList& campi, const Recordset& origine, const Recordset& destinazione)
{
    // Every column is checked before any row is read or written, so a missing one fails before the
    // transaction starts.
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
constexpr qsizetype kRowsPerBatch = 2000;

void copyRows(platform::db::Connection& lavoro, QProgressBar* barra, const QStringList& campi, Recordset& origine, const Recordset& destinazione,
                int modo, const QString& chiave)
{
    QVector<int> da;
    QVector<int> verso;
    QStringList colonne;
    QVector<bool> siNo;
    // da and verso map each listed column to its index in the source and the destination. colonne
    // takes the destination's spelling of the name, and siNo marks yes/no columns.
    for (const QString& campo : campi) {
        da.append(fieldIndex(origine, campo));
        verso.append(fieldIndex(destinazione, campo));
        colonne.append(destinazione.field(verso.last()).name);
        siNo.append(destinazione.field(verso.last()).type == platform::db::FieldType::Boolean);
    }
    QSet<QString> chiavi;
    int colonnaChiave = -1;
    // The key set and key column are only needed in mode 1. In other modes colonnaChiave stays -1
    // and is never read.
    if (modo == 1) {
        chiavi = keysPresent(lavoro, destinazione, chiave);
        colonnaChiave = fieldIndex(origine, chiave);
    }

    // The bar's range is the full source row count, skipped rows included, which is why skipped
    // rows also call rowDone.
    CopyProgress avanzamento(barra, origine.recordCount());
    platform::db::Transaction transazione(lavoro);
    QList<QVariantList> lotto;
    // The reservation is capped at one batch, so a 50,000-row source reserves 2000 slots.
    lotto.reserve(qMin<qsizetype>(origine.recordCount(), kRowsPerBatch));
    int riga = 0;
    // On failure the batch is kept and the error names the source rows it covered. With riga 4000
    // and a full batch of 2000, the message reads "righe da 2001 a 4000".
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
            const QString k = keyText(origine.value(colonnaChiave));
            // A key already in the table, or seen earlier in this source, is skipped. Inserting k
            // also makes a later duplicate in the source count as present.
            if (chiavi.contains(k)) {
                avanzamento.rowDone();
                continue;
            }
            chiavi.insert(k);
        }
        QVariantList valori;
        valori.reserve(da.size());
        try {
            for (int i = 0; i < da.size(); ++i) {
                const QVariant valore = origine.value(da[i]);
                // A Null going into a yes/no column is written as false. writableValue converts
                // every value to the destination column's form, and its errors are tagged with the
                // source row number.
                valori.append(
                    destinazione.writableValue(verso[i], valore.isNull() && siNo[i] ? QVariant(false) : valore));
            }
        } catch (const Error& e) {
            throw Error(e.number(), QStringLiteral("riga %1: %2").arg(riga).arg(e.description()));
        }
        lotto.append(std::move(valori));
        // A batch is written as soon as it reaches exactly kRowsPerBatch rows. Any remainder is
        // written after the loop.
        if (lotto.size() == kRowsPerBatch)
            scrivi();
        avanzamento.rowDone();
    }
    if (!lotto.isEmpty())
        scrivi();
    // The commit runs only after every batch is written. Any exception thrown earlier leaves the
    // transaction uncommitted.
    transazione.commit();
}

} // namespace

bool VerificaStampaSelezionata(QListWidget* List1, QListWidget* List2, QTabWidget* Pers, FirstEntry firstEntry)
{
    // Missing widgets return false without showing a box.
    if (!List1 || !List2 || !Pers)
        return false;
    try {
        // Tab index 1 means the customised list, and any other index means the base list.
        QListWidget* lista = Pers->currentIndex() == 1 ? List2 : List1;
        if (lista->currentRow() >= 0)
            return true;
        // The base list always picks its first entry. The customised list does so only with
        // EitherList. An empty list falls through to the message.
        if ((lista == List1 || firstEntry == FirstEntry::EitherList) && lista->count() > 0) {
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

QString templateColumns(const Recordset& table, const QStringList& leftOut)
{
    QStringList columns;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const QString name = table.field(i).name;
        // Exclusions ignore case, and the template's column order is kept.
        if (!leftOut.contains(name, Qt::CaseInsensitive))
            columns.append(name);
    }
    return columns.join(u',');
}

QString NomeFile(const QString& percorso)
{
    // When neither separator is present both searches return -1, so the cut starts at 0 and the
    // whole text is returned. For "a\b/c.mdb" the result is "c.mdb".
    const qsizetype dopo = qMax(percorso.lastIndexOf(u'\\'), percorso.lastIndexOf(u'/')) + 1;
    return percorso.mid(dopo);
}

PrintWork::PrintWork(platform::host::Applicazione& host, QString printKey)
    : m_host(host), m_printKey(std::move(printKey))
{
}

PrintWork::~PrintWork()
{
    // Closing here releases the work copy when the print's form goes away.
    closeWorkConnection();
}

void PrintWork::CaricaStampe(QListWidget* List1, QListWidget* List2)
{
    const QString sql = QStringLiteral("SELECT * FROM stampe ORDER BY Ordine");
    m_base = ofPrintKey(m_host.OpenRecordsetMenu(sql), m_printKey);
    if (!m_base->isEmpty())
        addEntries(List1, *m_base);
    // The customised list is filled only when the host reports Personalizzazione. Otherwise
    // m_customised stays null, and choice throws for the customised tab.
    if (m_host.Personalizzazione()) {
        m_customised = ofPrintKey(m_host.OpenRecordSetPersonalizzazioni(sql), m_printKey);
        if (!m_customised->isEmpty())
            addEntries(List2, *m_customised);
    }
}

// The chosen entry and its stampe row (the definitions filtered on its id), or
// nothing when no entry is chosen.
struct PrintWork::Choice {
    QListWidgetItem* entry = nullptr;
    Recordset* row = nullptr;
};

PrintWork::Choice PrintWork::choice(QListWidget* List1, QListWidget* List2, QTabWidget* Pers)
{
    if (!List1 || !List2 || !Pers)
        throw Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
    // Only index 0 counts as the base tab here, so any other index uses List2 and its definitions.
    const bool base = Pers->currentIndex() == 0;
    QListWidget* lista = base ? List1 : List2;
    if (base && lista->count() > 0 && lista->currentRow() < 0)
        lista->setCurrentRow(0);
    if (lista->currentRow() < 0)
        return {};
    const RecordsetPtr& definizioni = base ? m_base : m_customised;
    if (!definizioni)
        throw Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
    QListWidgetItem* voce = lista->currentItem();
    // The kept definitions recordset is filtered to the entry's id. The returned pointer refers to
    // that shared recordset, so a later choice call refilters what an earlier Choice points at.
    definizioni->setFilter(QStringLiteral("id"), platform::db::Compare::Equal, voce->data(Qt::UserRole));
    return {voce, definizioni.get()};
}

// A file of a stampe row: a path relative to the program folder, kept with "\".
QString PrintWork::fileOfPrint(const Choice& chosen, const QString& colonna) const
{
    const QVariant valore = chosen.row->value(colonna);
    // A Null or blank value becomes an empty text, which is rejected below.
    const QString testo = valore.isNull() ? QString() : valore.toString().trimmed();
    const QString nativo = platform::paths::toNative(testo);
    // After conversion to native separators, any ".." segment, a leading "/" or a drive letter
    // such as "C:" marks a path outside the program folder. For example, "report\..\x" becomes
    // "report/../x" and is refused.
    const bool fuori = nativo.split(u'/').contains(QStringLiteral("..")) || nativo.startsWith(u'/')
        || (nativo.size() >= 2 && nativo.at(1) == u':');
    if (testo.isEmpty() || fuori)
        throw Error(Error::PathNotFound, QStringLiteral("La stampa \"%1\" non indica un file valido in %2: \"%3\".")
                                             .arg(chosen.entry->text(), colonna, testo));
    return platform::paths::resolve(m_host.percorso(), testo);
}

QString PrintWork::PercorsoReport(QListWidget* List1, QListWidget* List2, QTabWidget* Pers)
{
    const Choice s = choice(List1, List2, Pers);
    // No chosen entry gives an empty path rather than an error.
    return s.entry ? fileOfPrint(s, QStringLiteral("NomeReport")) : QString();
}

QString PrintWork::PercorsoTemporaneo(QListWidget* List1, QListWidget* List2, QTabWidget* Pers)
{
    const Choice s = choice(List1, List2, Pers);
    return s.entry ? fileOfPrint(s, QStringLiteral("nomeTemporaneo")) : QString();
}

QString PrintWork::DescrizioneStampa(QListWidget* List1, QListWidget* List2, QTabWidget* Pers)
{
    const Choice s = choice(List1, List2, Pers);
    return s.entry ? s.entry->text() : QString();
}

void PrintWork::ApriTemporaneo(const QString& percorsoTemplate)
{
    openWorkConnection(copyTemplate(percorsoTemplate, QStringLiteral("temp1")));
}

QString PrintWork::copyTemplate(const QString& templatePath, const QString& folderName)
{
    const QString nome = NomeFile(templatePath);
    const QString modello = platform::paths::toNative(templatePath);
    // The name comes from the text as given, while the existence check uses the native form. A
    // path ending in a separator has an empty name and fails here.
    if (nome.isEmpty() || !QFileInfo(modello).isFile())
        throw Error(Error::FileNotFound, QStringLiteral("Impossibile trovare il modello di stampa '%1'.").arg(templatePath));
    const QString cartella = platform::paths::privateTempFolder(folderName);
    if (cartella.isEmpty())
        throw Error(Error::PathNotFound, QStringLiteral("Impossibile creare la cartella temporanea della stampa."));
    const QString copia = platform::paths::join(cartella, nome);

    // On Linux an open connection would go on writing into the replaced file.
    closeWorkConnection();
    copyWhole(modello, copia);
    return copia;
}

void PrintWork::openWorkConnection(const QString& file)
{
    // Only one work connection is ever kept, so a new open first closes the previous one.
    closeWorkConnection();
    platform::db::ConnectionInfo info;
    info.engine = platform::db::Engine::Access;
    info.file = file;
    m_work = platform::db::Connection::open(info);
}

RecordsetPtr PrintWork::ApriRecordsetTemporaneo(const QString& sql, const QVariantList& values)
{
    return workConnection().openRecordset(sql, values);
}

void PrintWork::CopiaRecordset(QProgressBar* barra, const QString& campi, Recordset& origine, Recordset& destinazione, int modo,
                    const QString& chiave)
{
    // The names are not trimmed, so "a, b" looks for a column named " b".
    const QStringList nomi = campi.split(u',');
    // In mode 1 the key column must also exist on both sides, even when it is not among the copied
    // columns.
    checkColumns(modo == 1 ? nomi + QStringList{chiave} : nomi, origine, destinazione);
    // An empty source returns before the work connection is asked for, so it succeeds even with no
    // work copy open.
    if (origine.recordCount() < 1)
        return;
    try {
        copyRows(workConnection(), barra, nomi, origine, destinazione, modo, chiave);
    } catch (const Error& e) {
        throw Error(e.number(), QStringLiteral("CopiaRecordset verso la tabella %1, %2")
                                    .arg(destinazione.baseTable(), e.description()));
    }
}

void PrintWork::CopiaRecordset(QProgressBar* barra, const QString& campi, const Origine& origine,
                               const QString& tabellaDestinazione, int modo, const QString& chiave)
{
    // Without a company connection nothing is attempted.
    if (!origine.connessione)
        throw Error(kObjectClosed, QStringLiteral("Operazione non consentita se l'oggetto è chiuso (database azienda "
                                                  "non aperto)."));
    platform::db::TableCopy copia;
    copia.sourceTable = origine.tabella;
    copia.condition = origine.condizione;
    copia.values = origine.valori;
    copia.targetTable = tabellaDestinazione;
    copia.columns = campi.split(u',');
    // An empty key column tells the engine copy to add every row, which matches the row copy's
    // non-1 modes.
    copia.newKeyColumn = modo == 1 ? chiave : QString();
    copia.nullAsNo = true;
    // A true result means the engine copied the rows itself. A false result falls through to the
    // row-by-row copy with the same inputs.
    if (platform::db::copyAttached(workConnection(), *origine.connessione, copia))
        return;
    // The condition is appended as given, and its placeholders are bound from origine.valori.
    QString sql = QStringLiteral("SELECT %1.* FROM %1").arg(origine.tabella);
    if (!origine.condizione.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + origine.condizione;
    const RecordsetPtr righe = origine.connessione->openRecordset(sql, origine.valori);
    const RecordsetPtr destinazione =
        ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM %1").arg(tabellaDestinazione));
    CopiaRecordset(barra, campi, *righe, *destinazione, modo, chiave);
}

platform::db::Connection& PrintWork::workConnection()
{
    if (!m_work)
        throw Error(kObjectClosed, QStringLiteral("Operazione non consentita se l'oggetto è chiuso: la copia di "
                                                  "lavoro della stampa non è aperta."));
    return *m_work;
}

void PrintWork::closeWorkConnection()
{
    if (m_work) {
        // The pointer is also reset, so workConnection throws until a new copy is opened.
        m_work->close();
        m_work.reset();
    }
}

} // namespace torvincite::ModuloStampa
