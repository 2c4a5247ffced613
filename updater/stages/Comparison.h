#pragma once
// Which lines of the update list need a download: a file line counts as installed
// when a local line still unused contains its key (case ignored), and that local
// line is then used up; the first such line in scan order is taken. The same
// answer as searching every remaining local line for every list line, without
// that search's cost: keys of the usual form ("\" ... ",") are looked up among
// the lines' tails; other keys are searched for in order.
#include <QStringList>
#include <functional>

namespace updater::stages {

// Called before each list line is compared: its index.
using ComparisonProgress = std::function<void(int index)>;

// The list lines to fetch, in list order; `localLines` keeps the lines not used up.
QStringList VerificaAggiornamentiLista(const QStringList& listLines, QStringList& localLines,
                                       const ComparisonProgress& progress = {});

} // namespace updater::stages
