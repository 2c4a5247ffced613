/*
 * Builds the search field's test fixture. SetUp makes a fixture host in the temporary folder and
 * lays out its company, menu and preferences databases with brx_mkinstall. It then inserts the
 * fixed customer list and registers the tests' module under TorClienti.Configura in the host's bin
 * folder. Next it installs the scripted message and search services, and finally places one ready
 * control on a host form. TearDown releases these in the reverse order. The remaining helpers type
 * into the control, read the module's log, and filter the scripted search requests.
 */
#include "controls/searchfield/tests/SearchFieldFixture.h"

#include "platform/components/ComponentRegistry.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using Db = fixture::FixtureHost::Db;
using txttorricerca::PropertyBag;
using txttorricerca::TorRicerca;

// Built once, on first use, by the static's initialising lambda. Ids run from 1 to 14 in list
// order, which is what lets customer() index by id minus one.
const QList<Customer>& customers()
{
    static const QList<Customer> all = [] {
        QList<Customer> list{
            {1, "1-1", "Rossi", "Mario", "RSSMRA70A01H501U", QDate(1970, 1, 1)},
            {2, "1-2", "Bianchi", "Anna", "BNCNNA80A41F205X", QDate(1980, 1, 1)},
            {3, "1-3", "O'Neil", "Sean", "NLOSNE75C10Z114K", QDate(1975, 3, 10)},
            {4, "1-4", "Rossini", "Luca", "RSSLCU85M12L219P", QDate(1985, 8, 12)},
            {5, "1-5", "Làzzari", "Èlena", "LZZLNE90A41H501Z", QDate(1990, 1, 1)},
            // Wildcard characters in a surname, each beside one a wildcard would match.
            {6, "1-6", "Sconto 50%", "Pia", "SCNPIA60A41H501A", QDate(1960, 1, 1)},
            {7, "1-7", "Sconto 500", "Ugo", "SCNUGO60A01H501B", QDate(1960, 1, 2)},
            {8, "1-8", "Ca_Bella", "Ada", "CBLADA65A41H501C", QDate(1965, 1, 1)},
            {9, "1-9", "CasBella", "Ida", "CSBIDA66A41H501D", QDate(1966, 1, 1)},
        };
        // Adds five fillers. For example, id 12 gives code "1-12", surname "Neri 12", fiscal code
        // "NRXCLX12" and birth date 2000-01-12.
        for (int id = 10; id <= 14; ++id)
            list.append({id, QStringLiteral("1-%1").arg(id), QStringLiteral("Neri %1").arg(id), QStringLiteral("Cliente"),
                         QStringLiteral("NRXCLX%1").arg(id), QDate(2000, 1, id)});
        return list;
    }();
    return all;
}

const Customer& customer(int id)
{
    // Relies on ids being consecutive from 1. An id outside 1 to 14 falls outside the list.
    return customers().at(id - 1);
}

QString hostDescription(int id)
{
    const Customer& c = customer(id);
    // Each field is followed by one space, in the order of the host bag's
    // "codfiscale,Cognome,nome". Customer 3, for example, gives "NLOSNE75C10Z114K O'Neil Sean "
    // with a trailing space.
    return c.codFiscale + QLatin1Char(' ') + c.cognome + QLatin1Char(' ') + c.nome + QLatin1Char(' ');
}

std::string engineTestName(const ::testing::TestParamInfo<platform::db::Engine>& info)
{
    // Names the parameterised tests by engine. Any engine other than MySql is named "Sqlite".
    return info.param == platform::db::Engine::MySql ? "MariaDb" : "Sqlite";
}

void SearchFieldTest::SetUp()
{
    TempDirTest::SetUp();
    // Points the tests' module at a log inside this test's folder, which moduleLog() reads back.
    // The MOVETO variable is cleared so that a value left over from elsewhere does not reach the
    // module.
    qputenv("BRX_TESTPLUGIN_LOG", path(QStringLiteral("module.log")).toLocal8Bit());
    qunsetenv("BRX_TESTMODULE_MOVETO");
    // The host lives in the "sala" subfolder. Its engine comes from engine(), which
    // EngineSearchFieldTest overrides with the test parameter.
    host = std::make_unique<fixture::FixtureHost>(path(QStringLiteral("sala")), engine());
    host->setUser(QStringLiteral("Vezor"));
    // layOut's ASSERT only returns from layOut itself. ASSERT_NO_FATAL_FAILURE is what stops SetUp
    // when a layout fails.
    ASSERT_NO_FATAL_FAILURE(layOut(Db::Ditta, QStringLiteral("company")));
    ASSERT_NO_FATAL_FAILURE(layOut(Db::Menu, QStringLiteral("Parametri/Menu.mdb")));
    ASSERT_NO_FATAL_FAILURE(layOut(Db::Preferenze, QStringLiteral("Parametri/Preferenze.mdb")));
    // Must follow the company database layout, because the Clienti table comes from that schema.
    addCustomers();

    const QString bin = host->percorso() + QStringLiteral("bin/");
    // The module is copied into the host's own bin folder, keeping its file name.
    const QString module = bin + QFileInfo(QStringLiteral(SEARCHFIELD_TEST_MODULE)).fileName();
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SEARCHFIELD_TEST_MODULE), module));
    // Registers the copied module under the ProgID TorClienti.Configura through a registry on that
    // bin folder.
    platform::components::ComponentRegistry(bin).add({QStringLiteral("TorClienti.Configura")}, module);
    // Clears the calls made during setup, so tests that expect host->calls() to be empty see only
    // their own calls.
    host->clearCalls();

    // The scripted services are created before any control exists and are reset in TearDown, after
    // the form.
    messages.emplace();
    searches.emplace();
    form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("FrmProva"));
    form->resize(420, 120);
    // Passing the host makes the control ready. The connection counts its Selezionato events into
    // selezionato.
    ricerca = addControl(hostBag(), host.get());
    QObject::connect(ricerca, &TorRicerca::Selezionato, ricerca, [this] { ++selezionato; });
    form->show();
}

void SearchFieldTest::TearDown()
{
    // The form goes first, which also deletes its child controls. That way the controls are
    // destroyed while the scripted services and the host still exist.
    form.reset();
    searches.reset();
    messages.reset();
    host.reset();
    // Clears both variables so the next test starts without them.
    qunsetenv("BRX_TESTPLUGIN_LOG");
    qunsetenv("BRX_TESTMODULE_MOVETO");
}

void SearchFieldTest::layOut(Db db, const QString& description) const
{
    // The tool path comes from BRX_BUILD_DIR. If that variable is unset, the path becomes
    // "/tools/brx_mkinstall". The --only argument lays out just the one database named by
    // description, on the host's connection for db.
    const ToolRun run = runTool(QDir::cleanPath(QString::fromLocal8Bit(qgetenv("BRX_BUILD_DIR")) + QStringLiteral("/tools/brx_mkinstall")),
                                {testSourceDir() + QStringLiteral("/installation/databases"), QStringLiteral("--connection"),
                                 host->connectionString(db), QStringLiteral("--only"), description});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

void SearchFieldTest::addCustomers() const
{
    for (const Customer& c : customers()) {
        // The birth date is bound as a QDateTime at midnight.
        host->exec(Db::Ditta,
                   QStringLiteral("INSERT INTO Clienti (id, CodCliente, Cognome, Nome, CodFiscale, DataNascita) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {c.id, c.codCliente, c.cognome, c.nome, c.codFiscale, QDateTime(c.dataNascita, QTime(0, 0))});
    }
}

PropertyBag SearchFieldTest::hostBag()
{
    // Uses the lower-case names the host stores. Setting alignment to false puts the picture
    // button on the right.
    return PropertyBag{{QStringLiteral("query"), QStringLiteral("select * from clienti order by cognome")},
                       {QStringLiteral("visualizza"), QStringLiteral("codfiscale,Cognome,nome")},
                       {QStringLiteral("nomevista"), QStringLiteral("Anagrafica")},
                       {QStringLiteral("modulo"), QStringLiteral("Anagrafica")},
                       {QStringLiteral("camporicerca"), QStringLiteral("codCliente")},
                       {QStringLiteral("alignment"), false}};
}

TorRicerca* SearchFieldTest::addControl(const PropertyBag& bag, platform::host::Applicazione* applicazione)
{
    // Parented to the form, so resetting the form in TearDown deletes it. The geometry of 300 by
    // 21 is set before the properties are read.
    auto* control = new TorRicerca(form.get());
    control->setGeometry(10, 10, 300, 21);
    control->ReadProperties(bag);
    // With a null host, the control is left not ready.
    if (applicazione)
        control->setApplicazione(applicazione);
    control->show();
    return control;
}

QPushButton* SearchFieldTest::button(int index) const
{
    // CmdRicerca_0 is the "..." button and CmdRicerca_1 the picture button. findChild returns null
    // if neither name matches.
    return ricerca->findChild<QPushButton*>(QStringLiteral("CmdRicerca_%1").arg(index));
}

void SearchFieldTest::searchFor(const QString& typed)
{
    // setText sends no key events, so the F4 click is the only key the control sees.
    box()->setText(typed);
    QTest::keyClick(box(), Qt::Key_F4);
}

QStringList SearchFieldTest::moduleLog() const
{
    QFile log(path(QStringLiteral("module.log")));
    // If the module never wrote its log, the file is missing and the result is an empty list.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty entry after the final newline.
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<platform::search::SearchRequest> SearchFieldTest::shownWindows()
{
    QList<platform::search::SearchRequest> shown;
    // Only requests with searches above zero had their window shown, so the others are left out.
    for (const auto& request : (*searches)->requests()) {
        if (request.searches > 0)
            shown.append(request);
    }
    return shown;
}
