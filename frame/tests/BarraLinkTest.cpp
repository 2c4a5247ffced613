// The quick-link side bar filled from fixture linkrapidi rows.
#include "frame/BarraLink.h"
#include "frame/ModuloEstensioni.h"
#include "frame/ValoriLibreria.h"
#include "frame/tests/FrameTest.h"

#include <QSignalSpy>
#include <QToolButton>

namespace {

using Db = fixture::FixtureHost::Db;

class BarraLinkTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Ids in another order than ordine, another module's row, and one a
        // cashier does not see.
        aggiungiLink(1, QStringLiteral("Anagrafica"), 3, QVariant(), QStringLiteral("Vincite del cliente"),
                     {{QStringLiteral("Descrizioneestesa"), QStringLiteral("Apre le vincite del cliente")},
                      {QStringLiteral("icona"), QStringLiteral("vincite")}});
        aggiungiLink(3, QStringLiteral("Anagrafica"), 1, 1, QStringLiteral("Stesso cognome"),
                     {{QStringLiteral("Descrizioneestesa"), QStringLiteral("Clienti con lo stesso cognome")},
                      {QStringLiteral("icona"), QStringLiteral("cerca")}});
        aggiungiLink(7, QStringLiteral("Anagrafica"), 2, QVariant(), QStringLiteral("Incassi"),
                     {{QStringLiteral("visibilita"), QStringLiteral("i")}});
        aggiungiLink(5, QStringLiteral("Vincite"), 0, QVariant(), QStringLiteral("Altro modulo"));
        frame::valori().CodiceEsportazione = QStringLiteral("Anagrafica");
        caricaOperatore(QVariant(false));
    }

    void caricaOperatore(const QVariant& linkrapidi)
    {
        host->exec(Db::Ditta, QStringLiteral("UPDATE operatori SET linkrapidi=? WHERE CodiceUtente=?"),
                   {linkrapidi, QStringLiteral("Vezor")});
        frame::valori().operatore = host->openrecordset(QStringLiteral("select * from operatori where codiceUtente=?"),
                                                        {QStringLiteral("Vezor")});
        host->clearCalls();
    }

    static QStringList chiavi(const frame::BarraLink& barra, const QString& gruppo)
    {
        QStringList result;
        if (const frame::BarraLink::Gruppo* g = barra.gruppo(gruppo)) {
            for (const frame::BarraLink::Voce& voce : g->voci)
                result.append(voce.chiave);
        }
        return result;
    }

    static QStringList gruppi(const frame::BarraLink& barra)
    {
        QStringList result;
        for (const frame::BarraLink::Gruppo& g : barra.gruppi())
            result.append(g.chiave);
        return result;
    }

    frame::BarraLink barra;
    const QString aiuto = QStringLiteral("Anagrafica clienti\rtasti di scelta rapida.\r\rF2 ricerca\r");
};

TEST_F(BarraLinkTest, LinksOfTheModuleInOrderThenTheHelpGroup)
{
    frame::CaricaBarraLink(&barra, aiuto);

    EXPECT_EQ(gruppi(barra), (QStringList{QStringLiteral("LINK"), QStringLiteral("MULTI2")}));
    const frame::BarraLink::Gruppo& link = *barra.gruppo(QStringLiteral("LINK"));
    EXPECT_EQ(link.titolo, QStringLiteral("Accesso rapido"));
    EXPECT_EQ(link.immagine, QStringLiteral("link"));
    EXPECT_TRUE(link.speciale);
    EXPECT_EQ(link.titoloDescrittivo, QStringLiteral("Brixola Link "));
    EXPECT_EQ(link.descrizione, QStringLiteral("Sezione dedicata ai link/scorciatoie"));
    EXPECT_EQ(chiavi(barra, QStringLiteral("LINK")),
              (QStringList{QStringLiteral("Link:3"), QStringLiteral("Link:7"), QStringLiteral("Link:1")}));
    const frame::BarraLink::Voce& primo = link.voci.at(0);
    EXPECT_EQ(primo.testo, QStringLiteral("Stesso cognome"));
    EXPECT_EQ(primo.tipo, frame::BarraLink::Link);
    EXPECT_EQ(primo.immagine, QStringLiteral("cerca"));
    EXPECT_EQ(primo.tooltip, QStringLiteral("Clienti con lo stesso cognome"));
    EXPECT_EQ(link.voci.at(1).immagine, QString()); // Null picture key

    const frame::BarraLink::Gruppo& multi = *barra.gruppo(QStringLiteral("MULTI2"));
    EXPECT_EQ(multi.titolo, QStringLiteral("Brixola"));
    EXPECT_EQ(multi.immagine, QString());
    ASSERT_EQ(multi.voci.size(), 1);
    EXPECT_EQ(multi.voci.at(0).chiave, QStringLiteral("NEWFOLDER"));
    EXPECT_EQ(multi.voci.at(0).testo, aiuto);
    EXPECT_EQ(multi.voci.at(0).tipo, frame::BarraLink::Testo);
    EXPECT_TRUE(barra.allowDrawing());

    // The module's key is bound.
    ASSERT_EQ(host->calls().size(), 1);
    EXPECT_EQ(host->calls().at(0).member, QStringLiteral("OpenRecordsetMenu"));
    EXPECT_EQ(host->calls().at(0).sql, QStringLiteral("SELECT * FROM linkrapidi WHERE modulo=? ORDER BY ordine"));
    EXPECT_EQ(host->calls().at(0).values, QVariantList{QStringLiteral("Anagrafica")});
}

struct VisibilityCase {
    const char* nome;
    QVariant operatoreLinkrapidi;
    bool incassi;
    QStringList links;
};

class BarraLinkVisibilityTest : public BarraLinkTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(BarraLinkVisibilityTest, RightsAndTheOperatorDecideWhatIsShown)
{
    caricaOperatore(GetParam().operatoreLinkrapidi);
    host->setUserIncassi(GetParam().incassi);
    frame::CaricaBarraLink(&barra, aiuto);
    if (GetParam().links.isEmpty()) {
        EXPECT_EQ(gruppi(barra), QStringList{QStringLiteral("MULTI2")});
        EXPECT_TRUE(host->calls().isEmpty());
    } else {
        EXPECT_EQ(chiavi(barra, QStringLiteral("LINK")), GetParam().links);
    }
    EXPECT_EQ(chiavi(barra, QStringLiteral("MULTI2")), QStringList{QStringLiteral("NEWFOLDER")});
    EXPECT_TRUE(barra.allowDrawing());
}

const QStringList tutti{QStringLiteral("Link:3"), QStringLiteral("Link:7"), QStringLiteral("Link:1")};
INSTANTIATE_TEST_SUITE_P(
    Cases, BarraLinkVisibilityTest,
    ::testing::Values(VisibilityCase{"CashierDoesNotSeeRowsMarkedI", false, true,
                                     {QStringLiteral("Link:3"), QStringLiteral("Link:1")}},
                      VisibilityCase{"NotCashierSeesEveryRow", false, false, tutti},
                      VisibilityCase{"NullOperatorFlagShowsLinks", QVariant(), false, tutti},
                      VisibilityCase{"OperatorFlagHidesAllLinks", true, false, {}},
                      VisibilityCase{"OperatorFlagHidesAllLinksOfACashier", true, true, {}}),
    [](const ::testing::TestParamInfo<VisibilityCase>& p) { return std::string(p.param.nome); });

TEST_F(BarraLinkTest, ConcessionairesVariantShowsEveryRowInTableOrder)
{
    caricaOperatore(true);
    host->setUserIncassi(true);
    frame::concessionari::CaricaBarraLink(&barra, aiuto);
    EXPECT_EQ(gruppi(barra), (QStringList{QStringLiteral("LINK"), QStringLiteral("MULTI2")}));
    EXPECT_EQ(chiavi(barra, QStringLiteral("LINK")),
              (QStringList{QStringLiteral("Link:1"), QStringLiteral("Link:3"), QStringLiteral("Link:7")}));
    ASSERT_EQ(host->calls().size(), 1);
    EXPECT_EQ(host->calls().at(0).sql, QStringLiteral("select * from linkrapidi where modulo=?"));
}

TEST_F(BarraLinkTest, ModuleKeyWithAQuoteIsNoSqlError)
{
    aggiungiLink(9, QStringLiteral("L'Anagrafica"), 1, QVariant(), QStringLiteral("Con apice"));
    frame::valori().CodiceEsportazione = QStringLiteral("L'Anagrafica");
    EXPECT_NO_THROW(frame::CaricaBarraLink(&barra, aiuto));
    EXPECT_EQ(chiavi(barra, QStringLiteral("LINK")), QStringList{QStringLiteral("Link:9")});
}

TEST_F(BarraLinkTest, ItemWidgetsShowTheItemsAndReportClicks)
{
    barra.aggiungiImmagine(QStringLiteral("cerca"), QIcon(QPixmap(16, 16)));
    frame::CaricaBarraLink(&barra, aiuto);
    auto* link = qobject_cast<QToolButton*>(barra.widgetVoce(QStringLiteral("Link:3")));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("Stesso cognome"));
    EXPECT_EQ(link->toolTip(), QStringLiteral("Clienti con lo stesso cognome"));
    EXPECT_EQ(link->icon().cacheKey(), barra.immagine(QStringLiteral("cerca")).cacheKey());
    ASSERT_NE(barra.widgetVoce(QStringLiteral("NEWFOLDER")), nullptr);

    QSignalSpy clicks(&barra, &frame::BarraLink::ItemClick);
    link->click();
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("Link:3"));
}

} // namespace
