#pragma once
// The pictures of the updater's image lists (ImageList1 of the wizard and of the
// session gate), by their number from 1.
#include <QIcon>

namespace tidewell {

inline constexpr int kImageCount = 20;

// Throws platform::Error 35600 for a number outside 1..kImageCount.
QIcon imageListPicture(int number);

} // namespace tidewell
