#pragma once
// The operator code takes no apostrophes: they are removed as they are typed.
#include <QString>

class QLineEdit;

namespace toroperatori {

// Removes every apostrophe from an enabled, editable box, keeping the caret
// where the typing left it and the selection's length. A disabled or read-only
// box (a stored code shown while browsing) is left as it is.
void TogliApiciTesto(QLineEdit* box);
// The text without any apostrophe.
QString TogliApici(const QString& testo);

} // namespace toroperatori
