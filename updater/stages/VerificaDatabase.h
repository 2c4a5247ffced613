#pragma once
// The companies at the end of an update: listed into the wizard's company list
// through a fresh host object and, when the reference structure database came
// with the update, each brought up to it by Schemora, one after the other.
#include <QString>
#include <QStringList>

namespace updater::stages {

class WizardView;

// Returns a line for each company whose upgrade did not bring it up (by
// Schemora's exit code); empty when all were. Throws platform::Error when the
// host object, the company list or an upgrader start fails.
QStringList VerificaDatabase(const QString& programFolder, bool structure, WizardView& view);

} // namespace updater::stages
