/*
 * Builds the fixed-size About dialog, draws its background picture under the widgets, and offers
 * the system information viewer. The dialog closes on OK or on a click anywhere on it, and
 * showAbout runs it modally. GetKeyValue reads the program's per-user settings, and StartSysInfo
 * uses it to find the viewer it launches.
 */
#include "shell/src/frmAbout.h"

#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageService.h"
#include "shell/src/ModuloFunzioni.h"

#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace varello {

namespace {

// Converts twips to pixels at a fixed 15 twips per pixel with integer division: twips(6360) is 424
// and twips(3900) is 260, which is the dialog's size.
constexpr int twips(int value) { return value / 15; }

const QString kProgramTitle = QStringLiteral("Varello");

QFrame* makeLine(QWidget* parent, int top, QFrame::Shadow shadow)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(shadow);
    // Each line starts at x 16, is 392 pixels long and 2 pixels high; top is passed in already
    // converted to pixels.
    line->setGeometry(twips(240), top, twips(5880), 2);
    return line;
}

} // namespace

frmAbout::frmAbout(const QString& programFolder, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    // The constructor replaces this title near its end with one built from kProgramTitle.
    setWindowTitle(QStringLiteral("Informazioni su Brixola"));
    setFixedSize(twips(6360), twips(3900));
    // If the picture fails to load, m_background stays null and paintEvent draws nothing under the
    // widgets.
    m_background.load(platform::paths::resolve(programFolder, QStringLiteral("bin/Varello.jpg")));

    lblVersion = new QLabel(QStringLiteral("Versione"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(twips(240), twips(240), twips(5880), twips(300));
    QFont bold = lblVersion->font();
    bold.setBold(true);
    lblVersion->setFont(bold);

    makeLine(this, twips(660), QFrame::Sunken);
    makeLine(this, twips(690), QFrame::Plain);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setText(QStringLiteral(
        "Attenzione: questo programma è tutelato dalle leggi sul diritto d'autore e dai trattati "
        "internazionali. La riproduzione o la distribuzione non autorizzata di questo programma, o di "
        "parte di esso, è perseguibile civilmente e penalmente."));
    Label1->setGeometry(twips(240), twips(840), twips(5880), twips(1800));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setGeometry(twips(4560), twips(2820), twips(1560), twips(375));
    // OK accepts the dialog, which ends the exec loop in showAbout.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Because this button is not auto-default, Enter still triggers OK even when this button has
    // focus.
    cmdSysInfo->setAutoDefault(false);
    cmdSysInfo->setGeometry(twips(4560), twips(3300), twips(1560), twips(375));
    // The lambda passes the dialog as the parent, so the "not available" message box opens over
    // it.
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(this); });

    // Opening: centred, the program's title and version.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres the dialog on the primary screen's full geometry: a 424-pixel-wide dialog on a
        // 1920-pixel screen starting at x 0 lands at x 748.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    setWindowTitle(QStringLiteral("Informazioni su ") + kProgramTitle);
    lblVersion->setText(QStringLiteral("Versione ") + versionNumbers());
}

void frmAbout::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    // A press anywhere on the dialog outside its buttons closes it as accepted, after the base
    // class has handled the event.
    accept();
}

void frmAbout::paintEvent(QPaintEvent* event)
{
    if (!m_background.isNull()) {
        QPainter painter(this);
        // The picture is stretched over the whole client rectangle before the base class paints,
        // so the child widgets appear on top of it.
        painter.drawPixmap(rect(), m_background);
    }
    QDialog::paintEvent(event);
}

void showAbout(const QString& programFolder, QWidget* parent)
{
    frmAbout about(programFolder, parent);
    // exec blocks until the dialog closes; the dialog lives on the stack and is destroyed on
    // return.
    about.exec();
}

bool GetKeyValue(const QString& section, const QString& key, QString& value)
{
    // A value no setting can hold tells "not there" from "empty".
    const QString absent(QChar(u'\x01'));
    const QString read = platform::settings::GetSetting(kProgramTitle, section, key, absent);
    if (read == absent) {
        value.clear();
        return false;
    }
    value = read;
    return true;
}

void StartSysInfo(QWidget* parent)
{
    QString viewer;
    bool started = false;
    // A missing key or a value of only blanks counts as no viewer; the trimmed text is the path
    // that gets used.
    if (GetKeyValue(QStringLiteral("SystemInfo"), QStringLiteral("PATH"), viewer) && !viewer.trimmed().isEmpty()) {
        const QFileInfo file(viewer.trimmed());
        // A start is tried only for an existing executable file, and startDetached's result
        // decides whether the message appears.
        started = file.isFile() && file.isExecutable()
            && platform::process::startDetached(file.absoluteFilePath(), {});
    }
    if (!started)
        platform::ui::MsgBox(QStringLiteral("Le informazioni sul sistema non sono attualmente disponibili."),
                             platform::ui::Button::Ok, platform::ui::Icon::None, {}, {}, parent);
}

} // namespace varello
