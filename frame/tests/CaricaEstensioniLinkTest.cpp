// The link opener: module links and query links start the test plug-in through
// the component registry, with the values the side bar's click hands on.
#include "frame/BarraLink.h"
#include "frame/ModuloEstensioni.h"
#include "frame/LibraryValues.h"
#include "frame/tests/FrameTest.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

using Db = fixture::FixtureHost::Db;

// The box text is this prefix, then the key, ":", EtiId's text, "\r\r" and "number - description".
const QString kErrorText = QStringLiteral("Si è verificato un errore nella funzione CaricaEstensioniLink ->parametri:");
// The query links report failures with this prefix.
const QString kSearchErrorText =
    QStringLiteral("Si è verificato un errore nella funzione CaricaEstensioniLink Ricerca->parametri:");

// Five customers, a module link 12 on CodCliente, a query link 20 on Cognome with its quick query,
// the record on its first row and EtiId showing "15".
class CaricaEstensioniLinkTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Two Rossi rows let the query link find two rows, two amounts of 200 serve the numeric
        // case, and O'Brien puts a quote into a bound value.
        for (const auto& [codice, cognome, nome, importo] :
             {std::tuple{"1-1", "Rossi", "Anna", 100}, std::tuple{"1-2", "Rossi", "Bruno", 200},
              std::tuple{"1-3", "O'Brien", "Carl", 300}, std::tuple{"1-4", "Verdi", "Dario", 200}})
            host->exec(Db::Ditta, QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome, Importo) VALUES (?, ?, ?, ?)"),
                       {QString::fromUtf8(codice), QString::fromUtf8(cognome), QString::fromUtf8(nome), importo});
        // Its id is the largest, so moveLast reaches the customer whose code is Null.
        host->exec(Db::Ditta, QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome) VALUES (Null, 'Nuovo', 'Senza codice')"));

        // A module link to the test plug-in A on the record's customer code.
        addLink(12, QStringLiteral("Anagrafica"), 1, QVariant(), QStringLiteral("Prova A"),
                     {{QStringLiteral("dll"), QStringLiteral("FrameTestA.Configura")},
                      {QStringLiteral("codicestampe"), QStringLiteral("TestA")},
                      {QStringLiteral("CodiceEsportazione"), QStringLiteral("EspA")},
                      {QStringLiteral("Parametri"), QStringLiteral("ParA")},
                      {QStringLiteral("campo"), QStringLiteral("CodCliente")},
                      {QStringLiteral("CampoRicerca"), QStringLiteral("CodCliente")},
                      {QStringLiteral("Modale"), 0}});
        // A query link: customers with the record's surname, then plug-in A.
        addLink(20, QStringLiteral("Anagrafica"), 2, 1, QStringLiteral("Stesso cognome"),
                     {{QStringLiteral("dll"), QStringLiteral("FrameTestA.Configura")},
                      {QStringLiteral("nomequery"), QStringLiteral("ClientiPerCognome")},
                      {QStringLiteral("Descrizioneestesa"), QStringLiteral("Clienti con lo stesso cognome")},
                      {QStringLiteral("campo"), QStringLiteral("Cognome")}});
        // Base text "where id>0", condition column Cognome of type T and ordine "order by Nome";
        // the link adds " and Cognome=?" before the order, as the search-row test expects.
        addQuery(QStringLiteral("ClientiPerCognome"), QStringLiteral("select * from Clienti where id>0"),
                      QStringLiteral("Cognome"), QStringLiteral("T"), QStringLiteral("order by Nome"),
                      QStringLiteral("TestA"));

        record = host->openrecordset(QStringLiteral("select * from Clienti order by id"));
        record->moveFirst(); // Rossi Anna, 1-1
        etiId.setText(QStringLiteral("15"));
        host->clearCalls();
    }

    // Writes to the Menu database; NomeVista, campo and Parametri are fixed, so the search shows
    // modulo "Clienti" on CodCliente.
    void addQuery(const QString& nome, const QString& testo, const QVariant& campoRicerca,
                       const QVariant& tipocampo, const QString& ordine, const QVariant& modulo) const
    {
        host->exec(Db::Menu,
                   QStringLiteral("INSERT INTO queryrapide (nomequery, testoquery, CampoRicerca, tipocampo, ordine, "
                                  "NomeVista, campo, Modulo, Parametri) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {nome, testo, campoRicerca, tipocampo, ordine, QStringLiteral("Clienti"), QStringLiteral("CodCliente"),
                    modulo, QStringLiteral("CodCliente")});
    }

    // The values library A holds now, read through another of its objects.
    QStringList valuesOfA() const
    {
        // A new object of library A reports values held by the library, so it shows what the link
        // set on the object it started.
        const Created a = create(QStringLiteral("FrameTestA.Configura"));
        // Index 4 is Risposta and the last entry is Modale, the positions the tests read.
        return {a.configura->CodiceStampa(), a.configura->CodiceEsportazione(), a.configura->Parametri(),
                a.configura->CampoRicerca(), a.configura->Risposta(), a.configura->Modale()};
    }

    // Closes plug-in A's form once it is shown modal; records that it was.
    void closeWhenModal()
    {
        // A zero timer fires only when an event loop runs; a modal show runs one, so the form is
        // found while it is the active modal widget, and closing it lets the link call return.
        QTimer::singleShot(0, [this] {
            for (QWidget* form : visibleForms(QStringLiteral("FrameTestA"))) {
                wasModal = QApplication::activeModalWidget() == form;
                form->close();
            }
        });
    }

    // The texts of every box shown so far in the test.
    QStringList shownTexts() { return messages.value()->shownTexts(); }

    platform::db::RecordsetPtr record;
    // The id label passed to the opener; its text "15" appears after the key in error boxes and is
    // the Codice of the concessionaires variant.
    QLabel etiId;
    bool wasModal = false;
};

// Modale 0 opens plug-in A without modality; Risposta is the record's CodCliente "1-1", the other
// values come from the link row, Modale stays empty, and the first query binds the id 12.
TEST_F(CaricaEstensioniLinkTest, ModuleLinkStartsThePluginOnTheRecord)
{
    frame::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId, record, QString());

    const QList<QWidget*> forms = visibleForms(QStringLiteral("FrameTestA"));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms.at(0)->windowModality(), Qt::NonModal);
    EXPECT_EQ(labelText(forms.at(0), "EtiCodiceStampa"), QStringLiteral("TestA"));
    EXPECT_EQ(labelText(forms.at(0), "EtiRisposta"), QStringLiteral("1-1"));
    EXPECT_EQ(labelText(forms.at(0), "EtiUtente"), QStringLiteral("Vezor"));
    EXPECT_EQ(valuesOfA(), (QStringList{QStringLiteral("TestA"), QStringLiteral("EspA"), QStringLiteral("ParA"),
                                      QStringLiteral("CodCliente"), QStringLiteral("1-1"), QString()}));
    EXPECT_TRUE(shownTexts().isEmpty());
    // The link id is bound.
    ASSERT_FALSE(host->calls().isEmpty());
    EXPECT_EQ(host->calls().at(0).sql, QStringLiteral("SELECT * FROM linkrapidi WHERE id=?"));
    EXPECT_EQ(host->calls().at(0).values, QVariantList{12});
}

// Either Modale 1 in the row or "<modale>" anywhere in the extra text opens the plug-in modal; the
// row's case also leaves Modale "1" in the library.
TEST_F(CaricaEstensioniLinkTest, ModuleLinkOpensModalByItsRowOrByTheExtraText)
{
    host->exec(Db::Menu, QStringLiteral("UPDATE linkrapidi SET Modale=? WHERE id=12"), {1});
    closeWhenModal();
    frame::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId, record, QString());
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(valuesOfA().last(), QStringLiteral("1"));

    host->exec(Db::Menu, QStringLiteral("UPDATE linkrapidi SET Modale=? WHERE id=12"), {0});
    wasModal = false;
    closeWhenModal();
    frame::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId, record, QStringLiteral("xx<modale>yy"));
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(shownTexts().isEmpty());
}

// With a Null value in the link's column, no plug-in opens and no box is shown.
TEST_F(CaricaEstensioniLinkTest, ModuleLinkOnARecordWithoutTheValueOpensNothing)
{
    record->moveLast(); // the customer without a code
    frame::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId, record, QString());
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestA")).isEmpty());
    EXPECT_TRUE(shownTexts().isEmpty());
}

// The help item, a missing id and a key with no number each end silently; the first lookup binds
// 0, so a key that is not a number counts as id 0.
TEST_F(CaricaEstensioniLinkTest, HelpItemAndUnknownLinksDoNothing)
{
    for (const QString& chiave : {QStringLiteral("NEWFOLDER"), QStringLiteral("Link:99"), QStringLiteral("Link:")}) {
        frame::CaricaEstensioniLink(chiave, &etiId, record, QString());
        EXPECT_TRUE(shownTexts().isEmpty()) << chiave.toStdString();
    }
    EXPECT_EQ(host->calls().at(0).values, QVariantList{0});
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestA")).isEmpty());
}

// A link id too large for a whole number is the runtime's overflow error, in
// the usual box; nothing is looked up and nothing opens.
TEST_F(CaricaEstensioniLinkTest, ALinkIdOutsideTheRangeIsTheOverflowError)
{
    // 9.3e18 exceeds the largest 64-bit integer, and ±1e30 are further out; each gives one
    // Critical box ending "6 - Overflow", makes no query and opens nothing.
    for (const QString& chiave : {QStringLiteral("Link:9.3e18"), QStringLiteral("Link:1e30"), QStringLiteral("Link:-1e30")}) {
        SCOPED_TRACE(chiave.toStdString());
        messages.value()->clear();
        host->clearCalls();
        frame::CaricaEstensioniLink(chiave, &etiId, record, QString());
        const QList<platform::ui::ShownItem>& shown = messages.value()->shown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.at(0).message.text, kErrorText + chiave + QStringLiteral(":15\r\r6 - Overflow"));
        EXPECT_EQ(shown.at(0).message.icon, platform::ui::Icon::Critical);
        EXPECT_TRUE(host->calls().isEmpty());
        EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestA")).isEmpty());
    }
}

// sqlMenu breaks the link in the Menu database, "R" selects query link 20 and the search's error
// prefix, and an empty numero checks only the text up to "\r\r".
struct ErrorCase {
    const char* nome;
    const char* sqlMenu; // makes the link fail
    const char* prefisso; // "" general, "R" the search's
    const char* numero;
};

class CaricaEstensioniLinkErrorTest : public CaricaEstensioniLinkTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(CaricaEstensioniLinkErrorTest, OneBoxAndNothingOpens)
{
    host->exec(Db::Menu, QString::fromUtf8(GetParam().sqlMenu));
    const bool ricerca = QByteArray(GetParam().prefisso) == "R";
    // The search answers a row, so the query-link cases get as far as starting the plug-in.
    searches.value()->answerRow(0);
    frame::CaricaEstensioniLink(ricerca ? QStringLiteral("Link:20") : QStringLiteral("Link:12"), &etiId, record,
                                QString());

    const QList<platform::ui::ShownItem>& shown = messages.value()->shown();
    ASSERT_EQ(shown.size(), 1);
    // For example, link 12 with an unregistered library expects the prefix, "Link:12:15\r\r429 -
    // ".
    const QString atteso = (ricerca ? kSearchErrorText : kErrorText) + (ricerca ? QStringLiteral("Link:20") : QStringLiteral("Link:12"))
        + QStringLiteral(":15\r\r")
        + (*GetParam().numero ? QString::fromUtf8(GetParam().numero) + QStringLiteral(" - ") : QString());
    EXPECT_TRUE(shown.at(0).message.text.startsWith(atteso)) << shown.at(0).message.text.toStdString();
    EXPECT_EQ(shown.at(0).message.title, QStringLiteral("Brixola"));
    EXPECT_EQ(shown.at(0).message.icon, platform::ui::Icon::Critical);
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestA")).isEmpty());
}

// 429 for a missing or unregistered library, 3265 for a column the record lacks, and no fixed
// number for a query on a table that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaricaEstensioniLinkErrorTest,
    ::testing::Values(
        ErrorCase{"LibraryNotRegistered", "UPDATE linkrapidi SET dll='Inesistente.Configura' WHERE id=12", "", "429"},
        ErrorCase{"NoLibrary", "UPDATE linkrapidi SET dll=Null WHERE id=12", "", "429"},
        ErrorCase{"ColumnTheRecordLacks", "UPDATE linkrapidi SET campo='Inesistente' WHERE id=12", "", "3265"},
        ErrorCase{"QueryLinkColumnTheRecordLacks", "UPDATE linkrapidi SET campo='Inesistente' WHERE id=20", "R",
                   "3265"},
        ErrorCase{"QueryLinkLibraryNotRegistered", "UPDATE linkrapidi SET dll='Inesistente.Configura' WHERE id=20",
                   "R", "429"},
        ErrorCase{"MalformedQuery", "UPDATE queryrapide SET testoquery='select * from Inesistente where 1=1'", "R",
                   ""}),
    [](const ::testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.nome); });

// The Rossi rows sorted by Nome are Anna then Bruno, so row 1 is Bruno, code "1-2".
TEST_F(CaricaEstensioniLinkTest, QueryLinkStartsThePluginOnTheChosenRow)
{
    searches.value()->answerRow(1); // ordered by name: Anna, Bruno
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());

    ASSERT_EQ(searches.value()->requests().size(), 1);
    const platform::search::SearchRequest& richiesta = searches.value()->requests().at(0);
    // Each property the search was given, in the order it was set.
    EXPECT_EQ(richiesta.written,
              (QStringList{QStringLiteral("user"), QStringLiteral("Modulo"), QStringLiteral("Caption"),
                           QStringLiteral("Recordset"), QStringLiteral("RecordsetOperatori"),
                           QStringLiteral("RecordsetViste"), QStringLiteral("CampoRicerca"),
                           QStringLiteral("PercorsoPers"), QStringLiteral("percorso"), QStringLiteral("StatusBar"),
                           QStringLiteral("Toolbar"), QStringLiteral("FilterBar"), QStringLiteral("WindowsState"),
                           QStringLiteral("Ricerca")}));
    EXPECT_EQ(richiesta.user, QStringLiteral("Vezor"));
    // The modulo is the query's NomeVista, the caption is the link's Descrizioneestesa, and
    // CampoRicerca is the query's campo.
    EXPECT_EQ(richiesta.modulo, QStringLiteral("Clienti"));
    EXPECT_EQ(richiesta.caption, QStringLiteral("Clienti con lo stesso cognome"));
    EXPECT_EQ(richiesta.campoRicerca, QStringLiteral("CodCliente"));
    EXPECT_EQ(richiesta.percorso, host->percorso());
    EXPECT_EQ(richiesta.percorsoPers, host->percorso() + QStringLiteral("pers/"));
    EXPECT_EQ(richiesta.statusBar, 1);
    EXPECT_EQ(richiesta.toolbar, 1);
    EXPECT_EQ(richiesta.filterBar, 1);
    EXPECT_EQ(richiesta.windowsState, 1);
    ASSERT_TRUE(richiesta.rows && richiesta.operators && richiesta.views);
    // Two rows: the Rossi customers, matching the current record's surname.
    EXPECT_EQ(richiesta.rows->recordCount(), 2);
    EXPECT_EQ(richiesta.operators->recordCount(), 1);
    EXPECT_EQ(richiesta.risposta, QStringLiteral("1-2"));

    // The run query must be the base text plus the bound condition plus the order, with "Rossi" as
    // its only value.
    bool restricted = false;
    for (const fixture::FixtureHost::Call& call : host->calls()) {
        if (call.sql == QStringLiteral("select * from Clienti where id>0 and Cognome=? order by Nome")) {
            restricted = true;
            EXPECT_EQ(call.values, QVariantList{QStringLiteral("Rossi")});
        }
    }
    EXPECT_TRUE(restricted);

    ASSERT_EQ(visibleForms(QStringLiteral("FrameTestA")).size(), 1);
    // CodiceStampa and CodiceEsportazione both hold the query's Modulo "TestA", Parametri is empty
    // and Risposta is the chosen row's code.
    EXPECT_EQ(valuesOfA(), (QStringList{QStringLiteral("TestA"), QStringLiteral("TestA"), QString(),
                                      QStringLiteral("CodCliente"), QStringLiteral("1-2"), QString()}));
    EXPECT_TRUE(shownTexts().isEmpty());
}

// The links on a company database on either engine: the quick query and the
// operators are read from it, the record's value bound.
class CaricaEstensioniLinkEngineTest : public CaricaEstensioniLinkTest,
                                       public ::testing::WithParamInterface<platform::db::Engine> {
protected:
    // The fixture opens the company database on the engine the case names.
    platform::db::Engine companyEngine() const override { return GetParam(); }
};

TEST_P(CaricaEstensioniLinkEngineTest, QueryAndModuleLinksOpenThePluginOnTheRecord)
{
    ASSERT_EQ(host->companyEngine(), GetParam());
    // O'Brien's code is "1-3"; only his row has that surname.
    record->setAbsolutePosition(3); // O'Brien, 1-3
    searches.value()->answerRow(0);
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    ASSERT_EQ(searches.value()->requests().size(), 1);
    // One row, matched on a surname with a quote, on either engine.
    EXPECT_EQ(searches.value()->requests().at(0).rows->recordCount(), 1);
    EXPECT_EQ(searches.value()->requests().at(0).operators->recordCount(), 1);
    EXPECT_EQ(valuesOfA().at(4), QStringLiteral("1-3"));

    frame::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId, record, QString());
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    const QList<QWidget*> forms = visibleForms(QStringLiteral("FrameTestA"));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(labelText(forms.at(0), "EtiRisposta"), QStringLiteral("1-3"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CaricaEstensioniLinkEngineTest,
                         ::testing::Values(platform::db::Engine::Access, platform::db::Engine::MySql),
                         [](const ::testing::TestParamInfo<platform::db::Engine>& p) {
                             // The case names the database each engine value runs on in the
                             // fixture.
                             return std::string(p.param == platform::db::Engine::Access ? "SQLite" : "MariaDB");
                         });

// The quote in O'Brien reaches the query as a bound value, so the search gets his single row.
TEST_F(CaricaEstensioniLinkTest, QueryLinkValueWithAQuoteIsBound)
{
    record->setAbsolutePosition(3); // O'Brien
    searches.value()->answerRow(0);
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    ASSERT_EQ(searches.value()->requests().size(), 1);
    EXPECT_EQ(searches.value()->requests().at(0).rows->recordCount(), 1);
    EXPECT_EQ(valuesOfA().at(4), QStringLiteral("1-3"));
}

// Type N binds the number 200 rather than text, and an empty ordine leaves a trailing space in the
// SQL; Bruno and Dario both have 200, and cancelling keeps the plug-in closed.
TEST_F(CaricaEstensioniLinkTest, QueryLinkComparesANumberWhenTipocampoIsN)
{
    host->exec(Db::Menu, QStringLiteral("UPDATE linkrapidi SET campo='Importo' WHERE id=20"));
    host->exec(Db::Menu, QStringLiteral("UPDATE queryrapide SET CampoRicerca='Importo', tipocampo='N', ordine=''"));
    record->setAbsolutePosition(2); // Rossi Bruno, 200
    searches.value()->answerCancel();
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    ASSERT_EQ(searches.value()->requests().size(), 1);
    EXPECT_EQ(searches.value()->requests().at(0).rows->recordCount(), 2);
    bool seen = false;
    for (const fixture::FixtureHost::Call& call : host->calls()) {
        if (call.sql == QStringLiteral("select * from Clienti where id>0 and Importo=? ")) {
            seen = true;
            ASSERT_EQ(call.values.size(), 1);
            EXPECT_EQ(call.values.at(0).toInt(), 200);
            EXPECT_NE(call.values.at(0).typeId(), QMetaType::QString);
        }
    }
    EXPECT_TRUE(seen);
}

// Without a condition column the base query runs unchanged and returns all five customers with
// id>0.
TEST_F(CaricaEstensioniLinkTest, QueryWithoutConditionColumnRunsTheBaseQuery)
{
    host->exec(Db::Menu, QStringLiteral("UPDATE queryrapide SET CampoRicerca=Null"));
    searches.value()->answerCancel();
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    ASSERT_EQ(searches.value()->requests().size(), 1);
    EXPECT_EQ(searches.value()->requests().at(0).rows->recordCount(), 5);
}

// A cancelled search opens nothing; without the query's Modulo the search still runs and answers
// "1-1", but no plug-in starts and no box is shown.
TEST_F(CaricaEstensioniLinkTest, CancelledSearchOrQueryWithoutModuleOpensNothing)
{
    searches.value()->answerCancel();
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestA")).isEmpty());

    host->exec(Db::Menu, QStringLiteral("UPDATE queryrapide SET Modulo=Null"));
    searches.value()->answerRow(0);
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    EXPECT_EQ(searches.value()->requests().size(), 2);
    EXPECT_EQ(searches.value()->requests().at(1).risposta, QStringLiteral("1-1"));
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestA")).isEmpty());
    EXPECT_TRUE(shownTexts().isEmpty());
}

// A quick query that does not exist gives a plain OK box with its name, and no search.
TEST_F(CaricaEstensioniLinkTest, MissingQuickQueryIsReportedByName)
{
    host->exec(Db::Menu, QStringLiteral("UPDATE linkrapidi SET nomequery='Inesistente' WHERE id=20"));
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    const QList<platform::ui::ShownItem>& shown = messages.value()->shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).message.text, QStringLiteral("Query non trovata :->Inesistente"));
    EXPECT_EQ(shown.at(0).message.icon, platform::ui::Icon::None);
    EXPECT_EQ(shown.at(0).message.buttons, platform::ui::Buttons(platform::ui::Button::Ok));
    EXPECT_TRUE(searches.value()->requests().isEmpty());
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestA")).isEmpty());
}

// The extra text "<Modale>" also opens the query link's plug-in modal, on the chosen row "1-1".
TEST_F(CaricaEstensioniLinkTest, QueryLinkOpensModalWithTheExtraText)
{
    searches.value()->answerRow(0);
    closeWhenModal();
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QStringLiteral("<Modale>"));
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(valuesOfA().at(4), QStringLiteral("1-1"));
}

// The concessionaires variant takes only the key and the id label: it runs no search even for a
// query link, passes EtiId's text as Codice, and reports an unregistered library with the usual
// prefix and 429.
TEST_F(CaricaEstensioniLinkTest, ConcessionairesVariantOpensEveryLinkOnTheRecordId)
{
    frame::concessionari::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId); // a query link in the table
    EXPECT_TRUE(searches.value()->requests().isEmpty());
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    // Link 20 has no codicestampe: A starts but shows nothing.
    EXPECT_TRUE(visibleForms(QStringLiteral("FrameTestA")).isEmpty());

    frame::concessionari::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId);
    const QList<QWidget*> forms = visibleForms(QStringLiteral("FrameTestA"));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(labelText(forms.at(0), "EtiCodice"), QStringLiteral("15"));
    EXPECT_EQ(labelText(forms.at(0), "EtiParametri"), QStringLiteral("ParA"));

    host->exec(Db::Menu, QStringLiteral("UPDATE linkrapidi SET dll='Inesistente.Configura' WHERE id=12"));
    frame::concessionari::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId);
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().at(0).startsWith(kErrorText + QStringLiteral("Link:12:15\r\r429 - ")));
}

// A form wires ItemClick to the opener this way; clicking link 12's button opens plug-in A once.
TEST_F(CaricaEstensioniLinkTest, AClickOnTheSideBarOpensTheLink)
{
    frame::valori().CodiceEsportazione = QStringLiteral("Anagrafica");
    frame::valori().operatore = host->openrecordset(QStringLiteral("select * from operatori where codiceUtente=?"),
                                                    {QStringLiteral("Vezor")});
    frame::BarraLink barra;
    frame::CaricaBarraLink(&barra, QStringLiteral("aiuto"));
    QObject::connect(&barra, &frame::BarraLink::ItemClick, &barra, [this](const QString& chiave) {
        frame::CaricaEstensioniLink(chiave, &etiId, record, QString());
    });
    auto* link = qobject_cast<QToolButton*>(barra.itemWidget(QStringLiteral("Link:12")));
    ASSERT_NE(link, nullptr);
    link->click();
    EXPECT_EQ(visibleForms(QStringLiteral("FrameTestA")).size(), 1);
}

} // namespace
