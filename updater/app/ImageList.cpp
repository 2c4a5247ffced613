/*
 * Maps a picture number from 1 to kImageCount onto the current application style's standard icons,
 * through a fixed table.
 */
#include "updater/app/ImageList.h"

#include "platform/errors/Error.h"

#include <QApplication>
#include <QStyle>

namespace tidewell {

namespace {

// The style's own pictures stand in for the original bitmaps.
const QStyle::StandardPixmap kPictures[kImageCount] = {
    QStyle::SP_DesktopIcon,           QStyle::SP_FileDialogDetailedView, QStyle::SP_DirIcon,
    QStyle::SP_DriveHDIcon,           QStyle::SP_FileIcon,               QStyle::SP_DialogSaveButton,
    QStyle::SP_BrowserReload,         QStyle::SP_ArrowDown,              QStyle::SP_DriveCDIcon,
    QStyle::SP_DirOpenIcon,           QStyle::SP_DialogOpenButton,       QStyle::SP_FileDialogListView,
    QStyle::SP_FileDialogInfoView,    QStyle::SP_DialogApplyButton,      QStyle::SP_DialogHelpButton,
    QStyle::SP_MessageBoxInformation, QStyle::SP_DriveNetIcon,           QStyle::SP_TrashIcon,
    QStyle::SP_DialogResetButton,     QStyle::SP_ComputerIcon,
};

} // namespace

QIcon imageListPicture(int number)
{
    // Numbers count from 1: number 1 is kPictures[0] and number 20 is kPictures[19]. Zero,
    // negatives and 21 upwards throw before the table is indexed.
    if (number < 1 || number > kImageCount)
        throw platform::Error(35600, QStringLiteral("Indice non compreso nell'intervallo"));
    return QApplication::style()->standardIcon(kPictures[number - 1]);
}

} // namespace tidewell
