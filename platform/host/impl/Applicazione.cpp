/*
 * Implements the host object the plug-ins receive. setPercorso must come before Connetti, which
 * resolves the Parametri databases and the system connection against that folder, and setUser
 * before ApriDitta, which reads the operator's rights and writes the session row under that code.
 * Every recordset and execute member only picks one of the held connections and forwards to it,
 * with require turning a connection never opened into error 3704. Once a company is open, a
 * 10-second timer drives deliverMessages, which reads the chat table of whatever company is
 * current at each tick. The destructor stops the timer and closes the session row.
 */
#include "platform/host/impl/Applicazione.h"

#include "platform/db/AccessFile.h"
#include "platform/db/CompanyConnectionString.h"
#include "platform/db/ExactMatch.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Error.h"
#include "platform/host/impl/Workstation.h"
#include "platform/systemdb/SystemConnection.h"
#include "platform/paths/Paths.h"
#include "platform/settings/Settings.h"
#include "platform/text/DbValues.h"
#include "platform/ui/MessageService.h"
#include "platform/clock/Clock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Warnings and above are on by default; the qCInfo lines show only when logging rules enable this
// category.
Q_LOGGING_CATEGORY(lcHost, "brixola.host", QtWarningMsg)

namespace brixoapplicazione {

using platform::Error;
using platform::db::Connection;
using platform::db::ConnectionPtr;
using platform::db::RecordsetPtr;

namespace {

// ADO's error for work on a connection that is not open.
constexpr int kObjectClosed = 3704;

// The installation settings of this component.
const QString kHostSection = QStringLiteral("BrixoApplicazione");
const QString kDbAccessNoloKey = QStringLiteral("DbAccessNolo");
// The per-user settings the host keeps for the modules.
const QString kSettingsApplication = QStringLiteral("BrixoApplicazione");

// A null connection means Connetti or ApriDitta has not succeeded yet; the thrown error names
// which database. The reference lets callers chain the call.
Connection& require(const ConnectionPtr& connection, const char* which)
{
    if (!connection)
        throw Error(kObjectClosed,
                    QStringLiteral("Operazione non consentita se l'oggetto è chiuso (database %1 non aperto).")
                        .arg(QLatin1String(which)));
    return *connection;
}

// A column absent from the row reads as false instead of failing, so a missing rights column
// grants nothing.
bool flag(const platform::db::Recordset& row, const QString& column)
{
    return row.hasField(column) && platform::text::readYesNo(row.value(column));
}

// One chat row as its box shows it: the sender in the title, the sending time on
// the first line, then the message.
platform::ui::Message chatMessage(const platform::db::Recordset& row)
{
    platform::ui::Message box;
    box.icon = platform::ui::Icon::Information;
    box.buttons = platform::ui::Button::Ok;
    const QString mittente = row.text(QStringLiteral("Mittente")).trimmed();
    // A sender that is empty after trimming gets the plain title instead of one ending in "da ".
    box.title = mittente.isEmpty() ? QStringLiteral("Messaggio") : QStringLiteral("Messaggio da ") + mittente;
    const QDateTime sent = row.value(QStringLiteral("Data")).toDateTime();
    // A null or unparsable Data gives no date line: the box text is then the message alone.
    if (sent.isValid())
        box.text = QStringLiteral("Inviato il %1 alle %2\r\r")
                       .arg(sent.toString(QStringLiteral("dd/MM/yyyy")), sent.toString(QStringLiteral("HH:mm")));
    box.text += row.text(QStringLiteral("messaggio"));
    return box;
}

} // namespace

// Address, name and MAC are read once here and can be overridden through the setters. The timer is
// a child of this object, so it is deleted with it; it starts only when a company opens.
Applicazione::Applicazione(QObject* parent)
    : QObject(parent),
      m_localIp(workstation::localIp()),
      m_nomePc(workstation::hostName()),
      m_macAddress(workstation::macAddress()),
      m_chatTimer(new QTimer(this))
{
    // The company's chat table is read every 10 seconds: soon enough for the
    // console's "chiusura sessione" notices, rarely enough to cost nothing on a
    // company file that every workstation shares.
    m_chatTimer->setObjectName(QStringLiteral("chatTimer"));
    m_chatTimer->setInterval(kChatIntervalMs);
    connect(m_chatTimer, &QTimer::timeout, this, &Applicazione::deliverMessages);
}

Applicazione::~Applicazione()
{
    // Stopped first so no delivery starts while the object is being torn down.
    m_chatTimer->stop();
    closeSessionRow();
}

void Applicazione::setPercorso(const QString& folder)
{
    // An empty folder stays empty instead of becoming a lone separator; any other folder gets the
    // trailing separator percorso() promises.
    m_percorso = folder.isEmpty() ? folder : platform::paths::withTrailingSeparator(folder);
}

ConnectionPtr Applicazione::openParametri(const QString& fileName) const
{
    return platform::db::openAccessFile(platform::paths::resolve(m_percorso, QStringLiteral("Parametri/") + fileName));
}

void Applicazione::Connetti()
{
    // All or nothing: a missing database leaves the host as it was.
    ConnectionPtr brixola = openParametri(QStringLiteral("Brixola.mdb"));
    // Every open happens into locals first: if one throws, the exception leaves Connetti before
    // any member changes.
    ConnectionPtr menu = openParametri(QStringLiteral("Menu.mdb"));
    ConnectionPtr preferenze = openParametri(QStringLiteral("Preferenze.mdb"));
    ConnectionPtr personalizzazioni = openParametri(QStringLiteral("Personalizzazioni.mdb"));

    ConnectionPtr licenza = platform::systemdb::openSystemConnection(m_percorso);

    // Reached only when all five opens succeeded, so the host holds the new set or keeps the old
    // one whole.
    m_brixola = std::move(brixola);
    m_menu = std::move(menu);
    m_preferenze = std::move(preferenze);
    m_personalizzazioni = std::move(personalizzazioni);
    m_licenza = std::move(licenza);
    m_dbAccessNolo = platform::settings::InstallationSettings(m_percorso).value(kHostSection, kDbAccessNoloKey);
    qCInfo(lcHost) << "connected to the databases of" << m_percorso;
}

bool Applicazione::ApriDitta(const QString& companyCode)
{
    try {
        const RecordsetPtr azienda = require(m_brixola, "Brixola")
                                         .openRecordset(QStringLiteral("select * from aziende where CodiceAzienda=?"),
                                                        {companyCode});
        // An unknown code returns false before anything of the current company is touched.
        if (azienda->isEmpty()) {
            qCWarning(lcHost) << "no company with code" << companyCode;
            return false;
        }
        // The company connection and the rights are obtained before any state changes, so a
        // failure here leaves the previous company current.
        ConnectionPtr ditta = Connection::open(platform::db::companyConnectionString(*azienda, m_percorso));
        const Rights rights = readRights(*ditta);
        // The code is taken from the row as the database stores it, not from the argument.
        const QString code = azienda->text(QStringLiteral("CodiceAzienda"));

        // The previous company's session (a second login in the same run) ends here.
        closeSessionRow();
        m_sessionId = insertSessionRow(code);

        // Stopped while the session fields are swapped and started again below, which also
        // restarts the 10-second interval.
        m_chatTimer->stop();
        m_ditta = std::move(ditta);
        m_codiceDitta = code;
        m_nomeDitta = azienda->text(QStringLiteral("NomeEsteso"));
        m_rights = rights;
        m_userBackup = rights.backup;
        m_chiudiFinestre = false;
        // The previous company's read failure and shown ids do not apply to the new company's chat
        // table.
        m_chatErrorLogged = false;
        m_shownMessages.clear();
        m_chatTimer->start();
        qCInfo(lcHost) << "company" << code << "open for" << m_user;
        return true;
    } catch (const Error& e) {
        // Connection errors never carry the password.
        qCWarning(lcHost).noquote() << "cannot open company" << companyCode << ":" << e.numberAndDescription();
        // Only platform::Error becomes false; any other exception leaves ApriDitta.
        return false;
    }
}

// All rights default to false; a failed read or a false from moveToOnlyMatch returns them that way
// instead of throwing.
Applicazione::Rights Applicazione::readRights(Connection& company) const
{
    Rights rights;
    RecordsetPtr operatore;
    try {
        operatore = company.openRecordset(QStringLiteral("select * from operatori where CodiceUtente=?"), {m_user});
    } catch (const Error& e) {
        qCWarning(lcHost).noquote() << "cannot read the operator's rights:" << e.numberAndDescription();
        return rights;
    }
    if (!platform::db::moveToOnlyMatch(*operatore, QStringLiteral("CodiceUtente"), m_user))
        return rights;
    rights.inserimento = flag(*operatore, QStringLiteral("Inserimento"));
    rights.modifica = flag(*operatore, QStringLiteral("Modifica"));
    rights.cancellazione = flag(*operatore, QStringLiteral("Cancellazione"));
    rights.stampa = flag(*operatore, QStringLiteral("Stampa"));
    rights.ricerca = flag(*operatore, QStringLiteral("Ricerca"));
    // A cashier-only operator: the quick links marked for them are hidden.
    rights.incassi = flag(*operatore, QStringLiteral("Incassi"));
    rights.backup = flag(*operatore, QStringLiteral("FlagBackUp"));
    return rights;
}

// The filter on id -1 brings back only the field layout, which addNew fills with a new row.
QVariant Applicazione::insertSessionRow(const QString& companyCode)
{
    const RecordsetPtr sessione = require(m_licenza, "Licenza")
                                      .openRecordset(QStringLiteral("select * from Connessioni where id=-1"));
    sessione->addNew();
    sessione->setValue(QStringLiteral("NomeUtente"), m_user);
    sessione->setValue(QStringLiteral("IndirizzoIp"), m_localIp);
    sessione->setValue(QStringLiteral("MacAddress"), m_macAddress);
    sessione->setValue(QStringLiteral("NomePc"), m_nomePc);
    sessione->setValue(QStringLiteral("dataInizio"), platform::clock::now());
    // Left null while the session is active; closeSessionRow fills it.
    sessione->setValue(QStringLiteral("datafine"), QVariant());
    sessione->setValue(QStringLiteral("attiva"), true);
    sessione->setValue(QStringLiteral("oraInizio"), companyCode);
    sessione->setValue(QStringLiteral("oraFine"), QStringLiteral("PC"));
    sessione->update();
    // Read back after update so closeSessionRow can find the row by its id.
    return sessione->value(QStringLiteral("id"));
}

void Applicazione::closeSessionRow()
{
    // Nothing to do when no session row exists or the system database was never opened.
    if (m_sessionId.isNull() || !m_licenza)
        return;
    try {
        m_licenza->execute(QStringLiteral("update Connessioni set attiva=?, datafine=? where id=?"),
                           {false, platform::clock::now(), m_sessionId});
    } catch (const Error& e) {
        qCWarning(lcHost).noquote() << "cannot close the session row:" << e.numberAndDescription();
    }
    // Cleared even after a failed update, so a failed close is not retried.
    m_sessionId = QVariant();
}

RecordsetPtr Applicazione::openrecordset(const QString& sql, const QVariantList& values)
{
    return require(m_ditta, "azienda").openRecordset(sql, values);
}

int Applicazione::Execute(const QString& sql, const QVariantList& values)
{
    return require(m_ditta, "azienda").execute(sql, values);
}

RecordsetPtr Applicazione::OpenRecordSetBrixola(const QString& sql, const QVariantList& values)
{
    return require(m_brixola, "Brixola").openRecordset(sql, values);
}

int Applicazione::executeBrixola(const QString& sql, const QVariantList& values)
{
    return require(m_brixola, "Brixola").execute(sql, values);
}

RecordsetPtr Applicazione::OpenRecordsetMenu(const QString& sql, const QVariantList& values)
{
    return require(m_menu, "Menu").openRecordset(sql, values);
}

RecordsetPtr Applicazione::OpenRecordSetPreferenze(const QString& sql, const QVariantList& values)
{
    return require(m_preferenze, "Preferenze").openRecordset(sql, values);
}

RecordsetPtr Applicazione::OpenRecordSetPersonalizzazioni(const QString& sql, const QVariantList& values)
{
    return require(m_personalizzazioni, "Personalizzazioni").openRecordset(sql, values);
}

bool Applicazione::Personalizzazione() const
{
    // Without the customisation database nothing counts as customised, and no error is raised.
    if (!m_personalizzazioni)
        return false;
    try {
        const QVariant count = m_personalizzazioni->scalar(QStringLiteral("select count(*) from estensioni"));
        // A null count or zero rows in estensioni both give false.
        return count.isValid() && count.toLongLong() > 0;
    } catch (const Error&) {
        return false; // no customisation table: nothing customised
    }
}

RecordsetPtr Applicazione::OpenRecordSetLicenza(const QString& sql, const QVariantList& values)
{
    return require(m_licenza, "Licenza").openRecordset(sql, values);
}

int Applicazione::executelic(const QString& sql, const QVariantList& values)
{
    return require(m_licenza, "Licenza").execute(sql, values);
}

QDate Applicazione::Data() const
{
    // Taken from the platform clock, the same source as the session timestamps.
    return platform::clock::today();
}

QString Applicazione::leggisettaggio(const QString& section, const QString& key, const QString& defaultValue) const
{
    // Every module shares the one application name; section and key tell their settings apart.
    return platform::settings::GetSetting(kSettingsApplication, section, key, defaultValue);
}

void Applicazione::salvasettaggio(const QString& section, const QString& key, const QString& value)
{
    platform::settings::SaveSetting(kSettingsApplication, section, key, value);
}

void Applicazione::deliverMessages()
{
    // A message box runs its own event loop: the timer may fire again inside it.
    if (m_delivering || !m_ditta)
        return;
    // The local copy keeps this company's connection alive even if ApriDitta replaces m_ditta
    // during a box, and lets the loop notice the change.
    const ConnectionPtr company = m_ditta;
    RecordsetPtr messages;
    try {
        // A message counts as unread when letto is false or null; id orders messages with equal
        // Data.
        messages = company->openRecordset(
            QStringLiteral("select * from chat where Destinatario=? and (letto=? or letto is null) order by Data, id"),
            {m_user, false});
        // Reset on a successful read, so a later failure is logged again.
        m_chatErrorLogged = false;
    } catch (const Error& e) {
        // While the table stays unreadable, the warning is written once instead of at every
        // 10-second tick.
        if (!m_chatErrorLogged)
            qCWarning(lcHost).noquote() << "cannot read the messages of company" << m_codiceDitta << ":"
                                        << e.numberAndDescription();
        m_chatErrorLogged = true;
        return;
    }

    m_delivering = true;
    // The box's event loop may destroy this object; the QPointer becomes null then, so members are
    // touched only after checking it.
    const QPointer<Applicazione> self(this);
    for (; !messages->eof(); messages->moveNext()) {
        const QVariant id = messages->value(QStringLiteral("id"));
        // Shown once even when it could not be marked read.
        if (m_shownMessages.contains(id.toLongLong()))
            continue;
        // Recorded before the box opens, so neither a nested tick nor a failed mark shows the same
        // message twice.
        m_shownMessages.insert(id.toLongLong());
        const platform::ui::Message box = chatMessage(*messages);
        platform::ui::MsgBox(box.text, box.buttons, box.icon, box.title);
        bool marked = true;
        try {
            // Marked read only after its box has been closed.
            company->execute(QStringLiteral("update chat set letto=? where id=?"), {true, id});
        } catch (const Error& e) {
            qCWarning(lcHost).noquote() << "cannot mark message" << id.toLongLong() << "as read:"
                                        << e.numberAndDescription();
            // The message stays unread in the table but is not shown again for this company; the
            // loop stops here.
            marked = false;
        }
        // The host may have been released, or another company opened, while the box was open.
        if (!self || m_ditta != company || !marked)
            break;
    }
    // Writing the flag on a destroyed object is avoided; a live object clears it for the next
    // tick.
    if (self)
        m_delivering = false;
}

void Applicazione::SetupMenu(QWidget* sideBar)
{
    // A null side bar is ignored.
    if (!sideBar)
        return;
    // Needed so the stylesheet background is painted across the whole widget.
    sideBar->setAutoFillBackground(true);
    sideBar->setStyleSheet(QStringLiteral("background-color: #dfe8f5; color: #1f3b63;"));
}

} // namespace brixoapplicazione
