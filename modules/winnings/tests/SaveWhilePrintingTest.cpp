// Two workstations on one company: the operator saves a winning through the entry
// form on one while the register is written as PDF through the register window on
// another, on a SQLite file and on the test MariaDB. The print never fails and
// says nothing, the save lands, and the register holds the winning exactly when it
// was committed before the print read the winnings.
#include "modules/winnings/tests/EntryFixture.h"

#include "frame/LibraryValues.h"
#include "modules/registerprint/FrmStampaCassa.h"
#include "modules/winnings/FrmVincita.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/paths/Paths.h"
#include "platform/report/tests/ReportTestSupport.h"
#include "tests/support/FixtureHost.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>

namespace {

using fixture::FixtureHost;
using platform::db::Engine;
using platform::ui::Button;

// The register workstation's host: lets the test act at two steps of the print
// that the window's own order fixes. The first time the print asks for the
// company's connection nothing of the company has been read yet; the author line
// is written once the work copy is filled and closed.
class PrintWorkstation : public FixtureHost {
public:
    using FixtureHost::FixtureHost;

    mutable std::function<void()> beforeTheCopy;
    mutable std::function<void()> afterTheCopy;

    platform::db::ConnectionPtr companyConnection() const override
    {
        if (auto action = std::exchange(beforeTheCopy, nullptr))
            action();
        return FixtureHost::companyConnection();
    }
    QString NomeDitta() const override
    {
        if (auto action = std::exchange(afterTheCopy, nullptr))
            action();
        return FixtureHost::NomeDitta();
    }
};

enum class Moment { BeforeTheCopy, AfterTheCopy };

struct SaveCase {
    const char* name;
    Engine engine;
    Moment moment;
};

void PrintTo(const SaveCase& row, std::ostream* out)
{
    *out << row.name;
}

class SaveWhilePrintingTest : public EntryTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(setUpOn(GetParam().engine));
        // the register print as the installation ships it
        const QString descriptions = testSourceDir() + QStringLiteral("/installation/databases");
        reporttest::buildInto(descriptions,
                              QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + host->percorso()
                                  + QStringLiteral("Parametri/Personalizzazioni.mdb"),
                              QStringLiteral("menu-schema"));
        reporttest::buildDatabase(descriptions, host->percorso(), QStringLiteral("Stampe/Registro.mdb"));
        ASSERT_TRUE(QFile::copy(testSourceDir() + QStringLiteral("/installation/files/Stampe/Registro.rpt"),
                                host->percorso() + QStringLiteral("Stampe/Registro.rpt")));
        host->exec(FixtureHost::Db::Menu,
                   QStringLiteral("INSERT INTO stampe (id, codiceStampa, Descrizione, NomeReport, nomeTemporaneo, "
                                  "Ordine) VALUES (?, ?, ?, ?, ?, ?)"),
                   {1, QStringLiteral("Registro"), QStringLiteral("Registro antiriciclaggio delle vincite"),
                    QStringLiteral("Stampe\\Registro.rpt"), QStringLiteral("Stampe\\Registro.mdb"), 1});

        // the other workstation: its own host and connection on the same company
        cassa = std::make_unique<PrintWorkstation>(path(QStringLiteral("sala")));
        cassa->useCompany(host->companyConnectionString());
        cassa->setUser(QStringLiteral("bverdi"));
        cassa->setNomeDitta(QStringLiteral("Sala Roma"));
        registerValues.Applicazione = cassa.get();
        registerValues.CodiceStampa = QStringLiteral("Stampe");
        registerValues.titolo = QStringLiteral("TorStampaA");
    }

    void TearDown() override
    {
        cassa.reset();
        EntryTest::TearDown();
    }

    // A winning of 10/06/2025 saved through the operator's entry form; false when the
    // form did not close with the save.
    bool save(const QString& ticket)
    {
        auto entry = form();
        fill(*entry);
        entry->txtTiket->setText(ticket);
        (*messages)->answerBox(Button::Yes);
        entry->CmdSalva->click();
        return entry->result() == QDialog::Accepted;
    }

    QStringList registerTickets() const
    {
        auto copy = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=")
                                                   + platform::paths::privateTempFolder(QStringLiteral("Brixola"))
                                                   + QStringLiteral("/Registro.mdb"));
        QStringList tickets;
        for (auto rs = copy->openRecordset(QStringLiteral("select IdTiket from ClientiTeste order by IdTiket"));
             !rs->eof(); rs->moveNext())
            tickets << rs->value(0).toString();
        return tickets;
    }

    std::unique_ptr<PrintWorkstation> cassa;
    frame::LibraryValues registerValues;
};

TEST_P(SaveWhilePrintingTest, TheSaveLandsAndTheRegisterHoldsItOnlyWhenCommittedBeforeTheCopy)
{
    ASSERT_TRUE(save(QStringLiteral("TK-PRIMA"))) << (*messages)->shownTexts().join(u'|').toStdString();
    (*messages)->clear();

    torstampaa::FrmStampaCassa registro(*cassa, registerValues);
    ASSERT_EQ(registro.List1->count(), 1);
    registro.txtDallaData->setDate(QDate(2025, 6, 1));
    registro.txtAllaData->setDate(QDate(2025, 6, 30));

    bool saved = false;
    QStringList filledBeforeTheSave;
    const auto saveNow = [&] {
        if (GetParam().moment == Moment::AfterTheCopy)
            filledBeforeTheSave = registerTickets();
        saved = save(QStringLiteral("TK-DURANTE"));
    };
    if (GetParam().moment == Moment::BeforeTheCopy)
        cassa->beforeTheCopy = saveNow;
    else
        cassa->afterTheCopy = saveNow;

    registro.CmdPdf->click();

    EXPECT_TRUE(saved) << "the entry form did not close with the save";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ClientiTeste where IdTiket=?"), {QStringLiteral("TK-DURANTE")})
                  .toInt(),
              1);
    QStringList boxes;
    QStringList documents;
    for (const platform::ui::ShownItem& item : (*messages)->shown())
        if (item.kind == platform::ui::ShownItem::Document)
            documents << item.target;
        else
            boxes << item.message.text;
    // the save's own question and nothing else: no lock, no failed print
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Confermi il salvataggio?")});
    ASSERT_EQ(documents.size(), 1) << boxes.join(u'\n').toStdString();
    const QString pdf = documents.first();
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString();
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("TK-PRIMA"))) << text.toStdString();

    if (GetParam().moment == Moment::BeforeTheCopy) {
        EXPECT_EQ(registerTickets(), (QStringList{QStringLiteral("TK-DURANTE"), QStringLiteral("TK-PRIMA")}));
        EXPECT_TRUE(text.contains(QLatin1String("TK-DURANTE"))) << text.toStdString();
    } else {
        EXPECT_EQ(filledBeforeTheSave, QStringList{QStringLiteral("TK-PRIMA")}) << "the hook ran before the copy";
        EXPECT_EQ(registerTickets(), QStringList{QStringLiteral("TK-PRIMA")});
        EXPECT_FALSE(text.contains(QLatin1String("TK-DURANTE"))) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Workstations, SaveWhilePrintingTest,
    ::testing::Values(SaveCase{"SQLiteBeforeTheCopy", Engine::Access, Moment::BeforeTheCopy},
                      SaveCase{"SQLiteAfterTheCopy", Engine::Access, Moment::AfterTheCopy},
                      SaveCase{"MariaDBBeforeTheCopy", Engine::MySql, Moment::BeforeTheCopy},
                      SaveCase{"MariaDBAfterTheCopy", Engine::MySql, Moment::AfterTheCopy}),
    [](const ::testing::TestParamInfo<SaveCase>& row) { return std::string(row.param.name); });

} // namespace
