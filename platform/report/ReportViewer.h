#pragma once
// The viewer of a report: its pages on a print preview of a PDF printer (no print
// system needed), with page keys, zoom, "Stampa" and "Esporta PDF". Its dialogs
// and boxes go through platform::ui.
#include "platform/errors/Error.h"
#include "platform/report/Report.h"

#include <QPrinter>
#include <QWidget>
#include <optional>

class QAction;
class QLabel;
class QPrintPreviewWidget;

namespace platform::report {

class ReportViewer : public QWidget {
    Q_OBJECT

public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Renders the report and shows its first page. Throws platform::Error when it
    // cannot be rendered; the viewer then shows nothing.
    void setReport(const Report& report);
    const std::optional<Report>& report() const { return m_report; }

    int pageCount() const;
    int currentPage() const;
    void setCurrentPage(int page);
    QPrintPreviewWidget* preview() const { return m_preview; }

    // The toolbar's commands, callable from code and tests.
    void print();
    void exportPdf();

private:
    void paintPages(QPrinter* printer);
    void showPosition();

    std::optional<Report> m_report;
    std::optional<platform::Error> m_paintFailure; // of the last painting of the pages
    QPrinter m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QLabel* m_position = nullptr;
    QList<QAction*> m_reportActions;
};

} // namespace platform::report
