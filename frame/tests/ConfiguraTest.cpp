// The start contract, end to end: the test plug-ins are created by ProgID
// through the component registry and started as every caller starts them.
#include "frame/Configura.h"
#include "frame/ValoriLibreria.h"
#include "frame/tests/FrameTest.h"
#include "platform/errors/Error.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

using Db = fixture::FixtureHost::Db;

struct VerCase {
    platform::components::ComponentVersion version;
    const char* expected;
};

class VerTest : public ::testing::TestWithParam<VerCase> {};

TEST_P(VerTest, PadsMinorAndRevisionToThreeDigits)
{
    EXPECT_EQ(frame::formattaVer(GetParam().version).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, VerTest,
                         ::testing::Values(VerCase{{1, 0, 8}, "1.000.008"}, VerCase{{1, 0, 0}, "1.000.000"},
                                           VerCase{{1, 0, 1234}, "1.000.234"}, VerCase{{2, 15, 3}, "2.015.003"},
                                           VerCase{{10, 100, 42}, "10.100.042"}));

class ConfiguraTest : public FrameTest {};

TEST_F(ConfiguraTest, VerOfAPluginIsItsLibraryVersion)
{
    const Creato a = crea(QStringLiteral("FrameProvaA.Configura"));
    EXPECT_EQ(a.configura->Ver(), frame::formattaVer({BRX_VERSION_MAJOR, BRX_VERSION_MINOR, BRX_VERSION_PATCH}));
}

struct KeyCase {
    const char* codiceStampa;
    bool shown;
};

class StartKeyTest : public ConfiguraTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(StartKeyTest, ShowsTheFormOnlyForItsOwnKey)
{
    const Creato a = crea(QStringLiteral("FrameProvaA.Configura"));
    a.configura->setCodiceStampa(QString::fromUtf8(GetParam().codiceStampa));
    a.configura->setCodiceEsportazione(QStringLiteral("ProvaA"));
    a.configura->setCodice(QStringLiteral("0"));
    a.configura->setParametri(QString());
    a.configura->setApplicazione(host.get());
    a.configura->Start();

    EXPECT_EQ(formVisibili(QStringLiteral("FrameProvaA")).size(), GetParam().shown ? 1 : 0);
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaB")).isEmpty());
    // The operator's row is loaded whatever CodiceStampa holds, its code bound.
    ASSERT_EQ(host->calls().size(), 1);
    EXPECT_EQ(host->calls().at(0).member, QStringLiteral("openrecordset"));
    EXPECT_EQ(host->calls().at(0).sql, QStringLiteral("select * from operatori where codiceUtente=?"));
    EXPECT_EQ(host->calls().at(0).values, QVariantList{QStringLiteral("Vezor")});
}

INSTANTIATE_TEST_SUITE_P(Keys, StartKeyTest,
                         ::testing::Values(KeyCase{"ProvaA", true}, KeyCase{"provaa", true}, KeyCase{"PROVAA", true},
                                           KeyCase{"ProvaA ", false}, KeyCase{" ProvaA", false},
                                           KeyCase{"ProvaB", false}, KeyCase{"", false}));

TEST_F(ConfiguraTest, FormReadsTheValuesSetBeforeStart)
{
    const Creato a = crea(QStringLiteral("FrameProvaA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("ProvaA"));
    a.configura->setCodiceEsportazione(QStringLiteral("Esp"));
    a.configura->setCodice(QStringLiteral("12"));
    a.configura->setParametri(QStringLiteral("Cognome"));
    a.configura->setApplicazione(host.get());
    a.configura->setCampoRicerca(QStringLiteral("CodCliente"));
    a.configura->setRisposta(QStringLiteral("1-15"));
    a.configura->Start();

    const QList<QWidget*> forms = formVisibili(QStringLiteral("FrameProvaA"));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiCodiceEsportazione"), QStringLiteral("Esp"));
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiCodice"), QStringLiteral("12"));
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiParametri"), QStringLiteral("Cognome"));
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiCampoRicerca"), QStringLiteral("CodCliente"));
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiRisposta"), QStringLiteral("1-15"));
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiUtente"), QStringLiteral("Vezor"));
}

TEST_F(ConfiguraTest, ModalStartReturnsWhenTheFormClosesWithRisposta)
{
    const Creato a = crea(QStringLiteral("FrameProvaA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("ProvaA"));
    a.configura->setCodiceEsportazione(QStringLiteral("ProvaA"));
    a.configura->setApplicazione(host.get());
    a.configura->setCampoRicerca(QStringLiteral("CodCliente"));
    a.configura->setRisposta(QString());
    a.configura->setModale(QStringLiteral("1"));

    bool startReturned = false;
    bool sawModalForm = false;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        const QList<QWidget*> forms = formVisibili(QStringLiteral("FrameProvaA"));
        ASSERT_EQ(forms.size(), 1);
        sawModalForm = !startReturned && QApplication::activeModalWidget() == forms.at(0);
        forms.at(0)->findChild<QLineEdit*>(QStringLiteral("txtRisposta"))->setText(QStringLiteral("1-42"));
        closed = true;
        forms.at(0)->close();
    });
    a.configura->Start();
    startReturned = true;

    EXPECT_TRUE(sawModalForm);
    EXPECT_TRUE(closed);
    EXPECT_EQ(a.configura->Risposta(), QStringLiteral("1-42"));
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaA")).isEmpty());
}

class ModelessTest : public ConfiguraTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ModelessTest, AnyOtherModaleReturnsAtOnceWithTheFormOpen)
{
    const Creato a = crea(QStringLiteral("FrameProvaA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("ProvaA"));
    a.configura->setApplicazione(host.get());
    a.configura->setModale(QString::fromUtf8(GetParam()));
    a.configura->Start();

    const QList<QWidget*> forms = formVisibili(QStringLiteral("FrameProvaA"));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms.at(0)->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Values, ModelessTest, ::testing::Values("0", "", "true", " 1", "01"));

TEST_F(ConfiguraTest, SecondStartReplacesTheFormWithAFreshOne)
{
    const Creato first = crea(QStringLiteral("FrameProvaA.Configura"));
    first.configura->setCodiceStampa(QStringLiteral("ProvaA"));
    first.configura->setCodice(QStringLiteral("1"));
    first.configura->setApplicazione(host.get());
    first.configura->Start();
    ASSERT_EQ(formVisibili(QStringLiteral("FrameProvaA")).size(), 1);
    QPointer<QWidget> old = formVisibili(QStringLiteral("FrameProvaA")).at(0);

    // Another object of the same library: the values are the library's.
    const Creato second = crea(QStringLiteral("FrameProvaA.Configura"));
    EXPECT_EQ(second.configura->CodiceStampa(), QStringLiteral("ProvaA"));
    second.configura->setCodice(QStringLiteral("2"));
    second.configura->Start();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QList<QWidget*> forms = formVisibili(QStringLiteral("FrameProvaA"));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_NE(forms.at(0), old.data());
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(testoEtichetta(forms.at(0), "EtiCodice"), QStringLiteral("2"));
}

TEST_F(ConfiguraTest, TwoPluginLibrariesDoNotShareTheirValues)
{
    const Creato a = crea(QStringLiteral("FrameProvaA.Configura"));
    const Creato b = crea(QStringLiteral("FrameProvaB.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("ProvaA"));
    a.configura->setCodice(QStringLiteral("7"));
    a.configura->setRisposta(QStringLiteral("x"));
    a.configura->setModale(QStringLiteral("1"));

    EXPECT_EQ(b.configura->CodiceStampa(), QString());
    EXPECT_EQ(b.configura->Codice(), QString());
    EXPECT_EQ(b.configura->Risposta(), QString());
    EXPECT_EQ(b.configura->Modale(), QString());
    b.configura->setCodice(QStringLiteral("9"));
    EXPECT_EQ(a.configura->Codice(), QStringLiteral("7"));

    // Nor with the frame linked into this test program.
    EXPECT_EQ(frame::valori().CodiceStampa, QString());
}

TEST_F(ConfiguraTest, OperatorCodeWithAQuoteIsBound)
{
    host->exec(Db::Ditta, QStringLiteral("INSERT INTO operatori (CodiceUtente, linkrapidi) VALUES (?, ?)"),
               {QStringLiteral("O'Brien"), true});
    host->clearCalls();
    host->setUser(QStringLiteral("O'Brien"));
    const Creato a = crea(QStringLiteral("FrameProvaA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("ProvaA"));
    a.configura->setApplicazione(host.get());
    EXPECT_NO_THROW(a.configura->Start());
    ASSERT_EQ(host->calls().size(), 1);
    EXPECT_EQ(host->calls().at(0).values, QVariantList{QStringLiteral("O'Brien")});
    EXPECT_EQ(formVisibili(QStringLiteral("FrameProvaA")).size(), 1);
}

TEST_F(ConfiguraTest, StartWithoutTheHostFailsAndShowsNothing)
{
    const Creato a = crea(QStringLiteral("FrameProvaA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("ProvaA"));
    try {
        a.configura->Start();
        ADD_FAILURE() << "Start without Applicazione succeeded";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 91);
    }
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaA")).isEmpty());
}

TEST_F(ConfiguraTest, FailingOperatorQueryReachesTheCallerAndShowsNothing)
{
    host->exec(Db::Ditta, QStringLiteral("DROP TABLE operatori"));
    const Creato a = crea(QStringLiteral("FrameProvaA.Configura"));
    a.configura->setCodiceStampa(QStringLiteral("ProvaA"));
    a.configura->setApplicazione(host.get());
    EXPECT_THROW(a.configura->Start(), platform::Error);
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaA")).isEmpty());
}

TEST_F(ConfiguraTest, AModuleWithoutOperatorRowNeedsNoHostToStart)
{
    QPointer<QWidget> shown;
    frame::Configura configura({QStringLiteral("Concessionari"), QStringLiteral("TorConcessionari"),
                                [&shown]() -> QWidget* {
                                    shown = new QWidget;
                                    return shown;
                                },
                                false});
    frame::valori().Applicazione = nullptr;
    configura.setCodiceStampa(QStringLiteral("concessionari"));
    EXPECT_NO_THROW(configura.Start());
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(frame::valori().operatore, nullptr);
    EXPECT_TRUE(host->calls().isEmpty());
    delete shown.data();
}

TEST_F(ConfiguraTest, ModelessStartWhileAModalFormIsOpenIsError401)
{
    const Creato a = crea(QStringLiteral("FrameProvaA.Configura"));
    const Creato b = crea(QStringLiteral("FrameProvaB.Configura"));
    b.configura->setCodiceStampa(QStringLiteral("ProvaB"));
    b.configura->setApplicazione(host.get());
    a.configura->setCodiceStampa(QStringLiteral("ProvaA"));
    a.configura->setApplicazione(host.get());
    a.configura->setModale(QStringLiteral("1"));

    int errorNumber = 0;
    QTimer::singleShot(0, [&] {
        try {
            b.configura->Start();
        } catch (const platform::Error& e) {
            errorNumber = e.number();
        }
        for (QWidget* form : formVisibili(QStringLiteral("FrameProvaA")))
            form->close();
    });
    a.configura->Start();
    EXPECT_EQ(errorNumber, 401);
    EXPECT_TRUE(formVisibili(QStringLiteral("FrameProvaB")).isEmpty());
}

} // namespace
