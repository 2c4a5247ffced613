/*
 * Reads a print template from an XML file into a Template, then answers questions about it. Reader
 * makes one pass over the document: read checks the <report> root, and readReport reads its
 * attributes and then each child, filling the data file, queries, header/body/footer markup and
 * export columns. Any problem goes through fail, which throws an Error naming the file and the
 * line the parser has reached. m_seen lets data, export and each section appear at most once, and
 * read requires a body. After load, query, resolvedDataFile and pageLayout read the filled
 * Template.
 */
#include "platform/report/Template.h"

#include "platform/errors/Error.h"
#include "platform/paths/Paths.h"
#include "platform/report/SqlCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace platform::report {

namespace {

// The version attribute is compared as text with this number, so "1" is accepted but "1.0", or no
// attribute at all, fails.
constexpr int kVersion = 1;

class Reader {
public:
    // Only a reference to out is kept, so the Template must outlive the Reader.
    Reader(const QString& file, Template& out) : m_file(file), m_out(out) {}

    void read(QIODevice& device)
    {
        m_xml.setDevice(&device);
        if (!m_xml.readNextStartElement())
            fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("il file non contiene un documento XML"));
        if (m_xml.name() != u"report")
            fail(QStringLiteral("l'elemento principale è <%1>, non <report>").arg(m_xml.name()));
        readReport();
        // readReport stops at </report>; reading on to the end makes malformed XML after the root
        // element an error too.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            fail(m_xml.errorString());
        if (!m_seen.contains(QStringLiteral("body")))
            fail(QStringLiteral("manca l'elemento <body>"));
    }

private:
    // Never returns, so callers such as pageSize and markup need no return after calling it; the
    // line reported is where the parser stopped, not always where the element began.
    [[noreturn]] void fail(const QString& what) const
    {
        throw Error(Error::InvalidProcedureCall, QStringLiteral("Modello di stampa '%1', riga %2: %3")
                                                     .arg(m_file)
                                                     .arg(m_xml.lineNumber())
                                                     .arg(what));
    }

    // The element's attributes, refusing any other than those given.
    QXmlStreamAttributes attributes(std::initializer_list<const char*> known)
    {
        const QXmlStreamAttributes attrs = m_xml.attributes();
        // Each attribute must be one of known, so an empty list refuses every attribute; an absent
        // known attribute reads as an empty value, which callers test with isEmpty.
        for (const QXmlStreamAttribute& a : attrs) {
            bool ok = false;
            for (const char* k : known)
                ok = ok || a.name() == QLatin1String(k);
            if (!ok)
                fail(QStringLiteral("attributo sconosciuto \"%1\" in <%2>").arg(a.name(), m_xml.name()));
        }
        return attrs;
    }

    void once(const QString& element)
    {
        if (m_seen.contains(element))
            fail(QStringLiteral("l'elemento <%1> compare più di una volta").arg(element));
        m_seen.insert(element);
    }

    QString text()
    {
        const QString element = m_xml.name().toString();
        // A child element inside the text sets the reader's error, which is reported here; CDATA
        // is returned as plain text.
        const QString t = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(QStringLiteral("<%1> deve contenere solo testo (il testo ricco va in una sezione CDATA)").arg(element));
        return t;
    }

    Markup markup()
    {
        const QString element = m_xml.name().toString();
        const QString t = text();
        // Markup errors are rethrown with the element name and the current line.
        try {
            return parseMarkup(t);
        } catch (const Error& e) {
            fail(QStringLiteral("<%1>: %2").arg(element, e.description()));
        }
    }

    void readReport()
    {
        const QXmlStreamAttributes a = attributes({"version", "page", "orientation", "margin"});
        if (a.value(QLatin1String("version")) != QString::number(kVersion))
            fail(QStringLiteral("versione del modello \"%1\" sconosciuta (attesa %2)")
                     .arg(a.value(QLatin1String("version")))
                     .arg(kVersion));
        if (a.hasAttribute(QLatin1String("page")))
            m_out.pageSize = pageSize(a.value(QLatin1String("page")).toString());
        if (a.hasAttribute(QLatin1String("orientation"))) {
            const auto o = a.value(QLatin1String("orientation"));
            if (o == u"portrait")
                m_out.orientation = QPageLayout::Portrait;
            else if (o == u"landscape")
                m_out.orientation = QPageLayout::Landscape;
            else
                fail(QStringLiteral("orientamento \"%1\" sconosciuto (portrait o landscape)").arg(o));
        }
        if (a.hasAttribute(QLatin1String("margin"))) {
            bool ok = false;
            // For example "12.5" is accepted, while "-1", "150" or "abc" fail; the range is 0 to
            // 100 mm inclusive.
            m_out.marginMm = a.value(QLatin1String("margin")).toDouble(&ok);
            if (!ok || m_out.marginMm < 0 || m_out.marginMm > 100)
                fail(QStringLiteral("margine \"%1\" non valido (millimetri da 0 a 100)").arg(a.value(QLatin1String("margin"))));
        }

        // The loop ends at </report>. Each branch must consume its element up to its end tag,
        // through skipCurrentElement, text or a nested loop, or the next readNextStartElement
        // would start inside it.
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == u"data") {
                once(QStringLiteral("data"));
                m_out.dataFile = attributes({"file"}).value(QLatin1String("file")).toString().trimmed();
                if (m_out.dataFile.isEmpty())
                    fail(QStringLiteral("<data> senza l'attributo file"));
                m_xml.skipCurrentElement();
            } else if (name == u"query") {
                readQuery();
            } else if (Markup* section = sectionNamed(name)) {
                once(name.toString());
                // Sections take no attributes; the returned value is discarded, and the call only
                // checks.
                attributes({});
                *section = markup();
            } else if (name == u"export") {
                once(QStringLiteral("export"));
                readExport();
            } else {
                fail(QStringLiteral("elemento sconosciuto <%1>").arg(name));
            }
        }
    }

    Markup* sectionNamed(QStringView name)
    {
        if (name == u"header")
            return &m_out.header;
        if (name == u"body")
            return &m_out.body;
        if (name == u"footer")
            return &m_out.footer;
        return nullptr;
    }

    QPageSize pageSize(const QString& name)
    {
        // Matched case-insensitively, so "a4" gives A4.
        static const QList<QPair<QString, QPageSize::PageSizeId>> sizes = {
            {QStringLiteral("A3"), QPageSize::A3}, {QStringLiteral("A4"), QPageSize::A4},
            {QStringLiteral("A5"), QPageSize::A5}, {QStringLiteral("Letter"), QPageSize::Letter},
            {QStringLiteral("Legal"), QPageSize::Legal}};
        for (const auto& s : sizes)
            if (s.first.compare(name, Qt::CaseInsensitive) == 0)
                return QPageSize(s.second);
        fail(QStringLiteral("formato di pagina \"%1\" sconosciuto (A3, A4, A5, Letter, Legal)").arg(name));
    }

    void readQuery()
    {
        // The whole name must be letters, digits or underscore: "vendite_2" passes, while "a-b" or
        // an empty name fails.
        static const QRegularExpression nameForm(QRegularExpression::anchoredPattern(QStringLiteral("\\w+")),
                                                 QRegularExpression::UseUnicodePropertiesOption);
        Query q;
        q.name = attributes({"name"}).value(QLatin1String("name")).toString().trimmed();
        if (!nameForm.match(q.name).hasMatch())
            fail(QStringLiteral("<query> con nome \"%1\" non valido (lettere, cifre e _)").arg(q.name));
        // Names are unique case-insensitively among the queries read so far and may not be
        // kReportName, because Template::query looks them up case-insensitively.
        if (q.name.compare(kReportName, Qt::CaseInsensitive) == 0 || m_out.query(q.name))
            fail(QStringLiteral("il nome di query \"%1\" è già usato").arg(q.name));
        q.sql = text().trimmed();
        if (!isSingleSelect(q.sql))
            fail(QStringLiteral("la query \"%1\" non è una sola istruzione SELECT").arg(q.name));
        m_out.queries.append(q);
    }

    void readExport()
    {
        m_out.exportQuery = attributes({"query"}).value(QLatin1String("query")).toString().trimmed();
        if (m_out.exportQuery.isEmpty())
            fail(QStringLiteral("<export> senza l'attributo query"));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"column")
                fail(QStringLiteral("elemento sconosciuto <%1> in <export>").arg(m_xml.name()));
            const QXmlStreamAttributes a = attributes({"field", "title", "filter"});
            ExportColumn c;
            c.field = a.value(QLatin1String("field")).toString().trimmed();
            if (c.field.isEmpty())
                fail(QStringLiteral("<column> senza l'attributo field"));
            // Without a title, the column is titled by its field name.
            c.title = a.hasAttribute(QLatin1String("title")) ? a.value(QLatin1String("title")).toString() : c.field;
            // Empty pieces are dropped before trimming, so "upper|| x" gives "upper" and "x", but
            // "upper| " gives "upper" and an empty filter.
            for (const QString& f : a.value(QLatin1String("filter")).toString().split(u'|', Qt::SkipEmptyParts))
                c.filters.append(f.trimmed());
            m_out.exportColumns.append(c);
            m_xml.skipCurrentElement();
        }
        if (m_out.exportColumns.isEmpty())
            fail(QStringLiteral("<export> senza colonne"));
    }

    QString m_file;
    Template& m_out;
    QXmlStreamReader m_xml;
    QSet<QString> m_seen;
};

} // namespace

Template Template::load(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QFileInfo::exists(file) ? Error::PathNotFound : Error::FileNotFound,
                    QStringLiteral("Impossibile leggere il modello di stampa '%1': %2").arg(file, f.errorString()));
    Template t;
    // Stored as absolute so that resolvedDataFile can resolve a relative data path against the
    // template's folder.
    t.file = QFileInfo(file).absoluteFilePath();
    // Any failure throws out of load, so no half-read Template is returned.
    Reader(file, t).read(f);
    return t;
}

const Query* Template::query(const QString& name) const
{
    // Returns a pointer into queries, valid only while that list is left unchanged.
    for (const Query& q : queries)
        if (q.name.compare(name, Qt::CaseInsensitive) == 0)
            return &q;
    return nullptr;
}

QString Template::resolvedDataFile() const
{
    if (dataFile.isEmpty())
        return {};
    // A plain name goes into the private temp folder "temp1"; when that folder is an empty string,
    // the result is empty too.
    if (paths::isPlainName(dataFile)) {
        const QString scratch = paths::privateTempFolder(QStringLiteral("temp1"));
        return scratch.isEmpty() ? QString() : paths::join(scratch, dataFile);
    }
    const QString native = paths::toNative(dataFile);
    if (QFileInfo(native).isAbsolute())
        return native;
    // A relative path is taken from the template's folder: "dati/x.db" in a template at /r/t.xml
    // becomes /r/dati/x.db.
    return QFileInfo(QFileInfo(file).absoluteDir(), native).absoluteFilePath();
}

QPageLayout Template::pageLayout() const
{
    // The one margin value is applied to all four sides, in millimetres.
    return QPageLayout(pageSize, orientation, QMarginsF(marginMm, marginMm, marginMm, marginMm),
                       QPageLayout::Millimeter);
}

} // namespace platform::report
