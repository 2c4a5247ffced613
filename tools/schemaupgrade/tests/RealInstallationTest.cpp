// The installation's own reference structure on its demo company: the
// structure stage finds nothing missing but the reference-only tables, the
// machine models land, and the version history is the company's own.
#include "tools/schemaupgrade/tests/TestInstallation.h"

#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Gathers the first column of every row as text, in the query's order; a query with no rows gives
// an empty list.
QStringList values(platform::db::Connection& c, const QString& sql)
{
    QStringList out;
    for (const QVariantList& r : c.prepareNative(sql).rows())
        out.append(r.at(0).toString());
    return out;
}

} // namespace

class RealInstallationTest : public TempDirTest {};

TEST_F(RealInstallationTest, TheDemoCompanyGetsTheMachineModelsAndStaysUpToDate)
{
    TestInstallation installation(path(QStringLiteral("sala")));
    QString failure;
    ASSERT_TRUE(installation.takeShippedDemo(&failure)) << failure.toStdString();

    const QString versions = QStringLiteral("SELECT Versione FROM versione ORDER BY id DESC");
    // The demo's version history is read before the run so the later checks can show the run left
    // it unchanged rather than replacing it with the reference's.
    const QStringList valuesBefore = values(*installation.open(QStringLiteral("database/Demo.mdb")), versions);
    const auto result = installation.run("DEMO");
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();

    auto reference = installation.open(QStringLiteral("Parametri/StrutturaBase.mdb"));
    auto demo = installation.open(QStringLiteral("database/Demo.mdb"));
    EXPECT_FALSE(values(*reference, versions).isEmpty());
    // The reference must hold versions, so an unchanged list here shows none of them were copied
    // into the demo.
    EXPECT_EQ(values(*demo, versions), valuesBefore);
    const QString models = QStringLiteral("SELECT CodiceModello FROM ModelliApparecchi ORDER BY CodiceModello");
    EXPECT_EQ(values(*demo, models), values(*reference, models));

    // The schema is taken after the first run; the demo connection is released before the second
    // run and reopened after it, so the comparison reads what the second run left.
    const QString schema = sqliteSchema(*demo);
    demo.reset();
    installation.run("DEMO");
    demo = installation.open(QStringLiteral("database/Demo.mdb"));
    EXPECT_EQ(sqliteSchema(*demo), schema);
    EXPECT_EQ(values(*demo, versions), valuesBefore);
}
