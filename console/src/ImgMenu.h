#pragma once
// The pictures of the console window's image lists, by their number from 1:
// ImgMenu (tree nodes, list items, column headers) and ImageList1 (toolbar).
#include <QIcon>

namespace amministrazione {

inline constexpr int kImgMenuCount = 14;
inline constexpr int kImageList1Count = 7;

// An empty icon for a number outside the list.
QIcon imgMenu(int number);
QIcon imageList1(int number);

} // namespace amministrazione
