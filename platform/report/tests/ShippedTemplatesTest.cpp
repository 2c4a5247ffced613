// Every print the installation ships: its template and its template database,
// as the rows of stampe name them, pass torreport's check.
#include "ReportTestSupport.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/paths/Paths.h"
#include "tests/support/TempDirTest.h"

#include <QFileInfo>

using namespace reporttest;

namespace {

// Reads the stampe rows of both parameter databases in the test installation. NomeReport and
// nomeTemporaneo, resolved against the installation folder, give a template and its data, and
// torreport check must exit 0 for each pair.
TEST(ShippedTemplates, EveryPrintOfStampePassesTheCheck)
{
    const QString installation = testInstallationDir() + u'/';
    for (const QString& database : {QStringLiteral("Parametri/Menu.mdb"), QStringLiteral("Parametri/Personalizzazioni.mdb")}) {
        auto db = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=")
                                                 + installation + database);
        auto rows = db->openRecordset(QStringLiteral("SELECT * FROM stampe ORDER BY Ordine"));
        for (; !rows->eof(); rows->moveNext()) {
            const QString report = platform::paths::resolve(installation, rows->text(QStringLiteral("NomeReport")));
            const QString data = platform::paths::resolve(installation, rows->text(QStringLiteral("nomeTemporaneo")));
            // Tags every failure in this iteration with the template path, so the failing row is
            // named.
            SCOPED_TRACE(report.toStdString());
            // A missing data file is reported, but the check still runs and prints its own output.
            EXPECT_TRUE(QFileInfo(data).isFile()) << data.toStdString();
            const ProcessRun r = torreport({QStringLiteral("check"), report, QStringLiteral("--data"), data});
            EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        }
    }
}

} // namespace
