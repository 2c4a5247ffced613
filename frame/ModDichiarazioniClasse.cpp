#include "frame/ModDichiarazioniClasse.h"

#include "frame/ValoriLibreria.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolBar>

namespace frame {

namespace {

const QString kObbligatorio = QStringLiteral("Obbligatorio");
const QString kRequired = QStringLiteral("required");

[[noreturn]] void nonSupportato()
{
    throw platform::Error(438, QStringLiteral("Proprietà o metodo non supportati dall'oggetto"));
}

[[noreturn]] void oggettoMancante()
{
    throw platform::Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
}

QList<QWidget*> controlli(QWidget* form)
{
    if (!form)
        oggettoMancante();
    return form->findChildren<QWidget*>();
}

bool haPrefisso(const QWidget* control, const char* prefix)
{
    return control->objectName().left(3).compare(QLatin1String(prefix), Qt::CaseInsensitive) == 0;
}

bool haUnPrefisso(const QWidget* control, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes) {
        if (haPrefisso(control, prefix))
            return true;
    }
    return false;
}

QString testo(const QWidget* control)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(control))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    const QVariant text = control->property("text");
    if (!text.isValid())
        nonSupportato();
    return text.toString();
}

void impostaTesto(QWidget* control, const QString& value)
{
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(value);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(value);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setPlainText(value);
    else if (!control->setProperty("text", value))
        nonSupportato();
}

QComboBox* combo(QWidget* control)
{
    auto* box = qobject_cast<QComboBox*>(control);
    if (!box)
        nonSupportato();
    return box;
}

void pulisci(QWidget* form, bool txl)
{
    for (QWidget* control : controlli(form)) {
        if (haPrefisso(control, "txt") || (txl && haPrefisso(control, "txl"))) {
            impostaTesto(control, QString());
            impostaColoreSfondo(control, coloreFinestra(control));
        } else if (haUnPrefisso(control, {"cmb", "cmi"})) {
            combo(control)->setCurrentIndex(-1);
            impostaColoreSfondo(control, coloreFinestra(control));
        } else if (haPrefisso(control, "chk")) {
            if (auto* check = qobject_cast<QCheckBox*>(control))
                check->setCheckState(Qt::Unchecked);
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->setChecked(false);
            else
                nonSupportato();
        } else if (haPrefisso(control, "Eti")) {
            impostaTesto(control, QStringLiteral("0"));
        }
    }
}

int verifica(QWidget* form, bool comboBlocca)
{
    int contatore = 0;
    for (QWidget* control : controlli(form)) {
        QColor colore = coloreBianco;
        const QString tag = control->property("Tag").toString();
        const bool obbligatorio = tag.compare(kObbligatorio, Qt::CaseInsensitive) == 0;
        if (obbligatorio)
            colore = coloreObbligatorio;
        else if (tag.compare(kRequired, Qt::CaseInsensitive) == 0)
            colore = coloreRichiesto;
        else if (tag.isEmpty())
            continue;

        if (haPrefisso(control, "txt")) {
            if (!testo(control).isEmpty()) {
                impostaColoreSfondo(control, coloreFinestra(control));
            } else {
                if (obbligatorio)
                    contatore = -1000;
                contatore += 1;
                impostaColoreSfondo(control, colore);
            }
        } else if (haPrefisso(control, "cmb")) {
            if (combo(control)->currentIndex() > -1) {
                impostaColoreSfondo(control, coloreFinestra(control));
            } else {
                if (comboBlocca && obbligatorio)
                    contatore = -1000;
                contatore += 1;
                impostaColoreSfondo(control, colore);
            }
        }
    }
    return contatore;
}

void abilita(QToolBar* toolbar, QWidget* form, bool conTxC)
{
    const ValoriLibreria& v = valori();
    if (!toolbar || !v.Applicazione)
        oggettoMancante();
    const platform::host::Applicazione& host = *v.Applicazione;
    const bool inAttesa = v.modifica == 0;
    const QList<QAction*> pulsanti = toolbar->actions();
    if (pulsanti.size() < 20)
        throw platform::Error(35600, QStringLiteral("Indice non compreso nei limiti"));
    const auto pulsante = [&](int indice) { return pulsanti.at(indice - 1); };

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

    for (QWidget* control : controlli(form)) {
        if (haUnPrefisso(control, {"txt", "cmb", "cmi", "cmd", "Che", "Chk"}) || (conTxC && haPrefisso(control, "txC")))
            control->setEnabled(!inAttesa);
    }
}

// A date as the Italian short format reads it: day, month and year (a two-digit
// year in 1930-2029, none: this year), or year, month and day with a
// four-digit year first.
std::optional<QDate> leggiData(const QString& text)
{
    static const QRegularExpression forma(
        QStringLiteral("^\\s*(\\d{1,4})\\s*[/.\\- ]\\s*(\\d{1,2})\\s*(?:[/.\\- ]\\s*(\\d{1,4}))?\\s*$"));
    const QRegularExpressionMatch match = forma.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString primo = match.captured(1);
    const QString anno = match.captured(3);
    int giorno = primo.toInt();
    int mese = match.captured(2).toInt();
    int y = QDate::currentDate().year();
    if (primo.size() > 2) {
        if (primo.size() < 4 || anno.isEmpty() || anno.size() > 2)
            return std::nullopt;
        y = giorno;
        giorno = anno.toInt();
    } else if (!anno.isEmpty()) {
        y = anno.toInt();
        if (anno.size() <= 2)
            y += y < 30 ? 2000 : 1900;
    }
    const QDate data(y, mese, giorno);
    if (!data.isValid() || y < 100)
        return std::nullopt;
    return data;
}

QString testoData(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QColor coloreFinestra(const QWidget* control)
{
    return QApplication::palette(control).color(QPalette::Base);
}

QColor coloreSfondo(const QWidget* control)
{
    return control->palette().color(QPalette::Base);
}

void impostaColoreSfondo(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    // A closed list box draws its field with the button colour.
    if (qobject_cast<QComboBox*>(control))
        palette.setColor(QPalette::Button, colour);
    control->setPalette(palette);
}

bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

QVariant NullToStr(const QVariant& value)
{
    return isNull(value) ? QVariant(QString()) : value;
}

QVariant NullToZero(const QVariant& value)
{
    return isNull(value) ? QVariant(0) : value;
}

void PulisciCampi(QWidget* form) { pulisci(form, false); }
int VerificaCampiObbligatori(QWidget* form) { return verifica(form, false); }
void AbilitaControlli(QToolBar* toolbar, QWidget* form) { abilita(toolbar, form, true); }

namespace concessionari {
void PulisciCampi(QWidget* form) { pulisci(form, true); }
int VerificaCampiObbligatori(QWidget* form) { return verifica(form, true); }
void AbilitaControlli(QToolBar* toolbar, QWidget* form) { abilita(toolbar, form, false); }
} // namespace concessionari

std::optional<bool> FormattaData(QLineEdit* box)
{
    if (!box)
        oggettoMancante();
    if (box->text().contains(QLatin1Char(':')))
        box->setText(box->text().replace(QLatin1Char(':'), QLatin1Char('/')));
    const QString s = box->text();
    const QDate oggi = QDate::currentDate();
    if (s.trimmed().compare(QLatin1String("e"), Qt::CaseInsensitive) == 0) {
        box->setText(testoData(oggi));
        return std::nullopt;
    }

    std::optional<QDate> d;
    QString risultato;
    if (Val(s) > 1000000) {
        d = leggiData(s.mid(0, 2) + QLatin1Char('-') + s.mid(2, 2) + QLatin1Char('-') + s.mid(4, 4));
        if (d)
            risultato = testoData(*d);
    } else {
        d = s.size() == 6 ? leggiData(s.mid(0, 2) + QLatin1Char(' ') + s.mid(2, 2) + QLatin1Char(' ') + s.mid(4, 2))
                          : leggiData(s);
        if (d && s.size() == 10) {
            risultato = s;
        } else if (d) {
            if (*d > oggi) {
                const QString breve = testoData(*d);
                if (breve.size() == 8 || breve.size() == 10) {
                    if (oggi <= QDate(2000, 1, 1))
                        d = leggiData(breve.left(6) + QStringLiteral("19") + breve.right(2));
                } else {
                    d = d->addDays(-36525);
                }
            }
            if (d)
                risultato = testoData(*d);
        }
    }

    if (!d) {
        if (s.isEmpty())
            return false;
        platform::ui::MsgBox(QStringLiteral("Tipo non corrispondente"), platform::ui::Button::Ok,
                             platform::ui::Icon::None, valori().titolo);
        box->clear();
        box->setFocus();
        return std::nullopt;
    }
    box->setText(risultato);
    return true;
}

} // namespace frame
