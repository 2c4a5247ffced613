// A table whose rows one {{#each}} fills is laid out row by row: the same text
// as the rich-text layout of the whole table, its header row on every page it
// runs over, and the rich-text layout where the rows cannot be.
#include "ReportTestSupport.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/report/Composition.h"
#include "platform/report/DataSet.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "tests/support/TempDirTest.h"

#include <QFile>
#include <QRegularExpression>

using namespace reporttest;
using platform::report::Report;

namespace {

// The header, the footer and the table's head: what every page repeats.
const QString kHeader = QStringLiteral("INTESTAZIONE {{report.title}}");
// {{page}} and {{pages}} make each footer read "Pagina i di n", which is checked page by page.
const QString kFooter = QStringLiteral("PIEDE {{report.author}} Pagina {{page}} di {{pages}}");
// pdftotext gives this head as the line "Ticket Cliente Vincita Nota", which bodyWords drops.
const QString kHead = QStringLiteral("<thead><tr><th>Ticket</th><th>Cliente</th><th>Vincita</th><th>Nota</th></tr></thead>");
// One row per record: the surname in bold through maiuscolo, Nome (which holds '<' and '>'), and
// Vincita right-aligned through importo.
const QString kRow = QStringLiteral(
    "<tr><td>{{V.IdTiket}}</td><td><b>{{V.Cognome|maiuscolo}}</b> {{V.Nome}}</td>"
    "<td align=\"right\">{{V.Vincita|importo}}</td><td>{{V.Nota}}</td></tr>");

// Each test gets its own dati.mdb with kRows rows in Vincite and an empty Vuota table. Each
// template is numbered, so several templates in one test do not overwrite each other.
class TableRowsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        data = path(QStringLiteral("dati.mdb"));
        // Opening for writing creates dati.mdb as an empty file before the connection names it.
        QFile(data).open(QIODevice::WriteOnly);
        auto db = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + data);
        db->execute(QStringLiteral("CREATE TABLE Vincite (id counter primary key, IdTiket text(20), Cognome text(50), "
                                   "Nome text(50), Vincita currency, Nota memo)"));
        db->execute(QStringLiteral("CREATE TABLE Vuota (id counter primary key)"));
        // The kRows inserts run in one transaction, committed after the loop.
        platform::db::Transaction t(*db);
        platform::db::Statement insert = db->prepare(
            QStringLiteral("INSERT INTO Vincite (IdTiket, Cognome, Nome, Vincita, Nota) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= kRows; ++i) {
            // every seventh note runs over several lines, one has line breaks
            const QString nota = i % 7 == 0 ? QStringLiteral("nota lunga %1 ").arg(i).repeated(6)
                : i == 50                   ? QStringLiteral("prima riga\nseconda riga")
                                            : QStringLiteral("n%1").arg(i);
            // Row 7 gives "T00007", "Cognome7", "Nome <7>", "1007.50", and "nota lunga 7 " six
            // times. Summed over 1..300, Vincita is 300000 + 45150 + 150 = 345300, which the first
            // test looks for as "345300,00".
            insert.exec({QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Cognome%1").arg(i),
                         QStringLiteral("Nome <%1>").arg(i % 13), QStringLiteral("%1.50").arg(1000 + i), nota});
        }
        t.commit();
    }

    // A template over the rows; rows is the table's row block.
    QString templateWith(const QString& rows) const
    {
        // The mutable counter numbers the files registro1.rpt, registro2.rpt and so on from a
        // const method. The multi-argument arg fills %1 to %5 in one pass.
        return writeFile(QStringLiteral("registro%1.rpt").arg(++m_templates),
                         QStringLiteral(R"(<report version="1" page="A5">
  <data file="%1"/>
  <query name="V">SELECT * FROM Vincite ORDER BY id</query>
  <query name="Vuota">SELECT * FROM Vuota</query>
  <header><![CDATA[<p>%2</p>]]></header>
  <body><![CDATA[<p>Prima della tabella: {{count V}} vincite</p>
<table border="1" cellspacing="0" cellpadding="2">%3%4</table>
<p>Dopo la tabella: totale {{sum V.Vincita}}</p>]]></body>
  <footer><![CDATA[<p>%5</p>]]></footer>
</report>)")
                             .arg(data, kHeader, kHead, rows, kFooter)
                             .toUtf8());
    }

    // The words of a PDF in the order they are drawn, without what every page repeats.
    QStringList bodyWords(const QString& pdf) const
    {
        // -raw keeps words in drawing order. Lines are split on both newline and form feed, so
        // page breaks vanish, and the lines every page repeats are dropped. Two layouts with
        // different page breaks then compare word for word.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}).out;
        QStringList words;
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\n\f]")))) {
            if (line.startsWith(QStringLiteral("INTESTAZIONE")) || line.startsWith(QStringLiteral("PIEDE"))
                || line.simplified() == u"Ticket Cliente Vincita Nota")
                continue;
            words += line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        }
        return words;
    }

    QString render(const QString& rpt, const QString& name) const
    {
        // The title and author fill {{report.title}} and {{report.author}} in the header and
        // footer.
        Report report(rpt);
        report.setTitle(QStringLiteral("Registro"));
        report.setAuthor(QStringLiteral("mrossi - SALA ROMA"));
        const QString pdf = path(name);
        report.exportPdf(pdf);
        return pdf;
    }

    static constexpr int kRows = 300;
    QString data;
    mutable int m_templates = 0;
};

// The same template laid out as one rich text: a block that holds another
// {{#each}} (here over no rows) is never laid out row by row.
QString asRichText(const QString& row)
{
    // Vuota has no rows, so the nested block adds no text. It only rules out row-by-row layout,
    // which gives the reference layout.
    return QStringLiteral("{{#each V}}") + row + QStringLiteral("{{#each Vuota}}{{/each}}{{/each}}");
}

// "COGNOME7" comes from maiuscolo, "<12>" from row 12 (12 % 13), "1300,50" from row 300, "seconda"
// from row 50's note, and "345300,00" from the total. 300 rows on A5 must run past 5 pages.
TEST_F(TableRowsTest, RowByRowShowsTheSameTextAsTheRichTextLayout)
{
    const QString rows = render(templateWith(QStringLiteral("{{#each V}}") + kRow + QStringLiteral("{{/each}}")),
                                QStringLiteral("righe.pdf"));
    const QString flow = render(templateWith(asRichText(kRow)), QStringLiteral("flusso.pdf"));
    const QStringList words = bodyWords(rows);
    EXPECT_EQ(words, bodyWords(flow));
    for (const char* expected : {"T00001", "T00300", "COGNOME7", "<12>", "1300,50", "seconda", "Dopo", "345300,00"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_GT(pdfPages(rows), 5);
}

TEST_F(TableRowsTest, EveryPageHasItsHeaderFooterAndTheTablesHead)
{
    const QString pdf = render(templateWith(QStringLiteral("{{#each V}}") + kRow + QStringLiteral("{{/each}}")),
                               QStringLiteral("righe.pdf"));
    const int pages = pdfPages(pdf);
    // pdftotext ends each page with a form feed, so the split gives one text per page.
    // SkipEmptyParts drops the empty piece after the last feed.
    const QStringList text = pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(text.size(), pages);
    for (int i = 0; i < pages; ++i) {
        EXPECT_TRUE(text[i].contains(QStringLiteral("INTESTAZIONE Registro"))) << i;
        EXPECT_TRUE(text[i].contains(QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(pages))) << text[i].toStdString();
        // the last page may hold only what follows the table
        if (i + 1 < pages) {
            // The head must repeat exactly once per page: neither missing nor doubled.
            EXPECT_EQ(text[i].count(QRegularExpression(QStringLiteral("Ticket +Cliente +Vincita +Nota"))), 1)
                << text[i].toStdString();
        }
    }
}

// Row 3's note of 120 lines plus "FINE-NOTA" cannot fit on an A5 page. It must still be printed
// whole, and the rows after it must follow, up to T00300.
TEST_F(TableRowsTest, ARecordTallerThanAPageFlowsAsRichText)
{
    auto db = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + data);
    db->execute(QStringLiteral("UPDATE Vincite SET Nota = ? WHERE id = 3"),
                {QStringLiteral("riga\n").repeated(120) + QStringLiteral("FINE-NOTA")});
    const QString pdf = render(templateWith(QStringLiteral("{{#each V}}") + kRow + QStringLiteral("{{/each}}")),
                               QStringLiteral("alta.pdf"));
    const QStringList words = bodyWords(pdf);
    EXPECT_TRUE(words.contains(QStringLiteral("FINE-NOTA")));
    EXPECT_TRUE(words.contains(QStringLiteral("T00300")));
}

// One body shape, with the number of its body parts that must come out row by row.
struct ShapeCase {
    const char* name;
    const char* body;
    int rowTables; // body parts laid out row by row
};

// Lets gtest print a case by its name.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class Shapes : public TableRowsTest, public ::testing::WithParamInterface<ShapeCase> {};

// Which tables are laid out row by row: a table of its own whose body rows are
// one {{#each}} block, after its <thead> (and <tbody>) only.
TEST_P(Shapes, RowTablesAreTheTablesOfOneBlock)
{
    const QString rpt = writeFile(QStringLiteral("forma.rpt"),
                                  QStringLiteral(R"(<report version="1"><data file="%1"/>
<query name="V">SELECT * FROM Vincite ORDER BY id</query><query name="Vuota">SELECT * FROM Vuota</query>
<body><![CDATA[%2]]></body></report>)")
                                      .arg(data, QString::fromUtf8(GetParam().body))
                                      .toUtf8());
    // Calls the layers directly (load, a DataSet over the file, compose with empty extra
    // arguments) to count the parts whose rows is set.
    const platform::report::Template t = platform::report::Template::load(rpt);
    const platform::report::DataSet rows(t, data);
    const platform::report::Composition c = platform::report::compose(t, rows, {}, {});
    int tables = 0;
    for (const platform::report::BodyPart& part : c.body)
        tables += part.rows ? 1 : 0;
    EXPECT_EQ(tables, GetParam().rowTables);
    // the whole body is one rich text either way, every row in it
    const QString html = c.bodyHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("T00001"))) << html.left(300).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("T00300")));
    // Every table the template opens is closed in the composed HTML, whichever layout each table
    // took.
    EXPECT_EQ(html.count(QStringLiteral("</table>"), Qt::CaseInsensitive),
              QString::fromUtf8(GetParam().body).count(QStringLiteral("</table>"), Qt::CaseInsensitive));
}

// BodyTags shows that upper-case tags and whitespace around the block inside <tbody> still
// qualify. The cases giving 0 have another row before or after the block, a table inside a cell,
// the block inside a single cell, or a block nested in the block.
INSTANTIATE_TEST_SUITE_P(
    Report, Shapes,
    ::testing::Values(
        ShapeCase{"HeadAndBlock", "<table><thead><tr><th>T</th></tr></thead>{{#each V}}<tr><td>{{V.IdTiket}}</td></tr>{{/each}}</table>", 1},
        ShapeCase{"BodyTags", "<TABLE border=1><tbody>\n{{#each V}}<tr><td>{{V.IdTiket}}</td></tr>{{/each}}\n</tbody></TABLE><p>x</p>", 1},
        ShapeCase{"TwoTables", "<table>{{#each V}}<tr><td>{{V.IdTiket}}</td></tr>{{/each}}</table><table><thead><tr><th>N</th></tr></thead>{{#each V}}<tr><td>{{V.Nome}}</td></tr>{{/each}}</table>", 2},
        ShapeCase{"RowAfterTheBlock", "<table>{{#each V}}<tr><td>{{V.IdTiket}}</td></tr>{{/each}}<tr><td>fine</td></tr></table>", 0},
        ShapeCase{"RowBeforeTheBlock", "<table><tr><td>inizio</td></tr>{{#each V}}<tr><td>{{V.IdTiket}}</td></tr>{{/each}}</table>", 0},
        ShapeCase{"InsideAnotherTable", "<table><tr><td><table>{{#each V}}<tr><td>{{V.IdTiket}}</td></tr>{{/each}}</table></td></tr></table>", 0},
        ShapeCase{"NotRows", "<table><tr><td>{{#each V}}{{V.IdTiket}} {{/each}}</td></tr></table>", 0},
        ShapeCase{"BlockInTheBlock", "<table>{{#each V}}<tr><td>{{V.IdTiket}}</td></tr>{{#each Vuota}}{{/each}}{{/each}}</table>", 0}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
