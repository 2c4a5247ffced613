/*
 * Each test gets a copy of the demo installation in the folder "sala/" of its temporary directory,
 * with the build's Schemora binary placed at bin/Schemora of that copy. Wizards are made on that
 * folder, and helpers drive them through their named child widgets: the text boxes, the CmbTipoDB
 * list and the CmdAvanti button. Other helpers read results back from Parametri/Brixola.mdb of the
 * copy, such as a company's aziende row and the operator codes. SetUp must run before any helper,
 * because every path is built from folder.
 */
#include "tools/companycreator/tests/CreatorFixture.h"

#include "tools/companycreator/CreatorDefaults.h"

#include "platform/db/Recordset.h"
#include "platform/host/tests/InstallationCopy.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

void CreatorTest::SetUp()
{
    // The base SetUp runs first so that path() has a temporary directory to resolve against.
    TempDirTest::SetUp();
    // The trailing '/' lets relative names such as "Parametri/Brixola.mdb" be appended directly.
    folder = path(QStringLiteral("sala")) + u'/';
    hosttest::copyInstallation(folder);
    hosttest::copyFile(testBinDir() + QStringLiteral("/Schemora"), folder + QStringLiteral("bin/Schemora"));
}

std::unique_ptr<fondaria::FrmFondaria> CreatorTest::wizard(const fondaria::ConnectionOpener& opener)
{
    // The defaults are read from the copied installation each time a wizard is made.
    return std::make_unique<fondaria::FrmFondaria>(folder, fondaria::CreatorDefaults::read(folder), opener);
}

void CreatorTest::type(fondaria::FrmFondaria& w, const char* box, const QString& text)
{
    auto* edit = w.findChild<QLineEdit*>(QLatin1String(box));
    // A fatal assertion in a helper returns only from the helper, so callers such as generate keep
    // running after it fails.
    ASSERT_NE(edit, nullptr) << box;
    edit->setText(text);
}

void CreatorTest::choose(fondaria::FrmFondaria& w, const QString& entry)
{
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("CmbTipoDB"));
    ASSERT_NE(combo, nullptr);
    // findText returns -1 when no entry has exactly this text, and the assertion below catches
    // that case.
    const int index = combo->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->setCurrentIndex(index);
    // The handler is called directly after the index is set, as a click on the list would do.
    w.CmbTipoDB_Click();
}

QString CreatorTest::avantiCaption(fondaria::FrmFondaria& w)
{
    // There is no null check, so a missing CmdAvanti crashes the test instead of failing it.
    return w.findChild<QPushButton*>(QStringLiteral("CmdAvanti"))->text();
}

void CreatorTest::generate(fondaria::FrmFondaria& w, const QString& name, const QString& engine)
{
    type(w, "TxtNomeDitta", name);
    choose(w, engine);
    // Avanti is clicked at most once before Genera, so the chosen engine's page must be the last
    // one before generation.
    if (avantiCaption(w) != u"&Genera")
        w.CmdAvanti_Click();
    ASSERT_EQ(avantiCaption(w), QStringLiteral("&Genera"));
    w.CmdAvanti_Click();
}

platform::db::ConnectionPtr CreatorTest::openSuite() const
{
    return openAccess(QStringLiteral("Parametri/Brixola.mdb"));
}

platform::db::ConnectionPtr CreatorTest::openAccess(const QString& relative) const
{
    return hosttest::openAccess(folder + relative);
}

QByteArray CreatorTest::suiteBytes() const
{
    QFile f(folder + QStringLiteral("Parametri/Brixola.mdb"));
    // A failed open is only reported, and readAll then returns an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QString CreatorTest::companyRow(const QString& code) const
{
    auto rs = openSuite()->openRecordset(QStringLiteral("select * from aziende where CodiceAzienda = ?"), {code});
    // A wrong match count comes back as text, for example "<0 rows>", so the comparison prints the
    // count.
    if (rs->recordCount() != 1)
        return QStringLiteral("<%1 rows>").arg(rs->recordCount());
    QStringList values;
    for (const char* column : {"CodiceAzienda", "NomeEsteso", "connessione", "Database", "connessione2", "AddPath",
                               "Master", "Simulazione", "Demo", "CodiceMaster"}) {
        const QVariant v = rs->value(QLatin1String(column));
        // NULL is written as "<null>" so that it differs from an empty value.
        values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return values.join(u'|');
}

QStringList CreatorTest::suiteOperators() const
{
    QStringList codes;
    auto rs = openSuite()->openRecordset(QStringLiteral("select CodiceUtente from operatori order by CodiceUtente"));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        codes << rs->text(QStringLiteral("CodiceUtente"));
    return codes;
}
