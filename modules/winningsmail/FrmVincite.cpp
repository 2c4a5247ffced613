#include "modules/winningsmail/FrmVincite.h"

#include "frame/LibraryValues.h"
#include "modules/winningsmail/FrmUploadEmail.h"
#include "modules/winningsmail/MailFolder.h"
#include "modules/winningsmail/MailQueries.h"
#include "platform/amount/Amount.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"
#include "platform/paths/Paths.h"
#include "platform/text/DbValues.h"
#include "platform/text/ItalianDate.h"
#include "platform/ui/FormParts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SuiteIcons.h"
#include "platform/ui/WindowPlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace toremail {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::named;
using platform::ui::twips;

namespace {

constexpr int kIntervalloCarica = 100;
constexpr int kIntervalloOrologio = 1000;
const QString kSezione = QStringLiteral("Email");

struct ColonnaLista {
    const char* intestazione;
    int larghezza; // twips
    bool importo;
};

constexpr ColonnaLista kColonne[] = {
    {"Data", 1300, false},          {"Tiket", 2300, false},          {"Beneficiario", 2500, false},
    {"Vincita", 1300, true},        {"Addizionale 6%", 1300, true},  {"Netto", 1300, true},
    {"Tipo Pagamento", 1500, false}, {"id", 1, false},               {"eMail inviata", 1000, false},
    {"Sincronizzato", 1000, false},
};

// An amount's plain Italian form ("1500", "1500,5"); Null is 0.
QString importo(const QVariant& value)
{
    const std::optional<platform::amount::Amount> amount = platform::amount::Amount::fromVariant(value);
    return amount ? amount->toItalian() : QStringLiteral("0");
}

void mostra(QWidget* finestra, const QString& testo, Icon icona)
{
    platform::ui::MsgBox(testo, Button::Ok, icona, frame::valori().titolo, {}, finestra);
}

QString si(const QVariant& value)
{
    return platform::text::readYesNo(value) ? QStringLiteral("Si") : QString();
}

} // namespace

QString Versione()
{
    return QStringLiteral("   Ver %1.%2.%3").arg(BRX_VERSION_MAJOR).arg(BRX_VERSION_MINOR).arg(BRX_VERSION_PATCH);
}

FrmVincite::FrmVincite(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmVincite"));
    buildControls();
    Form_Load();
}

void FrmVincite::buildControls()
{
    Toolbar1 = named(new QToolBar(this), "Toolbar1");
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto pulsante = [this](const QString& testo, const QString& chiave, platform::ui::SuiteIcon icona) {
        QAction* azione = Toolbar1->addAction(platform::ui::suiteIcon(icona), testo);
        azione->setObjectName(chiave);
        connect(azione, &QAction::triggered, this, [this, chiave] { Toolbar1_ButtonClick(chiave); });
    };
    pulsante(QStringLiteral("Invia email vincite"), QStringLiteral("Nuovo"), platform::ui::SuiteIcon::Email);
    pulsante(QStringLiteral("Aggiorna"), QStringLiteral("Aggiorna"), platform::ui::SuiteIcon::Update);
    pulsante(QStringLiteral("Chiudi"), QStringLiteral("Chiudi"), platform::ui::SuiteIcon::Close);

    Frame1 = named(new QGroupBox(QStringLiteral("Destinatari"), this), "Frame1");
    AA0 = named(new QLabel(QStringLiteral("A..."), Frame1), "AA0");
    AA1 = named(new QLabel(QStringLiteral("Cc..."), Frame1), "AA1");
    txtA = named(new QLineEdit(Frame1), "txtA");
    txtCC = named(new QLineEdit(Frame1), "txtCC");
    AA0->setBuddy(txtA);
    AA1->setBuddy(txtCC);
    ChkGiaInviati = named(new QCheckBox(QStringLiteral("Includi le vincite già inviate"), Frame1), "ChkGiaInviati");
    CmdInvia = named(new QPushButton(QStringLiteral("Invia"), Frame1), "CmdInvia");
    auto* destinatari = new QGridLayout(Frame1);
    destinatari->addWidget(AA0, 0, 0);
    destinatari->addWidget(txtA, 0, 1);
    destinatari->addWidget(AA1, 1, 0);
    destinatari->addWidget(txtCC, 1, 1);
    destinatari->addWidget(ChkGiaInviati, 0, 2);
    destinatari->addWidget(CmdInvia, 1, 2);
    destinatari->setColumnStretch(1, 1);

    ListaTiket = named(new QTreeWidget(this), "ListaTiket");
    ListaTiket->setRootIsDecorated(false);
    ListaTiket->setUniformRowHeights(true);
    ListaTiket->setAlternatingRowColors(true);
    ListaTiket->setSelectionMode(QAbstractItemView::SingleSelection);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    m_data = new QLabel(StatusBar1);
    m_ora = new QLabel(StatusBar1);
    StatusBar1->addPermanentWidget(m_data);
    StatusBar1->addPermanentWidget(m_ora);

    auto* finestra = new QVBoxLayout(this);
    finestra->setContentsMargins(0, 0, 0, 0);
    finestra->addWidget(Toolbar1);
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(6, 0, 6, 0);
    corpo->addWidget(Frame1);
    corpo->addWidget(ListaTiket, 1);
    finestra->addLayout(corpo, 1);
    finestra->addWidget(StatusBar1);
    resize(twips(14000), twips(8000));

    connect(CmdInvia, &QPushButton::clicked, this, &FrmVincite::CmdInvia_Click);
    connect(ChkGiaInviati, &QCheckBox::clicked, this, &FrmVincite::ChkGiaInviati_Click);

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(kIntervalloCarica);
    connect(Timer1, &QTimer::timeout, this, &FrmVincite::Timer1_Timer);
    auto* orologio = new QTimer(this);
    orologio->setInterval(kIntervalloOrologio);
    connect(orologio, &QTimer::timeout, this, &FrmVincite::aggiornaOrologio);
    orologio->start();
}

void FrmVincite::Form_Load()
{
    setWindowTitle(QStringLiteral("..:: Gestione Vincite ::..") + Versione());
    platform::ui::centreOnScreen(this);
    // Maximised, also where no window manager does it.
    if (const QScreen* schermo = screen())
        setGeometry(schermo->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    aggiornaOrologio();
    ImpostaColonne();
    platform::host::Applicazione& host = frame::host();
    txtA->setText(host.leggisettaggio(kSezione, QStringLiteral("A"), QString()));
    txtCC->setText(host.leggisettaggio(kSezione, QStringLiteral("cc"), QString()));
    Timer1->start();
}

void FrmVincite::aggiornaOrologio()
{
    const QDateTime adesso = QDateTime::currentDateTime();
    m_data->setText(platform::text::italianDateText(adesso.date()));
    m_ora->setText(adesso.time().toString(QStringLiteral("HH:mm")));
}

void FrmVincite::ImpostaColonne()
{
    ListaTiket->clear();
    QStringList intestazioni;
    for (const ColonnaLista& colonna : kColonne)
        intestazioni << QString::fromUtf8(colonna.intestazione);
    ListaTiket->setHeaderLabels(intestazioni);
    for (int i = 0; i < ListaTiket->columnCount(); ++i) {
        ListaTiket->setColumnWidth(i, twips(kColonne[i].larghezza));
        if (kColonne[i].importo)
            ListaTiket->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The key stays out of sight.
    ListaTiket->setColumnHidden(Id, true);
    CaricaLista();
}

void FrmVincite::Timer1_Timer()
{
    Timer1->stop();
    CaricaLista();
}

void FrmVincite::CaricaLista()
{
    ListaTiket->clear();
    try {
        platform::db::RecordsetPtr rs = MailQueries::vincite(frame::host(), ChkGiaInviati->isChecked());
        QList<QTreeWidgetItem*> righe;
        for (; !rs->eof() && righe.size() < MailQueries::kMaxRows; rs->moveNext()) {
            auto* riga = new QTreeWidgetItem;
            riga->setText(Data, platform::text::italianDateText(rs->value(QStringLiteral("DataOperazione")))
                                    + QLatin1Char(' '));
            riga->setText(Tiket, rs->text(QStringLiteral("IdTiket")));
            riga->setText(Beneficiario,
                          rs->text(QStringLiteral("Cognome")) + QLatin1Char(' ') + rs->text(QStringLiteral("Nome")));
            riga->setText(Vincita, importo(rs->value(QStringLiteral("Vincita"))));
            riga->setText(Addizionale, importo(rs->value(QStringLiteral("Detrazione"))));
            riga->setText(Netto, importo(rs->value(QStringLiteral("Valore"))));
            riga->setText(TipoPagamento, rs->text(QStringLiteral("TipoPagamento")));
            riga->setText(Id, rs->text(QStringLiteral("id")));
            riga->setText(Inviata, si(rs->value(QStringLiteral("Inviato"))));
            riga->setText(Sincronizzato, si(rs->value(QStringLiteral("Sincronizzato"))));
            for (int colonna : {Vincita, Addizionale, Netto})
                riga->setTextAlignment(colonna, Qt::AlignRight | Qt::AlignVCenter);
            riga->setFlags(riga->flags() | Qt::ItemIsUserCheckable);
            riga->setCheckState(Data, platform::text::readYesNo(rs->value(QStringLiteral("Inviato"))) ? Qt::Unchecked
                                                                                                      : Qt::Checked);
            righe << riga;
        }
        ListaTiket->addTopLevelItems(righe);
        // The given widths, wider where a text would be cut.
        for (int i = 0; i < ListaTiket->columnCount(); ++i) {
            if (ListaTiket->isColumnHidden(i))
                continue;
            ListaTiket->resizeColumnToContents(i);
            ListaTiket->setColumnWidth(i, qMax(twips(kColonne[i].larghezza), ListaTiket->columnWidth(i)));
        }
    } catch (const platform::Error& e) {
        mostra(this, QString::number(e.number()) + QLatin1Char(' ') + e.description(), Icon::Critical);
    }
}

void FrmVincite::ChkGiaInviati_Click() { CaricaLista(); }

void FrmVincite::Toolbar1_ButtonClick(const QString& key)
{
    if (key.compare(QLatin1String("Chiudi"), Qt::CaseInsensitive) == 0)
        close();
    else if (key.compare(QLatin1String("Aggiorna"), Qt::CaseInsensitive) == 0)
        CaricaLista();
    else if (key.compare(QLatin1String("Nuovo"), Qt::CaseInsensitive) == 0)
        CmdInvia_Click();
}

void FrmVincite::CmdInvia_Click()
{
    if (txtA->text().isEmpty()) {
        platform::ui::MsgBox(QStringLiteral("Inserire un destinatario"), Button::Ok, Icon::Information,
                             QStringLiteral("Mancano Dati"), {}, this);
        return;
    }
    if (platform::ui::MsgBox(QStringLiteral("confermi l'invio delle mail all'indirizzo ") + txtA->text(),
                             Button::Yes | Button::No, Icon::Question, QStringLiteral("Conferma"), Button::Yes, this)
        != Button::Yes)
        return;
    platform::host::Applicazione& host = frame::host();
    host.salvasettaggio(kSezione, QStringLiteral("A"), txtA->text());
    host.salvasettaggio(kSezione, QStringLiteral("cc"), txtCC->text());

    // The rows are taken now: nothing that reloads the list meanwhile changes what goes out.
    Timer1->stop();
    QList<QTreeWidgetItem> spunte;
    for (int i = 0; i < ListaTiket->topLevelItemCount(); ++i) {
        if (ListaTiket->topLevelItem(i)->checkState(Data) == Qt::Checked)
            spunte << *ListaTiket->topLevelItem(i);
    }
    const QString cartella = mailFolder();
    for (const QTreeWidgetItem& riga : spunte) {
        const QString problema = inviaVincita(riga, cartella);
        if (!problema.isEmpty())
            mostra(this, problema, Icon::Exclamation);
    }
    close();
}

QString FrmVincite::inviaVincita(const QTreeWidgetItem& riga, const QString& cartella)
{
    const QVariant id = riga.text(Id).toLongLong();
    const QString tiket = riga.text(Tiket);
    const QString oggetto = QStringLiteral("Vincida del ") + riga.text(Data) + QStringLiteral(" Tiket:") + tiket
        + QStringLiteral(" Beneficiario:") + riga.text(Beneficiario);
    if (cartella.isEmpty() || !emptyMailFolder(cartella))
        return QStringLiteral("Vincita %1: impossibile preparare la cartella della posta.").arg(tiket);

    QStringList esclusi;
    try {
        platform::host::Applicazione& host = frame::host();
        const platform::db::RecordsetPtr vincita = MailQueries::vincita(host, id);
        if (vincita->recordCount() < 1)
            return {}; // deleted meanwhile: nothing to mail
        esclusi = gatherDocuments(host, cartella, id, vincita->text(QStringLiteral("CodCliente")), tiket);
    } catch (const platform::Error& e) {
        emptyMailFolder(cartella);
        return QStringLiteral("Vincita %1: %2").arg(tiket, e.description());
    }

    FrmUploadEmail invio(txtA->text(), txtCC->text(), this);
    invio.txtOggetto->setText(oggetto);
    invio.txtMessaggio->setPlainText(QStringLiteral("Invio documentazione vincita\r") + oggetto
                                     + QStringLiteral("\rVincita di ") + riga.text(Vincita));
    invio.txtAllegato->setText(platform::paths::join(cartella, QStringLiteral("*.*")));
    invio.exec();
    emptyMailFolder(cartella);

    QStringList problemi;
    if (invio.inviata()) {
        try {
            MailQueries::segnaInviato(frame::host(), id);
        } catch (const platform::Error& e) {
            problemi << QStringLiteral("La mail è stata inviata, ma la vincita non è stata segnata come inviata: ")
                    + e.description();
        }
    } else {
        problemi << QStringLiteral("Invio non riuscito:\r") + invio.risultato().trimmed();
    }
    if (!esclusi.isEmpty())
        problemi << QStringLiteral("Documenti non allegati:\r") + esclusi.join(QLatin1Char('\r'));
    if (problemi.isEmpty())
        return {};
    return QStringLiteral("Vincita del ") + riga.text(Data) + QStringLiteral("Tiket:") + tiket + QLatin1Char('\r')
        + problemi.join(QLatin1Char('\r'));
}

} // namespace toremail
