#pragma once
// The page of an ODT file. Qt's ODF writer writes the text only (no styles.xml),
// so a word processor lays it out on its own default page: portrait, whatever
// the template says. The page of the template goes in as the default master page.
#include <QByteArray>
#include <QPageLayout>

namespace platform::report {

// The ODT archive with styles.xml giving the default master page ("Standard")
// this page's size, orientation and margins, and with the manifest naming it.
// Throws the report's error when the archive cannot be read or written.
QByteArray withOdtPage(const QByteArray& odt, const QPageLayout& page);

} // namespace platform::report
