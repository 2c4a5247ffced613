// The quick-link side bar filled from fixture linkrapidi rows.
#include "frame/BarraLink.h"
#include "frame/ModuloEstensioni.h"
#include "frame/LibraryValues.h"
#include "frame/tests/FrameTest.h"

#include <QSignalSpy>
#include <QToolButton>

namespace {

using Db = fixture::FixtureHost::Db;

// Each test starts with four linkrapidi rows, the module key "Anagrafica" in the library values
// and the operator Vezor reloaded with linkrapidi false, so the host's call log holds only what
// the test itself causes.
class BarraLinkTest : public FrameTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because addLink and host need the fixture's databases to
        // exist.
        FrameTest::SetUp();
        // Ids in another order than ordine, another module's row, and one a
        // cashier does not see.
        addLink(1, QStringLiteral("Anagrafica"), 3, QVariant(), QStringLiteral("Vincite del cliente"),
                     {{QStringLiteral("Descrizioneestesa"), QStringLiteral("Apre le vincite del cliente")},
                      {QStringLiteral("icona"), QStringLiteral("vincite")}});
        // Ids 1, 3 and 7 carry ordine 3, 1 and 2, so ordering by ordine gives Link:3, Link:7,
        // Link:1 while the table order is 1, 3, 7; the tests tell the two variants apart by that.
        addLink(3, QStringLiteral("Anagrafica"), 1, 1, QStringLiteral("Stesso cognome"),
                     {{QStringLiteral("Descrizioneestesa"), QStringLiteral("Clienti con lo stesso cognome")},
                      {QStringLiteral("icona"), QStringLiteral("cerca")}});
        // Visibilita "i" is the row the cashier case expects to lose.
        addLink(7, QStringLiteral("Anagrafica"), 2, QVariant(), QStringLiteral("Incassi"),
                     {{QStringLiteral("visibilita"), QStringLiteral("i")}});
        // A row of the module "Vincite" never matches the key set below, so no test may see
        // Link:5.
        addLink(5, QStringLiteral("Vincite"), 0, QVariant(), QStringLiteral("Altro modulo"));
        // The side bar selects its rows by this key, bound as the query's only value.
        frame::valori().CodiceEsportazione = QStringLiteral("Anagrafica");
        loadOperator(QVariant(false));
    }

    // Writes the flag into the operator's row and then reads the row again into
    // valori().operatore, because the side bar looks at that recordset and not at the table; the
    // log is cleared last so the setup's own queries are not counted.
    void loadOperator(const QVariant& linkrapidi)
    {
        host->exec(Db::Ditta, QStringLiteral("UPDATE operatori SET linkrapidi=? WHERE CodiceUtente=?"),
                   {linkrapidi, QStringLiteral("Vezor")});
        frame::valori().operatore = host->openrecordset(QStringLiteral("select * from operatori where codiceUtente=?"),
                                                        {QStringLiteral("Vezor")});
        host->clearCalls();
    }

    // Returns an empty list, not a failure, when the group is missing, so a case can expect an
    // empty LINK list.
    static QStringList itemKeys(const frame::BarraLink& barra, const QString& group)
    {
        QStringList result;
        if (const frame::BarraLink::Group* g = barra.group(group)) {
            for (const frame::BarraLink::Item& item : g->items)
                result.append(item.key);
        }
        return result;
    }

    // Keeps the bar's order, so comparing lists also checks that LINK comes before MULTI2.
    static QStringList groupKeys(const frame::BarraLink& barra)
    {
        QStringList result;
        for (const frame::BarraLink::Group& g : barra.groups())
            result.append(g.key);
        return result;
    }

    frame::BarraLink barra;
    // Lines end in "\r"; the test expects this exact text as the single MULTI2 item.
    const QString aiuto = QStringLiteral("Anagrafica clienti\rtasti di scelta rapida.\r\rF2 ricerca\r");
};

// With the operator flag false and no cashier right, all three module rows appear in ordine order,
// followed by the help group.
TEST_F(BarraLinkTest, LinksOfTheModuleInOrderThenTheHelpGroup)
{
    frame::CaricaBarraLink(&barra, aiuto);

    EXPECT_EQ(groupKeys(barra), (QStringList{QStringLiteral("LINK"), QStringLiteral("MULTI2")}));
    const frame::BarraLink::Group& link = *barra.group(QStringLiteral("LINK"));
    EXPECT_EQ(link.caption, QStringLiteral("Accesso rapido"));
    EXPECT_EQ(link.image, QStringLiteral("link"));
    EXPECT_TRUE(link.special);
    EXPECT_EQ(link.descriptiveTitle, QStringLiteral("Brixola Link "));
    EXPECT_EQ(link.description, QStringLiteral("Sezione dedicata ai link/scorciatoie"));
    EXPECT_EQ(itemKeys(barra, QStringLiteral("LINK")),
              (QStringList{QStringLiteral("Link:3"), QStringLiteral("Link:7"), QStringLiteral("Link:1")}));
    const frame::BarraLink::Item& primo = link.items.at(0);
    EXPECT_EQ(primo.text, QStringLiteral("Stesso cognome"));
    EXPECT_EQ(primo.kind, frame::BarraLink::Link);
    EXPECT_EQ(primo.image, QStringLiteral("cerca"));
    EXPECT_EQ(primo.tooltip, QStringLiteral("Clienti con lo stesso cognome"));
    // Link 7 has no icona, so its image key is an empty string.
    EXPECT_EQ(link.items.at(1).image, QString()); // Null picture key

    const frame::BarraLink::Group& multi = *barra.group(QStringLiteral("MULTI2"));
    EXPECT_EQ(multi.caption, QStringLiteral("Brixola"));
    EXPECT_EQ(multi.image, QString());
    ASSERT_EQ(multi.items.size(), 1);
    EXPECT_EQ(multi.items.at(0).key, QStringLiteral("NEWFOLDER"));
    EXPECT_EQ(multi.items.at(0).text, aiuto);
    EXPECT_EQ(multi.items.at(0).kind, frame::BarraLink::Text);
    // Drawing must be allowed again once loading is over.
    EXPECT_TRUE(barra.allowDrawing());

    // The module's key is bound.
    ASSERT_EQ(host->calls().size(), 1);
    // Exactly one host call: the module rows are read with the key bound and ordered by ordine.
    EXPECT_EQ(host->calls().at(0).member, QStringLiteral("OpenRecordsetMenu"));
    EXPECT_EQ(host->calls().at(0).sql, QStringLiteral("SELECT * FROM linkrapidi WHERE modulo=? ORDER BY ordine"));
    EXPECT_EQ(host->calls().at(0).values, QVariantList{QStringLiteral("Anagrafica")});
}

// A case writes operatoreLinkrapidi into the operator row and sets the cashier right from incassi;
// an empty links list means the LINK group must be absent altogether.
struct VisibilityCase {
    const char* nome;
    QVariant operatoreLinkrapidi;
    bool incassi;
    QStringList links;
};

class BarraLinkVisibilityTest : public BarraLinkTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(BarraLinkVisibilityTest, RightsAndTheOperatorDecideWhatIsShown)
{
    loadOperator(GetParam().operatoreLinkrapidi);
    host->setUserIncassi(GetParam().incassi);
    frame::CaricaBarraLink(&barra, aiuto);
    // When every link is hidden, the host log must stay empty, so the operator flag is checked
    // before linkrapidi is read.
    if (GetParam().links.isEmpty()) {
        EXPECT_EQ(groupKeys(barra), QStringList{QStringLiteral("MULTI2")});
        EXPECT_TRUE(host->calls().isEmpty());
    } else {
        EXPECT_EQ(itemKeys(barra, QStringLiteral("LINK")), GetParam().links);
    }
    EXPECT_EQ(itemKeys(barra, QStringLiteral("MULTI2")), QStringList{QStringLiteral("NEWFOLDER")});
    EXPECT_TRUE(barra.allowDrawing());
}

// Every module row in ordine order, the list expected when nothing is hidden.
const QStringList tutti{QStringLiteral("Link:3"), QStringLiteral("Link:7"), QStringLiteral("Link:1")};
// The cashier loses only the row marked "i"; a Null flag behaves like false; a true flag hides the
// whole group, for a cashier as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarraLinkVisibilityTest,
    ::testing::Values(VisibilityCase{"CashierDoesNotSeeRowsMarkedI", false, true,
                                     {QStringLiteral("Link:3"), QStringLiteral("Link:1")}},
                      VisibilityCase{"NotCashierSeesEveryRow", false, false, tutti},
                      VisibilityCase{"NullOperatorFlagShowsLinks", QVariant(), false, tutti},
                      VisibilityCase{"OperatorFlagHidesAllLinks", true, false, {}},
                      VisibilityCase{"OperatorFlagHidesAllLinksOfACashier", true, true, {}}),
    [](const ::testing::TestParamInfo<VisibilityCase>& p) { return std::string(p.param.nome); });

// The concessionaires variant ignores both the operator flag and the cashier right, and its query
// has no ORDER BY, so the rows come in table order 1, 3, 7.
TEST_F(BarraLinkTest, ConcessionairesVariantShowsEveryRowInTableOrder)
{
    loadOperator(true);
    host->setUserIncassi(true);
    frame::concessionari::CaricaBarraLink(&barra, aiuto);
    EXPECT_EQ(groupKeys(barra), (QStringList{QStringLiteral("LINK"), QStringLiteral("MULTI2")}));
    EXPECT_EQ(itemKeys(barra, QStringLiteral("LINK")),
              (QStringList{QStringLiteral("Link:1"), QStringLiteral("Link:3"), QStringLiteral("Link:7")}));
    ASSERT_EQ(host->calls().size(), 1);
    EXPECT_EQ(host->calls().at(0).sql, QStringLiteral("select * from linkrapidi where modulo=?"));
}

// The key holds a quote, and since it is bound and not pasted into the SQL, the query still runs
// and finds link 9.
TEST_F(BarraLinkTest, ModuleKeyWithAQuoteIsNoSqlError)
{
    addLink(9, QStringLiteral("L'Anagrafica"), 1, QVariant(), QStringLiteral("Con apice"));
    frame::valori().CodiceEsportazione = QStringLiteral("L'Anagrafica");
    EXPECT_NO_THROW(frame::CaricaBarraLink(&barra, aiuto));
    EXPECT_EQ(itemKeys(barra, QStringLiteral("LINK")), QStringList{QStringLiteral("Link:9")});
}

TEST_F(BarraLinkTest, ItemWidgetsShowTheItemsAndReportClicks)
{
    // The image is registered before loading, so the item's button gets that very icon; comparing
    // cacheKey checks the pixmap's identity, not just that some icon is set.
    barra.addImage(QStringLiteral("cerca"), QIcon(QPixmap(16, 16)));
    frame::CaricaBarraLink(&barra, aiuto);
    auto* link = qobject_cast<QToolButton*>(barra.itemWidget(QStringLiteral("Link:3")));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("Stesso cognome"));
    EXPECT_EQ(link->toolTip(), QStringLiteral("Clienti con lo stesso cognome"));
    EXPECT_EQ(link->icon().cacheKey(), barra.image(QStringLiteral("cerca")).cacheKey());
    ASSERT_NE(barra.itemWidget(QStringLiteral("NEWFOLDER")), nullptr);

    // ItemClick carries the item's key, the string that CaricaEstensioniLink expects.
    QSignalSpy clicks(&barra, &frame::BarraLink::ItemClick);
    link->click();
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("Link:3"));
}

} // namespace
