// The register as the installation ships it (Stampe/Registro.rpt over a filled
// copy of Stampe/Registro.mdb), written by torreport: a winning with the longest
// values a hall writes stays on one line of the landscape page, and its dates
// print as stored whatever the workstation's time zone.
#include "ReportTestSupport.h"

#include "platform/db/Connection.h"
#include "tests/support/TempDirTest.h"

#include <QRegularExpression>

using namespace reporttest;

namespace {

struct Winning {
    const char* ticket;
    const char* stored;  // DataOperazione as the work copy holds it
    const char* printed; // as the register writes it
    const char* payment;
};

// The longest a hall writes: a full tax code, an 18-digit ticket, 99.999.999,99
// won; on the days the clocks change in Italy, in summer and at midnight, in
// the order the register lists them.
const Winning kWinnings[] = {
    {"202403310330000001", "2024-03-31 03:30:00", "31/03/2024 03:30:00", "Contanti"},
    {"202407152359590002", "2024-07-15 23:59:59", "15/07/2024 23:59:59", "Assegno"},
    {"202410270230000003", "2024-10-27 02:30:00", "27/10/2024 02:30:00", "Bonifico"},
    {"202412310000000004", "2024-12-31 00:00:00", "31/12/2024", "Contanti"},
};

// The values of a winning's row, in the order of the register's columns.
QStringList rowValues(const Winning& w)
{
    return {QString::fromLatin1(w.printed),
            QString::fromLatin1(w.ticket),
            QStringLiteral("BIANCHI ROSSI Maria Grazia"),
            QStringLiteral("BNCMGR80C41H223W"),
            QStringLiteral("30/03/1980 Reggio nell'Emilia RE"),
            QStringLiteral("Via Giuseppe Garibaldi 128 Roma RM"),
            QStringLiteral("Carta di identità CA12345AB"),
            QStringLiteral("99999999,99"),
            QStringLiteral("19999999,99"),
            QString::fromLatin1(w.payment)};
}

class RegisterTemplateTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        data = buildDatabase(testSourceDir() + QStringLiteral("/installation/databases"), path(),
                             QStringLiteral("Stampe/Registro.mdb"));
        auto db = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + data);
        db->execute(QStringLiteral("INSERT INTO Parametri (Parametri) VALUES ('Registro Dal 01/01/2024 al 31/12/2024')"));
        db->execute(QStringLiteral(
            "INSERT INTO Clienti (CodCliente, Cognome, Nome, CodFiscale, DataNascita, ComuneN, ProvinciaN, Indirizzo, "
            "Civico, Comune, Provincia, TipoDocumento, NumeroDocumento) VALUES ('1-1', 'Bianchi Rossi', 'Maria Grazia', "
            "'bncmgr80c41h223w', '1980-03-30', 'Reggio nell''Emilia', 'RE', 'Via Giuseppe Garibaldi', '128', 'Roma', "
            "'RM', 'Carta di identità', 'CA12345AB')"));
        for (const Winning& w : kWinnings)
            db->execute(QStringLiteral("INSERT INTO ClientiTeste (CodCliente, DataOperazione, IdTiket, Vincita, "
                                       "Detrazione, Valore, TipoPagamento) VALUES ('1-1', ?, ?, 99999999.99, "
                                       "19999999.99, 99999999.99, ?)"),
                        {QString::fromLatin1(w.stored), QString::fromLatin1(w.ticket), QString::fromLatin1(w.payment)});
        db->close();
    }

    // The register's PDF as text, torreport run with TZ as given (null: unset).
    QString registerText(const char* zone)
    {
        const QByteArray saved = qgetenv("TZ");
        const bool had = qEnvironmentVariableIsSet("TZ");
        if (zone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        const QString pdf = path(QStringLiteral("registro-%1.pdf").arg(QString::fromLatin1(zone ? zone : "unset").replace(u'/', u'-')));
        const ProcessRun r = torreport({QStringLiteral("render"),
                                        testSourceDir() + QStringLiteral("/installation/files/Stampe/Registro.rpt"),
                                        QStringLiteral("--data"), data, QStringLiteral("--title"),
                                        QStringLiteral("Registro antiriciclaggio delle vincite"), QStringLiteral("--pdf"),
                                        pdf});
        if (had)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return pdfText(pdf);
    }

    QString data;
};

TEST_F(RegisterTemplateTest, AWinningWithTheLongestValuesIsOneLine)
{
    const QStringList lines = registerText("Europe/Rome").split(u'\n');
    const qsizetype head = lines.indexOf(QRegularExpression(QStringLiteral("^\\s*Data\\s+Ticket\\s+Beneficiario.*Pagamento\\s*$")));
    const qsizetype total = lines.indexOf(QRegularExpression(QStringLiteral("^\\s*Vincite: 4 .*$")));
    ASSERT_GE(head, 0) << lines.join(u'\n').toStdString();
    ASSERT_GT(total, head) << lines.join(u'\n').toStdString();
    QStringList rows;
    for (qsizetype i = head + 1; i < total; ++i)
        if (!lines[i].trimmed().isEmpty())
            rows.append(lines[i].simplified());
    ASSERT_EQ(rows.size(), std::size(kWinnings)) << rows.join(u'\n').toStdString();
    for (qsizetype i = 0; i < rows.size(); ++i) // in the order of their dates
        EXPECT_EQ(rows[i], rowValues(kWinnings[i]).join(u' ')) << i;
}

TEST_F(RegisterTemplateTest, DatesPrintAsStoredWithTheZoneSetOrNot)
{
    const QString rome = registerText("Europe/Rome");
    EXPECT_EQ(registerText(nullptr), rome);
    EXPECT_EQ(registerText("America/New_York"), rome);
    const QString words = rome.simplified();
    for (const Winning& w : kWinnings)
        EXPECT_TRUE(words.contains(QString::fromLatin1(w.printed) + u' ' + QString::fromLatin1(w.ticket))) << w.printed;
    EXPECT_TRUE(words.contains(QStringLiteral("30/03/1980 Reggio nell'Emilia RE"))) << words.toStdString();
}

} // namespace
