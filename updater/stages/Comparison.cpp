#include "updater/stages/Comparison.h"
#include "updater/stages/ListFile.h"

#include <QHash>
#include <QMap>
#include <QStringView>

#include <vector>

namespace updater::stages {

namespace {

// The local lines, case-folded, indexed for the keys of the usual form: a key that
// starts with "\" and ends with "," can only be found from a "\" to a ",". Found
// at the end of a line, it is one of the line's tails, looked up in a hash. Found
// before the end, it ends at a comma inside the line with all of its own commas
// before that one, so only lines with at least as many inner commas as the key
// has can hold it there; those few are searched in order.
class LocalIndex {
public:
    explicit LocalIndex(const QStringList& lines)
    {
        m_folded.reserve(lines.size());
        for (const QString& line : lines)
            m_folded.push_back(line.toCaseFolded());
        m_used.assign(m_folded.size(), false);
        for (int index = 0; index < int(m_folded.size()); ++index) {
            const QString& line = m_folded[std::size_t(index)];
            addTails(index);
            const qsizetype inner = line.count(QLatin1Char(',')) - (line.endsWith(QLatin1Char(',')) ? 1 : 0);
            if (inner > 0)
                m_byInnerCommas[inner].push_back(index);
        }
    }

    // The first unused line containing the key, now used; -1 when there is none.
    int take(const QString& key)
    {
        const QString folded = key.toCaseFolded();
        const int found = usual(folded) ? firstOfUsual(folded) : firstContaining(folded, allLines());
        if (found >= 0)
            m_used[std::size_t(found)] = true;
        return found;
    }

    bool used(int index) const { return m_used[std::size_t(index)]; }

private:
    struct Holder {
        int line;
        int next; // the next holder of the same tail, -1 at the end
    };
    struct Tail {
        int first; // the first holder that may be unused
        int last;
    };

    static bool usual(const QString& key)
    {
        return key.size() >= 2 && key.front() == QLatin1Char('\\') && key.back() == QLatin1Char(',');
    }

    void addTails(int index)
    {
        const QString& line = m_folded[std::size_t(index)];
        if (!line.endsWith(QLatin1Char(',')))
            return;
        for (qsizetype start = line.indexOf(QLatin1Char('\\')); start >= 0;
             start = line.indexOf(QLatin1Char('\\'), start + 1)) {
            const int holder = int(m_holders.size());
            m_holders.push_back({index, -1});
            const auto found = m_tails.find(QStringView(line).mid(start));
            if (found == m_tails.end()) {
                m_tails.insert(QStringView(line).mid(start), {holder, holder});
            } else if (m_holders[std::size_t(found->last)].line != index) {
                m_holders[std::size_t(found->last)].next = holder;
                found->last = holder;
            }
        }
    }

    int firstOfUsual(const QString& key)
    {
        int best = firstAsTail(key);
        const qsizetype commas = key.count(QLatin1Char(','));
        for (auto group = m_byInnerCommas.lowerBound(commas); group != m_byInnerCommas.end(); ++group) {
            const int inside = firstContaining(key, group.value(), best);
            if (inside >= 0)
                best = inside;
        }
        return best;
    }

    int firstAsTail(const QString& key)
    {
        const auto found = m_tails.find(QStringView(key));
        if (found == m_tails.end())
            return -1;
        // A used line stays used: the tail's start only ever moves past used lines.
        int& holder = found->first;
        while (holder >= 0 && m_used[std::size_t(m_holders[std::size_t(holder)].line)])
            holder = m_holders[std::size_t(holder)].next;
        return holder >= 0 ? m_holders[std::size_t(holder)].line : -1;
    }

    // The first unused line of `lines` (in scan order) before `before` that contains the key.
    int firstContaining(const QString& key, const std::vector<int>& lines, int before = -1) const
    {
        for (const int index : lines) {
            if (before >= 0 && index >= before)
                break;
            if (!m_used[std::size_t(index)] && m_folded[std::size_t(index)].contains(key))
                return index;
        }
        return -1;
    }

    const std::vector<int>& allLines()
    {
        if (m_allLines.size() != m_folded.size()) {
            m_allLines.resize(m_folded.size());
            for (std::size_t i = 0; i < m_allLines.size(); ++i)
                m_allLines[i] = int(i);
        }
        return m_allLines;
    }

    std::vector<QString> m_folded; // the tails' views point into these
    std::vector<bool> m_used;
    std::vector<Holder> m_holders;
    QHash<QStringView, Tail> m_tails;
    QMap<qsizetype, std::vector<int>> m_byInnerCommas;
    std::vector<int> m_allLines;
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
