// TorOperatori's form on SQLite and on the test MariaDB: passwords stored as
// hashes and written only when typed, the confirmation, the duplicate code, the
// rights only an administrator changes, the suite's login list.
#include "frame/LibraryValues.h"
#include "modules/operators/FrmAnagraficaOperatori.h"
#include "platform/db/Recordset.h"
#include "platform/ui/PasswordBox.h"
#include "platform/security/PasswordHash.h"
#include "tests/support/RegistryFormTest.h"
#include "tests/support/ToolRun.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using platform::db::Engine;
using platform::ui::Button;
using toroperatori::FrmAnagraficaOperatori;

// The object names of the eight rights, in the form's order. The tests look each box up by name to
// check whether it is enabled or checked.
const char* const kRights[] = {"ChkRicerchePers", "ChkInterfacciaPers", "chkInserimento", "ChkModifica",
                               "ChkStampa",       "ChkCancellazione",   "ChkEsportazione", "ChkRicerca"};

// Each test starts from a company database holding three operators, with ADMIN logged in. It runs
// once per engine through the instantiations at the end.
class OperatorsTest : public RegistryFormTest {
protected:
    void SetUp() override
    {
        RegistryFormTest::SetUp();
        addOperator(QStringLiteral("ADMIN"), platform::security::hashPassword(QStringLiteral("admin"), 1000), true);
        addOperator(QStringLiteral("pippo"), platform::security::hashPassword(QStringLiteral("pluto"), 1000), false);
        // luigi keeps a password in plain text, so tests can see the form replace an old value
        // with its hash.
        addOperator(QStringLiteral("luigi"), QStringLiteral("Vecchia"), false);
        logIn(QStringLiteral("ADMIN"));
    }

    // id 1 ADMIN, 2 pippo, 3 luigi (a password still in plain text).
    void addOperator(const QString& codice, const QVariant& password, bool amministratore) const
    {
        // Inserimento, Stampa and Ricerca are set for every operator. The other five rights and
        // the administrator flag are set only for an administrator, so pippo has Stampa but not
        // Modifica, which the administrator-box test relies on.
        host->exec(Db::Ditta,
                   QStringLiteral("INSERT INTO operatori (CodiceUtente, Password, FlagBackUp, Amministratore, "
                                  "RicerchePers, InterfacciaPers, Inserimento, Modifica, Stampa, Cancellazione, "
                                  "Esportazione, Ricerca, CodiceDitta) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {codice, password, false, amministratore, amministratore, amministratore, true, amministratore,
                    true, amministratore, amministratore, true, QStringLiteral("SALA")});
    }

    // With an empty code the form opens on its first row (ADMIN, id 1). Otherwise the code is the
    // id of the row to show, as the EtiId checks confirm.
    FrmAnagraficaOperatori& open(const QString& codice = {})
    {
        frame::valori().CodiceStampa = QStringLiteral("Operatori");
        frame::valori().Codice = codice;
        form = &keep(new FrmAnagraficaOperatori(*host, frame::valori()));
        return *form;
    }

    platform::db::RecordsetPtr row(const QString& codice) const
    {
        return host->database(Db::Ditta).openRecordset(QStringLiteral("select * from operatori where CodiceUtente=?"),
                                                       {codice});
    }
    int operators() const
    {
        return host->database(Db::Ditta).scalar(QStringLiteral("select count(*) from operatori")).toInt();
    }
    int suiteRows(const QString& codice) const
    {
        return host->database(Db::Brixola)
            .scalar(QStringLiteral("select count(*) from operatori where CodiceUtente=?"), {codice})
            .toInt();
    }
    // The values of the rows as stored, to tell that a refused save wrote nothing.
    QStringList snapshot() const
    {
        // Each row joins all its fields with '|' in column order, so a change to any field, the
        // password included, changes the list.
        QStringList rows;
        auto all = host->database(Db::Ditta).openRecordset(QStringLiteral("select * from operatori order by id"));
        for (; !all->eof(); all->moveNext()) {
            QStringList values;
            for (int i = 0; i < all->fieldCount(); ++i)
                values << all->value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    FrmAnagraficaOperatori* form = nullptr;
};

TEST_P(OperatorsTest, ANewOperatorIsStoredWithAHashAndJoinsTheSuitesLoginList)
{
    FrmAnagraficaOperatori& f = open();
    f.Nuovo();
    type("txtCodiceUtente", QStringLiteral("mario"));
    type("txtPassword", QStringLiteral(" Segreto "));
    type("txConfermaP", QStringLiteral(" SEGRETO ")); // the confirmation ignores letter case
    f.Salva();
    // An empty list of message boxes shows the save passed every check; otherwise the joined texts
    // name the check that refused it.
    ASSERT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    ASSERT_FALSE(f.editing());

    const auto mario = row(QStringLiteral("mario"));
    ASSERT_EQ(mario->recordCount(), 1);
    const QString stored = mario->text(QStringLiteral("Password"));
    EXPECT_TRUE(platform::security::isHashed(stored)) << stored.toStdString();
    // The stored value must hold no trace of the typed word in either case, checked on the part
    // both spellings share.
    EXPECT_FALSE(stored.contains(QLatin1String("egreto"), Qt::CaseInsensitive));
    EXPECT_TRUE(platform::security::verifyPassword(QStringLiteral("SEGRETO"), stored).accepted);
    EXPECT_EQ(mario->text(QStringLiteral("idoperatore")), QStringLiteral("ADMIN"));
    // On the Access parameter the company file can be read by the sqlite3 tool, so the stored
    // bytes are checked outside the platform's layer.
    if (GetParam() == Engine::Access) {
        const ToolRun dump = runTool(QStringLiteral("sqlite3"),
                                     {host->database(Db::Ditta).info().file,
                                      QStringLiteral("select Password from operatori where CodiceUtente='mario';")});
        EXPECT_TRUE(dump.out.startsWith("pbkdf2$")) << dump.out.toStdString() << dump.err.toStdString();
        EXPECT_FALSE(dump.out.contains("egreto"));
    }
    EXPECT_EQ(suiteRows(QStringLiteral("mario")), 1);
    // The form never shows what is stored.
    EXPECT_EQ(control("txtPassword")->text(), platform::ui::storedPasswordMask());

    // Saved again, the suite list is not added to.
    f.Modifica();
    f.Salva();
    EXPECT_EQ(suiteRows(QStringLiteral("mario")), 1);
    EXPECT_EQ(row(QStringLiteral("mario"))->text(QStringLiteral("Password")), stored);
}

// One duplicate-code scenario: the row opened (by id, or none for a new operator), the code typed,
// and whether the save must be refused.
struct DuplicateCase {
    const char* name;
    const char* codice;   // "" for a new operator
    const char* typed;
    bool refused;
    bool onMariaDbOnly = false; // refused as MariaDB's unique index compares (accents folded)
};


class OperatorsDuplicateTest : public OperatorsTest {};

// The form compares codes as the engine's unique index on the code does, so
// what it lets through the index takes, and what the index refuses it names.
TEST_P(OperatorsDuplicateTest, ACodeTheEnginesUniqueIndexTakesForAnotherRowsIsRefused)
{
    // The cases run in order on one database, so an accepted case changes what later ones see.
    // After "ExistingUnderItsOwnCodeInAnotherCase", row 2 is stored as PIPPO.
    const DuplicateCase cases[] = {
        {"NewWithAnotherCase", "", "Pippo", true},
        {"NewWithOwnSpelling", "", "pippo", true},
        {"NewWithAFreeCode", "", "mario", false},
        {"ExistingUnderItsOwnCodeInAnotherCase", "2", "PIPPO", false},
        {"ExistingUnderAnotherRowsCode", "2", "luigi", true},
        {"NewWithAnAccentedLetter", "", "àDMIN", true, true},
        {"ExistingUnderAnotherRowsCodeAccented", "2", "LÜIGI", true, true},
    };
    const bool mariaDb = GetParam() == Engine::MySql;
    int expectedRows = 3;
    for (const DuplicateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = QString::fromUtf8(c.typed);
        // A MariaDB-only case is expected to pass on SQLite, which folds only ASCII letter case,
        // so "àDMIN" becomes a new row there.
        const bool refused = c.refused && (mariaDb || !c.onMariaDbOnly);
        FrmAnagraficaOperatori& f = open(QString::fromLatin1(c.codice));
        const QStringList before = snapshot();
        if (*c.codice)
            f.Modifica();
        else
            f.Nuovo();
        // UTF-8 bytes equal the Latin-1 bytes only for pure ASCII text, so the accented codes take
        // the other branch.
        if (QByteArray(c.typed) == typed.toLatin1()) {
            type("txtCodiceUtente", typed);
        } else {
            // QTest types ASCII keys only
            auto* code = f.findChild<QLineEdit*>(QStringLiteral("txtCodiceUtente"));
            ASSERT_NE(code, nullptr);
            code->setText(typed);
        }
        // A new operator gets a matching password pair, so only the code decides the outcome.
        if (!*c.codice) {
            type("txtPassword", QStringLiteral("x"));
            type("txConfermaP", QStringLiteral("x"));
        }
        f.Salva();
        if (refused) {
            EXPECT_EQ(boxes(), QStringList{QStringLiteral("Attenzione: codice operatore duplicato.")});
            EXPECT_EQ((*messages)->shown().first().message.title, QStringLiteral("Avvertimento"));
            EXPECT_TRUE(f.editing());
            EXPECT_EQ(snapshot(), before);
            // The refused save leaves the form in edit mode. The shared values' modifica is put
            // back to 0 before the next case opens a form on them.
            frame::valori().modifica = 0;
        } else {
            EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
            EXPECT_FALSE(f.editing());
            if (!*c.codice)
                ++expectedRows;
        }
        f.close();
        (*messages)->clear();
    }
    // The new operators accepted add the rows: on MariaDB only "mario" (4 rows), on SQLite "àDMIN"
    // as well (5 rows).
    EXPECT_EQ(operators(), expectedRows);
}

TEST_P(OperatorsTest, AWrongConfirmationRefusesTheSaveAndEmptiesThePassword)
{
    // Opened on id 2, pippo. After each refusal, snapshot() must still show pippo's stored hash
    // unchanged.
    FrmAnagraficaOperatori& f = open(QStringLiteral("2"));
    const QStringList before = snapshot();
    f.Modifica();
    // Modifica copies the password box into the confirmation: unchanged, nothing to retype.
    EXPECT_EQ(control("txConfermaP")->text(), control("txtPassword")->text());
    type("txtPassword", QStringLiteral("Nuova"));
    f.Salva(); // the confirmation still holds the old one
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Password non inserita correttamente")});
    EXPECT_TRUE(f.editing());
    // On a mismatch only the password box is emptied, not the confirmation, so the operator
    // retypes just the password.
    EXPECT_TRUE(control("txtPassword")->text().isEmpty());
    EXPECT_EQ(snapshot(), before);

    // Leaving the confirmation box checks it too.
    (*messages)->clear();
    type("txtPassword", QStringLiteral("Nuova"));
    type("txConfermaP", QStringLiteral("Altra"));
    // The focus-out is sent straight to the box, so the check runs without real keyboard focus
    // moving.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(control("txConfermaP"), &leave);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Password non inserita correttamente")});
    EXPECT_TRUE(control("txtPassword")->text().isEmpty());
    EXPECT_EQ(control("txConfermaP")->text(), QStringLiteral("Altra"));

    // Retyped in lower case, the password matches the kept "Altra" confirmation, which ignores
    // letter case, and the hash then accepts "ALTRA".
    type("txtPassword", QStringLiteral("altra"));
    f.Salva();
    EXPECT_FALSE(f.editing());
    EXPECT_TRUE(platform::security::verifyPassword(QStringLiteral("ALTRA"),
                                                   row(QStringLiteral("pippo"))->text(QStringLiteral("Password")))
                    .accepted);
}

TEST_P(OperatorsTest, AnUntouchedPasswordIsKeptAndAPlainOneGetsItsHash)
{
    // ADMIN is already hashed. An edit that leaves the password untouched must keep that exact
    // string, not hash it again.
    const QString adminHash = row(QStringLiteral("ADMIN"))->text(QStringLiteral("Password"));
    FrmAnagraficaOperatori& f = open();
    f.Modifica();
    control<QCheckBox>("chkFlagBackUp")->setChecked(true);
    f.Salva();
    ASSERT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    EXPECT_EQ(row(QStringLiteral("ADMIN"))->text(QStringLiteral("Password")), adminHash);
    EXPECT_TRUE(row(QStringLiteral("ADMIN"))->value(QStringLiteral("FlagBackUp")).toBool());

    // Ultimo moves to the last row, id 3. Its plain-text password is shown with the same mask a
    // hash gets.
    f.Ultimo(); // luigi, still in plain text
    ASSERT_EQ(f.EtiId()->text(), QStringLiteral("3"));
    EXPECT_EQ(control("txtPassword")->text(), platform::ui::storedPasswordMask());
    f.Modifica();
    // Saved with no password typed, the plain value is still replaced by its hash, which the
    // upper-case word verifies.
    f.Salva();
    const QString luigi = row(QStringLiteral("luigi"))->text(QStringLiteral("Password"));
    EXPECT_TRUE(platform::security::isHashed(luigi)) << luigi.toStdString();
    EXPECT_TRUE(platform::security::verifyPassword(QStringLiteral("VECCHIA"), luigi).accepted);
}

TEST_P(OperatorsTest, APasswordEmptiedAndConfirmedIsStoredAsNull)
{
    FrmAnagraficaOperatori& f = open(QStringLiteral("2"));
    f.Modifica();
    // Both boxes are emptied on purpose. The form then asks about the empty required password, and
    // the scripted Yes lets the save go on.
    type("txtPassword", QString());
    type("txConfermaP", QString());
    (*messages)->answerBox(Button::Yes); // "required" password empty: asked
    f.Salva();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().contains(QLatin1String("( 1 )")));
    EXPECT_FALSE(f.editing());
    // An invalid QVariant means the column holds Null, not an empty string.
    EXPECT_FALSE(row(QStringLiteral("pippo"))->value(QStringLiteral("Password")).isValid());
    EXPECT_TRUE(control("txtPassword")->text().isEmpty());
}

TEST_P(OperatorsTest, ANonAdministratorChangesOnlyItsOwnPasswordAndNoRights)
{
    // pippo is not an administrator, and the form opens on row 1, which is ADMIN's and so another
    // operator's row.
    logIn(QStringLiteral("pippo"));
    FrmAnagraficaOperatori& f = open();
    ASSERT_EQ(f.EtiId()->text(), QStringLiteral("1"));
    const QStringList before = snapshot();
    f.Modifica();
    EXPECT_FALSE(control<QCheckBox>("ChkAmministratore")->isEnabled());
    for (const char* right : kRights)
        EXPECT_FALSE(control<QCheckBox>(right)->isEnabled()) << right;
    // On another operator's row the password boxes are disabled, while the code box stays
    // editable.
    EXPECT_FALSE(control("txtPassword")->isEnabled());
    EXPECT_FALSE(control("txConfermaP")->isEnabled());
    EXPECT_TRUE(control("txtCodiceUtente")->isEnabled());

    // A forced change: the save checks again, refuses and writes nothing.
    control<QCheckBox>("ChkStampa")->setChecked(false);
    f.Salva();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("Solo un operatore amministratore"))) << boxes().first().toStdString();
    EXPECT_TRUE(f.editing());
    EXPECT_EQ(snapshot(), before);

    control<QCheckBox>("ChkStampa")->setChecked(true);
    // Enabling the password box by hand forces a change the form would not allow. The save refuses
    // again with a second box, and still nothing is written.
    control("txtPassword")->setEnabled(true);
    type("txtPassword", QStringLiteral("presa"));
    type("txConfermaP", QStringLiteral("presa"));
    f.Salva();
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_EQ(snapshot(), before);
    // Annulla ends the refused edit before moving to the next row.
    f.Annulla();

    // Its own row: the password may change, the rights may not.
    f.Avanti();
    ASSERT_EQ(f.EtiId()->text(), QStringLiteral("2"));
    (*messages)->clear();
    f.Modifica();
    EXPECT_TRUE(control("txtPassword")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("ChkAmministratore")->isEnabled());
    type("txtPassword", QStringLiteral("nuova"));
    // The confirmation matches ignoring case, and the hash accepts the password as first typed.
    type("txConfermaP", QStringLiteral("NUOVA"));
    f.Salva();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    EXPECT_TRUE(platform::security::verifyPassword(QStringLiteral("nuova"),
                                                   row(QStringLiteral("pippo"))->text(QStringLiteral("Password")))
                    .accepted);
}

TEST_P(OperatorsTest, TheAdministratorBoxSetsTheEightRightsOnlyWhenClicked)
{
    FrmAnagraficaOperatori& f = open();
    // Avanti moves from ADMIN (id 1) to pippo (id 2).
    f.Avanti();
    // Shown: pippo's own rights, whatever the administrator box.
    EXPECT_FALSE(control<QCheckBox>("ChkAmministratore")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkInserimento")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("ChkModifica")->isChecked());
    // Primo back to ADMIN shows Modifica set, and pippo again shows it cleared, so each row loads
    // its own values.
    f.Primo();
    EXPECT_TRUE(control<QCheckBox>("ChkModifica")->isChecked());
    f.Avanti();
    EXPECT_FALSE(control<QCheckBox>("ChkModifica")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("ChkStampa")->isChecked());

    f.Modifica();
    // A click, not a loaded value, turns on all eight rights. The backup flag is not one of them
    // and stays off.
    control<QCheckBox>("ChkAmministratore")->click();
    for (const char* right : kRights)
        EXPECT_TRUE(control<QCheckBox>(right)->isChecked()) << right;
    EXPECT_FALSE(control<QCheckBox>("chkFlagBackUp")->isChecked());
    f.Salva();
    const auto pippo = row(QStringLiteral("pippo"));
    EXPECT_TRUE(pippo->value(QStringLiteral("Amministratore")).toBool());
    EXPECT_TRUE(pippo->value(QStringLiteral("Esportazione")).toBool());
    EXPECT_FALSE(pippo->value(QStringLiteral("FlagBackUp")).toBool());

    // Clicking the box off clears all eight in the same way.
    f.Modifica();
    control<QCheckBox>("ChkAmministratore")->click();
    for (const char* right : kRights)
        EXPECT_FALSE(control<QCheckBox>(right)->isChecked()) << right;
}

TEST_P(OperatorsTest, ASaveThatFailsRegistersNoCodeInTheSuite)
{
    FrmAnagraficaOperatori& f = open(QStringLiteral("2"));
    f.Modifica();
    type("txtCodiceUtente", QStringLiteral("rinominato"));
    // Another workstation deleted the row meanwhile.
    host->exec(Db::Ditta, QStringLiteral("delete from operatori where id=2"));
    // The save fails on the missing row. The suite insert is reached only after a save that
    // succeeds, so the new code is not registered.
    f.Salva();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("Errore durante il salvataggio!")));
    EXPECT_EQ(suiteRows(QStringLiteral("rinominato")), 0);
}

TEST_P(OperatorsTest, OpeningTurnsNullFlagsToZeroAndTypedApostrophesAreDropped)
{
    // Both flags are nulled on every row before opening, so the count below shows that opening
    // turned each of them to 0.
    host->exec(Db::Ditta, QStringLiteral("UPDATE operatori SET InvioSMS=Null, Chat=Null"));
    FrmAnagraficaOperatori& f = open();
    EXPECT_EQ(host->database(Db::Ditta)
                  .scalar(QStringLiteral("select count(*) from operatori where InvioSMS IS NULL OR Chat IS NULL"))
                  .toInt(),
              0);
    // The title carries the logged-in operator's code.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("..:: Anagrafica Operatori ::..  ->Utente : ADMIN"));
    f.Nuovo();
    // Typed key by key, the apostrophe is removed as soon as it appears.
    type("txtCodiceUtente", QStringLiteral("d'amico"));
    EXPECT_EQ(control("txtCodiceUtente")->text(), QStringLiteral("damico"));
}

TEST_P(OperatorsTest, ClosingWhileEditingIsRefused)
{
    FrmAnagraficaOperatori& f = open();
    // The window is shown first, so a refused close can be seen to leave it visible.
    f.show();
    f.Modifica();
    EXPECT_FALSE(f.close());
    ASSERT_EQ((*messages)->shown().size(), 1);
    EXPECT_EQ((*messages)->shown().first().message.title, QStringLiteral("Chiusura negata"));
    EXPECT_EQ(boxes().first(), QStringLiteral("Modifica in corso non salvata!"));
    EXPECT_TRUE(f.isVisible());
}

TEST_P(OperatorsTest, TheSearchListsTheOperatorsUnderTheModuleKey)
{
    FrmAnagraficaOperatori& f = open();
    (*searches)->answerValue(QStringLiteral("3"));
    f.AttivaRicerca();
    ASSERT_EQ((*searches)->requests().size(), 1);
    EXPECT_EQ((*searches)->requests().first().modulo, QStringLiteral("Operatori"));
    EXPECT_EQ((*searches)->requests().first().caption, QStringLiteral("Anagrafica Operatori"));
    EXPECT_EQ(f.EtiId()->text(), QStringLiteral("3"));
}

// Each test runs on both engines, and engineName names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, OperatorsTest, ::testing::Values(Engine::Access, Engine::MySql), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, OperatorsDuplicateTest, ::testing::Values(Engine::Access, Engine::MySql),
                         engineName);

} // namespace
