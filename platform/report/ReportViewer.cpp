/*
 * Shows a report on a QPrintPreviewWidget driven by a PDF-format QPrinter. The preview's
 * paintRequested signal calls paintPages, which prints the held Report onto the preview's printer,
 * and previewChanged refreshes the page label. setReport renders the report first, then makes the
 * preview paint. If that paint recorded an Error, it clears the report and throws the error. The
 * toolbar actions start disabled and are enabled once a report is shown. print and exportPdf use a
 * separate printer or a chosen file, and show their failures in a message box.
 */
#include "platform/report/ReportViewer.h"

#include "platform/errors/Error.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform::report {

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent), m_printer(QPrinter::HighResolution)
{
    m_printer.setOutputFormat(QPrinter::PdfFormat);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("BarraAnteprima"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Every action starts disabled and is collected in m_reportActions so that setReport can
    // enable them all at once.
    auto add = [&](const QString& text, const QString& tip, auto slot) {
        QAction* action = tools->addAction(text, this, slot);
        action->setToolTip(tip);
        action->setEnabled(false);
        m_reportActions.append(action);
        return action;
    };
    // Page moves go through setCurrentPage, which clamps them, so "<" on page 1 stays on page 1.
    add(QStringLiteral("|<"), QStringLiteral("Prima pagina"), [this] { setCurrentPage(1); });
    add(QStringLiteral("<"), QStringLiteral("Pagina precedente"), [this] { setCurrentPage(currentPage() - 1); });
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("Pagina"));
    m_position->setContentsMargins(8, 0, 8, 0);
    tools->addWidget(m_position);
    add(QStringLiteral(">"), QStringLiteral("Pagina successiva"), [this] { setCurrentPage(currentPage() + 1); });
    add(QStringLiteral(">|"), QStringLiteral("Ultima pagina"), [this] { setCurrentPage(pageCount()); });
    tools->addSeparator();
    // These lambdas read m_preview only when triggered. They are created before m_preview exists,
    // but stay disabled until setReport.
    add(QStringLiteral("Zoom +"), QStringLiteral("Ingrandisci"), [this] { m_preview->zoomIn(); });
    add(QStringLiteral("Zoom -"), QStringLiteral("Riduci"), [this] { m_preview->zoomOut(); });
    add(QStringLiteral("Larghezza"), QStringLiteral("Adatta alla larghezza"), [this] { m_preview->fitToWidth(); });
    add(QStringLiteral("Pagina intera"), QStringLiteral("Adatta alla finestra"), [this] { m_preview->fitInView(); });
    tools->addSeparator();
    add(QStringLiteral("Stampa"), QStringLiteral("Stampa il documento"), [this] { print(); })
        ->setObjectName(QStringLiteral("Stampa"));
    add(QStringLiteral("Esporta PDF"), QStringLiteral("Salva il documento in un file PDF"), [this] { exportPdf(); })
        ->setObjectName(QStringLiteral("EsportaPdf"));

    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("Pagine"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportViewer::paintPages);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportViewer::showPosition);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_preview, 1);
    // With no report, the label is empty.
    showPosition();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(const Report& report)
{
    // Rendering first lets a data or template failure throw before the viewer changes anything.
    report.render();
    // The report is held before updatePreview, because paintPages prints whatever m_report holds.
    m_report = report;
    m_printer.setDocName(report.title());
    m_printer.setPageLayout(report.pageLayout());
    // Cleared so that only a failure of this paint counts.
    m_paintFailure.reset();
    m_preview->updatePreview(); // paints the pages now
    // After a failed paint, the report is dropped and the preview painted again empty, so nothing
    // half-drawn remains before the error is thrown.
    if (m_paintFailure) {
        m_report.reset();
        m_preview->updatePreview();
        showPosition();
        throw *m_paintFailure;
    }
    for (QAction* action : std::as_const(m_reportActions))
        action->setEnabled(true);
    m_preview->setCurrentPage(1);
    m_preview->fitToWidth();
    showPosition();
}

// An Error is caught and kept rather than thrown through the preview's signal; setReport examines
// it after the paint.
void ReportViewer::paintPages(QPrinter* printer)
{
    if (!m_report)
        return;
    try {
        m_report->print(*printer);
    } catch (const Error& e) {
        m_paintFailure = e;
    }
}

// Both are 0 without a report, which the label and setCurrentPage rely on.
int ReportViewer::pageCount() const { return m_report ? m_preview->pageCount() : 0; }

int ReportViewer::currentPage() const { return m_report ? m_preview->currentPage() : 0; }

void ReportViewer::setCurrentPage(int page)
{
    // Clamped to 1 through the page count, with an upper bound of at least 1. For example, 0
    // becomes 1, and 12 of 10 pages becomes 10.
    m_preview->setCurrentPage(qBound(1, page, qMax(1, pageCount())));
    showPosition();
}

void ReportViewer::showPosition()
{
    m_position->setText(m_report ? QStringLiteral("Pagina %1 di %2").arg(currentPage()).arg(pageCount())
                                 : QString());
}

void ReportViewer::print()
{
    if (!m_report)
        return;
    // A printer of its own, so the dialog's choices do not change the preview's printer.
    // Cancelling the dialog prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report->title());
    printer.setPageLayout(m_report->pageLayout());
    if (!ui::PrintDialog(printer, this))
        return;
    try {
        m_report->print(printer);
    } catch (const Error& e) {
        ui::MsgBox(e.description(), ui::Button::Ok, ui::Icon::Critical, {}, {}, this);
    }
}

void ReportViewer::exportPdf()
{
    if (!m_report)
        return;
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Esporta PDF");
    request.filter = QStringLiteral("Documenti PDF (*.pdf)");
    request.save = true;
    QString file = ui::FileDialog(request, this);
    if (file.isEmpty())
        return;
    // ".pdf" is added unless the suffix is already pdf in any case. "conto.PDF" stays as it is,
    // and "conto" becomes "conto.pdf".
    if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".pdf");
    try {
        m_report->exportPdf(file);
    } catch (const Error& e) {
        ui::MsgBox(e.description(), ui::Button::Ok, ui::Icon::Critical, {}, {}, this);
    }
}

} // namespace platform::report
