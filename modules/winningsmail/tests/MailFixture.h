#pragma once
// The e-mail library's tests: a fixture host whose company database (SQLite or
// the test MariaDB) has the installation's company schema, a program folder
// with Documenti/ and bin/ (the real mailer or the stub program as bin/TorPosta),
// a private temporary folder of the test's own (the mail folder lies there),
// and this library's frame values. Mails go to the test command's SMTP server.
#include "platform/db/Engine.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/FixtureHost.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDirTest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QStringList>
#include <memory>
#include <optional>

namespace toremail {
class FrmVincite;
}

class MailTest : public TempDirTest {
protected:
    MailTest();
    ~MailTest() override;
    void SetUp() override { setUpOn(platform::db::Engine::Access); }
    void TearDown() override;
    void setUpOn(platform::db::Engine company);

    enum class Mailer { Real, Stub };
    // Puts the mailer into the program folder's bin/ as TorPosta.
    void installMailer(Mailer mailer) const;

    void addCustomer(const QString& code, const QString& cognome, const QString& nome) const;
    void addWinning(int id, const QString& code, const QString& ticket, const QDateTime& data,
                    const QString& winning = QStringLiteral("1500.0000"), const QVariant& inviato = false) const;
    // A document file under Documenti/<code>/ and its row (ClientiDocumenti or,
    // with a winning id, Clientirighe); the stored "\" path.
    QString addIdentityDocument(const QString& code, const QString& name, const QByteArray& content) const;
    QString addAttachment(int winning, const QString& code, const QString& tipo, const QString& name,
                          const QByteArray& content) const;
    // Rows whose stored path is given as it is (no file is written).
    void addIdentityDocumentRow(const QString& code, const QString& storedPath) const;
    void addAttachmentRow(int winning, const QString& tipo, const QString& storedPath) const;
    // The mail profile: the Parametri row.
    void setProfile(const QString& server, bool authLogin = false, const QString& user = {},
                    const QString& storedPassword = {}) const;
    QString sharedServer() const;

    toremail::FrmVincite& window();
    // Types the recipients and sends with the confirmation answered Yes.
    void send(const QString& to, const QString& cc = {});

    QVariant inviato(int id) const;
    QString mailFolder() const;
    QStringList mailFolderFiles() const;
    QStringList boxes();
    // The stored messages of the shared server whose subject holds token.
    QJsonArray messagesWith(const QString& token) const;

    QString percorso() const { return host->percorso(); }

    std::optional<ScopedEnv> tmp;
    std::unique_ptr<fixture::FixtureHost> host;
    std::optional<platform::ui::ScopedScriptedMessages> messages;
    std::unique_ptr<toremail::FrmVincite> form;
};

// A loopback port nobody listens on.
int freePort();
