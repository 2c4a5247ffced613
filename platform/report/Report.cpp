#include "platform/report/Report.h"

#include "platform/errors/Error.h"
#include "platform/report/Composition.h"
#include "platform/report/DataSet.h"
#include "platform/report/OdtPage.h"
#include "platform/report/OutputFile.h"
#include "platform/report/PagedLayout.h"
#include "platform/report/Template.h"
#include "platform/report/XlsxExport.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTextDocumentWriter>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform::report {

namespace {

// A PDF writer set up for the report's pages.
void setUp(QPdfWriter& writer, const QPageLayout& page, const QString& title)
{
    writer.setPageLayout(page);
    writer.setResolution(300);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Brixola"));
}

// The pages of a composition on a device; a failure names the template.
std::unique_ptr<PagedLayout> laidOut(const Template& report, const Composition& composition, QPaintDevice& device)
{
    try {
        return std::make_unique<PagedLayout>(composition, report.pageLayout(), device);
    } catch (const Error& e) {
        throw Error(e.number(), QStringLiteral("Modello di stampa '%1': %2").arg(report.file, e.description()));
    }
}

// Qt's PDF writer compresses every page through large buffers (tens of MB),
// made and freed anew per page. glibc gives blocks that large back to the system
// when they are freed, so each page of a long register mapped and zeroed its
// buffers again (a quarter of the writing time). While a document is written the freed blocks
// stay with the program and the next page reuses them; afterwards glibc's
// thresholds are as they start and the spare memory goes back.
class KeptPageBuffers {
public:
    KeptPageBuffers()
    {
#ifdef __GLIBC__
        const std::lock_guard lock(mutex());
        if (users()++ == 0) {
            mallopt(M_MMAP_THRESHOLD, kLarge);
            mallopt(M_TRIM_THRESHOLD, 4 * kLarge);
        }
#endif
    }
    ~KeptPageBuffers()
    {
#ifdef __GLIBC__
        const std::lock_guard lock(mutex());
        if (--users() == 0) {
            mallopt(M_MMAP_THRESHOLD, kGlibcStart);
            mallopt(M_TRIM_THRESHOLD, kGlibcStart);
            malloc_trim(0);
        }
#endif
    }
    KeptPageBuffers(const KeptPageBuffers&) = delete;
    KeptPageBuffers& operator=(const KeptPageBuffers&) = delete;

private:
    static constexpr int kLarge = 32 * 1024 * 1024; // glibc's largest
    static constexpr int kGlibcStart = 128 * 1024;
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static int& users()
    {
        static int n = 0;
        return n;
    }
};

} // namespace

Report::Report(const QString& templateFile)
    : m_template(std::make_shared<const Template>(Template::load(templateFile)))
{
}

Report::~Report() = default;
Report::Report(const Report&) = default;
Report& Report::operator=(const Report&) = default;

QString Report::templateFile() const { return m_template->file; }

// A value set again unchanged keeps what was already filled (read on another thread, say).
void Report::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_composition.reset();
}

void Report::setAuthor(const QString& author)
{
    if (author == m_author)
        return;
    m_author = author;
    m_composition.reset();
}

QString Report::dataFile() const { return m_dataFile.isEmpty() ? m_template->resolvedDataFile() : m_dataFile; }

void Report::setDataFile(const QString& file)
{
    if (file == m_dataFile)
        return;
    m_dataFile = file;
    m_composition.reset();
}

bool Report::option(Option option) const
{
    switch (option) {
    case Option::EnableParameterPrompting: return m_prompting;
    case Option::DiscardSavedData: return m_discardSavedData;
    case Option::DisplayGroupTree: return m_groupTree;
    }
    return false;
}

void Report::setOption(Option option, bool value)
{
    switch (option) {
    case Option::EnableParameterPrompting: m_prompting = value; break;
    case Option::DiscardSavedData: m_discardSavedData = value; break;
    case Option::DisplayGroupTree: m_groupTree = value; break;
    }
}

QPageLayout Report::pageLayout() const { return m_template->pageLayout(); }

QStringList Report::check() const
{
    const DataSet data(*m_template, dataFile());
    return unknownNames(*m_template, data);
}

std::shared_ptr<const Composition> Report::filled() const
{
    if (!m_composition || m_discardSavedData) {
        const DataSet data(*m_template, dataFile());
        m_composition = std::make_shared<const Composition>(compose(*m_template, data, m_title, m_author));
    }
    return m_composition;
}

void Report::render() const { filled(); }

int Report::pageCount() const
{
    const auto composition = filled();
    QBuffer nowhere;
    QPdfWriter metrics(&nowhere);
    setUp(metrics, pageLayout(), m_title);
    return laidOut(*m_template, *composition, metrics)->pageCount();
}

void Report::print(QPagedPaintDevice& device) const
{
    const auto composition = filled();
    const KeptPageBuffers buffers;
    device.setPageLayout(pageLayout());
    laidOut(*m_template, *composition, device)->print(device);
}

void Report::exportPdf(const QString& file, const AfterPage& afterPage) const
{
    const auto composition = filled();
    const KeptPageBuffers buffers;
    writeWhole(file, [&](QIODevice& out) {
        QPdfWriter writer(&out);
        setUp(writer, pageLayout(), m_title);
        laidOut(*m_template, *composition, writer)->print(writer, afterPage);
    }, m_access);
}

QString Report::oneFlowHtml(const Composition& composition) const
{
    QBuffer nowhere;
    QPdfWriter metrics(&nowhere);
    setUp(metrics, pageLayout(), m_title);
    const int pages = laidOut(*m_template, composition, metrics)->pageCount();
    return Composition::forPage(composition.header, 1, pages) + composition.bodyHtml()
        + Composition::forPage(composition.footer, pages, pages);
}

void Report::exportOdt(const QString& file) const
{
    const auto composition = filled();
    const auto doc = PagedLayout::document(oneFlowHtml(*composition), nullptr);
    doc->setMetaInformation(QTextDocument::DocumentTitle, m_title);
    // the ODF writer closes its device, which a save file must not be
    QBuffer content;
    QTextDocumentWriter writer(&content, "ODF");
    if (!writer.write(doc.get()))
        throw Error(Error::PathNotFound, QStringLiteral("Impossibile scrivere il documento '%1'.").arg(file));
    // The template's page (a landscape register stays landscape), as the PDF has it.
    writeBytes(file, withOdtPage(content.data(), pageLayout()), m_access);
}

QString Report::text() const
{
    const auto composition = filled();
    return PagedLayout::document(oneFlowHtml(*composition), nullptr)->toPlainText();
}

void Report::exportText(const QString& file) const
{
    writeBytes(file, text().toUtf8(), m_access);
}

void Report::exportXlsx(const QString& file) const
{
    // the spreadsheet reads the rows, not the filled text
    const DataSet data(*m_template, dataFile());
    requireKnownNames(*m_template, data);
    writeXlsx(file, *m_template, data, m_title, m_author, m_access);
}

} // namespace platform::report
