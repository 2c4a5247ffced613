/*
 * Lists the companies through the application host component loaded from bin. When a structure
 * upgrade is asked for, it runs the upgrader once per company and waits for each run. Each company
 * is added to the view as it is read, and selected in turn while it is upgraded. The returned list
 * holds a text for each company whose run result was not empty. It is empty when there are no
 * companies or no upgrade is asked for.
 */
#include "updater/stages/VerificaDatabase.h"
#include "updater/stages/WizardView.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/host/Applicazione.h"
#include "platform/longjob/LongJob.h"
#include "platform/paths/Paths.h"
#include "platform/process/EseguiEAttendi.h"
#include "tools/schemaupgrade/RunResult.h"

#include <QApplication>

namespace updater::stages {

QStringList VerificaDatabase(const QString& programFolder, bool structure, WizardView& view)
{
    view.setRunDescription(QStringLiteral("Aggiornamento database in corso"));
    view.clearCompanies();
    const QString bin = platform::paths::resolve(programFolder, QStringLiteral("bin"));
    platform::host::Applicazione* host = nullptr;
    // object holds the created component until the function returns, across every use of host.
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
    // The record set is released before any upgrade starts, so no query stays open while a
    // company's upgrader runs.
    rows.reset();
    // The companies are listed in the view even when no upgrade is asked for.
    if (companies.isEmpty() || !structure)
        return {};
    const QString upgrader = platform::paths::binFile(bin, QStringLiteral("Schemora.exe"));
    // One company after the other, each waiting for the previous upgrade; the
    // wizard stays painted and takes no input meanwhile.
    platform::longjob::LongJob job(QApplication::activeWindow(), QStringLiteral("Aggiornamento database"));
    const int count = int(companies.size());
    QStringList notUpgraded;
    for (int i = 0; i < count; ++i) {
        view.selectCompany(i);
        job.setProgress(i, count);
        job.setText(QStringLiteral("Aggiornamento ditta %1 (%2 di %3)").arg(companies.at(i)).arg(i + 1).arg(count));
        // The argument is one "folder,company" text, such as "/opt/p/,AZ01" for a program folder
        // that ends in "/".
        const int exitCode = platform::process::EseguiEAttendi(upgrader, {programFolder + QLatin1Char(',') + companies.at(i)});
        // An empty text from runResultText means the company counts as upgraded.
        if (const QString result = schemora::runResultText(exitCode, companies.at(i), programFolder); !result.isEmpty())
            notUpgraded << result;
    }
    return notUpgraded;
}

} // namespace updater::stages
