// The console's database utilities on a small warehouse, on a company kept in a
// file and on one on the MariaDB server: the tables each utility leaves, and a
// utility that fails half way leaving every table as it was.
#include "console/src/FrmUtilityDatabase.h"
#include "console/tests/WindowFixture.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QRadioButton>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace {

using platform::db::Engine;
using platform::ui::Button;
using Dump = std::map<std::string, QStringList>;

// The columns a dump shows of each table.
const std::map<std::string, const char*> kDumpColumns = {
    {"AnagraficaLocali", "id, CodLocale, esPiva, esCodEsercente, CodTitolare"},
    {"AnagraficaLocaliCaratteristiche", "id, CodLocale"},
    {"AnagraficaMagazzini", "id, CodiceMagazzino"},
    {"AnagraficaAziende", "id, CodiceAzienda"},
    {"AnagraficaOperatori", "id, codiceOperatore, Mansione, Iva"},
    {"MagSchede", "id, CodLocale, CodMagazzino"},
    {"MagMobili", "id, CodLocale, CodMagazzino"},
    {"MagProdottoFinito", "id, CodLocale, CodMagazzino"},
    {"MagProdottoDistinta", "id, idProdottoFinito, TipoArticolo, LinkScheda, LinkMobile"},
    {"MagMovTeste", "id, DataMovimento, CodiceLocale, CodiceDeposito, CodiceCausale, idoperatore, CodBollettario"},
    {"MagMovRighe", "id, IdTesta, CodProdottoFinito, CodCausale, idRigaRitiro, Descrizione, DataMovimento"},
    {"NoteTeste", "id, DataRegistrazione, CodLocale"},
    {"NoteIncassi", "id, idTesta, LinkApparecchio"},
};

QString cellText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("-");
    if (value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QDate) {
        const QDateTime at = value.toDateTime();
        return at.time() == QTime(0, 0) ? at.toString(QStringLiteral("yyyy-MM-dd"))
                                        : at.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    }
    return value.toString();
}

// Every table but the one left out.
Dump dump(platform::db::Connection& company, const char* without = "")
{
    Dump tables;
    for (const auto& [table, columns] : kDumpColumns) {
        if (table == without)
            continue;
        const auto rows = company.openRecordset(QStringLiteral("select %1 from %2 order by id")
                                                    .arg(QLatin1String(columns), QString::fromStdString(table)));
        QStringList& lines = tables[table];
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rows->fieldCount(); ++i)
                cells << cellText(rows->value(i));
            lines << cells.join(QLatin1Char('|'));
        }
    }
    return tables;
}

// The warehouse every case starts from. Venues L1 and L2; MAGX is a warehouse
// an import made a venue. Machine 1 (board 1, cabinet 1) was rented to L1 and
// returned to M2; machine 2 (board 2) went from MAGX to L2 and its board still
// says MAGX; machine 3 has no board; machine 4's last movement is "nole" in
// lower case; movement row 5 has no header; row 3 links a return that is not there.
const char* const kWarehouse[] = {
    "INSERT INTO AnagraficaLocali (id, CodLocale, esPiva, esCodEsercente, CodTitolare) VALUES (1, 'L1', 'IT111', 'E1', 'T1')",
    "INSERT INTO AnagraficaLocali (id, CodLocale) VALUES (2, 'MAGX')",
    "INSERT INTO AnagraficaLocali (id, CodLocale, esPiva, esCodEsercente, CodTitolare) VALUES (3, 'L2', 'IT222', 'E2', 'T2')",
    "INSERT INTO AnagraficaLocaliCaratteristiche (id, CodLocale) VALUES (1, 'L1')",
    "INSERT INTO AnagraficaLocaliCaratteristiche (id, CodLocale) VALUES (2, 'MAGX')",
    "INSERT INTO AnagraficaMagazzini (id, CodiceMagazzino) VALUES (1, 'M2')",
    "INSERT INTO AnagraficaMagazzini (id, CodiceMagazzino) VALUES (2, 'Magazzino')",
    "INSERT INTO AnagraficaAziende (id, CodiceAzienda) VALUES (1, 'AZ1')",
    "INSERT INTO AnagraficaOperatori (id, codiceOperatore, Mansione, Iva) VALUES (1, 'E1', 'Esercente', NULL)",
    "INSERT INTO AnagraficaOperatori (id, codiceOperatore, Mansione, Iva) VALUES (2, 'T1', 'Titolare', '')",
    "INSERT INTO AnagraficaOperatori (id, codiceOperatore, Mansione, Iva) VALUES (3, 'T2', 'Titolare', 'IT999')",
    "INSERT INTO AnagraficaOperatori (id, codiceOperatore, Mansione, Iva) VALUES (4, 'E2', 'Esercente', '')",
    "INSERT INTO AnagraficaOperatori (id, codiceOperatore, Mansione, Iva) VALUES (5, 'T1', 'Esercente', NULL)",
    "INSERT INTO MagSchede (id, CodLocale, CodMagazzino, CodiceAAMS, codconcessionario) VALUES (1, 'L1', NULL, 'AAMS1', 'C1')",
    "INSERT INTO MagSchede (id, CodLocale, CodMagazzino, CodiceAAMS, codconcessionario) VALUES (2, 'MAGX', NULL, 'AAMS2', 'C2')",
    "INSERT INTO MagSchede (id, CodLocale, CodMagazzino, CodiceAAMS) VALUES (3, NULL, NULL, 'AAMS3')",
    "INSERT INTO MagSchede (id, CodLocale, CodMagazzino, CodiceAAMS) VALUES (4, '', '', 'AAMS4')",
    "INSERT INTO MagMobili (id, CodLocale, CodMagazzino) VALUES (1, 'L1', NULL)",
    "INSERT INTO MagMobili (id, CodLocale, CodMagazzino) VALUES (2, NULL, '')",
    "INSERT INTO MagProdottoFinito (id, codArticolo, Descrizione, CodLocale) VALUES (1, 'ART1', 'Slot uno', 'L1')",
    "INSERT INTO MagProdottoFinito (id, codArticolo, Descrizione, CodLocale) VALUES (2, 'ART2', 'Slot due', 'MAGX')",
    "INSERT INTO MagProdottoFinito (id, codArticolo, Descrizione, CodLocale) VALUES (3, 'ART3', 'Slot tre', NULL)",
    "INSERT INTO MagProdottoFinito (id, codArticolo, Descrizione, CodLocale) VALUES (4, 'ART4', 'Slot quattro', 'L2')",
    "INSERT INTO MagProdottoDistinta (id, idProdottoFinito, TipoArticolo, LinkScheda) VALUES (1, 1, 1, 1)",
    "INSERT INTO MagProdottoDistinta (id, idProdottoFinito, TipoArticolo, LinkMobile) VALUES (2, 1, 2, 1)",
    "INSERT INTO MagProdottoDistinta (id, idProdottoFinito, TipoArticolo, LinkScheda) VALUES (3, 2, 1, 2)",
    "INSERT INTO MagProdottoDistinta (id, idProdottoFinito, TipoArticolo, LinkScheda) VALUES (4, 4, 1, 4)",
    "INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceCausale) VALUES (1, #01/10/2025#, 'L1', 'NOLE')",
    "INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceDeposito, CodiceCausale) VALUES (2, #02/01/2025#, 'L1', 'M2', 'RNOLE')",
    "INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceCausale) VALUES (3, #01/05/2025#, 'MAGX', 'NOLE')",
    "INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceDeposito, CodiceCausale) VALUES (4, #03/01/2025#, 'L2', 'Magazzino', 'nole')",
    "INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceCausale) VALUES (5, #03/05/2025#, 'L2', 'NOLE')",
    "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo, CodCausale, DataMovimento, idRigaRitiro) VALUES (1, 1, 1, 4, 'NOLE', #01/10/2025#, 2)",
    "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo, CodCausale, DataMovimento, idRigaRitiro) VALUES (2, 2, 1, 4, 'RNOLE', #02/01/2025#, 0)",
    "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo, CodCausale, DataMovimento, idRigaRitiro) VALUES (3, 3, 2, 4, NULL, #01/05/2025#, 99)",
    "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo, CodCausale, DataMovimento) VALUES (4, 4, 4, 4, 'nole', #03/01/2025#)",
    "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo, CodCausale, DataMovimento) VALUES (5, 77, 3, 4, 'ACQ', #01/01/2025#)",
    "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo, CodCausale, DataMovimento) VALUES (6, 5, 2, 4, 'ACQ', #03/05/2025#)",
    "INSERT INTO NoteTeste (id, DataRegistrazione, CodLocale) VALUES (1, #03/20/2025#, 'L2')",
    "INSERT INTO NoteTeste (id, DataRegistrazione, CodLocale) VALUES (2, #03/25/2025#, 'L2')",
    "INSERT INTO NoteTeste (id, DataRegistrazione, CodLocale) VALUES (3, #04/01/2025#, 'L1')",
    "INSERT INTO NoteTeste (id, DataRegistrazione, CodLocale) VALUES (4, #03/01/2025#, 'L2')",
    "INSERT INTO NoteIncassi (id, idTesta, LinkApparecchio) VALUES (1, 1, 2)",
    "INSERT INTO NoteIncassi (id, idTesta, LinkApparecchio) VALUES (2, 2, 2)",
    "INSERT INTO NoteIncassi (id, idTesta, LinkApparecchio) VALUES (3, 3, 2)",
    "INSERT INTO NoteIncassi (id, idTesta, LinkApparecchio) VALUES (4, 4, 2)",
};

// A utility run on the warehouse: how the window is set, and the tables that
// change (every other table stays as it was).
struct UtilityCase {
    const char* name;
    std::function<void(amministrazione::FrmUtilityDatabase&)> run;
    const char* box; // "title|text" of the box at the end
    Dump changed;
};


void choose(amministrazione::FrmUtilityDatabase& form, const char* list, const QString& code)
{
    auto* combo = form.findChild<QComboBox*>(QLatin1String(list));
    combo->setCurrentIndex(combo->findText(code));
}

const UtilityCase kUtilities[] = {
    {"Utility1",
     [](amministrazione::FrmUtilityDatabase& form) {
         choose(form, "cmbNevraCodLocale", QStringLiteral("MAGX"));
         choose(form, "cmbNevraCodMagazzino", QStringLiteral("M2"));
         form.cmdNevraProsegui_Click();
     },
     "Informazioni|Elaborazione completata",
     {{"MagSchede", {"1|L1|-", "2|-|M2", "3|-|-", "4||"}},
      {"MagProdottoFinito", {"1|L1|-", "2|-|M2", "3|-|-", "4|L2|-"}},
      {"MagMovTeste",
       {"1|2025-01-10|L1|-|NOLE|-|-", "2|2025-02-01|L1|M2|RNOLE|-|-", "4|2025-03-01|L2|Magazzino|nole|-|-",
        "5|2025-03-05|L2|-|NOLE|-|-"}},
      {"MagMovRighe",
       {"1|1|1|NOLE|2|-|2025-01-10", "2|2|1|RNOLE|0|-|2025-02-01", "4|4|4|nole|-|-|2025-03-01",
        "6|5|2|ACQ|-|-|2025-03-05"}},
      {"AnagraficaLocali", {"1|L1|IT111|E1|T1", "3|L2|IT222|E2|T2"}},
      {"AnagraficaLocaliCaratteristiche", {"1|L1"}}}},
    {"Utility2",
     [](amministrazione::FrmUtilityDatabase& form) { form.cmdUtility2Prosegui_Click(); },
     "Informazioni|Elaborazione completata",
     {{"MagSchede", {"1|L1|-", "2|MAGX|-", "3|-|Magazzino", "4|-|Magazzino"}},
      {"MagMobili", {"1|L1|-", "2|-|Magazzino"}},
      {"MagProdottoFinito", {"1|L1|-", "2|MAGX|-", "3|-|Magazzino", "4|L2|-"}}}},
    {"Utility3",
     [](amministrazione::FrmUtilityDatabase& form) { form.cmdUtility3Prosegui_Click(); },
     "Amministrazione|Correzione effettuata",
     {{"MagSchede", {"1|-|M2", "2|L2|-", "3|-|-", "4||"}},
      {"MagMobili", {"1|-|M2", "2|-|"}},
      {"MagProdottoFinito", {"1|-|M2", "2|L2|-", "3|-|-", "4|L2|-"}},
      {"MagMovRighe",
       {"1|1|1|NOLE|2|-|2025-01-10", "2|2|1|RNOLE|0|-|2025-02-01", "3|3|2|-|0|-|2025-01-05",
        "4|4|4|nole|-|-|2025-03-01", "5|77|3|ACQ|-|-|2025-01-01", "6|5|2|ACQ|-|-|2025-03-05"}}}},
    {"Utility5",
     [](amministrazione::FrmUtilityDatabase& form) { form.cmdUtility5Prosegui_Click(); },
     "Amministrazione|Correzione effettuata",
     {{"MagMovRighe",
       {"1|1|1|NOLE|2|-|2025-01-10", "2|2|1|RNOLE|0|-|2025-02-01", "3|3|2|NOLE|99|-|2025-01-05",
        "4|4|4|nole|-|-|2025-03-01", "5|77|3|ACQ|-|-|2025-01-01", "6|5|2|NOLE|-|-|2025-03-05"}}}},
    {"Utility6Titolari",
     [](amministrazione::FrmUtilityDatabase& form) { form.cmdUtility6Prosegui_Click(); },
     "Amministrazione|Correzione effettuata",
     {{"AnagraficaOperatori",
       {"1|E1|Esercente|-", "2|T1|Titolare|IT111", "3|T2|Titolare|IT999", "4|E2|Esercente|", "5|T1|Esercente|-"}}}},
    {"Utility6Esercenti",
     [](amministrazione::FrmUtilityDatabase& form) {
         form.findChild<QRadioButton*>(QStringLiteral("optUtility6Esercenti"))->setChecked(true);
         form.cmdUtility6Prosegui_Click();
     },
     "Amministrazione|Correzione effettuata",
     {{"AnagraficaOperatori",
       {"1|E1|Esercente|IT111", "2|T1|Titolare|", "3|T2|Titolare|IT999", "4|E2|Esercente|IT222",
        "5|T1|Esercente|-"}}}},
    // Machine 2's rental to L2 has no return; its latest cash collection there
    // dates the return, made in the venue its board names.
    {"Utility7",
     [](amministrazione::FrmUtilityDatabase& form) { form.cmdUtility7Prosegui_Click(); },
     "Amministrazione|Correzione effettuata",
     {{"MagMovTeste",
       {"1|2025-01-10|L1|-|NOLE|-|-", "2|2025-02-01|L1|M2|RNOLE|-|-", "3|2025-01-05|MAGX|-|NOLE|-|-",
        "4|2025-03-01|L2|Magazzino|nole|-|-", "5|2025-03-05|L2|-|NOLE|-|-",
        "6|2025-03-25|MAGX|Magazzino|RNOLE|torUtility7|BLTR"}},
      {"MagMovRighe",
       {"1|1|1|NOLE|2|-|2025-01-10", "2|2|1|RNOLE|0|-|2025-02-01", "3|3|2|-|99|-|2025-01-05",
        "4|4|4|nole|-|-|2025-03-01", "5|77|3|ACQ|-|-|2025-01-01", "6|5|2|ACQ|7|-|2025-03-05",
        "7|6|2|RNOLE|-|Slot due - AAMS2|2025-03-25"}}}},
};

class UtilitiesTest : public ConsoleWindowTest {
protected:
    // The console on company MAG on that engine, its view opened from the tree,
    // with the warehouse laid out or empty.
    void openCompany(Engine engine, bool warehouse = true)
    {
        ASSERT_TRUE(openConsole());
        company = engine == Engine::MySql ? addMariaDbCompany(QStringLiteral("MAG")) : addFileCompany(QStringLiteral("MAG"));
        ASSERT_TRUE(company);
        for (const char* statement : kWarehouse) {
            if (warehouse)
                company->execute(QString::fromUtf8(statement));
        }
        window->caricaDati();
        window->TreeOperazioni_NodeClick(node(QStringLiteral("Aziende:MAG")));
        ASSERT_EQ(state.AziendaCorrente, QStringLiteral("MAG"));
        ASSERT_TRUE(state.ConnessioneDitta);
        before = dump(*company);
        boxes->clear();
    }

    platform::db::ConnectionPtr company;
    Dump before;
};

class UtilityTablesTest : public UtilitiesTest, public ::testing::WithParamInterface<Engine> {};

TEST_P(UtilityTablesTest, EachUtilityLeavesItsTables)
{
    ASSERT_NO_FATAL_FAILURE(openCompany(GetParam()));
    for (const UtilityCase& utility : kUtilities) {
        SCOPED_TRACE(utility.name);
        // Each case on the warehouse as laid out: what one utility did is taken back.
        for (const auto& [table, columns] : kDumpColumns)
            company->execute(QStringLiteral("DELETE FROM ") + QString::fromStdString(table));
        for (const char* statement : kWarehouse)
            company->execute(QString::fromUtf8(statement));
        ASSERT_EQ(dump(*company), before);
        boxes->clear();
        boxes->answerBox(Button::Yes); // the confirmation of utilities 1 to 3
        amministrazione::FrmUtilityDatabase form(state, {}, window);
        utility.run(form);

        Dump expected = before;
        for (const auto& [table, lines] : utility.changed)
            expected[table] = lines;
        const Dump after = dump(*company);
        for (const auto& [table, lines] : expected)
            EXPECT_EQ(after.at(table), lines) << table;
        EXPECT_EQ(boxLines().last(), QString::fromUtf8(utility.box)) << boxText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, UtilityTablesTest, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& test) { return test.param == Engine::MySql ? "MariaDb" : "File"; });

// Utility 7 on one rental of machine 1 to L1 on 10 May 2025 (the machine is in
// L2 now): what its row is linked to afterwards.
struct ReturnCase {
    const char* name;
    std::vector<const char*> laid; // besides the rental
    const char* link;              // "id|DataMovimento|CodiceLocale|CodiceCausale" of the linked row's header
    int headers;                   // headers afterwards
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class RentalReturnTest : public UtilitiesTest,
                         public ::testing::WithParamInterface<std::tuple<Engine, ReturnCase>> {};

TEST_P(RentalReturnTest, LinksTheReturnTheRulesGive)
{
    ASSERT_NO_FATAL_FAILURE(openCompany(std::get<0>(GetParam()), false));
    const auto reset = [this](const std::vector<const char*>& statements) {
        for (const auto& [table, columns] : kDumpColumns)
            company->execute(QStringLiteral("DELETE FROM ") + QString::fromStdString(table));
        for (const char* statement :
             {"INSERT INTO MagProdottoFinito (id, codArticolo, Descrizione, CodLocale) VALUES (1, 'A1', 'Slot', 'L2')",
              "INSERT INTO MagSchede (id, CodLocale, CodiceAAMS) VALUES (1, 'L2', 'AAMS1')",
              "INSERT INTO MagProdottoDistinta (id, idProdottoFinito, TipoArticolo, LinkScheda) VALUES (1, 1, 1, 1)",
              "INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceCausale) VALUES (1, #05/10/2025 09:30:00#, "
              "'L1', 'NOLE')",
              "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo, CodCausale) VALUES (1, 1, 1, 4, "
              "'NOLE')"})
            company->execute(QString::fromUtf8(statement));
        for (const char* statement : statements)
            company->execute(QString::fromUtf8(statement));
    };
    const ReturnCase& c = std::get<1>(GetParam());
    reset(c.laid);
    amministrazione::FrmUtilityDatabase form(state, {}, window);
    form.cmdUtility7Prosegui_Click();

    EXPECT_EQ(boxLines(), QStringList{QStringLiteral("Amministrazione|Correzione effettuata")});
    const auto linked = company->openRecordset(
        QStringLiteral("SELECT mmt.id, mmt.DataMovimento, mmt.CodiceLocale, mmt.CodiceCausale FROM MagMovRighe r "
                       "INNER JOIN (MagMovRighe mmr INNER JOIN MagMovTeste mmt ON mmt.id=mmr.IdTesta) ON "
                       "mmr.id=r.idRigaRitiro WHERE r.id=1"));
    QString text;
    if (!linked->isEmpty()) {
        linked->moveFirst();
        QStringList cells;
        for (int i = 0; i < linked->fieldCount(); ++i)
            cells << cellText(linked->value(i));
        text = cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(text, QString::fromUtf8(c.link));
    EXPECT_EQ(company->scalar(QStringLiteral("select count(*) from MagMovTeste")).toInt(), c.headers);
}

const ReturnCase kReturns[] = {
    // the earliest return of that venue and machine from the rental's day on
    {"ExistingReturn",
     {"INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceCausale) VALUES (2, #05/09/2025#, 'L1', 'RNOLE')",
      "INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceCausale) VALUES (3, #05/20/2025#, 'L1', 'RNOLE')",
      "INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceCausale) VALUES (4, #05/10/2025#, 'L1', 'RNOLE')",
      "INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceCausale) VALUES (5, #05/12/2025#, 'L3', 'RNOLE')",
      "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo) VALUES (2, 2, 1, 4)",
      "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo) VALUES (3, 3, 1, 4)",
      "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo) VALUES (4, 4, 1, 4)",
      "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo) VALUES (5, 5, 1, 4)"},
     "4|2025-05-10|L1|RNOLE", 5},
    // rented elsewhere the next day: the return is the rental's own day
    {"RentedAgainNextDay",
     {"INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceCausale) VALUES (2, #05/11/2025#, 'L2', 'NOLE')",
      "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo, idRigaRitiro) VALUES (2, 2, 1, 4, 0)"},
     "3|2025-05-10|L2|RNOLE", 3},
    // two days later: the day before the new rental
    {"RentedAgainTwoDaysLater",
     {"INSERT INTO MagMovTeste (id, DataMovimento, CodiceLocale, CodiceCausale) VALUES (2, #05/12/2025#, 'L2', 'NOLE')",
      "INSERT INTO MagMovRighe (id, IdTesta, CodProdottoFinito, TipoArticolo, idRigaRitiro) VALUES (2, 2, 1, 4, 0)"},
     "3|2025-05-11|L2|RNOLE", 3},
    // no collection, no later rental: nothing is made
    {"NothingToDateItBy", {}, "", 1},
};

INSTANTIATE_TEST_SUITE_P(Engines, RentalReturnTest,
                         ::testing::Combine(::testing::Values(Engine::Access, Engine::MySql), ::testing::ValuesIn(kReturns)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param) == Engine::MySql ? "MariaDb" : "File")
                                 + std::get<1>(test.param).name;
                         });

// A table the utility reaches half way through is missing: what it changed
// before is taken back, and one box tells the error.
struct BrokenCase {
    const char* name;
    const char* dropped;
    int boxes; // the confirmation, if asked, and the error
    std::function<void(amministrazione::FrmUtilityDatabase&)> run;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenUtilityTest : public UtilitiesTest,
                          public ::testing::WithParamInterface<std::tuple<Engine, BrokenCase>> {};

TEST_P(BrokenUtilityTest, LeavesEveryTableAsItWasAndShowsOneBox)
{
    const auto& [engine, broken] = GetParam();
    ASSERT_NO_FATAL_FAILURE(openCompany(engine));
    amministrazione::FrmUtilityDatabase form(state, {}, window);
    company->execute(QStringLiteral("DROP TABLE ") + QLatin1String(broken.dropped));
    before = dump(*company, broken.dropped);
    boxes->clear();
    boxes->answerBox(Button::Yes);

    broken.run(form);

    EXPECT_EQ(dump(*company, broken.dropped), before);
    ASSERT_EQ(boxLines().size(), broken.boxes) << boxText().toStdString();
    EXPECT_TRUE(boxLines().last().startsWith(QStringLiteral("Errore|Si è verificato un errore: nessuna modifica è "
                                                            "stata salvata.\r\n")))
        << boxText().toStdString();
}

const BrokenCase kBroken[] = {
    {"Utility1", "AnagraficaLocaliCaratteristiche", 2,
     [](amministrazione::FrmUtilityDatabase& form) {
         choose(form, "cmbNevraCodLocale", QStringLiteral("MAGX"));
         choose(form, "cmbNevraCodMagazzino", QStringLiteral("M2"));
         form.cmdNevraProsegui_Click();
     }},
    {"Utility2", "MagProdottoFinito", 2,
     [](amministrazione::FrmUtilityDatabase& form) { form.cmdUtility2Prosegui_Click(); }},
    {"Utility3", "MagMobili", 2, [](amministrazione::FrmUtilityDatabase& form) { form.cmdUtility3Prosegui_Click(); }},
    {"Utility5", "MagMovTeste", 1, [](amministrazione::FrmUtilityDatabase& form) { form.cmdUtility5Prosegui_Click(); }},
    {"Utility7", "NoteIncassi", 1, [](amministrazione::FrmUtilityDatabase& form) { form.cmdUtility7Prosegui_Click(); }},
};

INSTANTIATE_TEST_SUITE_P(Engines, BrokenUtilityTest,
                         ::testing::Combine(::testing::Values(Engine::Access, Engine::MySql), ::testing::ValuesIn(kBroken)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param) == Engine::MySql ? "MariaDb" : "File")
                                 + std::get<1>(test.param).name;
                         });

} // namespace
