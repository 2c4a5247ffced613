#pragma once
// The error file of the updates, erroriAggiornamento.txt in the program folder:
// one line per failed installation, appended, never removed by the program.
#include <QString>

namespace updater::stages {

QString errorFilePath(const QString& programFolder);

// "dd/MM/yyyy HH:mm:ss Errore durante l'aggiornamento! <info>" and CR LF.
void appendErrorLine(const QString& programFolder, const QString& info);

// The report shown at the end when an installation failed, then the error file
// opened with the desktop's program for it.
void showFailureReport(const QString& programFolder);

} // namespace updater::stages
