/*
 * Fills, checks and enables the controls of a record form, finding each control among the form's
 * children by a case-insensitive three-letter objectName prefix. Empty tagged fields are coloured
 * through impostaColoreSfondo. They get windowColour back once filled, or when the form is
 * cleared. The toolbar and input controls follow the library's edit flag and the host's rights, so
 * AbilitaControlli needs valori().Applicazione set first. FormattaData rewrites a typed date in
 * place and reports an unreadable one by the caption fieldCaption finds.
 */
#include "frame/ModDichiarazioniClasse.h"

#include "frame/LibraryValues.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/MessageService.h"
#include "platform/clock/Clock.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

namespace frame {

using platform::text::italianDateText;
using platform::text::readItalianDate;

namespace {

const QString kMandatoryTag = QStringLiteral("Obbligatorio");
const QString kRequiredTag = QStringLiteral("required");

[[noreturn]] void notSupported()
{
    throw platform::Error(438, QStringLiteral("Proprietà o metodo non supportati dall'oggetto"));
}

QList<QWidget*> controlsOf(QWidget* form)
{
    if (!form)
        throw platform::objectNotSet();
    return form->findChildren<QWidget*>();
}

bool hasPrefix(const QWidget* control, const char* prefix)
{
    // Only the first three characters count: "txtNome" and "TXTnome" both match "txt", while "tx"
    // matches nothing.
    return control->objectName().left(3).compare(QLatin1String(prefix), Qt::CaseInsensitive) == 0;
}

bool hasAnyPrefix(const QWidget* control, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes) {
        if (hasPrefix(control, prefix))
            return true;
    }
    return false;
}

QString textOf(const QWidget* control)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(control))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    // Other widgets, a QLabel for one, are read through their "text" property; a widget without
    // one raises error 438.
    const QVariant text = control->property("text");
    if (!text.isValid())
        notSupported();
    return text.toString();
}

void setTextOf(QWidget* control, const QString& value)
{
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(value);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(value);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setPlainText(value);
    else if (!control->setProperty("text", value))
        notSupported();
}

QComboBox* comboBox(QWidget* control)
{
    auto* box = qobject_cast<QComboBox*>(control);
    if (!box)
        notSupported();
    return box;
}

void clearFields(QWidget* form, bool txl)
{
    for (QWidget* control : controlsOf(form)) {
        if (hasPrefix(control, "txt") || (txl && hasPrefix(control, "txl"))) {
            setTextOf(control, QString());
            impostaColoreSfondo(control, windowColour(control));
        } else if (hasAnyPrefix(control, {"cmb", "cmi"})) {
            // A "cmb"/"cmi" control that is not a QComboBox throws 438 here and stops the clearing
            // of the later controls.
            comboBox(control)->setCurrentIndex(-1);
            impostaColoreSfondo(control, windowColour(control));
        } else if (hasPrefix(control, "chk")) {
            if (auto* check = qobject_cast<QCheckBox*>(control))
                check->setCheckState(Qt::Unchecked);
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->setChecked(false);
            else
                notSupported();
        } else if (hasPrefix(control, "Eti")) {
            setTextOf(control, QStringLiteral("0"));
        }
    }
}

// A field the check coloured takes the window colour back as soon as it is
// filled, not only at the next save.
void clearMarkWhenFilled(QWidget* control)
{
    // The flag property makes repeated checks connect the handler once; the connection uses the
    // control as context, so it ends with it.
    if (control->property("markClearsWhenFilled").toBool())
        return;
    control->setProperty("markClearsWhenFilled", true);
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(line, &QLineEdit::textChanged, line, [line](const QString& text) {
            if (!text.isEmpty())
                impostaColoreSfondo(line, windowColour(line));
        });
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        QObject::connect(list, &QComboBox::currentIndexChanged, list, [list](int index) {
            if (index > -1)
                impostaColoreSfondo(list, windowColour(list));
        });
    }
}

int checkMandatory(QWidget* form, bool comboBlocca)
{
    int contatore = 0;
    for (QWidget* control : controlsOf(form)) {
        QColor colore = kWhite;
        // Controls with an empty Tag are skipped. A Tag that is neither value still counts,
        // coloured white.
        const QString tag = control->property("Tag").toString();
        const bool obbligatorio = tag.compare(kMandatoryTag, Qt::CaseInsensitive) == 0;
        if (obbligatorio)
            colore = kMandatoryColour;
        else if (tag.compare(kRequiredTag, Qt::CaseInsensitive) == 0)
            colore = kRequiredColour;
        else if (tag.isEmpty())
            continue;

        if (hasPrefix(control, "txt")) {
            if (!textOf(control).isEmpty()) {
                impostaColoreSfondo(control, windowColour(control));
            } else {
                // Setting -1000 and then adding one per empty field keeps the result negative. For
                // example, an empty "Obbligatorio" box followed by two empty "required" boxes
                // gives -999, -998, -997. Each empty mandatory field resets the count, so fields
                // counted before it are dropped.
                if (obbligatorio)
                    contatore = -1000;
                contatore += 1;
                impostaColoreSfondo(control, colore);
                clearMarkWhenFilled(control);
            }
        } else if (hasPrefix(control, "cmb")) {
            if (comboBox(control)->currentIndex() > -1) {
                impostaColoreSfondo(control, windowColour(control));
            } else {
                // Only the concessionaires' variant lets an empty mandatory combo reset the count;
                // otherwise it counts like a "required" one.
                if (comboBlocca && obbligatorio)
                    contatore = -1000;
                contatore += 1;
                impostaColoreSfondo(control, colore);
                clearMarkWhenFilled(control);
            }
        }
    }
    return contatore;
}

void enableControls(QToolBar* toolbar, QWidget* form, bool conTxC)
{
    const LibraryValues& v = valori();
    if (!toolbar || !v.Applicazione)
        throw platform::objectNotSet();
    const platform::host::Applicazione& host = *v.Applicazione;
    // Modifica 0 is the waiting state: the toolbar is usable and the inputs are locked. Any other
    // value reverses both.
    const bool inAttesa = v.modifica == 0;
    const QList<QAction*> pulsanti = toolbar->actions();
    // The toolbar is addressed by fixed positions 1 to 20, so fewer actions is error 35600 before
    // anything changes.
    if (pulsanti.size() < 20)
        throw platform::Error(35600, QStringLiteral("Indice non compreso nei limiti"));
    const auto pulsante = [&](int indice) { return pulsanti.at(indice - 1); };

    // Every button first follows the waiting state. The lines after override single ones: 4 and 5
    // only while editing, 7, 9, 10, 16 and 18 always off, 1, 2, 8 and 17 also need the host's
    // right.
    for (int indice = 1; indice <= 20; ++indice)
        pulsante(indice)->setEnabled(inAttesa);
    pulsante(1)->setEnabled(inAttesa && host.UserInserimento());
    pulsante(2)->setEnabled(inAttesa && host.UserModifica());
    pulsante(4)->setEnabled(!inAttesa);
    pulsante(5)->setEnabled(!inAttesa);
    pulsante(7)->setEnabled(false);
    pulsante(8)->setEnabled(inAttesa && host.UserCancellazione());
    pulsante(9)->setEnabled(false);
    pulsante(10)->setEnabled(false);
    pulsante(16)->setEnabled(false);
    pulsante(17)->setEnabled(inAttesa && host.UserRicerca());
    pulsante(18)->setEnabled(false);

    for (QWidget* control : controlsOf(form)) {
        if (hasAnyPrefix(control, {"txt", "cmb", "cmi", "cmd", "Che", "Chk"}) || (conTxC && hasPrefix(control, "txC")))
            control->setEnabled(!inAttesa);
    }
}

} // namespace

QColor windowColour(const QWidget* control)
{
    // Reads the application palette for the control's class, not the control's own, so a colour
    // set by impostaColoreSfondo does not come back from here.
    return QApplication::palette(control).color(QPalette::Base);
}

QColor backgroundColour(const QWidget* control)
{
    // Labels draw their background with the Window role, other inputs with Base.
    return control->palette().color(qobject_cast<const QLabel*>(control) ? QPalette::Window : QPalette::Base);
}

void impostaColoreSfondo(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    // A closed list box draws its field with the button colour.
    if (qobject_cast<QComboBox*>(control))
        palette.setColor(QPalette::Button, colour);
    // A label (a step indicator) has no field: its background is the window's.
    if (qobject_cast<QLabel*>(control)) {
        palette.setColor(QPalette::Window, colour);
        control->setAutoFillBackground(true);
    }
    control->setPalette(palette);
}

void PulisciCampi(QWidget* form) { clearFields(form, false); }
int VerificaCampiObbligatori(QWidget* form) { return checkMandatory(form, false); }
void AbilitaControlli(QToolBar* toolbar, QWidget* form) { enableControls(toolbar, form, true); }

namespace concessionari {
void PulisciCampi(QWidget* form) { clearFields(form, true); }
int VerificaCampiObbligatori(QWidget* form) { return checkMandatory(form, true); }
void AbilitaControlli(QToolBar* toolbar, QWidget* form) { enableControls(toolbar, form, false); }
} // namespace concessionari

QString fieldCaption(const QWidget* control)
{
    if (!control)
        throw platform::objectNotSet();
    const QWidget* window = control->window();
    // Labels are searched across the control's whole top-level window, not only its parent, since
    // a buddy label may sit elsewhere on the form.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() != control)
            continue;
        QString caption = label->text();
        caption.remove(QLatin1Char('&'));
        // "&Nome: " becomes "Nome". A label that strips to nothing is passed over for the next.
        while (caption.endsWith(QLatin1Char(' ')) || caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        if (!caption.isEmpty())
            return caption;
    }
    // Falls back to the name after its three-letter prefix: "txtCognome" gives "Cognome".
    return control->objectName().mid(3);
}

QString invalidDateText(const QLineEdit* box)
{
    return QStringLiteral("Data non valida in %1: %2").arg(fieldCaption(box), box->text());
}

std::optional<bool> FormattaData(QLineEdit* box)
{
    if (!box)
        throw platform::objectNotSet();
    // Colons are changed to slashes first, so "25:12:2023" is read as "25/12/2023".
    if (box->text().contains(QLatin1Char(':')))
        box->setText(box->text().replace(QLatin1Char(':'), QLatin1Char('/')));
    const QString s = box->text();
    const QDate oggi = platform::clock::today();
    if (s.trimmed().compare(QLatin1String("e"), Qt::CaseInsensitive) == 0) {
        box->setText(italianDateText(oggi));
        return std::nullopt;
    }

    std::optional<QDate> d;
    QString risultato;
    // Eight digits typed together, such as "25122023", are split as "25-12-2023". Val does not
    // reach this for a text with separators such as "25/12/2023", which goes to the next branch.
    if (Val(s) > 1000000) {
        d = readItalianDate(s.mid(0, 2) + QLatin1Char('-') + s.mid(2, 2) + QLatin1Char('-') + s.mid(4, 4));
        if (d)
            risultato = italianDateText(*d);
    } else {
        // Six digits, such as "251223", are read as "25 12 23"; any other length is passed as
        // typed.
        d = s.size() == 6 ? readItalianDate(s.mid(0, 2) + QLatin1Char(' ') + s.mid(2, 2) + QLatin1Char(' ') + s.mid(4, 2))
                          : readItalianDate(s);
        // A readable ten-character date keeps the text exactly as typed.
        if (d && s.size() == 10) {
            risultato = s;
        } else if (d) {
            // A future date: when its formatted text has 8 or 10 characters and today is on or
            // before 2000-01-01, it is read again with "19" placed before its last two characters.
            // A later day keeps it unchanged. Any other length moves it back 36525 days. A failed
            // rereading leaves d empty and ends in the message below.
            if (*d > oggi) {
                const QString breve = italianDateText(*d);
                if (breve.size() == 8 || breve.size() == 10) {
                    if (oggi <= QDate(2000, 1, 1))
                        d = readItalianDate(breve.left(6) + QStringLiteral("19") + breve.right(2));
                } else {
                    d = d->addDays(-36525);
                }
            }
            if (d)
                risultato = italianDateText(*d);
        }
    }

    if (!d) {
        // An empty box is not reported; the caller sees false.
        if (s.isEmpty())
            return false;
        // The typed text stays, to be corrected rather than typed again.
        platform::ui::MsgBox(invalidDateText(box), platform::ui::Button::Ok, platform::ui::Icon::None,
                             valori().titolo);
        box->setFocus();
        return std::nullopt;
    }
    box->setText(risultato);
    return true;
}

} // namespace frame
