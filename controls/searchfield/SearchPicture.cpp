/*
 * Builds the search button's icon from an SVG bundled as a Qt resource.
 */
#include "controls/searchfield/SearchPicture.h"

namespace txttorricerca {

QIcon searchPicture()
{
    return QIcon(QStringLiteral(":/searchfield/search-folder.svg"));
}

} // namespace txttorricerca
