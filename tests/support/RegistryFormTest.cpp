/*
 * Builds each form test's surroundings: a fixture host on the engine given as the test parameter.
 * Its company, menu, preferences and Brixola databases are laid out from the installation
 * descriptions. The frame's global values point at the host, and scripted messages and searches
 * are installed. TearDown undoes these steps in reverse order.
 */
#include "tests/support/RegistryFormTest.h"

#include "frame/FrameQueries.h"
#include "frame/LibraryValues.h"

#include <QCoreApplication>
#include <QTest>

void RegistryFormTest::SetUp()
{
    TempDirTest::SetUp();
    // The installation lives in the test's temporary folder, so each test starts from fresh
    // databases.
    host = std::make_unique<fixture::FixtureHost>(path(QStringLiteral("installazione")), GetParam());
    const QString descriptions = testSourceDir() + QStringLiteral("/installation/databases");
    ASSERT_NO_THROW(host->layOutCompany(descriptions, QStringLiteral("company")));
    ASSERT_NO_THROW(host->layOut(Db::Menu, descriptions, QStringLiteral("Parametri/Menu.mdb")));
    ASSERT_NO_THROW(host->layOut(Db::Preferenze, descriptions, QStringLiteral("Parametri/Preferenze.mdb")));
    ASSERT_NO_THROW(host->layOut(Db::Brixola, descriptions, QStringLiteral("Parametri/Brixola.mdb")));
    // Reset before use so values left by a previous test cannot carry over.
    frame::valori() = frame::LibraryValues{};
    frame::valori().Applicazione = host.get();
    messages.emplace();
    searches.emplace();
}

void RegistryFormTest::TearDown()
{
    // Forms are held through QPointer, so one the test already deleted reads as null, and deleting
    // null does nothing.
    for (const QPointer<QWidget>& form : m_forms)
        delete form.data();
    // Lets deferred deletions and queued events of the forms run while the scripted services and
    // the host still exist.
    QCoreApplication::processEvents();
    searches.reset();
    messages.reset();
    frame::valori() = frame::LibraryValues{};
    host.reset();
}

void RegistryFormTest::type(const char* name, const QString& text) const
{
    QLineEdit* box = control<QLineEdit>(name);
    if (!box)
        return;
    box->selectAll();
    // Backspace on the selection empties the box through the same key path an operator uses.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

void RegistryFormTest::logIn(const QString& codiceUtente)
{
    host->setUser(codiceUtente);
    frame::valori().operatore = frame::openOperatorRow(*host, codiceUtente);
    // Calls made while logging in are cleared, so a test sees only the calls of its own steps.
    host->clearCalls();
}

std::string engineName(const ::testing::TestParamInfo<platform::db::Engine>& info)
{
    return info.param == platform::db::Engine::MySql ? "MariaDB" : "SQLite";
}
