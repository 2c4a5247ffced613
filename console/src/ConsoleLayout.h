#pragma once
// The console window's layout rules, in twips (15 to a pixel) as the window was
// drawn: the operations tree left of the splitter, the command panel and the list
// right of it. Pure functions, so the rules can be checked without a screen.

namespace amministrazione {

// The least the window keeps on each side of the splitter.
inline constexpr int kSideMinimum = 1500;
// The narrowest the window may be.
inline constexpr int kWindowMinimumWidth = 3000;
inline constexpr int kSplitterWidth = 150;
inline constexpr int kSplitterStart = 3540;
// The fixed parts of the layout.
inline constexpr int kTitlesHeight = 360;
inline constexpr int kPicture2Height = 480;
inline constexpr int kPicture3Height = 90;
inline constexpr int kPicture4Height = 300;
inline constexpr int kComandiMargin = 120; // the command panels inside the right pane
inline constexpr int kComandiHeight = 1200;

// Where the splitter goes for a wanted x in a window that wide: kept between 1500
// and the width less 1500, rounded to a twip.
int splitterPosition(double x, int width);

// The window's width kept at 3000 at least.
int keptWindowWidth(int width);

} // namespace amministrazione
