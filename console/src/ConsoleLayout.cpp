#include "console/src/ConsoleLayout.h"

#include <algorithm>
#include <cmath>

namespace amministrazione {

ControlLayout SizeControls(double x, const FormMetrics& m)
{
    ControlLayout l;
    int splitter = static_cast<int>(std::lround(x));
    if (splitter < kSideMinimum)
        splitter = kSideMinimum;
    if (splitter > m.width - kSideMinimum)
        splitter = m.width - kSideMinimum;
    l.splitter = splitter;

    const int top = m.toolbarVisible ? m.toolbarHeight + m.titlesHeight : m.titlesHeight;
    const int height = m.height - (m.titlesTop + m.titlesHeight + (m.statusVisible ? m.statusHeight : 0));

    l.imgSplitter = {splitter, top, kSplitterWidth, height};
    l.lista = {splitter + 40, top, m.width - (splitter + 40), height};
    l.picture1 = {m.picture1Left, top, splitter - m.picture1Left, height};

    l.picture2 = {0, 0, l.picture1.width, m.picture2Height};
    l.picture3 = {0, m.picture2Height, l.picture1.width, m.picture3Height};
    l.picture4 = {0, height - m.picture4Height, l.picture1.width, m.picture4Height};
    l.tree = {0, m.treeTop, l.picture1.width - 50, height - m.picture4Height - m.treeTop};

    l.comandi = {m.comandiLeft, m.comandiTop, l.lista.width - 2 * m.comandiLeft, m.comandiHeight};
    const int listTop = m.comandiTop + m.comandiHeight;
    l.listaSessioni = {m.comandiLeft, listTop, l.comandi.width, height - listTop};
    return l;
}

int splitterDragPosition(int splitterLeft, int mouseX, int windowWidth)
{
    int position = splitterLeft + mouseX;
    if (position < kDragMinimum)
        position = kDragMinimum;
    if (position > windowWidth - kDragMinimum)
        position = windowWidth - kDragMinimum;
    return position;
}

int keptWindowWidth(int width)
{
    return std::max(width, kWindowMinimumWidth);
}

} // namespace amministrazione
