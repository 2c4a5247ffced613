// The installation's own reference structure on its demo company: the
// structure stage finds nothing missing but the reference-only tables, the
// machine models land, and the version history is the company's own.
#include "tools/schemaupgrade/tests/InstallazioneProva.h"

#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Collects the first column of each row as text, in the query's order.
QStringList valori(platform::db::Connection& c, const QString& sql)
{
    QStringList out;
    for (const QVariantList& r : c.prepareNative(sql).rows())
        out.append(r.at(0).toString());
    return out;
}

} // namespace

class InstallazioneRealeTest : public TempDirTest {};

TEST_F(InstallazioneRealeTest, TheDemoCompanyGetsTheMachineModelsAndStaysUpToDate)
{
    const QString origine = testInstallationDir();
    InstallazioneProva installazione(path(QStringLiteral("sala")));
    // QFile::copy does not overwrite, so each target, including the Brixola.mdb the fixture just
    // created, is removed first.
    for (const char* file : {"Parametri/Brixola.mdb", "Parametri/StrutturaBase.mdb", "database/Demo.mdb"}) {
        const QString nome = QString::fromUtf8(file);
        QFile::remove(installazione.file(nome));
        ASSERT_TRUE(QFile::copy(origine + u'/' + nome, installazione.file(nome))) << file;
        // The copies are made owner-writable, since the run and the test open them for writing.
        QFile(installazione.file(nome)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    const QString versioni = QStringLiteral("SELECT Versione FROM versione ORDER BY id DESC");
    // The company's version history is read before the run so the test can show the run leaves it
    // unchanged.
    const QStringList valoriPrima = valori(*installazione.apri(QStringLiteral("database/Demo.mdb")), versioni);
    const auto esito = installazione.esegui("DEMO");
    ASSERT_TRUE(esito.finito);
    // An empty list means the run showed no box at all.
    EXPECT_TRUE(esito.messaggi.isEmpty()) << esito.messaggi.join(u'\n').toStdString();

    auto riferimento = installazione.apri(QStringLiteral("Parametri/StrutturaBase.mdb"));
    auto demo = installazione.apri(QStringLiteral("database/Demo.mdb"));
    EXPECT_FALSE(valori(*riferimento, versioni).isEmpty());
    EXPECT_EQ(valori(*demo, versioni), valoriPrima);
    const QString modelli = QStringLiteral("SELECT CodiceModello FROM ModelliApparecchi ORDER BY CodiceModello");
    EXPECT_EQ(valori(*demo, modelli), valori(*riferimento, modelli));

    const QString schema = schemaSqlite(*demo);
    // The connection is dropped before the second run and reopened after it, so the schema is read
    // again from the file that run left.
    demo.reset();
    installazione.esegui("DEMO");
    demo = installazione.apri(QStringLiteral("database/Demo.mdb"));
    // A second run on an upgraded company leaves its schema and version history exactly as the
    // first run left them.
    EXPECT_EQ(schemaSqlite(*demo), schema);
    EXPECT_EQ(valori(*demo, versioni), valoriPrima);
}
