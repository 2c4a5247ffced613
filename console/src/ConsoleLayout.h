#pragma once
// Where the console window's panes go, in twips (15 to a pixel) as the window was
// drawn: the operations tree left of the splitter, the command panel and the list
// right of it. Pure functions, so the rules can be checked without a screen.

namespace amministrazione {

// The least the window keeps on each side of the splitter, and while dragging.
inline constexpr int kSideMinimum = 1500;
inline constexpr int kDragMinimum = 500;
// The narrowest the window may be.
inline constexpr int kWindowMinimumWidth = 3000;
inline constexpr int kSplitterWidth = 150;
inline constexpr int kSplitterStart = 3540;

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Box&) const = default;
};

// What the layout starts from: the window's inner size and the fixed parts.
struct FormMetrics {
    int width = 0;  // inner width
    int height = 0; // inner height
    bool toolbarVisible = true;
    int toolbarHeight = 0;
    int titlesTop = 0;
    int titlesHeight = 0;
    bool statusVisible = true;
    int statusHeight = 0;
    int picture1Left = 0;
    int picture2Height = 0; // the left pane's header; the strip Picture3 follows it
    int picture3Height = 0;
    int treeTop = 0;
    int picture4Height = 0;
    int comandiLeft = 0; // the command panels inside the right pane
    int comandiTop = 0;
    int comandiHeight = 0;
};

// The panes for a splitter at X. Boxes inside Picture1 and Lista are relative to them.
struct ControlLayout {
    int splitter = 0; // X after its clamps
    Box imgSplitter;
    Box picture1;
    Box picture2;
    Box picture3;
    Box tree;
    Box picture4;
    Box lista;
    Box comandi; // every command panel takes it
    Box listaSessioni;
};

// SizeControls: X kept between 1500 and the width less 1500, rounded to a twip.
ControlLayout SizeControls(double x, const FormMetrics& metrics);

// Where the bar follows the mouse while the splitter is dragged: between 500 and
// the window's width less 500.
int splitterDragPosition(int splitterLeft, int mouseX, int windowWidth);

// The window's width kept at 3000 at least.
int keptWindowWidth(int width);

} // namespace amministrazione
