#pragma once
// A report: a template, its data file, a title and an author. It renders and
// exports without prompting and shows no UI; every failure is a platform::Error
// naming the file and the item.
#include "platform/paths/DataAccess.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPagedPaintDevice;

namespace platform::report {

struct Template;
struct Composition;

class Report {
public:
    // Error number of an output stopped by its caller (afterPage answered false).
    static constexpr int kStopped = 18; // the runtime's "user interrupt occurred"
    // Told each page written (1-based) and the page count; false stops the output.
    using AfterPage = std::function<bool(int page, int pages)>;

    // Settings the callers make on a report before showing or exporting it.
    enum class Option {
        EnableParameterPrompting, // our templates take no parameters: nothing is ever asked
        DiscardSavedData,         // true: every output reads the data afresh; false: the rows read first are kept
        DisplayGroupTree,         // the viewer's side tree of groups: our viewer has none
    };

    // Reads the template. Throws platform::Error (see Template::load).
    explicit Report(const QString& templateFile);
    ~Report();
    Report(const Report&);
    Report& operator=(const Report&);

    QString templateFile() const;
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString author() const { return m_author; }
    void setAuthor(const QString& author);
    // The file the report reads: the one set, else the template's own.
    QString dataFile() const;
    // Empty: back to the template's own.
    void setDataFile(const QString& file);
    bool option(Option option) const;
    void setOption(Option option, bool value);
    QPageLayout pageLayout() const;
    // Output files holding personal data carry the installation's rule for it.
    void setDataAccess(const paths::DataAccess& access) { m_access = access; }

    // The names the template uses that its data does not have (reads the data).
    QStringList check() const;
    // Reads the data and fills the template now, so that a failure comes before
    // anything is shown.
    void render() const;
    int pageCount() const;
    // Paints every page onto a device (the preview's printer, a real printer).
    void print(QPagedPaintDevice& device) const;

    // Output files, each written whole or not at all. ODT and text are one flow:
    // the header of the first page, the body, the footer of the last page.
    // The PDF may be stopped between pages: then no file is written.
    void exportPdf(const QString& file, const AfterPage& afterPage = {}) const;
    void exportOdt(const QString& file) const;
    void exportXlsx(const QString& file) const;
    void exportText(const QString& file) const;
    QString text() const;

private:
    // The filled template: the one kept, or a fresh one (DiscardSavedData).
    std::shared_ptr<const Composition> filled() const;
    QString oneFlowHtml(const Composition& composition) const;

    std::shared_ptr<const Template> m_template;
    QString m_title;
    QString m_author;
    QString m_dataFile;
    bool m_prompting = false;
    bool m_discardSavedData = false;
    bool m_groupTree = true;
    std::optional<paths::DataAccess> m_access;
    mutable std::shared_ptr<const Composition> m_composition;
};

} // namespace platform::report
