// The register's spreadsheet as the installation ships it (Stampe/Registro.rpt
// over a copy of Stampe/Registro.mdb with one winning), written by torreport
// under the locale of an Italian workstation and under C: a spreadsheet reads
// back the amounts and the date and time typed, from the same cells either way.
#include "ReportTestSupport.h"

#include "platform/db/Connection.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDirTest.h"

#include <QDate>

using namespace reporttest;

namespace {

class RegisterWorkbookTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        data = buildDatabase(testSourceDir() + QStringLiteral("/installation/databases"), path(),
                             QStringLiteral("Stampe/Registro.mdb"));
        auto db = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + data);
        db->execute(QStringLiteral("INSERT INTO Parametri (Parametri) VALUES ('Registro Dal 01/12/2026 al 31/12/2026')"));
        db->execute(QStringLiteral(
            "INSERT INTO Clienti (CodCliente, Cognome, Nome, CodFiscale, DataNascita, ComuneN, ProvinciaN, Indirizzo, "
            "Civico, Comune, Provincia, TipoDocumento, NumeroDocumento) VALUES ('1-1', 'Rossi', 'Mario', "
            "'rssmra80a01h501u', '1980-01-01', 'Roma', 'RM', 'Via Roma', '1', 'Roma', 'RM', 'Patente', 'RM123')"));
        db->execute(QStringLiteral("INSERT INTO ClientiTeste (CodCliente, DataOperazione, IdTiket, Vincita, Detrazione, "
                                   "Valore, TipoPagamento) VALUES ('1-1', '2026-12-15 10:00:00', '00123', 12345.67, "
                                   "3210.5, 9135.17, 'Assegno')"));
        db->close();
    }

    // The register's workbook, torreport run under the locale.
    QString workbook(const char* locale)
    {
        const ScopedEnv under("LC_ALL", locale);
        const QString xlsx = path(QStringLiteral("registro-%1.xlsx").arg(QString::fromLatin1(locale)));
        const ProcessRun r = torreport({QStringLiteral("render"),
                                        testSourceDir() + QStringLiteral("/installation/files/Stampe/Registro.rpt"),
                                        QStringLiteral("--data"), data, QStringLiteral("--xlsx"), xlsx});
        EXPECT_EQ(r.exitCode, 0) << locale << ": " << r.err.toStdString();
        return xlsx;
    }

    QString data;
};

TEST_F(RegisterWorkbookTest, ASpreadsheetReadsBackTheTypedFiguresUnderEveryLocaleFromTheSameCells)
{
    // 15 December 2026 at 10:00 as a spreadsheet's day number
    const double when = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 15))) + 10.0 / 24.0;
    const QString italian = workbook("it_IT.UTF-8");
    const QString c = workbook("C.UTF-8");
    for (const QString& xlsx : {italian, c}) {
        SCOPED_TRACE(xlsx.toStdString());
        EXPECT_EQ(sheetNumber(xlsx, QStringLiteral("L2")), 12345.67);
        EXPECT_EQ(sheetNumber(xlsx, QStringLiteral("M2")), 3210.5);
        EXPECT_EQ(sheetNumber(xlsx, QStringLiteral("N2")), 9135.17);
        const std::optional<double> date = sheetNumber(xlsx, QStringLiteral("A2"));
        ASSERT_TRUE(date) << zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")).toStdString();
        EXPECT_NEAR(*date, when, 1e-9);
    }
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/sharedStrings.xml"})
        EXPECT_EQ(zipEntry(italian, QString::fromLatin1(part)), zipEntry(c, QString::fromLatin1(part))) << part;
}

} // namespace
