#pragma once
// The SQL Server memory setting of the console's "Imposta RAM": the answer read
// as an Italian workstation reads a number, and the batch that sets the server.
#include <QString>
#include <optional>

namespace amministrazione {

// The megabytes of an answer: blanks around it ignored, "." read as the decimal
// comma (4096.9 and 4096,9 give 4096; 2.048 gives 2), the whole part rounded
// down, an optional sign. Nothing for anything else, and for a number too large
// for the server's integer setting.
std::optional<int> readMegabytes(const QString& answer);

// The four lines that set the server's maximum memory and return the session to
// the company's own database (quoted as SQL Server quotes a name), CR LF between
// them.
QString serverMemoryBatch(int megabytes, const QString& companyDatabase);

} // namespace amministrazione
