#include "updater/stages/VerificaDatabase.h"
#include "updater/stages/WizardView.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"

#include <QCoreApplication>

namespace updater::stages {

void VerificaDatabase(const QString& programFolder, bool structure, WizardView& view)
{
    view.setRunDescription(QStringLiteral("Aggiornamento database in corso"));
    view.clearCompanies();
    const QString bin = platform::paths::resolve(programFolder, QStringLiteral("bin"));
    platform::host::Applicazione* host = nullptr;
    const auto object = platform::components::ComponentRegistry(bin).create(
        QStringLiteral("BrixoApplicazione.Applicazione"), host);
    host->setPercorso(programFolder);
    host->setUser(QStringLiteral("Tidewell"));
    host->Connetti();

    QStringList companies;
    auto rows = host->OpenRecordSetBrixola(QStringLiteral("select * from aziende"));
    for (; !rows->eof(); rows->moveNext()) {
        const QString code = rows->value(QStringLiteral("CodiceAzienda")).toString();
        companies << code;
        view.addCompany(code);
    }
    rows.reset();
    if (companies.isEmpty() || !structure)
        return;
    const QString upgrader = platform::paths::binFile(bin, QStringLiteral("Schemora.exe"));
    for (int i = 0; i < companies.size(); ++i) {
        view.selectCompany(i);
        QCoreApplication::processEvents();
        platform::process::runAndWait(upgrader, {programFolder + QLatin1Char(',') + companies.at(i)});
    }
}

} // namespace updater::stages
