// The print definitions in the form's lists, the chosen print's paths, and the
// scratch copy of its template database.
#include "PrintFixture.h"

#include "modules/winnings/ModuloStampa.h"
#include "platform/errors/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTabWidget>
#include <sys/stat.h>

using fixture::FixtureHost;
using platform::ui::Icon;
namespace ModuloStampa = torvincite::ModuloStampa;

namespace {

// The winning form's lists and tab control.
struct Liste {
    // List1 holds the base prints and List2 the customised ones. Each item's text is the print's
    // description, and its UserRole data is the number passed as addPrint's second argument, as
    // testi reads them back.
    QListWidget List1;
    QListWidget List2;
    // Tab 0 stands for the base list and tab 1 for the customised one. The Verifica cases show
    // that the current index decides which list VerificaStampaSelezionata checks.
    QTabWidget Pers;
    Liste()
    {
        // Both tabs must exist for setCurrentIndex(1) in the tests to select something. A
        // QTabWidget with no tabs keeps its current index at -1.
        Pers.addTab(new QWidget, QStringLiteral("Stampe Base"));
        Pers.addTab(new QWidget, QStringLiteral("Personalizzate"));
    }
    // Flattens a list into "text=data" strings, so a whole list compares in one EXPECT_EQ. For
    // example, an item shown as Ricevuta with UserRole 2 becomes "Ricevuta=2".
    static QStringList testi(const QListWidget& lista)
    {
        QStringList out;
        for (int i = 0; i < lista.count(); ++i)
            out << lista.item(i)->text() + u'=' + lista.item(i)->data(Qt::UserRole).toString();
        return out;
    }
};

// Returns a file's bytes so a copy can be compared with its template. A file that cannot be opened
// yields an empty array, so two unreadable files would compare equal.
QByteArray contenuto(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Adds three print rows to the menu database, with keys Vincite, VINCITE and Registro, and one to
// the customisation database. The Vincite and VINCITE rows both reach List1 in the tests below, so
// the key match does not depend on case.
class StampeTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // The last argument orders the list. Ricevuta (1) comes before Dichiarazione (2) in List1
        // even though Dichiarazione was added first.
        addPrint(FixtureHost::Db::Menu, 1, QStringLiteral("Vincite"), QStringLiteral("Dichiarazione"),
                 QStringLiteral("Report\\prova.rpt"), QStringLiteral("Stampe\\Prova.mdb"), 2);
        addPrint(FixtureHost::Db::Menu, 2, QStringLiteral("VINCITE"), QStringLiteral("Ricevuta"),
                 QStringLiteral("Report\\Ricevuta.rpt"), QStringLiteral("Stampe\\Ricevuta.mdb"), 1);
        // A different key, so only the PrintWork built for "Registro" lists this row.
        addPrint(FixtureHost::Db::Menu, 3, QStringLiteral("Registro"), QStringLiteral("Registro"),
                 QStringLiteral("Report\\Registro.rpt"), QStringLiteral("Stampe\\Registro.mdb"), 0);
        // Lives only in the customisation database, and reaches List2 only once personalizzazione
        // is switched on.
        addPrint(FixtureHost::Db::Personalizzazioni, 7, QStringLiteral("Vincite"), QStringLiteral("Della sala"),
                 QStringLiteral("Pers\\Sala.rpt"), QStringLiteral("Pers\\Sala.mdb"), 1);
    }
};

TEST_F(StampeTest, CaricaStampeListsThePrintsOfTheCodeInOrder)
{
    Liste l;
    print->CaricaStampe(&l.List1, &l.List2);
    EXPECT_EQ(Liste::testi(l.List1), (QStringList{"Ricevuta=2", "Dichiarazione=1"}));
    EXPECT_TRUE(Liste::testi(l.List2).isEmpty()); // Personalizzazione is False

    host->setPersonalizzazione(true);
    print->CaricaStampe(&l.List1, &l.List2); // appended, not emptied first
    // The second load duplicates the base rows rather than replacing them, so reloading into the
    // same widgets needs them emptied beforehand.
    EXPECT_EQ(Liste::testi(l.List1), (QStringList{"Ricevuta=2", "Dichiarazione=1", "Ricevuta=2", "Dichiarazione=1"}));
    EXPECT_EQ(Liste::testi(l.List2), QStringList{"Della sala=7"});
}

// Two PrintWork objects on one host keep their definitions apart. Row 1 of the Vincite list is
// Dichiarazione, whose template resolves to templateDatabase(), while Registro's single row
// resolves under percorso(). The backslash in "Stampe\Registro.mdb" comes back as a forward slash.
TEST_F(StampeTest, EachPrintListsTheDefinitionsOfItsOwnKey)
{
    ModuloStampa::PrintWork registro(*host, QStringLiteral("Registro"));
    Liste vincite;
    Liste registri;
    print->CaricaStampe(&vincite.List1, &vincite.List2);
    registro.CaricaStampe(&registri.List1, &registri.List2);
    EXPECT_EQ(Liste::testi(registri.List1), QStringList{"Registro=3"});
    // loading the other print's definitions leaves this one's as they were
    vincite.List1.setCurrentRow(1);
    EXPECT_EQ(print->PercorsoTemporaneo(&vincite.List1, &vincite.List2, &vincite.Pers), templateDatabase());
    EXPECT_EQ(registro.PercorsoTemporaneo(&registri.List1, &registri.List2, &registri.Pers),
              percorso() + QStringLiteral("Stampe/Registro.mdb"));
}

// Holds the tab to show, the personalizzazione flag, the row to select in each list, the expected
// return value, List1's expected row afterwards, whether the "choose a print" box appears, and the
// first-entry rule.
struct VerificaCase {
    const char* name;
    int tab;
    bool personalizzazione;
    int sceltaBase;       // -1: none
    int sceltaPers;
    bool risultato;
    int sceltaBaseDopo;
    bool messaggio;
    ModuloStampa::FirstEntry firstEntry = ModuloStampa::FirstEntry::BaseListOnly;
};

// Makes gtest print the case's name in failure output instead of the struct's raw bytes.
void PrintTo(const VerificaCase& c, std::ostream* os) { *os << c.name; }

class Verifica : public StampeTest, public ::testing::WithParamInterface<VerificaCase> {};

// Traced examples: with tab 0 and no row chosen, the check returns true, moves List1 to row 0 and
// shows nothing. With tab 1 under BaseListOnly and no row chosen, it returns false and shows the
// message.
TEST_P(Verifica, ChoosesOrSaysToChoose)
{
    const VerificaCase& c = GetParam();
    host->setPersonalizzazione(c.personalizzazione);
    Liste l;
    print->CaricaStampe(&l.List1, &l.List2);
    l.Pers.setCurrentIndex(c.tab);
    l.List1.setCurrentRow(c.sceltaBase);
    l.List2.setCurrentRow(c.sceltaPers);

    EXPECT_EQ(ModuloStampa::VerificaStampaSelezionata(&l.List1, &l.List2, &l.Pers, c.firstEntry), c.risultato);
    EXPECT_EQ(l.List1.currentRow(), c.sceltaBaseDopo);
    // A success on tab 1 always ends on List2 row 0. That row is either chosen beforehand
    // (CustomChosen) or taken by the EitherList rule.
    if (c.tab == 1 && c.risultato) {
        EXPECT_EQ(l.List2.currentRow(), 0);
    }
    if (c.messaggio) {
        // Exactly one box is shown, carrying this Italian text and title and an Information icon.
        ASSERT_EQ((*messages)->shown().size(), 1);
        const auto& box = (*messages)->shown().first().message;
        EXPECT_EQ(box.text, u"Selezionare una stampa dall'elenco");
        EXPECT_EQ(box.title, u"Stampa non selezionata");
        EXPECT_EQ(box.icon, Icon::Information);
    } else {
        EXPECT_TRUE((*messages)->shown().isEmpty());
    }
}

// Under EitherList, the check takes the first customised entry only if one exists. In
// EitherListCustomEmpty, personalizzazione is off, so List2 is empty and the message still
// appears.
INSTANTIATE_TEST_SUITE_P(
    Stampe, Verifica,
    ::testing::Values(VerificaCase{"BaseNoneChosenTakesTheFirst", 0, false, -1, -1, true, 0, false},
                      VerificaCase{"BaseChosenStays", 0, false, 1, -1, true, 1, false},
                      VerificaCase{"CustomWithoutPersonalizzazioneIsEmpty", 1, false, -1, -1, false, -1, true},
                      VerificaCase{"CustomNoneChosen", 1, true, -1, -1, false, -1, true},
                      VerificaCase{"CustomChosen", 1, true, -1, 0, true, -1, false},
                      // the register's forms: the customised list chooses its first entry too
                      VerificaCase{"EitherListCustomNoneChosenTakesTheFirst", 1, true, -1, -1, true, -1, false,
                                   ModuloStampa::FirstEntry::EitherList},
                      VerificaCase{"EitherListCustomEmpty", 1, false, -1, -1, false, -1, true,
                                   ModuloStampa::FirstEntry::EitherList},
                      VerificaCase{"EitherListBaseNoneChosenTakesTheFirst", 0, false, -1, -1, true, 0, false,
                                   ModuloStampa::FirstEntry::EitherList}),
    [](const auto& param) { return std::string(param.param.name); });

// With no menu rows, both lists stay empty. The check fails with the message, and PercorsoReport
// and DescrizioneStampa return empty strings rather than throwing.
TEST_F(StampeTest, AnEmptyBaseListSaysToChoose)
{
    host->exec(FixtureHost::Db::Menu, QStringLiteral("DELETE FROM stampe"));
    Liste l;
    print->CaricaStampe(&l.List1, &l.List2);
    EXPECT_FALSE(ModuloStampa::VerificaStampaSelezionata(&l.List1, &l.List2, &l.Pers));
    EXPECT_EQ((*messages)->shownTexts(), QStringList{"Selezionare una stampa dall'elenco"});
    EXPECT_EQ(print->PercorsoReport(&l.List1, &l.List2, &l.Pers), QString());
    EXPECT_EQ(print->DescrizioneStampa(&l.List1, &l.List2, &l.Pers), QString());
}

TEST_F(StampeTest, ThePathsOfTheChosenPrintLieUnderTheProgramFolder)
{
    host->setPersonalizzazione(true);
    Liste l;
    print->CaricaStampe(&l.List1, &l.List2);
    l.List1.setCurrentRow(1);
    // "Report\prova.rpt" finds report/Prova.RPT; a missing file keeps the row's spelling
    EXPECT_EQ(print->PercorsoReport(&l.List1, &l.List2, &l.Pers), percorso() + QStringLiteral("report/Prova.RPT"));
    // Dichiarazione's template "Stampe\Prova.mdb" resolves to the fixture's template database.
    EXPECT_EQ(print->PercorsoTemporaneo(&l.List1, &l.List2, &l.Pers), templateDatabase());
    EXPECT_EQ(print->DescrizioneStampa(&l.List1, &l.List2, &l.Pers), u"Dichiarazione");

    l.List1.setCurrentRow(-1); // none chosen on the base tab: the first (lowest Ordine)
    EXPECT_EQ(print->PercorsoTemporaneo(&l.List1, &l.List2, &l.Pers), percorso() + QStringLiteral("Stampe/Ricevuta.mdb"));
    // Resolving with no row chosen also moves List1's current row to the entry it used.
    EXPECT_EQ(l.List1.currentRow(), 0);

    l.Pers.setCurrentIndex(1); // the customised tab chooses nothing by itself
    EXPECT_EQ(print->PercorsoReport(&l.List1, &l.List2, &l.Pers), QString());
    l.List2.setCurrentRow(0);
    // The customised row's "Pers\Sala.rpt" also resolves under percorso(), though it comes from
    // the customisation database.
    EXPECT_EQ(print->PercorsoReport(&l.List1, &l.List2, &l.Pers), percorso() + QStringLiteral("Pers/Sala.rpt"));
    EXPECT_EQ(print->DescrizioneStampa(&l.List1, &l.List2, &l.Pers), u"Della sala");
}

struct PathCase {
    const char* name;
    // A QVariant, so one case can store a null column value as well as strings.
    QVariant nomeReport;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class BadPath : public PrintTest, public ::testing::WithParamInterface<PathCase> {};

// Each bad NomeReport value makes PercorsoReport throw, with a description that names both the
// print and the column. The bad values are null, empty, a parent-folder step, a drive letter and
// an absolute path. The same row's template path still resolves, so the check applies to the
// report column alone.
TEST_P(BadPath, IsAnErrorNamingThePrint)
{
    addPrint(FixtureHost::Db::Menu, 1, QStringLiteral("Vincite"), QStringLiteral("Dichiarazione"),
             GetParam().nomeReport, QStringLiteral("Stampe\\Prova.mdb"), 1);
    Liste l;
    print->CaricaStampe(&l.List1, &l.List2);
    try {
        print->PercorsoReport(&l.List1, &l.List2, &l.Pers);
        FAIL() << "a path";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Dichiarazione"))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("NomeReport"))) << e.description().toStdString();
    }
    EXPECT_EQ(print->PercorsoTemporaneo(&l.List1, &l.List2, &l.Pers), templateDatabase());
}

INSTANTIATE_TEST_SUITE_P(Stampe, BadPath,
                         ::testing::Values(PathCase{"Null", QVariant()}, PathCase{"Empty", QStringLiteral("")},
                                           PathCase{"ParentFolder", QStringLiteral("Report\\..\\..\\x.rpt")},
                                           PathCase{"DriveLetter", QStringLiteral("c:\\Report\\x.rpt")},
                                           PathCase{"Absolute", QStringLiteral("/etc/passwd")}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- the scratch copy --------------------------------------------------------

TEST_F(PrintTest, ApriTemporaneoCopiesTheTemplateAndReplacesTheCopyNextTime)
{
    // The template is copied into scratch() under its own file name. The test then requires the
    // scratch folder to carry mode 0700.
    print->ApriTemporaneo(templateDatabase());
    const QString copia = scratch() + QStringLiteral("/Prova.mdb");
    EXPECT_EQ(contenuto(copia), contenuto(templateDatabase()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(scratch()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // the copy is the work database: write into it, then copy again
    auto primo = print->ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
    // The write changes the copy while the template stays as it was, which proves the work
    // connection points at the copy.
    print->workConnection().execute(QStringLiteral("DELETE FROM ClientiTeste"));
    EXPECT_NE(contenuto(copia), contenuto(templateDatabase()));

    // The same template, spelled with backslashes, overwrites the altered copy. The count of 1
    // that follows is the template's own row count for ClientiTeste.
    print->ApriTemporaneo(percorso() + QStringLiteral("Stampe\\Prova.mdb"));
    EXPECT_EQ(contenuto(copia), contenuto(templateDatabase()));
    EXPECT_EQ(print->workConnection().scalar(QStringLiteral("SELECT count(*) FROM ClientiTeste")).toInt(), 1);
    // the earlier connection was closed before the file was replaced: its recordsets write nothing
    primo->addNew();
    primo->setValue(QStringLiteral("IdTiket"), QStringLiteral("vecchio"));
    // The recordset opened on the replaced copy cannot write: update throws, and the new copy
    // still matches the template byte for byte.
    EXPECT_THROW(primo->update(), platform::Error);
    EXPECT_EQ(contenuto(copia), contenuto(templateDatabase()));
    // No other file, hidden or not, is left in the scratch folder beside the copy.
    EXPECT_EQ(QDir(scratch()).entryList(QDir::Files | QDir::Hidden), QStringList{"Prova.mdb"});
}

// Each of three failures must throw one platform::Error naming the failing path, leave no work
// connection and show no message box. The failures are a missing template, a blocked copy and a
// copy that will not open.
TEST_F(PrintTest, ApriTemporaneoStopsWithOneErrorWhenTheTemplateIsMissingOrCannotBeCopiedOrOpened)
{
    const QString manca = percorso() + QStringLiteral("Stampe/Manca.mdb");
    try {
        print->ApriTemporaneo(manca);
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().contains(manca));
    }
    // After a failed open, workConnection throws.
    EXPECT_THROW(print->workConnection(), platform::Error);

    // a folder in the copy's place: the copy fails
    QDir().mkpath(scratch() + QStringLiteral("/Prova.mdb"));
    try {
        print->ApriTemporaneo(templateDatabase());
        FAIL();
    } catch (const platform::Error& e) {
        // The copy step fails here, so the description names the destination rather than the
        // template.
        EXPECT_TRUE(e.description().contains(scratch() + QStringLiteral("/Prova.mdb"))) << e.description().toStdString();
    }
    EXPECT_THROW(print->workConnection(), platform::Error);

    // a template that is no database: copied, but not opened
    const QString testo = writeFile(QStringLiteral("sala/Stampe/Testo.mdb"), "non un database, solo testo qualsiasi");
    try {
        print->ApriTemporaneo(testo);
        FAIL();
    } catch (const platform::Error& e) {
        // The copy itself succeeded, so the error names the scratch copy that could not be opened.
        EXPECT_TRUE(e.description().contains(scratch() + QStringLiteral("/Testo.mdb"))) << e.description().toStdString();
    }
    EXPECT_THROW(print->workConnection(), platform::Error);
    // All three failures are thrown to the caller; none reaches the message service.
    EXPECT_TRUE((*messages)->shown().isEmpty());
}

TEST_F(PrintTest, EachPrintHasAWorkCopyOfItsOwn)
{
    // The second PrintWork opens its own copy through copyTemplate and openWorkConnection.
    ModuloStampa::PrintWork other(*host, QStringLiteral("Registro"));
    other.openWorkConnection(other.copyTemplate(templateDatabase(), QStringLiteral("Brixola")));
    print->ApriTemporaneo(templateDatabase());

    print->workConnection().execute(QStringLiteral("DELETE FROM ClientiTeste"));
    // Emptying the table in one print's copy leaves the other print's copy with its single row.
    EXPECT_EQ(other.workConnection().scalar(QStringLiteral("SELECT count(*) FROM ClientiTeste")).toInt(), 1);

    // one print closing its copy leaves the other's open
    print->closeWorkConnection();
    EXPECT_THROW(print->workConnection(), platform::Error);
    EXPECT_EQ(other.workConnection().scalar(QStringLiteral("SELECT count(*) FROM ClientiTeste")).toInt(), 1);
}

TEST_F(PrintTest, TheCopiedColumnsAreTheTemplatesLessThoseLeftOut)
{
    print->ApriTemporaneo(templateDatabase());
    // a column the template gains is copied with no list to edit
    print->workConnection().execute(QStringLiteral("ALTER TABLE ClientiTeste ADD COLUMN Apparecchio TEXT"));
    const auto table = print->ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
    // Lists the recordset's columns comma-separated in table order, including a column added after
    // the copy.
    EXPECT_EQ(ModuloStampa::templateColumns(*table),
              u"id,CodCliente,IdTiket,Vincita,DataOperazione,Inviato,Sincronizzato,Annotazione,Apparecchio");
    // Names left out are matched without regard to case, so "idtiket" drops IdTiket and
    // "ANNOTAZIONE" drops Annotazione.
    EXPECT_EQ(ModuloStampa::templateColumns(*table, {QStringLiteral("idtiket"), QStringLiteral("ANNOTAZIONE")}),
              u"id,CodCliente,Vincita,DataOperazione,Inviato,Sincronizzato,Apparecchio");
}

TEST_F(PrintTest, NomeFileIsThePartAfterTheLastSeparator)
{
    // Either separator counts, a bare name comes back whole, and a path ending in a separator
    // yields an empty name.
    EXPECT_EQ(ModuloStampa::NomeFile(QStringLiteral("c:\\temp1\\stampa.mdb")), u"stampa.mdb");
    EXPECT_EQ(ModuloStampa::NomeFile(QStringLiteral("/tmp/x/Registro.mdb")), u"Registro.mdb");
    EXPECT_EQ(ModuloStampa::NomeFile(QStringLiteral("stampa.mdb")), u"stampa.mdb");
    EXPECT_EQ(ModuloStampa::NomeFile(QStringLiteral("c:\\temp1\\")), QString());
}

TEST_F(PrintTest, NoWorkDatabaseBeforeApriTemporaneo)
{
    try {
        print->ApriRecordsetTemporaneo(QStringLiteral("SELECT * FROM ClientiTeste"));
        FAIL();
    } catch (const platform::Error& e) {
        // Before any ApriTemporaneo, opening a recordset fails with error number 3704.
        EXPECT_EQ(e.number(), 3704);
    }
}

} // namespace
