// The link opener: module links and query links start the test plug-in through
// the component registry, with the values the side bar's click hands on.
#include "frame/BarraLink.h"
#include "frame/ModuloEstensioni.h"
#include "frame/ValoriLibreria.h"
#include "frame/tests/FrameTest.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

using Db = fixture::FixtureHost::Db;

// Tests CaricaEstensioniLink, which opens a "Link:<id>" key. It reads the linkrapidi row through a
// bound id. A module link starts the plug-in named in dll with the current record's value as
// Risposta. A query link runs the named quick query, restricted by the record's value, asks the
// search service for a row, and starts the plug-in on that row. The fixture seeds five customers,
// module link 12, query link 20 and its query. Any failure shows a single critical box whose text
// starts with kErrore or kErroreRicerca, then the key, ":", etiId's text, two carriage returns,
// and the error number.
const QString kErrore = QStringLiteral("Si è verificato un errore nella funzione CaricaEstensioniLink ->parametri:");
const QString kErroreRicerca =
    QStringLiteral("Si è verificato un errore nella funzione CaricaEstensioniLink Ricerca->parametri:");

// Shared setup for the link tests: customer data, two links, one quick query, a record on the
// first customer, and an id label.
class EstensioniLinkTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        for (const auto& [codice, cognome, nome, importo] :
             {std::tuple{"1-1", "Rossi", "Anna", 100}, std::tuple{"1-2", "Rossi", "Bruno", 200},
              std::tuple{"1-3", "O'Brien", "Carl", 300}, std::tuple{"1-4", "Verdi", "Dario", 200}})
            host->exec(Db::Ditta, QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome, Importo) VALUES (?, ?, ?, ?)"),
                       {QString::fromUtf8(codice), QString::fromUtf8(cognome), QString::fromUtf8(nome), importo});
        // This fifth customer has a null code. It is the last row by id, so moveLast reaches it,
        // and it still passes the query's id>0 condition.
        host->exec(Db::Ditta, QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome) VALUES (Null, 'Nuovo', 'Senza codice')"));

        // A module link to the test plug-in A on the record's customer code.
        aggiungiLink(12, QStringLiteral("Anagrafica"), 1, QVariant(), QStringLiteral("Prova A"),
                     {{QStringLiteral("dll"), QStringLiteral("FrameProvaA.Configura")},
                      {QStringLiteral("codicestampe"), QStringLiteral("ProvaA")},
                      {QStringLiteral("CodiceEsportazione"), QStringLiteral("EspA")},
                      {QStringLiteral("Parametri"), QStringLiteral("ParA")},
                      {QStringLiteral("campo"), QStringLiteral("CodCliente")},
                      {QStringLiteral("CampoRicerca"), QStringLiteral("CodCliente")},
                      {QStringLiteral("Modale"), 0}});
        // A query link: customers with the record's surname, then plug-in A.
        aggiungiLink(20, QStringLiteral("Anagrafica"), 2, 1, QStringLiteral("Stesso cognome"),
                     {{QStringLiteral("dll"), QStringLiteral("FrameProvaA.Configura")},
                      {QStringLiteral("nomequery"), QStringLiteral("ClientiPerCognome")},
                      {QStringLiteral("Descrizioneestesa"), QStringLiteral("Clienti con lo stesso cognome")},
                      {QStringLiteral("campo"), QStringLiteral("Cognome")}});
        // The query selects customers with id>0, limits them by Cognome compared as text, orders
        // by Nome, and starts module ProvaA.
        aggiungiQuery(QStringLiteral("ClientiPerCognome"), QStringLiteral("select * from Clienti where id>0"),
                      QStringLiteral("Cognome"), QStringLiteral("T"), QStringLiteral("order by Nome"),
                      QStringLiteral("ProvaA"));

        // Ordering by id makes the first row the 1-1 customer and the last row the one without a
        // code.
        record = host->openrecordset(QStringLiteral("select * from Clienti order by id"));
        record->moveFirst(); // Rossi Anna, 1-1
        // The label's text appears after the key in error messages (":15"). The concessionaires
        // variant passes it on as Codice.
        etiId.setText(QStringLiteral("15"));
        // Clears the setup's own queries, so each test sees only the calls it causes.
        host->clearCalls();
    }

    // NomeVista, campo and Parametri are fixed here, so only the given columns vary between tests.
    void aggiungiQuery(const QString& nome, const QString& testo, const QVariant& campoRicerca,
                       const QVariant& tipocampo, const QString& ordine, const QVariant& modulo) const
    {
        host->exec(Db::Menu,
                   QStringLiteral("INSERT INTO queryrapide (nomequery, testoquery, CampoRicerca, tipocampo, ordine, "
                                  "NomeVista, campo, Modulo, Parametri) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {nome, testo, campoRicerca, tipocampo, ordine, QStringLiteral("Clienti"), QStringLiteral("CodCliente"),
                    modulo, QStringLiteral("CodCliente")});
    }

    // The values library A holds now, read through another of its objects.
    QStringList valoriA() const
    {
        // A new object of library A reads the values held by the library. The list order is
        // CodiceStampa, CodiceEsportazione, Parametri, CampoRicerca, Risposta, Modale.
        const Creato a = crea(QStringLiteral("FrameProvaA.Configura"));
        return {a.configura->CodiceStampa(), a.configura->CodiceEsportazione(), a.configura->Parametri(),
                a.configura->CampoRicerca(), a.configura->Risposta(), a.configura->Modale()};
    }

    // Closes plug-in A's form once it is shown modal; records that it was.
    void chiudiQuandoModale()
    {
        // A zero-delay timer fires inside the modal loop of a modal start, so it can check
        // modality before closing the form.
        QTimer::singleShot(0, [this] {
            for (QWidget* form : formVisibili(QStringLiteral("FrameProvaA"))) {
                eraModale = QApplication::activeModalWidget() == form;
                form->close();
            }
        });
    }

    QStringList testiMostrati() { return messaggi.value()->shownTexts(); }

    // These are reset for each test by SetUp. eraModale stays false until chiudiQuandoModale's
    // timer finds a form.
    platform::db::RecordsetPtr record;
    QLabel etiId;
    bool eraModale = false;
};

// Link 12 has Modale 0, so the form is modeless and Modale stays empty. Risposta is the record's
// CodCliente, "1-1". The row's codicestampe, CodiceEsportazione, Parametri and CampoRicerca are
// copied into the library.
TEST_F(EstensioniLinkTest, ModuleLinkStartsThePluginOnTheRecord)
{
    frame::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId, record, QString());

    const QList<QWidget*> forms = formVisibili(QStringLiteral("FrameProvaA"));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms.at(0)->windowModality(), Qt::NonModal);
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiCodiceStampa"), QStringLiteral("ProvaA"));
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiRisposta"), QStringLiteral("1-1"));
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiUtente"), QStringLiteral("Vezor"));
    EXPECT_EQ(valoriA(), (QStringList{QStringLiteral("ProvaA"), QStringLiteral("EspA"), QStringLiteral("ParA"),
                                      QStringLiteral("CodCliente"), QStringLiteral("1-1"), QString()}));
    EXPECT_TRUE(testiMostrati().isEmpty());
    // The link id is bound.
    ASSERT_FALSE(host->calls().isEmpty());
    EXPECT_EQ(host->calls().at(0).sql, QStringLiteral("SELECT * FROM linkrapidi WHERE id=?"));
    // The link id is bound as the number 12.
    EXPECT_EQ(host->calls().at(0).values, QVariantList{12});
}

// A module link opens modal when its row has Modale 1, which also sets Modale to "1". It also
// opens modal when the extra text contains "<modale>" anywhere, even with the row's Modale at 0.
TEST_F(EstensioniLinkTest, ModuleLinkOpensModalByItsRowOrByTheExtraText)
{
    host->exec(Db::Menu, QStringLiteral("UPDATE linkrapidi SET Modale=? WHERE id=12"), {1});
    chiudiQuandoModale();
    frame::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId, record, QString());
    EXPECT_TRUE(eraModale);
    EXPECT_EQ(valoriA().last(), QStringLiteral("1"));

    host->exec(Db::Menu, QStringLiteral("UPDATE linkrapidi SET Modale=? WHERE id=12"), {0});
    eraModale = false;
    chiudiQuandoModale();
    frame::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId, record, QStringLiteral("xx<modale>yy"));
    EXPECT_TRUE(eraModale);
    EXPECT_TRUE(testiMostrati().isEmpty());
}

// If the record has no value in the link's column, nothing opens and no message is shown.
TEST_F(EstensioniLinkTest, ModuleLinkOnARecordWithoutTheValueOpensNothing)
{
    record->moveLast(); // the customer without a code
    frame::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId, record, QString());
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaA")).isEmpty());
    EXPECT_TRUE(testiMostrati().isEmpty());
}

// Keys that name no existing link open nothing and show nothing.
TEST_F(EstensioniLinkTest, HelpItemAndUnknownLinksDoNothing)
{
    for (const QString& chiave : {QStringLiteral("NEWFOLDER"), QStringLiteral("Link:99"), QStringLiteral("Link:")}) {
        frame::CaricaEstensioniLink(chiave, &etiId, record, QString());
        EXPECT_TRUE(testiMostrati().isEmpty()) << chiave.toStdString();
    }
    // The earliest lookup recorded is bound to 0, not to any text taken from the key.
    EXPECT_EQ(host->calls().at(0).values, QVariantList{0});
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaA")).isEmpty());
}

struct ErroreCase {
    const char* nome;
    const char* sqlMenu; // makes the link fail
    const char* prefisso; // "" general, "R" the search's
    const char* numero;
};

class EstensioniLinkErrorTest : public EstensioniLinkTest, public ::testing::WithParamInterface<ErroreCase> {};

// Each case breaks one link or query in the menu database. It then checks that exactly one
// critical box titled "Brixola" appears and that no form opens.
TEST_P(EstensioniLinkErrorTest, OneBoxAndNothingOpens)
{
    host->exec(Db::Menu, QString::fromUtf8(GetParam().sqlMenu));
    const bool ricerca = QByteArray(GetParam().prefisso) == "R";
    // If the search is reached, it answers with its first row, so query links get past the search
    // and fail later.
    ricerche.value()->answerRow(0);
    frame::CaricaEstensioniLink(ricerca ? QStringLiteral("Link:20") : QStringLiteral("Link:12"), &etiId, record,
                                QString());

    const QList<platform::ui::ShownItem>& shown = messaggi.value()->shown();
    ASSERT_EQ(shown.size(), 1);
    // The expected prefix is the right lead text, the key, ":15", two carriage returns, and then
    // "<number> - " when the case has a number. With no number, nothing after the carriage returns
    // is checked.
    const QString atteso = (ricerca ? kErroreRicerca : kErrore) + (ricerca ? QStringLiteral("Link:20") : QStringLiteral("Link:12"))
        + QStringLiteral(":15\r\r")
        + (*GetParam().numero ? QString::fromUtf8(GetParam().numero) + QStringLiteral(" - ") : QString());
    EXPECT_TRUE(shown.at(0).message.text.startsWith(atteso)) << shown.at(0).message.text.toStdString();
    EXPECT_EQ(shown.at(0).message.title, QStringLiteral("Brixola"));
    EXPECT_EQ(shown.at(0).message.icon, platform::ui::Icon::Critical);
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaA")).isEmpty());
}

// An unregistered or null dll gives 429, and a column the record lacks gives 3265. A query whose
// table does not exist is checked only up to the carriage returns.
INSTANTIATE_TEST_SUITE_P(
    Cases, EstensioniLinkErrorTest,
    ::testing::Values(
        ErroreCase{"LibraryNotRegistered", "UPDATE linkrapidi SET dll='Inesistente.Configura' WHERE id=12", "", "429"},
        ErroreCase{"NoLibrary", "UPDATE linkrapidi SET dll=Null WHERE id=12", "", "429"},
        ErroreCase{"ColumnTheRecordLacks", "UPDATE linkrapidi SET campo='Inesistente' WHERE id=12", "", "3265"},
        ErroreCase{"QueryLinkColumnTheRecordLacks", "UPDATE linkrapidi SET campo='Inesistente' WHERE id=20", "R",
                   "3265"},
        ErroreCase{"QueryLinkLibraryNotRegistered", "UPDATE linkrapidi SET dll='Inesistente.Configura' WHERE id=20",
                   "R", "429"},
        ErroreCase{"MalformedQuery", "UPDATE queryrapide SET testoquery='select * from Inesistente where 1=1'", "R",
                   ""}),
    [](const ::testing::TestParamInfo<ErroreCase>& p) { return std::string(p.param.nome); });

// Picking row 1 of the Rossi customers ordered by Nome gives Bruno, 1-2. The request carries the
// user, the query's module and description, the three recordsets and the paths, with every bar
// flag at 1.
TEST_F(EstensioniLinkTest, QueryLinkStartsThePluginOnTheChosenRow)
{
    ricerche.value()->answerRow(1); // ordered by name: Anna, Bruno
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());

    ASSERT_EQ(ricerche.value()->requests().size(), 1);
    const platform::search::SearchRequest& richiesta = ricerche.value()->requests().at(0);
    EXPECT_EQ(richiesta.written,
              (QStringList{QStringLiteral("user"), QStringLiteral("Modulo"), QStringLiteral("Caption"),
                           QStringLiteral("Recordset"), QStringLiteral("RecordsetOperatori"),
                           QStringLiteral("RecordsetViste"), QStringLiteral("CampoRicerca"),
                           QStringLiteral("PercorsoPers"), QStringLiteral("percorso"), QStringLiteral("StatusBar"),
                           QStringLiteral("Toolbar"), QStringLiteral("FilterBar"), QStringLiteral("WindowsState"),
                           QStringLiteral("Ricerca")}));
    EXPECT_EQ(richiesta.user, QStringLiteral("Vezor"));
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
    EXPECT_EQ(richiesta.rows->recordCount(), 2);
    EXPECT_EQ(richiesta.operators->recordCount(), 1);
    EXPECT_EQ(richiesta.risposta, QStringLiteral("1-2"));

    bool restricted = false;
    for (const fixture::FixtureHost::Call& call : host->calls()) {
        // The base text gets " and Cognome=? " and then the ordine, with the record's surname
        // bound as the value.
        if (call.sql == QStringLiteral("select * from Clienti where id>0 and Cognome=? order by Nome")) {
            restricted = true;
            EXPECT_EQ(call.values, QVariantList{QStringLiteral("Rossi")});
        }
    }
    EXPECT_TRUE(restricted);

    ASSERT_EQ(formVisibili(QStringLiteral("FrameProvaA")).size(), 1);
    // From a query link, both CodiceStampa and CodiceEsportazione come from the query's Modulo.
    // Parametri stays empty, and Risposta is the chosen row's code.
    EXPECT_EQ(valoriA(), (QStringList{QStringLiteral("ProvaA"), QStringLiteral("ProvaA"), QString(),
                                      QStringLiteral("CodCliente"), QStringLiteral("1-2"), QString()}));
    EXPECT_TRUE(testiMostrati().isEmpty());
}

TEST_F(EstensioniLinkTest, QueryLinkValueWithAQuoteIsBound)
{
    // setAbsolutePosition counts from 1, so 3 is the 1-3 customer, whose surname contains a quote.
    record->setAbsolutePosition(3); // O'Brien
    ricerche.value()->answerRow(0);
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    EXPECT_TRUE(testiMostrati().isEmpty()) << testiMostrati().join(u'|').toStdString();
    ASSERT_EQ(ricerche.value()->requests().size(), 1);
    EXPECT_EQ(ricerche.value()->requests().at(0).rows->recordCount(), 1);
    EXPECT_EQ(valoriA().at(4), QStringLiteral("1-3"));
}

// Tipocampo N compares a number. The row's 200 is bound as a non-string value and matches both
// customers with 200. An empty ordine leaves a trailing space in the SQL.
TEST_F(EstensioniLinkTest, QueryLinkComparesANumberWhenTipocampoIsN)
{
    host->exec(Db::Menu, QStringLiteral("UPDATE linkrapidi SET campo='Importo' WHERE id=20"));
    host->exec(Db::Menu, QStringLiteral("UPDATE queryrapide SET CampoRicerca='Importo', tipocampo='N', ordine=''"));
    record->setAbsolutePosition(2); // Rossi Bruno, 200
    // Cancelling still records the request, which is all this test needs.
    ricerche.value()->answerCancel();
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    ASSERT_EQ(ricerche.value()->requests().size(), 1);
    EXPECT_EQ(ricerche.value()->requests().at(0).rows->recordCount(), 2);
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

// Without a condition column the base query runs unchanged: all five customers, including the one
// without a code.
TEST_F(EstensioniLinkTest, QueryWithoutConditionColumnRunsTheBaseQuery)
{
    host->exec(Db::Menu, QStringLiteral("UPDATE queryrapide SET CampoRicerca=Null"));
    ricerche.value()->answerCancel();
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    ASSERT_EQ(ricerche.value()->requests().size(), 1);
    EXPECT_EQ(ricerche.value()->requests().at(0).rows->recordCount(), 5);
}

// A cancelled search starts nothing. When the query has no Modulo, the search still runs and a row
// is picked, but no plug-in starts and no message appears.
TEST_F(EstensioniLinkTest, CancelledSearchOrQueryWithoutModuleOpensNothing)
{
    ricerche.value()->answerCancel();
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaA")).isEmpty());

    host->exec(Db::Menu, QStringLiteral("UPDATE queryrapide SET Modulo=Null"));
    ricerche.value()->answerRow(0);
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    EXPECT_EQ(ricerche.value()->requests().size(), 2);
    EXPECT_EQ(ricerche.value()->requests().at(1).risposta, QStringLiteral("1-1"));
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaA")).isEmpty());
    EXPECT_TRUE(testiMostrati().isEmpty());
}

// A missing quick query gives a plain box, with no icon and only OK, that names the query. The
// search never runs.
TEST_F(EstensioniLinkTest, MissingQuickQueryIsReportedByName)
{
    host->exec(Db::Menu, QStringLiteral("UPDATE linkrapidi SET nomequery='Inesistente' WHERE id=20"));
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QString());
    const QList<platform::ui::ShownItem>& shown = messaggi.value()->shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).message.text, QStringLiteral("Query non trovata :->Inesistente"));
    EXPECT_EQ(shown.at(0).message.icon, platform::ui::Icon::None);
    EXPECT_EQ(shown.at(0).message.buttons, platform::ui::Buttons(platform::ui::Button::Ok));
    EXPECT_TRUE(ricerche.value()->requests().isEmpty());
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaA")).isEmpty());
}

// The "<Modale>" extra text also makes a query link modal, whatever the case of its letters.
TEST_F(EstensioniLinkTest, QueryLinkOpensModalWithTheExtraText)
{
    ricerche.value()->answerRow(0);
    chiudiQuandoModale();
    frame::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId, record, QStringLiteral("<Modale>"));
    EXPECT_TRUE(eraModale);
    EXPECT_EQ(valoriA().at(4), QStringLiteral("1-1"));
}

// The concessionaires variant takes only the key and the id label. It never searches, starts every
// link's plug-in directly, and passes the label's text as Codice.
TEST_F(EstensioniLinkTest, ConcessionairesVariantOpensEveryLinkOnTheRecordId)
{
    frame::concessionari::CaricaEstensioniLink(QStringLiteral("Link:20"), &etiId); // a query link in the table
    EXPECT_TRUE(ricerche.value()->requests().isEmpty());
    EXPECT_TRUE(testiMostrati().isEmpty()) << testiMostrati().join(u'|').toStdString();
    // Link 20 has no codicestampe: A starts but shows nothing.
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaA")).isEmpty());

    frame::concessionari::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId);
    const QList<QWidget*> forms = formVisibili(QStringLiteral("FrameProvaA"));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiCodice"), QStringLiteral("15"));
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiParametri"), QStringLiteral("ParA"));

    host->exec(Db::Menu, QStringLiteral("UPDATE linkrapidi SET dll='Inesistente.Configura' WHERE id=12"));
    frame::concessionari::CaricaEstensioniLink(QStringLiteral("Link:12"), &etiId);
    ASSERT_EQ(testiMostrati().size(), 1);
    // Its errors use the same general lead text and format as the record-based opener.
    EXPECT_TRUE(testiMostrati().at(0).startsWith(kErrore + QStringLiteral("Link:12:15\r\r429 - ")));
}

// The side bar lists the links for the module and operator set in valori(). A click on an item
// hands its key to the opener through ItemClick, so clicking link 12's button opens plug-in A.
TEST_F(EstensioniLinkTest, AClickOnTheSideBarOpensTheLink)
{
    frame::valori().CodiceEsportazione = QStringLiteral("Anagrafica");
    frame::valori().operatore = host->openrecordset(QStringLiteral("select * from operatori where codiceUtente=?"),
                                                    {QStringLiteral("Vezor")});
    frame::BarraLink barra;
    frame::CaricaBarraLink(&barra, QStringLiteral("aiuto"));
    QObject::connect(&barra, &frame::BarraLink::ItemClick, &barra, [this](const QString& chiave) {
        frame::CaricaEstensioniLink(chiave, &etiId, record, QString());
    });
    // widgetVoce returns the button for the key, and a null result means the bar did not list link
    // 12.
    auto* link = qobject_cast<QToolButton*>(barra.widgetVoce(QStringLiteral("Link:12")));
    ASSERT_NE(link, nullptr);
    link->click();
    EXPECT_EQ(formVisibili(QStringLiteral("FrameProvaA")).size(), 1);
}

} // namespace
