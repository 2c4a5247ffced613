#pragma once
// The e-mail library's statements on the company database, through the host.
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

namespace platform::host {
class Applicazione;
}

namespace toremail::MailQueries {

// The most rows the list shows.
inline constexpr int kMaxRows = 501;

// The winnings of 1000 or more, newest first (operation date, then id), at
// most kMaxRows; those already mailed only when includeSent.
platform::db::RecordsetPtr winnings(platform::host::Applicazione& host, bool includeSent);
// One winning by its id (no row when it is gone).
platform::db::RecordsetPtr winning(platform::host::Applicazione& host, const QVariant& id);
// A customer's identity documents.
platform::db::RecordsetPtr customerDocuments(platform::host::Applicazione& host, const QString& customerCode);
// A winning's attachments.
platform::db::RecordsetPtr winningAttachments(platform::host::Applicazione& host, const QVariant& id);
// The hall's parameters; the mail profile is the first row.
platform::db::RecordsetPtr parameters(platform::host::Applicazione& host);
// Marks a winning mailed.
void markSent(platform::host::Applicazione& host, const QVariant& id);

} // namespace toremail::MailQueries
