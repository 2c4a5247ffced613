#pragma once
// The helpers of the record forms. They walk a form's controls and bind each by
// the first three letters of its objectName (compared ignoring case): "txt" text
// box, "cmb"/"cmi" combo box, "chk" check box, "Eti" label showing a column. A
// control's dynamic property "Tag" marks it mandatory: "Obbligatorio" (must be
// filled, red) or "required" (should be filled, yellow).
#include "platform/text/DbValues.h"
#include "platform/text/Val.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <optional>

class QLineEdit;
class QToolBar;
class QWidget;

namespace frame {

// Colours of the mandatory-field check (0x0000FF, 0x00FFFF, 0xFFFFFF as BGR).
inline const QColor kMandatoryColour{255, 0, 0};
inline const QColor kRequiredColour{255, 255, 0};
inline const QColor kWhite{255, 255, 255};
// The system's window colour: the normal background of a filled field.
QColor windowColour(const QWidget* control);
// Background of an input control, and setting it.
QColor backgroundColour(const QWidget* control);
void impostaColoreSfondo(QWidget* control, const QColor& colour);

// Null (an invalid or null QVariant) -> "" / 0; any other value unchanged.
using platform::text::isNull;
using platform::text::NullToStr;
using platform::text::NullToZero;
using platform::text::Val;

// Clears the form's fields: "txt" empty text and window colour, "cmb"/"cmi" no
// selection and window colour, "chk" unchecked, "Eti" caption "0".
void PulisciCampi(QWidget* form);
// Negative when a text box tagged "Obbligatorio" is empty, otherwise the count of
// tagged fields left empty; colours the tagged fields.
int VerificaCampiObbligatori(QWidget* form);
// Enables the 20 buttons of a record form's toolbar and its input controls by
// the edit flag and the operator's rights (host object of the library).
void AbilitaControlli(QToolBar* toolbar, QWidget* form);
// The caption a field is known by on its form: the text of the label that names
// it (its buddy), without "&" and the closing blanks or colon; else the column
// its name binds.
QString fieldCaption(const QWidget* control);
// "Data non valida in <caption>: <typed text>".
QString invalidDateText(const QLineEdit* box);
// Normalises the date typed into a box (day first): true after a normalisation,
// false when the box was empty and unreadable, no value otherwise (today's date
// for "e", or an unreadable date: reported by the field's caption, the typed
// text kept and the box focused).
std::optional<bool> FormattaData(QLineEdit* box);

// The older variant the concessionaires library carries.
namespace concessionari {
void PulisciCampi(QWidget* form);             // "txl" is cleared like "txt"
int VerificaCampiObbligatori(QWidget* form);  // an empty "Obbligatorio" combo blocks too
void AbilitaControlli(QToolBar* toolbar, QWidget* form); // "txC" is not enabled
} // namespace concessionari

} // namespace frame
