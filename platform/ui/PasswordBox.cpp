#include "platform/ui/PasswordBox.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QString>

namespace platform::ui {

namespace {

// The box's own style with the mask character as its one change.
class StarMaskStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return QLatin1Char('*').unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void makePasswordBox(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // A fresh style of the same kind as the box's: a proxy owns its base, so the
    // style the box shares with other widgets cannot be handed over.
    auto* style = new StarMaskStyle(box->style()->name());
    style->setParent(box);
    box->setStyle(style);
}

const QString& storedPasswordMask()
{
    static const QString mask(10, QLatin1Char('*'));
    return mask;
}

} // namespace platform::ui
