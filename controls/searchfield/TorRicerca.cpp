/*
 * Implements a widget that holds a record key (Text) and shows that record's description in a line
 * edit beside a square search button. Keys and clicks reach searchKey and boxKeyReleased through
 * the event filter. A plain search goes to VerificaRicerca, which either takes the one record the
 * typed text matches or runs the search window. Shift goes to ApriModulo, which opens the owning
 * module. Both end in setText or CaricaDescrizione, which reopen m_current from Query, narrow it
 * to the key and raise Selezionato. Nothing is looked up until setApplicazione supplies the host,
 * and m_busy stops a search from starting while the module is open.
 */
#include "controls/searchfield/TorRicerca.h"

#include "controls/searchfield/DescriptionColumns.h"
#include "controls/searchfield/PropertyBag.h"
#include "controls/searchfield/RecordMatch.h"
#include "controls/searchfield/SearchFieldQueries.h"
#include "controls/searchfield/SearchPicture.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/search/SearchWindowService.h"
#include "platform/text/DbValues.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>

namespace txttorricerca {

using platform::db::RecordsetPtr;
using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::named;

namespace {

// Boxes that give no title of their own show the library's name.
const QString kTitle = QStringLiteral("txtTorRicerca");
// The modifier mask of the keys: 1 Shift, 2 Ctrl, 4 Alt.
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;
// Between the button and the box.
constexpr int kGap = 2;

// Folds the Qt modifiers into the mask. For example, Shift+Ctrl gives 3, which an enabled control
// ignores in searchKey.
int shiftMask(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? kShift : 0) | (modifiers & Qt::ControlModifier ? kCtrl : 0)
        | (modifiers & Qt::AltModifier ? kAlt : 0);
}

// Both the main Return key and the keypad Enter count.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Platform errors keep their own number. Any other exception is shown as an InvalidProcedureCall
// carrying its what() text, so every box reads as number followed by description.
QString errorText(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const platform::Error*>(&e))
        return error->numberAndDescription();
    return platform::Error(platform::Error::InvalidProcedureCall, QString::fromLocal8Bit(e.what()))
        .numberAndDescription();
}

} // namespace

TorRicerca::TorRicerca(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TorRicerca"));
    // The box is the focus proxy, so a host's setFocus or Tab lands in the box, where the event
    // filter sees its keys.
    TxtRisultato = named(new QLineEdit(this), "TxtRisultato");
    TxtRisultato->setToolTip(QStringLiteral("[F4]->Elenco    [Shift F4]->Modulo"));
    setFocusProxy(TxtRisultato);
    // Index 0 is the text button and index 1 the picture button. setStile shows one of them and
    // hides the other, and layOut gives both the same place.
    CmdRicerca[0] = named(new QPushButton(QStringLiteral("..."), this), "CmdRicerca_0");
    CmdRicerca[1] = named(new QPushButton(this), "CmdRicerca_1");
    CmdRicerca[1]->setIcon(searchPicture());
    CmdRicerca[1]->setIconSize(kSearchPictureSize);
    // The filter sees the keys of the box and of both buttons, and the box's focus loss, before
    // those widgets handle them.
    TxtRisultato->installEventFilter(this);
    for (QPushButton* button : CmdRicerca) {
        button->installEventFilter(this);
        // A click on either button acts as F4 without modifiers.
        connect(button, &QPushButton::clicked, this, [this] { searchKey(0); });
    }
    // These are the defaults until a property bag is read: the picture button, an enabled box and
    // a first layout.
    setStile(true);
    setEnabled(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layOut();
}

TorRicerca::~TorRicerca() = default;

// ---------------------------------------------------------------- properties

bool TorRicerca::Enabled() const
{
    // isEnabledTo ignores ancestors, so a host that disables the whole form changes neither this
    // value nor what WriteProperties stores.
    return TxtRisultato->isEnabledTo(this);
}

void TorRicerca::setEnabled(bool enabled)
{
    TxtRisultato->setEnabled(enabled);
    // Reached by Tab only while the box is not; a click never moves the focus
    // off the box, so it does not search a second time on leaving it.
    for (QPushButton* button : CmdRicerca)
        button->setFocusPolicy(enabled ? Qt::NoFocus : Qt::TabFocus);
}

QColor TorRicerca::BackColor() const
{
    return TxtRisultato->palette().color(QPalette::Base);
}

void TorRicerca::setBackColor(const QColor& colour)
{
    QPalette palette = TxtRisultato->palette();
    palette.setColor(QPalette::Base, colour);
    TxtRisultato->setPalette(palette);
}

void TorRicerca::setAlignment(bool buttonOnTheLeft)
{
    m_alignment = buttonOnTheLeft;
    layOut();
}

bool TorRicerca::Stile() const
{
    // Taken from whether the text button is hidden rather than kept in a field. isHidden reflects
    // setVisible even before the control is shown.
    return CmdRicerca[0]->isHidden();
}

void TorRicerca::setStile(bool picture)
{
    CmdRicerca[1]->setVisible(picture);
    CmdRicerca[0]->setVisible(!picture);
}

void TorRicerca::setText(const QString& value)
{
    m_text = value;
    // Before setApplicazione there is no host to query, so the key is only stored. setApplicazione
    // itself loads no description.
    if (!m_ready)
        return;
    if (value.isEmpty())
        TxtRisultato->clear();
    else
        CaricaDescrizione();
}

QString TorRicerca::TextTxe() const
{
    return TxtRisultato->text();
}

void TorRicerca::setApplicazione(platform::host::Applicazione* host)
{
    m_host = host;
    m_ready = true;
}

// ---------------------------------------------------------------- property bag

namespace {

QColor windowColour(const QWidget* box)
{
    // The application palette's Base colour for the box. It is the default for BackColor both when
    // reading and when writing the bag.
    return QApplication::palette(box).color(QPalette::Base);
}

bool yesNo(const PropertyBag& bag, const QString& name)
{
    // A boolean missing from the bag reads as true, the same default WriteProperties passes.
    return platform::text::readYesNo(bag.ReadProperty(name, true));
}

} // namespace

void TorRicerca::ReadProperties(const PropertyBag& bag)
{
    // A string missing from the bag reads as empty.
    const auto text = [&bag](const char* name) { return bag.ReadProperty(QLatin1String(name), QString()).toString(); };
    m_query = text("Query");
    setStile(yesNo(bag, QStringLiteral("Stile")));
    // Assigned directly rather than through setText, so reading the bag never runs a lookup.
    m_text = text("Text");
    m_visualizza = text("Visualizza");
    m_parametri = text("Parametri");
    m_nomeVista = text("NomeVista");
    m_modulo = text("Modulo");
    setEnabled(yesNo(bag, QStringLiteral("Enabled")));
    m_codice = bag.ReadProperty(QStringLiteral("Codice"), QString());
    m_campoRicerca = text("CampoRicerca");
    // A colour that does not convert falls back to the palette's Base colour.
    const QColor colour = bag.ReadProperty(QStringLiteral("BackColor"), windowColour(TxtRisultato)).value<QColor>();
    setBackColor(colour.isValid() ? colour : windowColour(TxtRisultato));
    setAlignment(yesNo(bag, QStringLiteral("Alignment")));
}

// Each value is written with the same default that ReadProperties reads it with, so a write
// followed by a read restores the same state.
void TorRicerca::WriteProperties(PropertyBag& bag) const
{
    const auto text = [&bag](const char* name, const QString& value) {
        bag.WriteProperty(QLatin1String(name), value, QString());
    };
    text("Query", m_query);
    bag.WriteProperty(QStringLiteral("Stile"), Stile(), true);
    text("Text", m_text);
    text("Visualizza", m_visualizza);
    text("Parametri", m_parametri);
    text("NomeVista", m_nomeVista);
    text("Modulo", m_modulo);
    bag.WriteProperty(QStringLiteral("Codice"), m_codice, QString());
    text("CampoRicerca", m_campoRicerca);
    bag.WriteProperty(QStringLiteral("BackColor"), BackColor(), windowColour(TxtRisultato));
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("Alignment"), m_alignment, true);
}

// ---------------------------------------------------------------- layout

void TorRicerca::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The children are placed by hand, so every resize places them again.
    layOut();
}

QSize TorRicerca::sizeHint() const
{
    const QSize box = TxtRisultato->sizeHint();
    // The square button's side equals the box's height, so the width is box + height + gap. For
    // example, a 120×22 box gives 144×22.
    return {box.width() + box.height() + kGap, box.height()};
}

QSize TorRicerca::minimumSizeHint() const
{
    const QSize box = TxtRisultato->minimumSizeHint();
    return {box.width() + box.height() + kGap, box.height()};
}

void TorRicerca::layOut()
{
    // Worked case, 200×22 with the button on the left: the button spans 0 to 22 and the box starts
    // at 24 with width 176. With the button on the right, the box starts at 0 and the button at
    // 178.
    const int h = height();
    const int w = width();
    // Narrower than the button and the gap: the box has no width left.
    const int boxWidth = std::max(0, w - h - kGap);
    const QRect button(m_alignment ? 0 : w - h, 0, h, h);
    // Both buttons get the same square; only the one setStile shows is seen.
    for (QPushButton* cmd : CmdRicerca)
        cmd->setGeometry(button);
    TxtRisultato->setGeometry(m_alignment ? h + kGap : 0, 0, boxWidth, h);
}

// ---------------------------------------------------------------- keys and mouse

void TorRicerca::searchKey(int shift)
{
    // An enabled control searches on a plain key and opens the module on Shift; any other mask
    // does nothing.
    if (Enabled()) {
        if (shift == 0)
            VerificaRicerca();
        else if (shift == kShift)
            ApriModulo();
    } else if (!m_text.isEmpty()) {
        // A disabled control can still open the module, whatever the modifiers, but only when a
        // key is set to open it on.
        ApriModulo();
    }
}

void TorRicerca::boxKeyReleased(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_F4) {
        searchKey(shiftMask(event.modifiers()));
    } else if (isEnter(event.key())) {
        // Surrounding blanks are dropped before matching, and the trimmed text stays in the box.
        TxtRisultato->setText(TxtRisultato->text().trimmed());
        VerificaRicerca();
    }
    // Whatever key was released, an emptied box clears Text, so deleting the description drops the
    // key.
    if (TxtRisultato->text().isEmpty())
        setText(QString());
}

void TorRicerca::keyReleaseEvent(QKeyEvent* event)
{
    // Handles F4 released while the control itself, rather than the box or a button, has focus.
    // Auto-repeat releases are skipped so that one press searches once.
    if (event->key() == Qt::Key_F4 && !event->isAutoRepeat())
        searchKey(shiftMask(event->modifiers()));
    else
        QWidget::keyReleaseEvent(event);
}

bool TorRicerca::eventFilter(QObject* watched, QEvent* event)
{
    // Only key events are cast to QKeyEvent. key is null for every other event and is read only on
    // the key branches.
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    const auto* key = keyEvent ? static_cast<const QKeyEvent*>(event) : nullptr;
    if (watched == TxtRisultato) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Enter searches when released; it must not press a default button of the host's form.
            return isEnter(key->key());
        case QEvent::KeyRelease:
            // Auto-repeated releases pass on untouched, so a held key searches only once.
            if (key->isAutoRepeat())
                return false;
            boxKeyReleased(*key);
            // F4 and Enter are consumed so the host does not handle them a second time; other keys
            // pass on.
            return key->key() == Qt::Key_F4 || isEnter(key->key());
        case QEvent::FocusOut: {
            // Another window coming to the front (the search window itself) is no leaving.
            const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
            // Searches only a box left with typed text and no chosen key. When a key is already
            // chosen, the box holds that key's description.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && m_text.isEmpty()
                && !TxtRisultato->text().isEmpty())
                VerificaRicerca();
            break;
        }
        default:
            break;
        }
    } else if (event->type() == QEvent::KeyRelease && key->key() == Qt::Key_F4) { // on a button
        if (!key->isAutoRepeat())
            searchKey(shiftMask(key->modifiers()));
        // Auto-repeated F4 releases on a button are consumed too, but without searching.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- lookups

namespace {

void showError(const QString& text, QWidget* parent)
{
    // Every error box uses OK, the critical icon and the library's title.
    platform::ui::MsgBox(text, Button::Ok, Icon::Critical, kTitle, {}, parent);
}

} // namespace

void TorRicerca::VerificaRicerca()
{
    // m_busy is set while ApriModulo's module is open, so a focus loss from the box during that
    // time starts no search.
    if (!m_ready || m_busy)
        return;
    try {
        // A missing host raises the object-not-set error, which the catch below shows.
        if (!m_host)
            throw platform::objectNotSet();
        platform::host::Applicazione& host = *m_host;
        m_current.reset(); // the last records go before the new ones are read
        m_current = openRecords(host, m_query);
        const RecordsetPtr views = openViews(host);
        const RecordsetPtr operators = openOperators(host);
        // The window is created and given user, Modulo and Caption before matching. So a single
        // match also creates it, but never shows it.
        const platform::search::SearchWindowObject created =
            platform::search::createSearchWindow(platform::plugin::binFolderOf(host));
        platform::search::RicercaInterface& window = *created.window;
        window.setUser(host.user());
        window.setModulo(m_nomeVista);
        window.setCaption(QStringLiteral("Ricerca"));

        const QString typed = TxtRisultato->text();
        const DescriptionColumns columns(m_visualizza);
        // A typed text with description columns is matched, and a single match is taken at once.
        // Otherwise matchTyped leaves its filter on m_current, and the window offers the filtered
        // rows.
        if (!typed.isEmpty() && !columns.isEmpty()) {
            if (const std::optional<QString> key = matchTyped(*m_current, columns, typed, m_campoRicerca)) {
                // setText loads the description and raises Selezionato through CaricaDescrizione;
                // no window is shown.
                setText(*key);
                return;
            }
        } else {
            // With nothing typed or no description columns, the window gets every record of Query.
            m_current->clearFilter();
        }

        window.setRecordset(m_current);
        window.setRecordsetOperatori(operators);
        window.setRecordsetViste(views);
        window.setCampoRicerca(m_campoRicerca);
        // PercorsoPers is the host's path joined with pers, ending in a separator.
        window.setPercorsoPers(platform::paths::withTrailingSeparator(
            platform::paths::join(host.percorso(), QStringLiteral("pers"))));
        window.setPercorso(host.percorso());
        window.setStatusBar(1);
        window.setToolbar(0);
        window.setFilterBar(1);
        window.setWindowsState(1);
        // Ricerca returns once the window closes. An empty Risposta means it closed without a
        // choice, and Text and the box stay as they were.
        window.Ricerca();
        const QString risposta = window.Risposta();
        if (risposta.isEmpty())
            return;
        // When the record is found, setText raises Selezionato once through CaricaDescrizione, and
        // the next line raises it again. So a choice made in the window gives two events.
        setText(risposta);
        emit Selezionato();
    } catch (const std::exception& e) {
        // Lookup errors carry the AttivaRicerca line before the number and description.
        showError(QStringLiteral("Si è verificato un errore nella funzione AttivaRicerca.\r") + errorText(e), this);
    }
}

void TorRicerca::ApriModulo()
{
    m_busy = true;
    // The guard clears m_busy on every way out, including the early return and thrown errors, so
    // the control can search again afterwards.
    const auto notBusy = qScopeGuard([this] { m_busy = false; });
    try {
        if (!m_host)
            throw platform::objectNotSet();
        // The menu row named by Modulo supplies the ProgID and the print and export codes. A name
        // with no row gives eof at once.
        const RecordsetPtr row = openMenuRow(*m_host, m_modulo);
        if (row->eof()) {
            // Shown with Icon::None, unlike the critical error boxes.
            platform::ui::MsgBox(QStringLiteral("Modulo non trovato ->") + m_modulo, Button::Ok, Icon::None, kTitle, {},
                                 this);
            return;
        }
        platform::plugin::ConfiguraValues values;
        values.progId = row->text(QStringLiteral("programma"));
        values.CodiceStampa = row->text(QStringLiteral("codicestampe"));
        values.CodiceEsportazione = row->text(QStringLiteral("codiceesportazioni"));
        // Codice is a QVariant, so a number such as 5 is handed over as the text 5.
        values.Codice = m_codice.toString();
        values.Parametri = m_parametri;
        values.CampoRicerca = m_campoRicerca;
        // The module finds the record by this value: it is handed over as it is.
        values.Risposta = m_text;
        values.Modale = QStringLiteral("1");
        // Stored in m_module, replacing the module opened before.
        m_module = platform::plugin::startConfigura(*m_host, values);
        // The key the module was left on goes straight into m_text, and its description is
        // reloaded only below.
        m_text = m_module.configura->Risposta();
        // A disabled control keeps the description it showed.
        if (Enabled())
            CaricaDescrizione();
    } catch (const std::exception& e) {
        showError(errorText(e), this);
    }
}

void TorRicerca::CaricaDescrizione()
{
    // The box is cleared first, so a failed lookup or a key with no record leaves it empty and
    // raises nothing.
    TxtRisultato->clear();
    try {
        if (!m_host)
            throw platform::objectNotSet();
        m_current.reset();
        m_current = openRecords(*m_host, m_query);
        // Narrows the records to the key in the CampoRicerca column. A key of the wrong kind for
        // that column ends in the error box below.
        filterKey(*m_current, m_campoRicerca, m_text);
        if (m_current->recordCount() == 0)
            return;
        // The description is built from the Visualizza columns of the found record.
        TxtRisultato->setText(DescriptionColumns(m_visualizza).describe(*m_current));
        // A description wider than the box shows its beginning.
        TxtRisultato->setCursorPosition(0);
        emit Selezionato();
    } catch (const std::exception& e) {
        // Shown without the AttivaRicerca line that VerificaRicerca adds.
        showError(errorText(e), this);
    }
}

} // namespace txttorricerca
