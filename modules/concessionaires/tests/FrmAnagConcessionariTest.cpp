// TorConcessionari's form on SQLite and on the test MariaDB: system rows, the
// duplicate code of a new row, the company links deleted with their row.
#include "frame/LibraryValues.h"
#include "modules/concessionaires/FrmAnagConcessionari.h"
#include "platform/db/Recordset.h"
#include "tests/support/RegistryFormTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using platform::db::Engine;
using platform::ui::Button;
using platform::ui::Icon;
using torconcessionari::FrmAnagConcessionari;

// The start of the duplicate warning. Tests append the description of the row that already holds
// the code, for example "Concessionario Nord".
const QString kDuplicate = QStringLiteral("Attenzione campo duplicato.\rLo stesso valore è presente su -> ");

class ConcessionairesTest : public RegistryFormTest {
protected:
    // Every test starts from three concessionaires and three company links. The user is set first,
    // ahead of the data.
    void SetUp() override
    {
        RegistryFormTest::SetUp();
        host->setUser(QStringLiteral("ADMIN"));
        // id 1 NORD, 2 SUD (a system row), 3 EST.
        addConcessionaire(QStringLiteral("NORD"), QStringLiteral("Concessionario Nord"), false);
        addConcessionaire(QStringLiteral("SUD"), QStringLiteral("Concessionario Sud"), true);
        addConcessionaire(QStringLiteral("EST"), QStringLiteral("Concessionario Est"), QVariant());
        // NORD gets two links, EST one and SUD none. The delete tests count these links to see
        // which ones went with their row.
        for (const char* codice : {"NORD", "NORD", "EST"})
            host->exec(Db::Ditta,
                       QStringLiteral("INSERT INTO anagraficaaziendeconcessionari (codiceconcessionario, codiceazienda) "
                                      "VALUES (?, 'DEMO')"),
                       {QString::fromLatin1(codice)});
    }

    // Every required field is given a value, so only the columns a test changes can make a save
    // fail. sistema takes false, true, or an invalid QVariant, which stores Null.
    void addConcessionaire(const QString& codice, const QString& descrizione, const QVariant& sistema) const
    {
        host->exec(Db::Ditta,
                   QStringLiteral("INSERT INTO AnagraficaConcessionari (CodiceConcessionario, Descrizione, Indirizzo, "
                                  "Cap, Localita, Provincia, Ncivico, CodFiscale, Piva, CIG, sistema) "
                                  "VALUES (?, ?, 'Via Roma', '00100', 'Roma', 'RM', '1', 'CF', 'PI', '123', ?)"),
                   {codice, descrizione, sistema});
    }

    // The library values are set before the form is built, and each test's results show the form
    // taking its filter, search and caption from them at opening. Every call replaces form, so
    // box() and labAzienda() look in the most recent form.
    FrmAnagConcessionari& open(const QString& codice = {}, const QString& parametri = {},
                               const QString& campoRicerca = {}, const QString& risposta = {})
    {
        frame::LibraryValues& v = frame::valori();
        v.CodiceStampa = QStringLiteral("Concessionari");
        v.Codice = codice;
        v.Parametri = parametri;
        v.CampoRicerca = campoRicerca;
        v.Risposta = risposta;
        form = &keep(new FrmAnagConcessionari(*host));
        return *form;
    }

    QLineEdit* box(const char* name) const
    {
        // A missing widget records a failure that names it, and the test carries on with a null
        // pointer.
        auto* widget = form->findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // LabAzienda shows the current row's code. The tests use it to tell which row the form
    // displays.
    QString labAzienda() const { return form->findChild<QLabel*>(QStringLiteral("LabAzienda"))->text(); }

    // The count helpers read the company database directly, not the form's recordset.
    int count(const QString& sql, const QVariantList& values = {}) const
    {
        return host->database(Db::Ditta).scalar(sql, values).toInt();
    }
    int rows() const { return count(QStringLiteral("select count(*) from AnagraficaConcessionari")); }
    int links(const QString& codice) const
    {
        return count(QStringLiteral("select count(*) from anagraficaaziendeconcessionari where codiceconcessionario=?"),
                     {codice});
    }

    // Fills every field a new concessionaire needs.
    void fillNew(const QString& codice) const
    {
        // Each required field gets "x" and the code is written last, so a test can clear any
        // single field afterwards to see the save refuse it.
        for (const char* name : {"txtDescrizione", "txtIndirizzo", "txtCap", "txtLocalita", "txtProvincia", "txtNcivico",
                                 "txtCodFiscale", "txtPiva", "txtCIG"})
            box(name)->setText(QStringLiteral("x"));
        box("txtCodiceConcessionario")->setText(codice);
    }

    FrmAnagConcessionari* form = nullptr;
};

TEST_P(ConcessionairesTest, ANewRowRepeatingACodeIsWarnedWithTheOtherRowsDescription)
{
    FrmAnagConcessionari& f = open();
    // Avanti moves from NORD to SUD, the row that stays in LabAzienda while the new row is being
    // entered.
    f.Avanti();
    // The position is kept so the check below can confirm that a refused save leaves the recordset
    // on the row it was on.
    const int position = f.recordset()->absolutePosition();
    f.Nuovo();
    EXPECT_EQ(labAzienda(), QStringLiteral("SUD")); // the row shown before
    // "nord" in lower case still collides with NORD, so codes are compared without regard to
    // letter case.
    fillNew(QStringLiteral("nord"));
    f.Salva();
    EXPECT_EQ(boxes(), QStringList{kDuplicate + QStringLiteral("Concessionario Nord")});
    EXPECT_EQ((*messages)->shown().first().message.title, QStringLiteral("Avvertimento"));
    EXPECT_TRUE(f.editing());
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(f.recordset()->absolutePosition(), position);

    (*messages)->clear();
    // A code containing a single quote saves and is shown exactly as typed.
    box("txtCodiceConcessionario")->setText(QStringLiteral("O'VEST"));
    f.Salva();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Salvataggio Effettuato")});
    EXPECT_FALSE(f.editing());
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(labAzienda(), QStringLiteral("O'VEST"));
}

// A new company has no concessionaire yet: its first one is entered at once.
TEST_P(ConcessionairesTest, AnEmptyRegistryOpensWithoutABoxAndTakesItsFirstRow)
{
    // The empty table still opens without a box, and Nuovo followed by Salva adds the first row.
    host->exec(Db::Ditta, QStringLiteral("delete * from AnagraficaConcessionari"));
    FrmAnagConcessionari& f = open();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    f.Nuovo();
    fillNew(QStringLiteral("LAZIO1"));
    f.Salva();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Salvataggio Effettuato")});
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(labAzienda(), QStringLiteral("LAZIO1"));
}

TEST_P(ConcessionairesTest, TheTestSeesOnlyTheRowsTheFormHoldsAndOnlyNewRows)
{
    // Codice "1" makes the form hold only row id 1. The duplicate check looks only at the rows
    // held, so "SUD" from id 2 saves as a fourth row.
    FrmAnagConcessionari& f = open(QStringLiteral("1"));
    f.Nuovo();
    fillNew(QStringLiteral("SUD")); // not among the rows held
    f.Salva();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Salvataggio Effettuato")});
    EXPECT_EQ(rows(), 4);

    (*messages)->clear();
    f.Primo();
    f.Nuovo();
    // "Nord" matches the held NORD row and is refused, and Annulla then leaves the entry.
    fillNew(QStringLiteral("Nord"));
    f.Salva();
    EXPECT_EQ(boxes(), QStringList{kDuplicate + QStringLiteral("Concessionario Nord")});
    f.Annulla();

    // An existing row may take another's code.
    (*messages)->clear();
    (*messages)->answerBox(Button::Yes); // the cancel
    // A fresh form holding every row moves to the last one. Its code changes to NORD and saves,
    // because only new rows are checked for duplicates, which leaves two NORD rows.
    FrmAnagConcessionari& all = open();
    all.Ultimo();
    all.Modifica();
    box("txtCodiceConcessionario")->setText(QStringLiteral("NORD"));
    all.Salva();
    EXPECT_EQ(boxes().last(), QStringLiteral("Salvataggio Effettuato"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from AnagraficaConcessionari where CodiceConcessionario='NORD'")), 2);
}

TEST_P(ConcessionairesTest, ASystemRowAsksBeforeModifyAndIsNeverDeleted)
{
    FrmAnagConcessionari& f = open(QStringLiteral("2"));
    // The scripted box answers with the question's default button. That button is No, so editing
    // never begins.
    f.Modifica(); // answered with the default: No
    ASSERT_EQ((*messages)->shown().size(), 1);
    const auto& question = (*messages)->shown().first().message;
    EXPECT_EQ(question.text, QStringLiteral("Attenzione! vuoi modificare un dato contrassegnato come di sistema?"));
    EXPECT_EQ(question.icon, Icon::Critical);
    EXPECT_EQ(question.defaultButton, Button::No);
    EXPECT_FALSE(f.editing());

    (*messages)->answerBox(Button::Yes);
    f.Modifica();
    EXPECT_TRUE(f.editing());
    f.Salva();
    EXPECT_FALSE(f.editing());

    (*messages)->clear();
    // A link to SUD is added first, so the refused delete can be seen to leave both the row and
    // its link in place.
    host->exec(Db::Ditta, QStringLiteral("INSERT INTO anagraficaaziendeconcessionari (codiceconcessionario) VALUES ('SUD')"));
    f.Elimina();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Attenzione! non puoi eliminare un dato contrassegnato come di sistema?")});
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(links(QStringLiteral("SUD")), 1);
}

// Ctrl let go before Ins is still Ctrl+Ins: the system row's question comes;
// the boxes given no title carry the module's, not the program's.
TEST_P(ConcessionairesTest, CtrlInsReleasedLateStillAsksAndTheBoxesCarryTheModulesTitle)
{
    // The module's title is set before opening, and every box below must carry it.
    frame::valori().titolo = QStringLiteral("TorConcessionari");
    FrmAnagConcessionari& f = open(QStringLiteral("2"));
    (*messages)->answerBox(Button::Yes);
    // The key is released without the Control modifier, as if Ctrl had been let go first, and the
    // form still treats the keys as Ctrl+Ins.
    QTest::keyPress(&f, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyRelease(&f, Qt::Key_Insert, Qt::NoModifier);
    ASSERT_EQ(boxes(), QStringList{QStringLiteral("Attenzione! vuoi modificare un dato contrassegnato come di sistema?")});
    ASSERT_TRUE(f.editing());
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("2"));
    f.Salva();
    EXPECT_FALSE(f.editing());
    f.Elimina();
    // The messages were never cleared, so the list holds the question, the save notice and the
    // refused delete, in that order.
    ASSERT_EQ(boxes(), (QStringList{QStringLiteral("Attenzione! vuoi modificare un dato contrassegnato come di sistema?"),
                                    QStringLiteral("Salvataggio Effettuato"),
                                    QStringLiteral("Attenzione! non puoi eliminare un dato contrassegnato come di sistema?")}));
    for (const platform::ui::ShownItem& shown : (*messages)->shown())
        EXPECT_EQ(shown.message.title, QStringLiteral("TorConcessionari")) << shown.message.text.toStdString();
}

TEST_P(ConcessionairesTest, DeletingARowDeletesItsLinksFirstAndShowsThePreviousRow)
{
    FrmAnagConcessionari& f = open();
    // EST has id 3. A Null sistema lets the delete go ahead after just the confirmation.
    f.Ultimo(); // EST: sistema Null counts as no
    (*messages)->answerBox(Button::Yes);
    f.Elimina();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confermi l'eliminazione?")});
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(links(QStringLiteral("EST")), 0);
    // NORD's two links are untouched: only the deleted row's links go.
    EXPECT_EQ(links(QStringLiteral("NORD")), 2);
    // The form moves to SUD, the row before the deleted one, so EtiId shows 2.
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("2"));
}

TEST_P(ConcessionairesTest, ARowThatCannotBeDeletedKeepsItsLinks)
{
    FrmAnagConcessionari& f = open();
    // Another workstation deleted the row meanwhile.
    host->exec(Db::Ditta, QStringLiteral("delete from AnagraficaConcessionari where id=1"));
    (*messages)->answerBox(Button::Yes);
    f.Elimina();
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes().last().startsWith(
        QStringLiteral("Si è verificato un errore durante l'eliminazione del record selezionato")))
        << boxes().last().toStdString();
    // The failed delete leaves both of NORD's links in place.
    EXPECT_EQ(links(QStringLiteral("NORD")), 2);
}

TEST_P(ConcessionairesTest, TheMandatoryCheckBlocksOnCigAndAsksForTheRequiredFields)
{
    FrmAnagConcessionari& f = open();
    f.Nuovo();
    fillNew(QStringLiteral("OVEST"));
    // An empty CIG blocks the save outright with the message about fields marked in red, and the
    // form keeps editing.
    box("txtCIG")->clear();
    f.Salva();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati.")});
    EXPECT_TRUE(f.editing());

    (*messages)->clear();
    box("txtCIG")->setText(QStringLiteral("9"));
    // With CIG filled in, two empty required fields lead to a question that counts them as "( 2 )"
    // rather than blocking. Its default answer saves nothing.
    box("txtDescrizione")->clear();
    box("txtPiva")->clear();
    f.Salva(); // answered No
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().contains(QLatin1String("( 2 )"))) << boxes().first().toStdString();
    EXPECT_EQ(rows(), 3);
}

TEST_P(ConcessionairesTest, TheCaptionCarriesTheVersionOrTheFilter)
{
    EXPECT_EQ(open().windowTitle(), QStringLiteral("..:: Anagrafica Concessionari ::..   Ver. %1.%2.%3")
                                        .arg(BRX_VERSION_MAJOR)
                                        .arg(BRX_VERSION_MINOR)
                                        .arg(BRX_VERSION_PATCH));
    // Codice "Nord" with Parametri "Descrizione" filters on the description field. One row
    // matches, and the caption shows the field and the value instead of the version.
    FrmAnagConcessionari& f = open(QStringLiteral("Nord"), QStringLiteral("Descrizione"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("..:: Descrizione -> Nord ::.."));
    EXPECT_EQ(f.recordset()->recordCount(), 1);
    EXPECT_EQ(labAzienda(), QStringLiteral("NORD"));
}

TEST_P(ConcessionairesTest, WithoutACurrentRowOneBoxAndModifyOrDeleteEndHarmlessly)
{
    // The search asks for code OVEST, which no row has. The form opens without a current row, and
    // its display routine shows one error box.
    FrmAnagConcessionari& f = open(QString(), QString(), QStringLiteral("CodiceConcessionario"), QStringLiteral("OVEST"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("Si è verificato un errore nella sub aggiornaVideo")));
    // With no row, Modifica does not start editing and Elimina shows nothing more, so the box
    // count stays at 1 and the row count at 3.
    f.Modifica();
    EXPECT_FALSE(f.editing());
    f.Elimina();
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(rows(), 3);
}

TEST_P(ConcessionairesTest, ClosingWhileEditingAsksAndNoKeepsTheForm)
{
    FrmAnagConcessionari& f = open();
    // The form is shown so that close() goes through the close handling. The unsaved-edit question
    // then gets the scripted default, which keeps the form open and still editing.
    f.show();
    f.Modifica();
    EXPECT_FALSE(f.close());
    ASSERT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ((*messages)->shown().first().message.title, QStringLiteral("Modifica in corso"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.editing());
}

// Every test in the suite runs once on the Access engine and once on the MySql engine.
INSTANTIATE_TEST_SUITE_P(Engines, ConcessionairesTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);

} // namespace
