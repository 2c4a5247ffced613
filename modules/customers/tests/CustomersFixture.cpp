/*
 * Builds, for each test, a fixture host with a freshly laid-out company, the operator ADMIN, the
 * side bar's and views' tables, scripted boxes and searches, and a document-form runner that only
 * counts the forms; TearDown undoes these in roughly the reverse order. The helpers write rows
 * straight into the company database and read them back, so a test can prepare data and check
 * results without going through the form. open puts its start values into the process-wide library
 * values before it builds the form.
 */
#include "modules/customers/tests/CustomersFixture.h"

#include "frame/LibraryValues.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/scanner/TorScanner.h"
#include "platform/settings/Settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using Db = fixture::FixtureHost::Db;

void CustomersFixture::SetUp()
{
    TempDirTest::SetUp();
    // The settings folder is set before the scanner device is saved, so the saved device lands in
    // this test's temporary folder.
    platform::settings::setUserSettingsFolder(path(QStringLiteral("settings")));
    platform::settings::SaveSetting(QStringLiteral("Varello"), QStringLiteral("Scanner"), QStringLiteral("Device"),
                                    QStringLiteral("test"));
    host = std::make_unique<fixture::FixtureHost>(path(QStringLiteral("inst")), m_engine);
    host->setUser(QStringLiteral("ADMIN"));
    // In a void SetUp a failed ASSERT returns at once, so the tables, values and scripted services
    // below are never set up for that test.
    ASSERT_NO_THROW(host->layOutCompany(testSourceDir() + QStringLiteral("/installation/databases"),
                                        QStringLiteral("company")));
    host->exec(Db::Ditta, QStringLiteral("INSERT INTO operatori (CodiceUtente, linkrapidi) VALUES (?, ?)"),
               {QStringLiteral("ADMIN"), false});
    host->exec(Db::Menu,
               {QStringLiteral("CREATE TABLE linkrapidi (id long primary key, modulo text(50), ordine long, "
                               "Tipo long, Descrizione text(100), Descrizioneestesa text(255), icona text(50), "
                               "visibilita text(10), dll text(255), nomequery text(50), codicestampe text(50), "
                               "CodiceEsportazione text(50), Parametri text(255), campo text(50), "
                               "CampoRicerca text(50), Modale long)")});
    host->exec(Db::Preferenze,
               {QStringLiteral("CREATE TABLE viste (id counter primary key, Modulo text(50), Descrizione text(100), "
                               "CodiceUtente text(20), Definizione memo)")});

    // Resetting first drops whatever a previous test left in the process-wide values, before the
    // host, the export code and the operator's row are put in.
    frame::valori() = frame::LibraryValues{};
    frame::valori().Applicazione = host.get();
    frame::valori().CodiceEsportazione = QStringLiteral("Anagrafica");
    frame::valori().operatore = host->openrecordset(QStringLiteral("select * from operatori where CodiceUtente=?"),
                                                    {host->user()});
    host->clearCalls();
    messages.emplace();
    searches.emplace();
    // The previous runner is kept for TearDown to put back. This one only counts: returning at
    // once stands for a document form closed without doing anything.
    m_previousRunner = torclienti::FrmClienti::setDocumentFormRunner([this](torclienti::FrmDocumenti&) {
        ++documentForms; // closed at once unless a test says otherwise
    });
}

void CustomersFixture::TearDown()
{
    // form is a QPointer, so this deletes nothing when a test already deleted the form or closing
    // it deleted it through WA_DeleteOnClose; posted deferred deletes are then delivered so such
    // objects go before the host does.
    delete form.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    torclienti::FrmClienti::setDocumentFormRunner(m_previousRunner);
    // The scripted searches and boxes go before the values and the host, the reverse of the order
    // SetUp made them in.
    searches.reset();
    messages.reset();
    frame::valori() = frame::LibraryValues{};
    host.reset();
}

// Every row gets the same fiscal code, which the duplicate fiscal code test relies on. The
// returned max(id) is the new row's id only while no row with a higher id exists.
qlonglong CustomersFixture::addCustomer(const QString& code, const QString& cognome, const QString& nome,
                                        const QVariant& id) const
{
    if (id.isValid())
        host->exec(Db::Ditta,
                   QStringLiteral("INSERT INTO Clienti (id, CodCliente, Cognome, Nome, CodFiscale) VALUES (?, ?, ?, ?, ?)"),
                   {id, code, cognome, nome, QStringLiteral("RSSMRA70A01H501X")});
    else
        host->exec(Db::Ditta,
                   QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome, CodFiscale) VALUES (?, ?, ?, ?)"),
                   {code, cognome, nome, QStringLiteral("RSSMRA70A01H501X")});
    return host->database(Db::Ditta).scalar(QStringLiteral("SELECT max(id) FROM Clienti")).toLongLong();
}

void CustomersFixture::addDocument(const QString& code, const QString& tipo, const QString& percorsoFile) const
{
    host->exec(Db::Ditta, QStringLiteral("INSERT INTO ClientiDocumenti (CodCliente, tipodocumento, percorso) VALUES (?, ?, ?)"),
               {code, tipo, percorsoFile});
}

// An empty where adds no WHERE clause; otherwise count("Clienti", "CodCliente=?", {"1-2"}) runs
// SELECT count(*) FROM Clienti WHERE CodCliente=? with "1-2" bound. The table and condition are
// pasted into the SQL, and only the values are bound.
int CustomersFixture::count(const QString& table, const QString& where, const QVariantList& values) const
{
    return host->database(Db::Ditta)
        .scalar(QStringLiteral("SELECT count(*) FROM %1 %2").arg(table, where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where),
                values)
        .toInt();
}

platform::db::RecordsetPtr CustomersFixture::rows(const QString& sql, const QVariantList& values) const
{
    return host->database(Db::Ditta).openRecordset(sql, values);
}

torclienti::FrmClienti& CustomersFixture::open(const QString& codice, const QString& parametri,
                                               const QString& campoRicerca, const QString& risposta)
{
    // The values are set before the form is built because the form reads them when it opens, as
    // the test opening on CampoRicerca codCliente shows.
    frame::LibraryValues& v = frame::valori();
    v.Codice = codice;
    v.Parametri = parametri;
    v.CampoRicerca = campoRicerca;
    v.Risposta = risposta;
    form = new torclienti::FrmClienti(*host);
    // With WA_DeleteOnClose, closing the form deletes it, and the QPointer then turns null.
    form->setAttribute(Qt::WA_DeleteOnClose);
    return *form;
}

void CustomersFixture::onDocumentForm(std::function<void(torclienti::FrmDocumenti&)> action)
{
    // This replaces SetUp's runner but still counts each form before running the test's action on
    // it.
    torclienti::FrmClienti::setDocumentFormRunner([this, action](torclienti::FrmDocumenti& f) {
        ++documentForms;
        action(f);
    });
}

QString CustomersFixture::sourceFile(const QString& name, const QByteArray& content) const
{
    return writeFile(QStringLiteral("disco/") + name, content);
}

bool CustomersFixture::scan(torclienti::FrmDocumenti& f)
{
    platform::scanner::TorScanner* scanner = f.TorScanner1();
    const QString before = f.txtDocumento()->text();
    scanner->Scansiona();
    // If Scansiona did not start a scan, this returns false at once instead of waiting.
    if (!scanner->scanning())
        return false;
    // Waits up to 60 seconds for the scan to end with a changed document box; a scan that ends
    // leaving the text as it was counts as a failure.
    return QTest::qWaitFor([&] { return !scanner->scanning() && f.txtDocumento()->text() != before; }, 60000);
}
