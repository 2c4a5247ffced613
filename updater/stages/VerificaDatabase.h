#pragma once
// The companies at the end of an update: listed into the wizard's company list
// through a fresh host object and, when the reference structure database came
// with the update, each brought up to it by Schemora, one after the other.
#include <QString>

namespace updater::stages {

class WizardView;

// Throws platform::Error when the host object, the company list or an upgrader
// start fails.
void VerificaDatabase(const QString& programFolder, bool structure, WizardView& view);

} // namespace updater::stages
