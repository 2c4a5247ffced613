/*
 * Implements the e-mail library's test fixture. setUpOn gives each test its own TMPDIR, a fixture
 * host over the sala program folder with the company schema laid out, a scripted message service,
 * and frame library values pointing at that host; TearDown releases them in reverse. The add
 * helpers write rows, and document files where needed, straight into the company database.
 * window() builds the form; tests seed their rows first, since the list is already filled when
 * window() returns. send() drives the send button with a Yes answer, and the readers return
 * Inviato, the mail folder's files, the boxes shown and the shared server's stored messages.
 */
#include "MailFixture.h"

#include "frame/LibraryValues.h"
#include "modules/winningsmail/FrmVincite.h"
#include "modules/winningsmail/MailFolder.h"
#include "tests/support/SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>

using Db = fixture::FixtureHost::Db;

// A thin wrapper, so the mail tests ask for a free loopback port through one name.
int freePort()
{
    return freeLoopbackPort();
}

MailTest::MailTest() = default;
MailTest::~MailTest() = default;

// The order matters: TMPDIR is redirected before anything can make temporary files, and the host
// exists before the company schema is laid out under it. bin/ is created so installMailer has a
// folder to copy into.
void MailTest::setUpOn(platform::db::Engine company)
{
    TempDirTest::SetUp();
    tmp.emplace("TMPDIR", path(QStringLiteral("tmp")));
    QDir().mkpath(path(QStringLiteral("tmp")));
    host = std::make_unique<fixture::FixtureHost>(path(QStringLiteral("sala")), company);
    host->setUser(QStringLiteral("mrossi"));
    host->layOutCompany(testSourceDir() + QStringLiteral("/installation/databases"), QStringLiteral("company"));
    QDir().mkpath(percorso() + QStringLiteral("bin"));
    // Each test starts with a fresh scripted message service, so boxes() sees only what this test
    // showed.
    messages.emplace();

    // The frame's values are shared by the whole process. Resetting them first keeps a previous
    // test's settings out. They then get this host, code "email" and title "TorEmail", the same
    // pair TorEmail's Configura uses.
    frame::LibraryValues& valori = frame::valori();
    valori = frame::LibraryValues();
    valori.Applicazione = host.get();
    valori.CodiceStampa = QStringLiteral("email");
    valori.titolo = QStringLiteral("TorEmail");
}

// Runs in reverse of setUpOn. The form goes before the host it was built on, and the frame values
// are cleared before the host is freed so they never point at it. TMPDIR is restored last.
void MailTest::TearDown()
{
    form.reset();
    frame::valori() = frame::LibraryValues();
    messages.reset();
    host.reset();
    tmp.reset();
}

void MailTest::installMailer(Mailer mailer) const
{
    const QString source = mailer == Mailer::Real ? testBinDir() + QStringLiteral("/TorPosta")
                                                  : QStringLiteral(BRX_STUB_PROGRAM);
    const QString target = percorso() + QStringLiteral("bin/TorPosta");
    // QFile::copy does not overwrite an existing file, so any earlier mailer is removed first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
}

void MailTest::addCustomer(const QString& code, const QString& cognome, const QString& nome) const
{
    host->exec(Db::Ditta, QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome) VALUES (?, ?, ?)"),
               {code, cognome, nome});
}

// Every winning gets Detrazione 90.0000, Valore equal to its winning, Sincronizzato false and
// TipoPagamento "Assegno". Tests change these afterwards with UPDATE when they need to.
void MailTest::addWinning(int id, const QString& code, const QString& ticket, const QDateTime& data,
                          const QString& winning, const QVariant& inviato) const
{
    host->exec(Db::Ditta,
               QStringLiteral("INSERT INTO ClientiTeste (id, CodCliente, IdTiket, DataOperazione, Vincita, Detrazione, "
                              "Valore, Inviato, Sincronizzato, TipoPagamento) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, code, ticket, data, winning, QStringLiteral("90.0000"), winning, inviato, false,
                QStringLiteral("Assegno")});
}

QString MailTest::addIdentityDocument(const QString& code, const QString& name, const QByteArray& content) const
{
    writeFile(QStringLiteral("sala/Documenti/") + code + u'/' + name, content);
    // The stored path is relative to the program folder and uses backslashes. For example, code
    // "1-1" and name "carta.pdf" give "Documenti\1-1\carta.pdf".
    const QString stored = QStringLiteral("Documenti\\") + code + u'\\' + name;
    addIdentityDocumentRow(code, stored);
    return stored;
}

QString MailTest::addAttachment(int winning, const QString& code, const QString& tipo, const QString& name,
                                const QByteArray& content) const
{
    writeFile(QStringLiteral("sala/Documenti/") + code + u'/' + name, content);
    const QString stored = QStringLiteral("Documenti\\") + code + u'\\' + name;
    addAttachmentRow(winning, tipo, stored);
    return stored;
}

void MailTest::addIdentityDocumentRow(const QString& code, const QString& storedPath) const
{
    host->exec(Db::Ditta, QStringLiteral("INSERT INTO ClientiDocumenti (CodCliente, percorso) VALUES (?, ?)"),
               {code, storedPath});
}

void MailTest::addAttachmentRow(int winning, const QString& tipo, const QString& storedPath) const
{
    host->exec(Db::Ditta, QStringLiteral("INSERT INTO Clientirighe (IdTesta, TipoDocumento, percorso) VALUES (?, ?, ?)"),
               {winning, tipo, storedPath});
}

void MailTest::setProfile(const QString& server, bool authLogin, const QString& user,
                          const QString& storedPassword) const
{
    // All rows are deleted first, so this profile is the only row and therefore the first row the
    // parameters query returns.
    host->exec(Db::Ditta, QStringLiteral("DELETE FROM Parametri"));
    host->exec(Db::Ditta,
               QStringLiteral("INSERT INTO Parametri (NomeProfilo, Mittente, IndirizzoServer, AuthLogin, UtenteServer, "
                              "PasswordServer) VALUES (?, ?, ?, ?, ?, ?)"),
               {QStringLiteral("Sala Giochi Àurea"), QStringLiteral("sala@example.com"), server, authLogin, user,
                storedPassword});
}

QString MailTest::sharedServer() const
{
    const QByteArray port = qgetenv("BRX_SMTP_PORT");
    EXPECT_FALSE(port.isEmpty()) << "BRX_SMTP_PORT not set: run the tests through scripts/test.sh";
    return QStringLiteral("127.0.0.1:") + QString::fromLatin1(port);
}

toremail::FrmVincite& MailTest::window()
{
    // Replaces and destroys any form from an earlier call, so each call gives a freshly loaded
    // list.
    form = std::make_unique<toremail::FrmVincite>(*host, frame::valori());
    return *form;
}

void MailTest::send(const QString& to, const QString& cc)
{
    form->txtA->setText(to);
    form->txtCC->setText(cc);
    (*messages)->answerBox(platform::ui::Button::Yes);
    form->CmdInvia_Click();
}

QVariant MailTest::inviato(int id) const
{
    // Returns false, true or a null QVariant, as the column holds it.
    return host->database(Db::Ditta).scalar(QStringLiteral("SELECT Inviato FROM ClientiTeste WHERE id=?"), {id});
}

QString MailTest::mailFolder() const { return toremail::mailFolder(); }

QStringList MailTest::mailFolderFiles() const
{
    // Hidden and system files are listed too, so a leftover dot-file still counts as something
    // left in the folder.
    return QDir(mailFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Keeps only boxes, each as "title|text", for example "Mancano Dati|Inserire un destinatario".
QStringList MailTest::boxes()
{
    QStringList out;
    for (const platform::ui::ShownItem& item : (*messages)->shown())
        if (item.kind == platform::ui::ShownItem::Box)
            out << item.message.title + u'|' + item.message.text;
    return out;
}

QJsonArray MailTest::messagesWith(const QString& token) const
{
    const QString folder = qEnvironmentVariable("BRX_SMTP_MAILDIR");
    EXPECT_TRUE(!folder.isEmpty() && QDir(folder).exists())
        << "BRX_SMTP_MAILDIR not set or missing: run the tests through scripts/test.sh";
    // Runs read_messages.py on the maildir with the token and parses its output.
    // QJsonDocument::array() gives an empty array when the output is not a JSON array.
    return QJsonDocument::fromJson(
               runTestHelper(QStringLiteral("/usr/bin/python3"),
                             {testSourceDir() + QStringLiteral("/platform/mailer/tests/read_messages.py"), folder, token}))
        .array();
}
