// The installation's own reference structure on its demo company: the
// structure stage finds nothing missing but the reference-only tables, and
// the reference data (version history, machine models) lands.
#include "tools/schemaupgrade/tests/InstallazioneProva.h"

#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

QStringList valori(platform::db::Connection& c, const QString& sql)
{
    QStringList out;
    QSqlQuery q(c.database());
    q.exec(sql);
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

} // namespace

class InstallazioneRealeTest : public TempDirTest {};

TEST_F(InstallazioneRealeTest, TheDemoCompanyGetsTheReferenceDataAndStaysUpToDate)
{
    const QString origine = testInstallationDir();
    InstallazioneProva installazione(path(QStringLiteral("sala")));
    for (const char* file : {"Parametri/Brixola.mdb", "Parametri/StrutturaBase.mdb", "database/Demo.mdb"}) {
        const QString nome = QString::fromUtf8(file);
        QFile::remove(installazione.file(nome));
        ASSERT_TRUE(QFile::copy(origine + u'/' + nome, installazione.file(nome))) << file;
        QFile(installazione.file(nome)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    const auto esito = installazione.esegui("DEMO");
    ASSERT_TRUE(esito.finito);
    EXPECT_TRUE(esito.messaggi.isEmpty()) << esito.messaggi.join(u'\n').toStdString();

    auto riferimento = installazione.apri(QStringLiteral("Parametri/StrutturaBase.mdb"));
    auto demo = installazione.apri(QStringLiteral("database/Demo.mdb"));
    const QString versioni = QStringLiteral("SELECT Versione FROM versione ORDER BY id DESC");
    EXPECT_FALSE(valori(*riferimento, versioni).isEmpty());
    EXPECT_EQ(valori(*demo, versioni).value(0), valori(*riferimento, versioni).value(0));
    const QString modelli = QStringLiteral("SELECT CodiceModello FROM ModelliApparecchi ORDER BY CodiceModello");
    EXPECT_EQ(valori(*demo, modelli), valori(*riferimento, modelli));

    const QString schema = schemaSqlite(*demo);
    demo.reset();
    installazione.esegui("DEMO");
    demo = installazione.apri(QStringLiteral("database/Demo.mdb"));
    EXPECT_EQ(schemaSqlite(*demo), schema);
    EXPECT_EQ(valori(*demo, versioni).size(), valori(*riferimento, versioni).size());
}
