/*
 * Strips apostrophes from a string, or in place from a line edit while keeping its caret and
 * selection length. The early return on text without an apostrophe ends the second call that this
 * function's own setText triggers.
 */
#include "modules/operators/ModFunzioniCondivise.h"

#include <QLineEdit>

#include <algorithm>

namespace toroperatori {

QString TogliApici(const QString& testo)
{
    return QString(testo).remove(QLatin1Char('\''));
}

void TogliApiciTesto(QLineEdit* box)
{
    if (!box || !box->isEnabled() || box->isReadOnly() || !box->text().contains(QLatin1Char('\'')))
        return;
    int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const int selection = int(box->selectedText().size());
    // An apostrophe just typed before the caret: the caret goes back over it.
    if (box->text().indexOf(QLatin1Char('\'')) + 1 == caret)
        --caret;
    box->setText(TogliApici(box->text()));
    // Pasting "x'y'z'" at the end of "ab" leaves caret 8 in "abx'y'z'". The removal shortens the
    // text to 5, so the caret is clamped to 5.
    caret = std::clamp(caret, 0, int(box->text().size()));
    if (selection > 0)
        box->setSelection(caret, selection);
    else
        box->setCursorPosition(caret);
}

} // namespace toroperatori
