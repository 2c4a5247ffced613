#include "console/src/ImgMenu.h"

#include "platform/ui/SuiteIcons.h"

#include <QApplication>
#include <QStyle>

namespace amministrazione {

namespace {

using platform::ui::SuiteIcon;

QIcon standard(QStyle::StandardPixmap picture)
{
    return QApplication::style()->standardIcon(picture);
}

} // namespace

QIcon imgMenu(int number)
{
    switch (number) {
    case 1: return standard(QStyle::SP_DirIcon);                       // group, workstation column, state
    case 2: return platform::ui::suiteIcon(SuiteIcon::Program);        // the console
    case 3: return standard(QStyle::SP_DriveNetIcon);                  // sessions
    case 4: return platform::ui::suiteIcon(SuiteIcon::Operators);      // users
    case 5: return standard(QStyle::SP_FileDialogDetailedView);        // date column
    case 6: return standard(QStyle::SP_FileIcon);
    case 7: return standard(QStyle::SP_DesktopIcon);                   // another kind of session
    case 8: return standard(QStyle::SP_ComputerIcon);                  // a workstation
    case 9: return platform::ui::suiteIcon(SuiteIcon::Settings);       // permissions
    case 10: return platform::ui::suiteIcon(SuiteIcon::Update);        // program update
    case 11: return standard(QStyle::SP_DriveHDIcon);                  // a company on a database file
    case 12: return standard(QStyle::SP_DriveCDIcon);                  // a company on a database server
    case 13: return standard(QStyle::SP_MessageBoxCritical);           // a refused login
    case 14: return standard(QStyle::SP_DialogSaveButton);             // backup
    default: return {};
    }
}

QIcon imageList1(int number)
{
    switch (number) {
    case 1: return standard(QStyle::SP_DriveNetIcon);
    case 2: return platform::ui::suiteIcon(SuiteIcon::Update);
    case 6: return platform::ui::suiteIcon(SuiteIcon::Close);
    default: return number >= 1 && number <= kImageList1Count ? standard(QStyle::SP_FileIcon) : QIcon();
    }
}

} // namespace amministrazione
