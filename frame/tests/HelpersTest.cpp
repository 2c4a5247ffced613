// The record-form helpers on real test forms, offscreen.
#include "frame/ModDichiarazioniClasse.h"
#include "frame/LibraryValues.h"
#include "frame/tests/FrameTest.h"
#include "platform/errors/Error.h"
#include "platform/clock/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A control of a test form: its kind by the name's prefix, its tag, and
// whether it is filled (text typed, an entry selected).
struct Field {
    // A name prefixed cm, in any case, makes a combo box; any other name makes a line edit.
    const char* nome;
    // Becomes the Tag property; null leaves the property unset.
    const char* tag;
    // Filled means the text "testo" for a line edit or the second entry for a combo; otherwise
    // there is no text or index -1.
    bool pieno;
};

// Parents the control to form and adds it to form's layout, so the form must already have a
// layout.
QWidget* createField(const Field& campo, QWidget* form)
{
    const QString nome = QString::fromLatin1(campo.nome);
    QWidget* widget = nullptr;
    if (nome.startsWith(QLatin1String("cm"), Qt::CaseInsensitive)) {
        auto* combo = new QComboBox(form);
        combo->addItems({QStringLiteral("uno"), QStringLiteral("due")});
        // Index -1 leaves no entry selected, which is the combo's empty state.
        combo->setCurrentIndex(campo.pieno ? 1 : -1);
        widget = combo;
    } else {
        auto* line = new QLineEdit(form);
        line->setText(campo.pieno ? QStringLiteral("testo") : QString());
        widget = line;
    }
    widget->setObjectName(nome);
    if (campo.tag)
        widget->setProperty("Tag", QString::fromLatin1(campo.tag));
    form->layout()->addWidget(widget);
    return widget;
}

// The expected background of a field after the check; Unchanged means the marker colour the test
// painted beforehand.
enum class Colour { Unchanged, Window, Red, Yellow, White };

struct MandatoryCase {
    const char* nome;
    std::vector<Field> campi;
    // atteso is the standard VerificaCampiObbligatori result and attesoConcessionari the
    // concessionari variant's, compared as exact integers, negative codes included.
    int atteso;
    int attesoConcessionari;
    // Must hold one entry per field, or at() throws.
    std::vector<Colour> colori; // per field, in order
};

// Lets gtest print a failing case by its name rather than its raw bytes.
void PrintTo(const MandatoryCase& c, std::ostream* os) { *os << c.nome; }

class VerificaCampiObbligatoriTest : public ::testing::TestWithParam<MandatoryCase> {};

// Window is computed from each widget's own palette, so the expected colour is resolved per
// widget, not stored in the case.
QColor expectedColour(Colour c, const QWidget* widget, const QColor& prima)
{
    switch (c) {
    case Colour::Window:
        return frame::windowColour(widget);
    case Colour::Red:
        return frame::kMandatoryColour;
    case Colour::Yellow:
        return frame::kRequiredColour;
    case Colour::White:
        return frame::kWhite;
    case Colour::Unchanged:
        break;
    }
    return prima;
}

TEST_P(VerificaCampiObbligatoriTest, CountsAndColoursTheFlaggedFields)
{
    // Each case runs against both variants, each on a fresh form, so neither variant sees colours
    // the other painted.
    for (const bool concessionari : {false, true}) {
        QWidget form;
        new QVBoxLayout(&form);
        // Painting this marker first lets Unchanged prove that the check never touched the field.
        const QColor segno(1, 2, 3); // a colour no rule gives
        QList<QWidget*> widgets;
        for (const Field& campo : GetParam().campi) {
            QWidget* widget = createField(campo, &form);
            frame::impostaColoreSfondo(widget, segno);
            widgets.append(widget);
        }
        const int risultato = concessionari ? frame::concessionari::VerificaCampiObbligatori(&form)
                                            : frame::VerificaCampiObbligatori(&form);
        EXPECT_EQ(risultato, concessionari ? GetParam().attesoConcessionari : GetParam().atteso)
            << (concessionari ? "concessionaires variant" : "standard");
        // Colours are compared in creation order, matching the order of colori.
        for (qsizetype i = 0; i < widgets.size(); ++i)
            EXPECT_EQ(frame::backgroundColour(widgets.at(i)), expectedColour(GetParam().colori.at(i), widgets.at(i), segno))
                << widgets.at(i)->objectName().toStdString();
    }
}

using C = Colour;
// Field order matters: TwoMandatoryThenRequired and RequiredThenTwoMandatory hold the same fields
// yet expect -998 and -999. cmiTipo still becomes a combo, since createField looks only at cm, yet
// the check leaves it uncoloured and returns 0.
INSTANTIATE_TEST_SUITE_P(
    Forms, VerificaCampiObbligatoriTest,
    ::testing::Values(
        MandatoryCase{"AllFilled",
                     {{"txtCognome", "Obbligatorio", true}, {"txtNome", "required", true}, {"cmbTipo", "required", true}},
                     0, 0, {C::Window, C::Window, C::Window}},
        MandatoryCase{"TwoMandatoryThenRequired",
                     {{"txtCognome", "Obbligatorio", false}, {"txtNome", "Obbligatorio", false},
                      {"txtNote", "required", false}},
                     -998, -998, {C::Red, C::Red, C::Yellow}},
        MandatoryCase{"RequiredThenTwoMandatory",
                     {{"txtNote", "required", false}, {"txtCognome", "Obbligatorio", false},
                      {"txtNome", "Obbligatorio", false}},
                     -999, -999, {C::Yellow, C::Red, C::Red}},
        MandatoryCase{"RequiredOnlyCountsFields",
                     {{"txtNote", "required", false}, {"cmbTipo", "REQUIRED", false}, {"txtNome", "required", true}},
                     2, 2, {C::Yellow, C::Yellow, C::Window}},
        MandatoryCase{"MandatoryComboBlocksOnlyInTheConcessionairesVariant",
                     {{"cmbTipo", "Obbligatorio", false}}, 1, -999, {C::Red}},
        MandatoryCase{"TagIgnoresCase", {{"txtCognome", "obbligatorio", false}}, -999, -999, {C::Red}},
        MandatoryCase{"AnyOtherTagCountsAndIsWhite", {{"txtCognome", "altro", false}}, 1, 1, {C::White}},
        MandatoryCase{"NoTagIsLeftAlone",
                     {{"txtCognome", nullptr, false}, {"cmbTipo", nullptr, false}}, 0, 0,
                     {C::Unchanged, C::Unchanged}},
        MandatoryCase{"PrefixIgnoresCase", {{"TXTCognome", "Obbligatorio", false}}, -999, -999, {C::Red}},
        MandatoryCase{"ImageComboIsNotChecked", {{"cmiTipo", "Obbligatorio", false}}, 0, 0, {C::Unchanged}}),
    [](const ::testing::TestParamInfo<MandatoryCase>& p) { return std::string(p.param.nome); });

// A text of only spaces counts as filled, so the mandatory field gives 0 rather than an error
// code.
TEST(VerificaCampiObbligatori, BlanksAreText)
{
    QWidget form;
    new QVBoxLayout(&form);
    auto* box = qobject_cast<QLineEdit*>(createField({"txtCognome", "Obbligatorio", false}, &form));
    box->setText(QStringLiteral("  "));
    EXPECT_EQ(frame::VerificaCampiObbligatori(&form), 0);
}

// A record form's toolbar (20 buttons, separators at 3, 6, 11, 16, 19) and its
// input controls.
class AbilitaControlliTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        new QVBoxLayout(&form);
        barra = new QToolBar(&form);
        barra->setObjectName(QStringLiteral("BarraBase"));
        // Separators are actions too, so the toolbar holds exactly 20 actions and positions 3, 6,
        // 11, 16 and 19 are separators.
        for (int indice = 1; indice <= 20; ++indice) {
            if (indice == 3 || indice == 6 || indice == 11 || indice == 16 || indice == 19)
                barra->addSeparator();
            else
                barra->addAction(QString::number(indice));
        }
        // Every control starts enabled as created; these seven are expected to follow the edit
        // state in the standard variant.
        for (const char* nome : {"txtNome", "txCodice", "cmbTipo", "cmiIcona", "CmdSfoglia", "Check1", "chkAttivo"})
            addControl(new QLineEdit(&form), nome);
        // The label, the option button and the other button are expected to stay enabled in every
        // state.
        addControl(new QLabel(&form), "EtiId");
        addControl(new QRadioButton(&form), "OptScelta");
        addControl(new QPushButton(&form), "btnAltro");
    }

    void addControl(QWidget* widget, const char* nome)
    {
        widget->setObjectName(QLatin1String(nome));
        form.layout()->addWidget(widget);
    }

    // Positions are 1-based and include separators, matching how the cases list buttons.
    QList<int> enabledButtons() const
    {
        QList<int> indici;
        const QList<QAction*> pulsanti = barra->actions();
        for (int i = 0; i < pulsanti.size(); ++i) {
            if (pulsanti.at(i)->isEnabled())
                indici.append(i + 1);
        }
        return indici;
    }

    bool isEnabled(const char* nome) const
    {
        return form.findChild<QWidget*>(QLatin1String(nome))->isEnabled();
    }

    QWidget form;
    QToolBar* barra = nullptr;
};

struct EnableCase {
    const char* nome;
    // Copied into frame::valori().modifica; any non-zero value, even -1, counts as editing.
    int modifica;
    // Passed to setRights, whose fourth and sixth arguments the test fixes at true and false.
    bool inserimento, modificaDiritto, cancellazione, ricerca;
    QList<int> enabledButtons;
};

class AbilitaControlliCasesTest : public AbilitaControlliTest, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(AbilitaControlliCasesTest, EnablesButtonsByEditStateAndRights)
{
    const EnableCase& c = GetParam();
    host->setRights(c.inserimento, c.modificaDiritto, c.cancellazione, true, c.ricerca, false);
    frame::valori().modifica = c.modifica;
    frame::AbilitaControlli(barra, &form);
    EXPECT_EQ(enabledButtons(), c.enabledButtons);

    const bool editing = c.modifica != 0;
    for (const char* nome : {"txtNome", "txCodice", "cmbTipo", "cmiIcona", "CmdSfoglia", "Check1", "chkAttivo"})
        EXPECT_EQ(isEnabled(nome), editing) << nome;
    for (const char* nome : {"EtiId", "OptScelta", "btnAltro"})
        EXPECT_TRUE(isEnabled(nome)) << nome;
}

// While idle, 3, 6, 11 to 15, 19 and 20 stay enabled with no rights. Insert adds 1, modify adds 2,
// and search with delete adds 8 and 17. While editing, only 4 and 5 are enabled, whatever the
// rights.
INSTANTIATE_TEST_SUITE_P(
    States, AbilitaControlliCasesTest,
    ::testing::Values(
        EnableCase{"IdleAllRights", 0, true, true, true, true, {1, 2, 3, 6, 8, 11, 12, 13, 14, 15, 17, 19, 20}},
        EnableCase{"IdleNoRights", 0, false, false, false, false, {3, 6, 11, 12, 13, 14, 15, 19, 20}},
        EnableCase{"IdleModifyOnly", 0, false, true, false, false, {2, 3, 6, 11, 12, 13, 14, 15, 19, 20}},
        EnableCase{"IdleSearchAndDelete", 0, false, false, true, true, {3, 6, 8, 11, 12, 13, 14, 15, 17, 19, 20}},
        EnableCase{"EditingAllRights", 1, true, true, true, true, {4, 5}},
        EnableCase{"EditingAnyNonZeroFlag", -1, false, false, false, false, {4, 5}}),
    [](const ::testing::TestParamInfo<EnableCase>& p) { return std::string(p.param.nome); });

// The concessionari variant enables the same toolbar buttons. txtNome follows modifica, while
// txCodice keeps its enabled state in both runs.
TEST_F(AbilitaControlliTest, ConcessionairesVariantLeavesTxCAlone)
{
    frame::valori().modifica = 1;
    frame::concessionari::AbilitaControlli(barra, &form);
    EXPECT_EQ(enabledButtons(), (QList<int>{4, 5}));
    EXPECT_TRUE(isEnabled("txtNome"));
    EXPECT_TRUE(isEnabled("txCodice")); // untouched: still enabled from construction
    frame::valori().modifica = 0;
    frame::concessionari::AbilitaControlli(barra, &form);
    EXPECT_FALSE(isEnabled("txtNome"));
    EXPECT_TRUE(isEnabled("txCodice"));
}

TEST_F(AbilitaControlliTest, AShortToolbarIsAnErrorForTheForm)
{
    // Removing the last action leaves 19, which the helper must reject with error number 35600.
    barra->removeAction(barra->actions().last());
    try {
        frame::AbilitaControlli(barra, &form);
        ADD_FAILURE() << "a toolbar of 19 buttons was accepted";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 35600);
    }
}

// Both variants clear the same form and differ only on the txl field, which only the concessionari
// variant empties. Coloured fields return to their window colour.
TEST(PulisciCampi, ClearsFieldsByPrefix)
{
    for (const bool concessionari : {false, true}) {
        QWidget form;
        auto* testo = new QLineEdit(QStringLiteral("Rossi"), &form);
        testo->setObjectName(QStringLiteral("txtCognome"));
        frame::impostaColoreSfondo(testo, frame::kMandatoryColour);
        auto* vecchio = new QLineEdit(QStringLiteral("ABC"), &form);
        vecchio->setObjectName(QStringLiteral("txlCodice"));
        auto* combo = new QComboBox(&form);
        combo->setObjectName(QStringLiteral("cmbTipo"));
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        combo->setCurrentIndex(1);
        frame::impostaColoreSfondo(combo, frame::kRequiredColour);
        auto* immagini = new QComboBox(&form);
        immagini->setObjectName(QStringLiteral("cmiIcona"));
        immagini->addItem(QStringLiteral("x"));
        auto* check = new QCheckBox(&form);
        check->setObjectName(QStringLiteral("chkAttivo"));
        check->setChecked(true);
        auto* etichetta = new QLabel(QStringLiteral("15"), &form);
        etichetta->setObjectName(QStringLiteral("EtiId"));
        auto* opzione = new QRadioButton(&form);
        opzione->setObjectName(QStringLiteral("OptScelta"));
        opzione->setChecked(true);

        if (concessionari)
            frame::concessionari::PulisciCampi(&form);
        else
            frame::PulisciCampi(&form);

        EXPECT_EQ(testo->text(), QString());
        EXPECT_EQ(frame::backgroundColour(testo), frame::windowColour(testo));
        EXPECT_EQ(vecchio->text(), concessionari ? QString() : QStringLiteral("ABC"));
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(frame::backgroundColour(combo), frame::windowColour(combo));
        EXPECT_EQ(immagini->currentIndex(), -1);
        EXPECT_FALSE(check->isChecked());
        // Labels are set to "0" rather than emptied, and the option button keeps its checked
        // state.
        EXPECT_EQ(etichetta->text(), QStringLiteral("0"));
        EXPECT_TRUE(opzione->isChecked());
    }
}

// NullToStr turns a null variant, even a typed one, into an empty string but leaves 0 alone.
// NullToZero turns null into 0 but leaves an empty string alone.
TEST(NullHelpers, KeepNullApartFromEmptyAndZero)
{
    EXPECT_EQ(frame::NullToStr(QVariant()), QVariant(QString()));
    EXPECT_EQ(frame::NullToStr(QVariant(QMetaType::fromType<int>())), QVariant(QString()));
    EXPECT_EQ(frame::NullToStr(QVariant(0)), QVariant(0));
    EXPECT_EQ(frame::NullToZero(QVariant()), QVariant(0));
    EXPECT_EQ(frame::NullToZero(QVariant(QString())), QVariant(QString()));
    EXPECT_EQ(frame::NullToZero(QVariant(QStringLiteral("x"))), QVariant(QStringLiteral("x")));
}

struct DateCase {
    const char* digitato;
    QString atteso;           // box text afterwards
    // What FormattaData returns: true for a reformatted date, false for empty text, and nullopt
    // for the e shortcut or an invalid entry.
    std::optional<bool> esito;
    // Whether exactly one error box is expected.
    bool messaggio;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << '"' << c.digitato << '"'; }

class FormattaDataTest : public ::testing::TestWithParam<DateCase> {
protected:
    platform::ui::ScopedScriptedMessages messages;
    // The clock is fixed so the e shortcut yields a known day, and today() must match it.
    const platform::clock::ScopedNow clock{QDateTime(QDate(2026, 12, 14), QTime(10, 30))};
};

// "e" is the clock's day.
QString today()
{
    // Kept in step with the clock set in FormattaDataTest; changing one requires changing the
    // other.
    return QStringLiteral("14/12/2026");
}

TEST_P(FormattaDataTest, NormalisesTheTypedDate)
{
    QLineEdit box;
    box.setObjectName(QStringLiteral("txtBorn"));
    box.setText(QString::fromUtf8(GetParam().digitato));
    const std::optional<bool> esito = frame::FormattaData(&box);
    EXPECT_EQ(box.text(), GetParam().atteso);
    EXPECT_EQ(esito, GetParam().esito);
    if (GetParam().messaggio) {
        // Exactly one box is expected, not one per attempt.
        ASSERT_EQ(messages->shown().size(), 1);
        // The box names the field (a box without a label: its column) and what was typed, which stays.
        EXPECT_EQ(messages->shown().at(0).message.text,
                  QStringLiteral("Data non valida in Born: ") + QString::fromUtf8(GetParam().digitato));
        EXPECT_EQ(messages->shown().at(0).message.icon, platform::ui::Icon::None);
        EXPECT_EQ(messages->shown().at(0).message.buttons, platform::ui::Buttons(platform::ui::Button::Ok));
    } else {
        EXPECT_TRUE(messages->shown().isEmpty());
    }
}

// The e shortcut ignores case and surrounding spaces. Digits alone split into day, month and year,
// and a two-digit year of 29 or less falls in the 2000s, 30 or more in the 1900s. Colons and
// dashes become slashes, and single digits gain a leading zero. Text that is no valid day,
// including an impossible day of the month, stays as typed and raises the message.
INSTANTIATE_TEST_SUITE_P(
    Dates, FormattaDataTest,
    ::testing::Values(DateCase{"e", today(), std::nullopt, false}, DateCase{"E", today(), std::nullopt, false},
                      DateCase{"  e ", today(), std::nullopt, false},
                      DateCase{"12:05:2023", QStringLiteral("12/05/2023"), true, false},
                      DateCase{"251299", QStringLiteral("25/12/1999"), true, false},
                      DateCase{"010130", QStringLiteral("01/01/1930"), true, false},
                      DateCase{"010129", QStringLiteral("01/01/2029"), true, false},
                      DateCase{"01012025", QStringLiteral("01/01/2025"), true, false},
                      DateCase{"25122023", QStringLiteral("25/12/2023"), true, false},
                      DateCase{"25/12/2023", QStringLiteral("25/12/2023"), true, false},
                      DateCase{"5/3/2024", QStringLiteral("05/03/2024"), true, false},
                      DateCase{"5-3-24", QStringLiteral("05/03/2024"), true, false},
                      DateCase{"1000000", QStringLiteral("1000000"), std::nullopt, true},
                      DateCase{"31/02/2023", QStringLiteral("31/02/2023"), std::nullopt, true},
                      DateCase{"domani", QStringLiteral("domani"), std::nullopt, true},
                      DateCase{"", QString(), false, false}));

} // namespace
