#pragma once
// Header values as RFC 5322 allows them: plain when printable ASCII, otherwise
// RFC 2047 encoded words (texts) or RFC 2231 parameters (file names).
#include <QByteArray>
#include <QString>

namespace platform::mailer {

// Subject or other unstructured text: the value as it follows "Name: ".
QByteArray unstructuredValue(const QString& text);

// "Display Name <address>", the name quoted or encoded; the bare address without one.
QByteArray mailboxValue(const QString& displayName, const QString& address);

// The parameter `name` (e.g. "filename") set to value: name="value" when plain,
// else name*=UTF-8''percent-encoded.
QByteArray fileNameParameter(const QByteArray& name, const QString& value);

// The Content-Type `name` parameter that older readers look at: quoted when
// plain, else one quoted run of encoded words.
QByteArray legacyNameParameter(const QString& value);

} // namespace platform::mailer
