#pragma once
// The search field's tests: a fixture host whose company database has the
// company schema (laid out by brx_mkinstall) and the customers below (SQLite, or the test command's
// MariaDB), the installation's menu and preferences databases, the tests'
// module registered as the customer registry in a bin/ of the test's own,
// scripted boxes and search windows, and a host form holding one control with
// the winning entry form's stored properties, ready.
#include "controls/searchfield/PropertyBag.h"
#include "controls/searchfield/TorRicerca.h"
#include "platform/db/Engine.h"
#include "platform/search/ScriptedSearchWindow.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/FixtureHost.h"
#include "tests/support/TempDirTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <optional>

struct Customer {
    int id;
    QString codCliente;
    QString cognome;
    QString nome;
    QString codFiscale;
    QDate dataNascita;
};

// The fixture's customers, by id: 1-1 Rossi Mario ... and the fillers 10 to 14.
const QList<Customer>& customers();
const Customer& customer(int id);
// What the box shows for a customer with the host's Visualizza.
QString hostDescription(int id);

class SearchFieldTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual platform::db::Engine engine() const { return platform::db::Engine::Access; }

    // The winning entry form's stored properties, as it stores them.
    static txttorricerca::PropertyBag hostBag();
    // A new control on the host form with these properties; ready when a host is given.
    txttorricerca::TorRicerca* addControl(const txttorricerca::PropertyBag& bag, platform::host::Applicazione* host);

    QLineEdit* box() const { return ricerca->findChild<QLineEdit*>(QStringLiteral("TxtRisultato")); }
    QPushButton* button(int index) const;
    // Types a text into the box (without keys) and releases F4 there.
    void searchFor(const QString& typed);
    // What the tests' module logged: each write and Start, in order.
    QStringList moduleLog() const;
    // Searches requested so far whose window was shown (Ricerca called).
    QList<platform::search::SearchRequest> shownWindows();

    std::unique_ptr<fixture::FixtureHost> host;
    std::optional<platform::ui::ScopedScriptedMessages> messages;
    std::optional<platform::search::ScopedScriptedSearch> searches;
    std::unique_ptr<QWidget> form;
    txttorricerca::TorRicerca* ricerca = nullptr; // the host form's control
    int selezionato = 0;                          // its Selezionato events

private:
    void layOut(fixture::FixtureHost::Db db, const QString& description) const;
    void addCustomers() const;
};

// The same tests on SQLite and on MariaDB.
class EngineSearchFieldTest : public SearchFieldTest, public ::testing::WithParamInterface<platform::db::Engine> {
protected:
    platform::db::Engine engine() const override { return GetParam(); }
};

std::string engineTestName(const ::testing::TestParamInfo<platform::db::Engine>& info);
