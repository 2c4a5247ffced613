#include "updater/stages/Comparison.h"
#include "updater/stages/ListFile.h"

#include <QHash>
#include <QStringView>

#include <vector>

namespace updater::stages {

namespace {

class LocalIndex {
public:
    explicit LocalIndex(const QStringList& lines)
    {
        m_folded.reserve(lines.size());
        for (const QString& line : lines)
            m_folded.push_back(line.toCaseFolded());
        m_used.assign(m_folded.size(), false);
        for (int index = 0; index < int(m_folded.size()); ++index)
            addParts(index);
    }

    // The first unused line containing the key, now used; -1 when there is none.
    int take(const QString& key)
    {
        const QString folded = key.toCaseFolded();
        const int found = indexed(folded) ? firstInPart(folded) : firstContaining(folded);
        if (found >= 0)
            m_used[std::size_t(found)] = true;
        return found;
    }

    bool used(int index) const { return m_used[std::size_t(index)]; }

private:
    static bool indexed(const QString& key)
    {
        return key.size() >= 2 && key.front() == QLatin1Char('\\') && key.back() == QLatin1Char(',');
    }

    // Every part "\...," of the line, once per line.
    void addParts(int index)
    {
        const QString& line = m_folded[std::size_t(index)];
        for (qsizetype start = line.indexOf(QLatin1Char('\\')); start >= 0;
             start = line.indexOf(QLatin1Char('\\'), start + 1)) {
            for (qsizetype end = line.indexOf(QLatin1Char(','), start + 1); end >= 0;
                 end = line.indexOf(QLatin1Char(','), end + 1)) {
                std::vector<int>& holders = m_parts[QStringView(line).mid(start, end - start + 1)].holders;
                if (holders.empty() || holders.back() != index)
                    holders.push_back(index);
            }
        }
    }

    int firstInPart(const QString& key)
    {
        const auto found = m_parts.find(QStringView(key));
        if (found == m_parts.end())
            return -1;
        // A used line stays used, so the part's pointer only ever moves past used lines.
        Part& part = found.value();
        while (part.next < part.holders.size() && m_used[std::size_t(part.holders[part.next])])
            ++part.next;
        return part.next < part.holders.size() ? part.holders[part.next] : -1;
    }

    int firstContaining(const QString& key)
    {
        for (int index = 0; index < int(m_folded.size()); ++index) {
            if (!m_used[std::size_t(index)] && m_folded[std::size_t(index)].contains(key))
                return index;
        }
        return -1;
    }

    // The lines holding one part, in scan order, and the first that may be unused.
    struct Part {
        std::vector<int> holders;
        std::size_t next = 0;
    };

    std::vector<QString> m_folded; // the views of m_parts point into these
    std::vector<bool> m_used;
    QHash<QStringView, Part> m_parts;
};

} // namespace

QStringList VerificaAggiornamentiLista(const QStringList& listLines, QStringList& localLines,
                                       const ComparisonProgress& progress)
{
    LocalIndex index(localLines);
    QStringList toFetch;
    for (int i = 0; i < listLines.size(); ++i) {
        if (progress)
            progress(i);
        if (index.take(fileLineKey(listLines.at(i))) < 0)
            toFetch << listLines.at(i);
    }
    QStringList remaining;
    for (int i = 0; i < localLines.size(); ++i) {
        if (!index.used(i))
            remaining << localLines.at(i);
    }
    localLines = remaining;
    return toFetch;
}

} // namespace updater::stages
