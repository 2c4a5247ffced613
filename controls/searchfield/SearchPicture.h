#pragma once
// The picture of the search button: a yellow folder with a magnifying glass.
#include <QIcon>
#include <QSize>

namespace txttorricerca {

inline constexpr QSize kSearchPictureSize{17, 17};

QIcon searchPicture();

} // namespace txttorricerca
