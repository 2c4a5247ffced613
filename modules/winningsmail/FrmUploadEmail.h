#pragma once
// The sending window: shown modally once for every ticked winning, it runs
// the mailer on the mail folder 200 ms after it loads, empties the folder,
// keeps the mailer's log as its result text and closes itself.
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace platform::host {
class Applicazione;
}

namespace toremail {

class FrmUploadEmail : public QDialog {
    Q_OBJECT

public:
    // The recipients typed in the list window (the "-to" list and its copies).
    FrmUploadEmail(platform::host::Applicazione& host, const QString& recipients, const QString& copyRecipients, QWidget* parent = nullptr);

    // Runs the mailer and closes the window.
    void InviaEmail();
    void Timer1_Timer();

    // The names of the files the list window copied into the mail folder: the
    // send counts only when the mailer's log names every one as attached.
    void setAttachments(const QStringList& names) { m_attachments = names; }

    // How the last InviaEmail went: true only when the mailer said it sent, with
    // every file of setAttachments attached.
    bool sent() const { return m_sent; }
    // The mailer ended well but its log was cut short (or missing) before it named
    // every document: the mail may have gone, nobody can say with which documents.
    bool unconfirmed() const { return m_unconfirmed; }
    // The mailer's log, the missing-profile text or the error's description.
    QString result() const { return m_result; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtA = nullptr;
    QLineEdit* txtOggetto = nullptr;
    QLineEdit* txtAllegato = nullptr;
    QPlainTextEdit* txtMessaggio = nullptr;
    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The text the missing profile gives.
    static const QString kNoProfile;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    // Runs the mailer once (none without a profile); its log becomes the result text.
    void runMailer(const QString& folder);

    platform::host::Applicazione& m_host;
    QString m_recipients;
    QString m_copyRecipients;
    QStringList m_attachments;
    bool m_sent = false;
    bool m_unconfirmed = false;
    QString m_result;
};

// The mailer's log, outside the mail folder (the folder's files are all attached).
QString mailLogFile();

} // namespace toremail
