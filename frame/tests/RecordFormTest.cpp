// The record form base on its own: a test form over table Cards, on SQLite and
// on the test MariaDB, its schema laid out by the installation builder.
#include "frame/LibraryValues.h"
#include "frame/ModDichiarazioniClasse.h"
#include "frame/RecordForm.h"
#include "frame/tests/CardsForm.h"
#include "frame/tests/FrameTest.h"
#include "platform/clock/Clock.h"
#include "platform/db/Recordset.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

using platform::db::Engine;
using platform::ui::Button;
using Db = fixture::FixtureHost::Db;
using frametest::CardsForm;

const QString kLoadError = QStringLiteral("Si è verificato un errore durante l'apertura del recordset");
const QString kDisplayError = QStringLiteral("Si è verificato un errore nella sub aggiornaVideo");
// The save error is matched as a prefix followed by a carriage return, so whatever detail the form
// adds after it is ignored.
const QString kSaveError = QStringLiteral("Errore durante il salvataggio!");

std::string engineName(Engine engine)
{
    // Any engine other than MySql is named SQLite, and the suites only instantiate Access and
    // MySql, so the Access runs carry the SQLite label in their test names.
    return engine == Engine::MySql ? "MariaDB" : "SQLite";
}

// A fixture host whose company holds table Cards with four rows.
class CardsTest : public FrameTest {
protected:
    explicit CardsTest(Engine engine) : m_engine(engine) {}
    // gtest builds the fixture before it calls SetUp, so the engine taken from the parameter is
    // already set when the base set-up asks for it.
    Engine companyEngine() const override { return m_engine; }

    void SetUp() override
    {
        // The base set-up comes first because every step below goes through host.
        FrameTest::SetUp();
        // ASSERT_NO_THROW turns a throw into a fatal failure inside SetUp, and gtest then does not
        // run the test body on a half-built company.
        ASSERT_NO_THROW(host->layOutCompany(testSourceDir() + QStringLiteral("/frame/tests/databases"),
                                            QStringLiteral("cards")));
        // The tests name these rows by ids 1 to 4 in insert order. Only the first row has a Note,
        // a backslash between two letters, which the BackslashInTheText case searches for. The
        // other three get an invalid QVariant, stored as NULL.
        addCard({QStringLiteral("C-1"), QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("a\\b")});
        addCard({QStringLiteral("C-2"), QStringLiteral("Rosati"), QStringLiteral("Anna"), QVariant()});
        addCard({QStringLiteral("C-3"), QStringLiteral("O'Brien"), QStringLiteral("Sean"), QVariant()});
        addCard({QStringLiteral("C-4"), QStringLiteral("Verdi"), QStringLiteral("Luca"), QVariant()});
        // What Configura::Start loads before it builds the form.
        frame::valori().operatore = host->openrecordset(
            QStringLiteral("select * from operatori where CodiceUtente=?"), {host->user()});
        host->clearCalls();
    }

    void TearDown() override
    {
        // form is a QPointer, so it is null once the form has already deleted itself on close;
        // deleting null does nothing. Otherwise the still-open form is removed before the base
        // tear-down.
        delete form.data();
        FrameTest::TearDown();
    }

    void addCard(const QVariantList& values) const
    {
        // The values bind by position to the four placeholders, in the order Code, Surname, Name,
        // Note.
        host->exec(Db::Ditta, QStringLiteral("INSERT INTO Cards (Code, Surname, Name, Note) VALUES (?, ?, ?, ?)"),
                   values);
    }

    // The start values must be in the library values before the form is constructed: each test
    // checks the loaded rows right after construction, with no further call. An empty string means
    // no start value.
    CardsForm& open(const QString& codice = {}, const QString& parametri = {}, const QString& campoRicerca = {},
                    const QString& risposta = {})
    {
        frame::LibraryValues& v = frame::valori();
        v.Codice = codice;
        v.Parametri = parametri;
        v.CampoRicerca = campoRicerca;
        v.Risposta = risposta;
        form = new CardsForm;
        // With WA_DeleteOnClose a successful close deletes the form. That is why form is a
        // QPointer and the close tests check it for null.
        form->setAttribute(Qt::WA_DeleteOnClose);
        return *form;
    }

    template <typename W>
    W* control(const char* name) const
    {
        // findChild searches every level below the form by object name. A missing control records
        // a non-fatal failure carrying its name and returns null.
        W* widget = form->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QLineEdit* box(const char* name) const { return control<QLineEdit>(name); }

    // Reads straight from the company database rather than the form's recordset, so it shows what
    // the save actually wrote.
    platform::db::RecordsetPtr stored(int id) const
    {
        return host->database(Db::Ditta).openRecordset(QStringLiteral("select * from Cards where id=?"), {id});
    }
    int count() const { return host->database(Db::Ditta).scalar(QStringLiteral("select count(*) from Cards")).toInt(); }

    void release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // keyClick sends the press and the release with the same modifiers. The tests that need
        // them to differ call keyPress and keyRelease separately.
        QTest::keyClick(form.data(), Qt::Key(key), modifiers);
    }

    QPointer<CardsForm> form;

private:
    Engine m_engine;
};

// ---------------------------------------------------------------- start values

struct StartCase {
    // Used both as the test-name suffix and by PrintTo.
    const char* name;
    const char* codice;
    const char* parametri;
    const char* campoRicerca;
    const char* risposta;
    int rows;             // -1: no recordset opened
    const char* shownId;  // EtiId after the load
    const char* box;      // the text the one box starts with, or null
    // The expected window title. A search in a column shows as column -> text, for example "..::
    // Surname -> ros ::..".
    const char* caption;
};

// Found by argument-dependent lookup, so gtest prints a failing parameter by its name instead of
// its raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

// Worked cases. Codice "ros" with Parametri Surname keeps the two surnames containing ros in any
// case, shows id 1 and reports 2 rows. Codice "1 or 1=1" still yields only row 1, and a statement
// given as the column opens no recordset and shows the load error. With CampoRicerca Code and
// Risposta C-3 all 4 rows load and id 3 is shown; a Risposta matching nothing leaves EtiId at 0
// with the display error. A Codice keeps its row even when CampoRicerca and Risposta point
// elsewhere.
const StartCase kStartCases[] = {
    {"IdOnly", "2", "", "", "", 1, "2", nullptr, "..:: Schede ::.."},
    {"IdWithSqlAfterIt", "1 or 1=1", "", "", "", 1, "1", nullptr, "..:: Schede ::.."},
    {"ContainsInAColumn", "ros", "Surname", "", "", 2, "1", nullptr, "..:: Surname -> ros ::.."},
    {"ColumnNameInAnyCase", "ros", "surname", "", "", 2, "1", nullptr, "..:: surname -> ros ::.."},
    {"StatementInPlaceOfAColumn", "x", "x; drop table Cards", "", "", -1, "0", "Si è verificato un errore durante "
                                                                               "l'apertura del recordset",
     "..:: Schede ::.."},
    {"BackslashInTheText", "a\\b", "Note", "", "", 1, "1", nullptr, "..:: Note -> a\\b ::.."},
    {"QuoteInTheText", "O'B", "Surname", "", "", 1, "3", nullptr, "..:: Surname -> O'B ::.."},
    {"LocatesCampoRicercaIgnoringCase", "", "", "Code", "c-3", 4, "3", nullptr, "..:: Schede ::.."},
    {"LocatesAQuotedRisposta", "", "", "Surname", "O'Brien", 4, "3", nullptr, "..:: Schede ::.."},
    {"LocatesInsideTheContainedRows", "ros", "Surname", "Code", "C-2", 2, "2", nullptr, "..:: Surname -> ros ::.."},
    {"RispostaMatchingNothingEndsPastTheLastRow", "", "", "Code", "C-9", 4, "0",
     "Si è verificato un errore nella sub aggiornaVideo", "..:: Schede ::.."},
    {"RispostaWithoutCampoRicercaStaysOnTheFirst", "", "", "", "C-3", 4, "1", nullptr, "..:: Schede ::.."},
    {"CodiceIsNotMovedByCampoRicerca", "4", "", "Code", "C-1", 1, "4", nullptr, "..:: Schede ::.."},
};

class RecordFormStartTest : public CardsTest, public ::testing::WithParamInterface<std::tuple<Engine, StartCase>> {
protected:
    // The engine half of the parameter goes to the base constructor so the company is laid out on
    // that engine.
    RecordFormStartTest() : CardsTest(std::get<0>(GetParam())) {}
};

TEST_P(RecordFormStartTest, OpensTheRowsTheStartValuesAskWithValuesBound)
{
    const StartCase& c = std::get<1>(GetParam());
    CardsForm& f = open(QString::fromUtf8(c.codice), QString::fromUtf8(c.parametri),
                        QString::fromUtf8(c.campoRicerca), QString::fromUtf8(c.risposta));
    // A negative rows value marks a failed load: there is no recordset, and the status line counts
    // 0.
    if (c.rows < 0) {
        EXPECT_FALSE(f.recordset());
        EXPECT_EQ(f.statusText(), QStringLiteral("Totale record selezionati 0"));
    } else {
        ASSERT_TRUE(f.recordset());
        EXPECT_EQ(f.recordset()->recordCount(), c.rows);
        EXPECT_EQ(f.statusText(), QStringLiteral("Totale record selezionati ") + QString::number(c.rows));
    }
    EXPECT_EQ(f.EtiId()->text(), QString::fromUtf8(c.shownId));
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.caption));
    const QStringList boxes = messages.value()->shownTexts();
    if (c.box) {
        // The boxes are joined with '|' only for the failure message.
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
        EXPECT_TRUE(boxes.first().startsWith(QString::fromUtf8(c.box))) << boxes.first().toStdString();
    } else {
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    }
    EXPECT_EQ(count(), 4); // nothing a start value held ran as a statement
}

// Combine runs each of the 13 start cases on both engines, 26 tests, named for example
// MariaDB_IdOnly.
INSTANTIATE_TEST_SUITE_P(Cases, RecordFormStartTest,
                         ::testing::Combine(::testing::Values(Engine::Access, Engine::MySql),
                                            ::testing::ValuesIn(kStartCases)),
                         [](const auto& test) {
                             return engineName(std::get<0>(test.param)) + "_" + std::get<1>(test.param).name;
                         });

// ---------------------------------------------------------------- scenarios

class RecordFormTest : public CardsTest, public ::testing::WithParamInterface<Engine> {
protected:
    RecordFormTest() : CardsTest(GetParam()) {}
};

TEST_P(RecordFormTest, DisplayWritesRispostaAndTheColumnWidthsBecomeMaxLength)
{
    // Risposta follows the CampoRicerca column of the shown row: it becomes C-2 here and moves to
    // C-3 after Avanti.
    CardsForm& f = open({}, {}, QStringLiteral("Code"), QStringLiteral("C-2"));
    EXPECT_EQ(box("txtSurname")->text(), QStringLiteral("Rosati"));
    EXPECT_EQ(frame::valori().Risposta, QStringLiteral("C-2"));
    // Each box's maxLength comes from its column width in the laid-out schema: 20 for Code, 10 for
    // Note.
    EXPECT_EQ(box("txtCode")->maxLength(), 20);
    EXPECT_EQ(box("txtNote")->maxLength(), 10);
    f.Avanti();
    EXPECT_EQ(frame::valori().Risposta, QStringLiteral("C-3"));
    EXPECT_EQ(box("txtSurname")->text(), QStringLiteral("O'Brien"));
}

TEST_P(RecordFormTest, NavigationStopsAtBothEnds)
{
    CardsForm& f = open();
    EXPECT_EQ(f.statusText(), QStringLiteral("Totale record selezionati 4"));
    // The button names come in mixed case, and the test expects them to match ignoring case.
    f.BarraBase_ButtonClick(QStringLiteral("ULTIMO"));
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("4"));
    // Moving forward past the last row, or back before the first, stays put and shows no box.
    f.BarraBase_ButtonClick(QStringLiteral("avanti"));
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("4"));
    f.BarraBase_ButtonClick(QStringLiteral("primo"));
    f.BarraBase_ButtonClick(QStringLiteral("indietro"));
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("1"));
    EXPECT_EQ(box("txtSurname")->text(), QStringLiteral("Rossi"));
    EXPECT_TRUE(messages.value()->shownTexts().isEmpty());
}

TEST_P(RecordFormTest, AnEmptyMandatoryFieldRefusesTheSaveAndShowsRed)
{
    CardsForm& f = open();
    f.Nuovo();
    // Only Name is filled. Surname is mandatory and Note is required, as the two colours checked
    // below show.
    box("txtName")->setText(QStringLiteral("Solo nome"));
    f.Salva();
    ASSERT_EQ(messages.value()->shown().size(), 1);
    EXPECT_EQ(messages.value()->shown().first().message.title, QStringLiteral("Campi obbligatori non compilati"));
    EXPECT_EQ(messages.value()->shown().first().message.text,
              QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati."));
    EXPECT_EQ(box("txtSurname")->palette().color(QPalette::Base), frame::kMandatoryColour);
    EXPECT_EQ(box("txtNote")->palette().color(QPalette::Base), frame::kRequiredColour);
    // A refused save keeps the form in editing with the typed text and adds no row.
    EXPECT_TRUE(f.editing());
    EXPECT_EQ(box("txtName")->text(), QStringLiteral("Solo nome"));
    EXPECT_EQ(count(), 4);
}

TEST_P(RecordFormTest, AnEmptyRequiredFieldAsksWithTheCount)
{
    CardsForm& f = open();
    f.Nuovo();
    // Surname is filled and Note is left empty, so exactly one required field is blank, which
    // gives the "( 1 )" in the question.
    box("txtSurname")->setText(QStringLiteral("Bianchi"));
    messages.value()->answerBox(Button::No);
    f.Salva();
    ASSERT_EQ(messages.value()->shown().size(), 1);
    EXPECT_EQ(messages.value()->shown().first().message.text,
              QStringLiteral("Alcuni campi di natura importante se pur non obbligatori risultano non compilati "
                             "( 1 ) \rSi desidera procedere comunque?"));
    // No is the default button. Answering No keeps editing, and answering Yes saves the fifth row,
    // which gets id 5.
    EXPECT_EQ(messages.value()->shown().first().message.defaultButton, Button::No);
    EXPECT_TRUE(f.editing());
    EXPECT_EQ(count(), 4);

    messages.value()->answerBox(Button::Yes);
    f.Salva();
    EXPECT_FALSE(f.editing());
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("5"));
}

TEST_P(RecordFormTest, BlanksOnlySaveEmptyTextAnEmptyBoxNullWithTheAuditColumns)
{
    // Fixes the clock for the scope of the test, so the audit date comes from it and not from the
    // wall clock.
    const platform::clock::ScopedNow day(QDateTime(QDate(2025, 4, 30), QTime(23, 59, 30)));
    CardsForm& f = open();
    f.Nuovo();
    // The user changes after Nuovo, and the audit column expects the new one, so the operator is
    // read at save time.
    host->setUser(QStringLiteral("Vezor"));
    box("txtSurname")->setText(QStringLiteral("  Bianchi  "));
    // Blanks only are saved as empty text, not NULL; leading and trailing blanks in Surname are
    // trimmed.
    box("txtName")->setText(QStringLiteral("   "));
    box("txtNote")->setText(QStringLiteral("nota"));
    box("txtAmount")->setText(QStringLiteral("12.5"));
    control<QCheckBox>("chkActive")->setChecked(true);
    control<QComboBox>("cmbKind")->setCurrentIndex(1);
    f.Salva();
    ASSERT_TRUE(messages.value()->shownTexts().isEmpty()) << messages.value()->shownTexts().join(u'|').toStdString();
    const auto row = stored(5);
    ASSERT_EQ(row->recordCount(), 1);
    EXPECT_EQ(row->value(QStringLiteral("Surname")), QVariant(QStringLiteral("Bianchi")));
    EXPECT_EQ(row->value(QStringLiteral("Name")), QVariant(QStringLiteral("")));
    // Born and Pieces were left empty and come back as an invalid QVariant, that is NULL.
    EXPECT_FALSE(row->value(QStringLiteral("Born")).isValid());
    EXPECT_FALSE(row->value(QStringLiteral("Pieces")).isValid());
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("Amount")).toDouble(), 12.5);
    EXPECT_TRUE(row->value(QStringLiteral("Active")).toBool());
    // The combo stores the text of its chosen item, not its index.
    EXPECT_EQ(row->text(QStringLiteral("Kind")), QStringLiteral("Ospite"));
    EXPECT_EQ(row->text(QStringLiteral("idoperatore")), QStringLiteral("Vezor"));
    EXPECT_EQ(row->value(QStringLiteral("iddata")).toDateTime().date(), QDate(2025, 4, 30));
    // The completion ran in the save: a new card without a code gets one.
    EXPECT_EQ(row->text(QStringLiteral("Code")), QStringLiteral("K-5"));
    // The generated code is also shown back in its box after the save.
    EXPECT_EQ(box("txtCode")->text(), QStringLiteral("K-5"));
}

TEST_P(RecordFormTest, AControlNotBoundIsNeitherShownNorSaved)
{
    CardsForm& f = open(QStringLiteral("1"));
    QLineEdit* note = box("txtNote");
    // Clearing Bound excludes the box both ways. The stored Note keeps its original value, and the
    // box keeps the typed text because no redisplay overwrites it.
    note->setProperty("Bound", false);
    f.Modifica();
    note->setText(QStringLiteral("scritta"));
    box("txtName")->setText(QStringLiteral("Marco"));
    f.Salva();
    ASSERT_FALSE(f.editing());
    const auto row = stored(1);
    EXPECT_EQ(row->text(QStringLiteral("Name")), QStringLiteral("Marco"));
    EXPECT_EQ(row->text(QStringLiteral("Note")), QStringLiteral("a\\b"));
    EXPECT_EQ(note->text(), QStringLiteral("scritta"));
}

TEST_P(RecordFormTest, ADayFirstDateIsStoredAsThatDayAndShownBack)
{
    CardsForm& f = open(QStringLiteral("1"));
    f.Modifica();
    box("txtBorn")->setText(QStringLiteral("05/04/2024"));
    f.Salva();
    ASSERT_TRUE(messages.value()->shownTexts().isEmpty()) << messages.value()->shownTexts().join(u'|').toStdString();
    // The text is read day first, so 05/04/2024 is stored as day 5, month 4, and shown back
    // unchanged.
    EXPECT_EQ(stored(1)->value(QStringLiteral("Born")).toDate(), QDate(2024, 4, 5));
    EXPECT_EQ(box("txtBorn")->text(), QStringLiteral("05/04/2024"));
}

struct RefusedCase {
    const char* name;
    const char* born;
    // When true, row 1 is deleted in the database behind the form before the save.
    bool deletedElsewhere;
};

class RecordFormRefusedTest : public CardsTest,
                              public ::testing::WithParamInterface<std::tuple<Engine, RefusedCase>> {
protected:
    RecordFormRefusedTest() : CardsTest(std::get<0>(GetParam())) {}
};

// The write is refused: its box, and the form stays in editing with what was typed.
TEST_P(RecordFormRefusedTest, ARefusedWriteStaysInEditingWithWhatWasTyped)
{
    const RefusedCase& c = std::get<1>(GetParam());
    CardsForm& f = open(QStringLiteral("1"));
    f.Modifica();
    box("txtName")->setText(QStringLiteral("Annalisa"));
    box("txtBorn")->setText(QString::fromUtf8(c.born));
    if (c.deletedElsewhere)
        host->exec(Db::Ditta, QStringLiteral("DELETE FROM Cards WHERE id=1"));
    f.Salva();
    const QStringList boxes = messages.value()->shownTexts();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.first().startsWith(kSaveError + QLatin1Char('\r'))) << boxes.first().toStdString();
    EXPECT_EQ(messages.value()->shown().first().message.title, QStringLiteral("errore Salvataggio"));
    EXPECT_TRUE(f.editing());
    EXPECT_TRUE(box("txtName")->isEnabled());
    EXPECT_FALSE(f.button(1)->isEnabled());
    EXPECT_TRUE(f.button(4)->isEnabled());
    EXPECT_EQ(box("txtName")->text(), QStringLiteral("Annalisa"));
    // With the row gone, 3 rows remain and there is nothing to retry, so the test ends here.
    if (c.deletedElsewhere) {
        EXPECT_EQ(count(), 3);
        return;
    }
    // A refused save writes nothing, so the stored name is unchanged.
    EXPECT_EQ(stored(1)->text(QStringLiteral("Name")), QStringLiteral("Mario"));
    // Once the cause is gone the same form saves.
    {
        // A valid day-first date removes the cause, and the same form then saves.
        box("txtBorn")->setText(QStringLiteral("01/02/1990"));
        f.Salva();
        EXPECT_FALSE(f.editing());
        EXPECT_EQ(stored(1)->text(QStringLiteral("Name")), QStringLiteral("Annalisa"));
    }
}

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// The three refusals are an impossible day (31 in month 2), blanks only in a date (refused here,
// unlike a text box, where blanks save as empty text), and a row deleted elsewhere.
const RefusedCase kRefusedCases[] = {
    {"TextThatIsNoDate", "31/02/2024", false},
    {"BlanksInADate", "   ", false},
    {"RowDeletedElsewhere", "", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecordFormRefusedTest,
                         ::testing::Combine(::testing::Values(Engine::Access, Engine::MySql),
                                            ::testing::ValuesIn(kRefusedCases)),
                         [](const auto& test) {
                             return engineName(std::get<0>(test.param)) + "_" + std::get<1>(test.param).name;
                         });

TEST_P(RecordFormTest, AFailedCompletionUndoesTheWholeSave)
{
    CardsForm& f = open();
    // failCompletion makes the completion step fail during the save, and completions counts its
    // calls, which the test expects to be 1.
    f.failCompletion = true;
    f.Nuovo();
    box("txtSurname")->setText(QStringLiteral("Bianchi"));
    box("txtNote")->setText(QStringLiteral("nota"));
    f.Salva();
    EXPECT_EQ(f.completions, 1);
    ASSERT_EQ(messages.value()->shownTexts().size(), 1);
    EXPECT_TRUE(f.editing());
    // The whole save is undone: no row in the database, the recordset still counts 4, and the
    // typed text is still in its box.
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(f.recordset()->recordCount(), 4);
    EXPECT_EQ(box("txtSurname")->text(), QStringLiteral("Bianchi"));

    f.failCompletion = false;
    // With the failure cleared the retry saves, and both the table and the recordset grow to 5.
    f.Salva();
    EXPECT_FALSE(f.editing());
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(f.recordset()->recordCount(), 5);
}

TEST_P(RecordFormTest, KeysActOnReleaseByTheOperatorsRights)
{
    host->setRights(false, true, false, true, true, false);
    CardsForm& f = open();
    // Under these rights plain Ins neither starts editing nor enables button 1, and Del shows no
    // question.
    release(Qt::Key_Insert);
    EXPECT_FALSE(f.editing());
    EXPECT_FALSE(f.button(1)->isEnabled());
    release(Qt::Key_Delete);
    EXPECT_TRUE(messages.value()->shown().isEmpty());

    QTest::keyPress(&f, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_FALSE(f.editing()); // not on the press
    QTest::keyRelease(&f, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_TRUE(f.editing());
    EXPECT_TRUE(box("txtName")->isEnabled());
    // Button 20 is disabled while editing.
    EXPECT_FALSE(f.button(20)->isEnabled());
    box("txtName")->setText(QStringLiteral("Marco"));
    release(Qt::Key_Insert); // nothing while editing
    EXPECT_EQ(box("txtName")->text(), QStringLiteral("Marco"));
    release(Qt::Key_F12);
    EXPECT_FALSE(f.editing());
    // F12 saves the edit, and the new name is in the database.
    EXPECT_EQ(stored(1)->text(QStringLiteral("Name")), QStringLiteral("Marco"));
    release(Qt::Key_F12); // nothing while browsing
    EXPECT_TRUE(messages.value()->shown().isEmpty());

    host->setRights(true, true, true, true, true, false); // read at each key
    release(Qt::Key_Insert);
    EXPECT_TRUE(f.editing());
    // Nuovo leaves EtiId empty, since a new record has no id yet.
    EXPECT_TRUE(f.EtiId()->text().isEmpty());
}

// The keys act on release with the modifiers held at the press: Ctrl let go
// before Ins is still Ctrl+Ins (Modifica), and Ctrl pressed after Ins is not.
TEST_P(RecordFormTest, KeysTakeTheModifiersHeldWhenTheyWerePressed)
{
    CardsForm& f = open(QStringLiteral("1"));
    QTest::keyPress(&f, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyRelease(&f, Qt::Key_Insert, Qt::NoModifier);
    ASSERT_TRUE(f.editing());
    // The release carries no modifier, yet Ctrl was held at the press, so this is Modifica and row
    // 1 stays shown.
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("1")) << "Modifica, not Nuovo";
    EXPECT_EQ(box("txtName")->text(), QStringLiteral("Mario"));
    // Yes answers the cancel question, so Annulla drops the edit.
    messages.value()->answerBox(Button::Yes);
    f.Annulla();
    ASSERT_FALSE(f.editing());

    QTest::keyPress(&f, Qt::Key_Insert, Qt::NoModifier);
    QTest::keyRelease(&f, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_TRUE(f.editing());
    EXPECT_TRUE(f.EtiId()->text().isEmpty()) << "Nuovo, not Modifica";
}

TEST_P(RecordFormTest, EscPressesCmAnnullaAndNeverClosesTheForm)
{
    CardsForm& f = open();
    f.show();
    // While browsing, Esc has nothing to cancel: no box appears and the form stays visible.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(messages.value()->shown().isEmpty()); // nothing to cancel

    f.Modifica();
    box("txtName")->setText(QStringLiteral("Marco"));
    messages.value()->answerBox(Button::No);
    // Esc pressed in a box reaches the form's cancel. The question is titled Richiesta, and No
    // keeps editing.
    QTest::keyClick(box("txtName"), Qt::Key_Escape);
    ASSERT_EQ(messages.value()->shown().size(), 1);
    EXPECT_EQ(messages.value()->shown().first().message.title, QStringLiteral("Richiesta"));
    EXPECT_TRUE(f.editing());

    messages.value()->answerBox(Button::Yes);
    QTest::keyClick(box("txtName"), Qt::Key_Escape);
    EXPECT_FALSE(f.editing());
    // Yes reverts the box to the stored value. The form stays visible and no row changes.
    EXPECT_EQ(box("txtName")->text(), QStringLiteral("Mario"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(count(), 4);
}

TEST_P(RecordFormTest, ChiudiFinestreClosesTheFormAtItsNextTickSilently)
{
    CardsForm& f = open();
    f.show();
    f.Modifica();
    box("txtName")->setText(QStringLiteral("Marco"));
    auto* timer = f.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    // Timer1 ticks every 3000 ms and is already running once the form is open.
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_TRUE(timer->isActive());
    host->setChiudiFinestre(true);
    timer->start(0); // its next tick now rather than in three seconds
    // The close comes from a timer tick and the deletion is deferred, so QTRY keeps processing
    // events for up to 20 seconds until the pointer is null.
    QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 20000);
    // The form closes without asking, although an unsaved edit is open. The edit flag returns to 0
    // and nothing is written.
    EXPECT_TRUE(messages.value()->shown().isEmpty());
    EXPECT_EQ(frame::valori().modifica, 0);
    EXPECT_EQ(stored(1)->text(QStringLiteral("Name")), QStringLiteral("Mario"));
}

TEST_P(RecordFormTest, ClosingWhileEditingAsksAndNoKeepsTheForm)
{
    CardsForm& f = open();
    f.show();
    f.Modifica();
    messages.value()->answerBox(Button::No);
    // With No, close() returns false and the form stays in editing.
    EXPECT_FALSE(f.close());
    ASSERT_EQ(messages.value()->shown().size(), 1);
    EXPECT_EQ(messages.value()->shown().first().message.title, QStringLiteral("Avviso"));
    EXPECT_TRUE(f.editing());

    messages.value()->answerBox(Button::Yes);
    EXPECT_TRUE(f.close());
    // WA_DeleteOnClose deletes the form through a deferred delete, so posted DeferredDelete events
    // must run before the QPointer becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_P(RecordFormTest, DeletingTheFirstRowShowsTheNewFirst)
{
    CardsForm& f = open();
    messages.value()->answerBox(Button::Yes);
    f.Elimina();
    ASSERT_EQ(messages.value()->shown().size(), 1);
    EXPECT_EQ(messages.value()->shown().first().message.text, QStringLiteral("Confermi l'eliminazione?"));
    // After row 1 goes, the new first row, id 2, is shown.
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("2"));
    EXPECT_EQ(count(), 3);
}

TEST_P(RecordFormTest, DeletingTheOnlyRowEmptiesTheFormWithoutABox)
{
    CardsForm& f = open(QStringLiteral("3"), {}, QStringLiteral("Code"));
    // Opening on Codice 3 with CampoRicerca Code sets Risposta from that row at display.
    EXPECT_EQ(frame::valori().Risposta, QStringLiteral("C-3"));
    messages.value()->answerBox(Button::Yes);
    f.Elimina();
    // The delete confirmation is the only box. Emptying the form shows no display error, unlike a
    // Risposta that matches nothing.
    EXPECT_EQ(messages.value()->shown().size(), 1); // the question only
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(box("txtSurname")->text().isEmpty());
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("0"));
    // With no row left the boxes are empty, EtiId shows 0 and Risposta is cleared.
    EXPECT_TRUE(frame::valori().Risposta.isEmpty());
}

TEST_P(RecordFormTest, TheSearchFindsTheChosenIdFromTheFirstRow)
{
    CardsForm& f = open();
    f.Ultimo();
    // answerRow counts from zero, so 1 picks id 2.
    searches.value()->answerRow(1); // the second row, before the one shown
    release(Qt::Key_F2);
    ASSERT_EQ(searches.value()->requests().size(), 1);
    const platform::search::SearchRequest& request = searches.value()->requests().first();
    EXPECT_EQ(request.modulo, QStringLiteral("Schede"));
    EXPECT_EQ(request.caption, QStringLiteral("Anagrafica Schede"));
    EXPECT_EQ(request.campoRicerca, QStringLiteral("id"));
    EXPECT_EQ(request.windowsState, 2);
    EXPECT_EQ(request.user, QStringLiteral("Vezor"));
    // The search is given the form's own recordset, the same pointer, not a copy made for the
    // request.
    EXPECT_EQ(request.rows, f.recordset());
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("2"));

    searches.value()->answerCancel();
    f.AttivaRicerca();
    // A cancelled search leaves the shown row and shows no box.
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("2"));
    EXPECT_TRUE(messages.value()->shown().isEmpty());
}

TEST_P(RecordFormTest, TheDecimalPointRuleWritesACommaAsAPoint)
{
    // A copy of the description with the decimal-point rule on. The form is built without open()
    // but is stored in form, so TearDown still deletes it.
    frame::RecordFormDescription d = CardsForm::cardsDescription();
    d.decimalPoint = true;
    form = new CardsForm(d);
    form->Modifica();
    box("txtAmount")->setText(QStringLiteral("1,5"));
    box("txtNote")->setText(QStringLiteral("1,5"));
    form->Salva();
    ASSERT_TRUE(messages.value()->shownTexts().isEmpty()) << messages.value()->shownTexts().join(u'|').toStdString();
    const auto row = stored(1);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("Amount")).toDouble(), 1.5);
    // The comma becomes a point only for the numeric Amount column. The text column Note keeps
    // "1,5", and the Amount box shows the comma back.
    EXPECT_EQ(row->text(QStringLiteral("Note")), QStringLiteral("1,5"));
    EXPECT_EQ(box("txtAmount")->text(), QStringLiteral("1,5"));
}

// Each scenario runs once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, RecordFormTest, ::testing::Values(Engine::Access, Engine::MySql),
                         [](const auto& test) { return engineName(test.param); });

} // namespace
