// A second workstation for the concurrent-save test: adds customers through the
// customer form to a company another process laid out, as fast as it can.
//   customer_adder <program folder> <company connection string> <count>
// Exit 0 when every save landed; 1 with the boxes shown otherwise; 2 usage.
#include "frame/LibraryValues.h"
#include "modules/customers/FrmClienti.h"
#include "platform/search/ScriptedSearchWindow.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/FixtureHost.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTextStream>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        err << "customer_adder <program folder> <company connection string> <count>\n";
        return 2;
    }
    const QString folder = args.at(1);
    const int count = args.at(3).toInt();
    platform::settings::setUserSettingsFolder(
        QDir(folder).filePath(QStringLiteral("settings-%1").arg(QCoreApplication::applicationPid())));

    fixture::FixtureHost host(folder);
    host.useCompany(args.at(2));
    host.setUser(QStringLiteral("ADMIN"));
    platform::ui::ScopedScriptedMessages messages;
    platform::search::ScopedScriptedSearch searches;
    frame::valori().Applicazione = &host;
    frame::valori().CodiceEsportazione = QStringLiteral("Anagrafica");
    frame::valori().operatore =
        host.openrecordset(QStringLiteral("select * from operatori where CodiceUtente=?"), {host.user()});
    torclienti::FrmClienti::setDocumentFormRunner([](torclienti::FrmDocumenti&) {});

    auto* form = new torclienti::FrmClienti(host);
    messages->clear();
    for (int i = 0; i < count; ++i) {
        form->Nuovo();
        const auto box = [form](const char* name) { return form->findChild<QLineEdit*>(QLatin1String(name)); };
        box("txtCognome")->setText(QStringLiteral("Cliente %1 %2").arg(QCoreApplication::applicationPid()).arg(i));
        box("txtNome")->setText(QStringLiteral("Laura"));
        // A fiscal code of its own: a repeated one would stop at its question.
        box("txtCodFiscale")->setText(QStringLiteral("ADD%1X%2").arg(QCoreApplication::applicationPid()).arg(i, 4, 10, QLatin1Char('0')));
        form->Salva();
        // A code other than the one proposed is told; any other box is a failure.
        for (const QString& shown : messages->shownTexts()) {
            if (!shown.contains(QLatin1String("Codice cliente assegnato: "))) {
                err << "save " << i << ": " << shown << '\n';
                return 1;
            }
        }
        messages->clear();
    }
    delete form;
    frame::valori() = frame::LibraryValues{};
    return 0;
}
