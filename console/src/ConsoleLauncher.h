#pragma once
// The console's launcher: the suite's EseguiComando in its console form, with the
// console's menu connection and a new host object for every plug-in it starts.
#include <QString>

class QWidget;

namespace amministrazione {

struct ProgramState;

// Runs the menu row of that code (a bare code, or "code,flag,flag"); codice is
// the plug-in's Codice (the console passes 0). Type 6 ends the program.
void EseguiComando(ProgramState& state, const QString& menuCode, const QString& codice = QStringLiteral("0"),
                   QWidget* parent = nullptr);

// The same, for the manual backup: a program the row starts is waited for in a
// long job over parent that says "Backup in corso" and that it is still running;
// it is never stopped halfway. A program that ends with an error is reported.
void EseguiBackup(ProgramState& state, const QString& menuCode, QWidget* parent);

} // namespace amministrazione
