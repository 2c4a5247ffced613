#pragma once
// A copy of the build's demo installation with the real Schemora in its bin/,
// every box scripted, and the wizard driven through its controls.
#include "tools/companycreator/ConnectionCheck.h"
#include "tools/companycreator/FrmFondaria.h"

#include "platform/db/Connection.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/TempDirTest.h"

#include <QByteArray>
#include <QString>
#include <memory>

class CreatorTest : public TempDirTest {
protected:
    void SetUp() override;

    // A wizard on the test installation, with the installation's defaults.
    std::unique_ptr<fondaria::FrmFondaria> wizard(const fondaria::ConnectionOpener& opener);
    std::unique_ptr<fondaria::FrmFondaria> wizard() { return wizard(realOpener); }

    // Sets a text box of the wizard by its name.
    static void type(fondaria::FrmFondaria& w, const char* box, const QString& text);
    // Chooses an entry of CmbTipoDB, as a click on the list does.
    static void choose(fondaria::FrmFondaria& w, const QString& entry);
    static QString avantiCaption(fondaria::FrmFondaria& w);
    // "Nome Ditta", the engine's entry, Avanti (to the engine's page), then Genera.
    static void generate(fondaria::FrmFondaria& w, const QString& name, const QString& engine);

    platform::db::ConnectionPtr openSuite() const;
    platform::db::ConnectionPtr openAccess(const QString& relative) const;
    QByteArray suiteBytes() const;
    // "CodiceAzienda|NomeEsteso|connessione|Database|connessione2|AddPath|Master|Simulazione|Demo|CodiceMaster"
    QString companyRow(const QString& code) const;
    QStringList suiteOperators() const;

    QString folder; // program folder, ending in "/"
    fondaria::ConnectionOpener realOpener;
    platform::ui::ScopedScriptedMessages boxes;
};
