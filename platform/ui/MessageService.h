#pragma once
// The one service behind every message box, question, input box, file dialog and
// "open this file with its program" of the suite. Forms call the free functions
// below; a test (or a whole program, through BRX_UI_SCRIPT) swaps in a scripted
// service that records what was shown and answers from a script.
#include <QFlags>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace platform::ui {

enum class Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, Retry = 0x10, Abort = 0x20, Ignore = 0x40 };
Q_DECLARE_FLAGS(Buttons, Button)

enum class Icon { None, Information, Question, Exclamation, Critical };

struct Message {
    QString text;          // a lone CR is a line break
    QString title;         // empty: the program's (or library's) title
    Buttons buttons = Button::Ok;
    Icon icon = Icon::None;
    std::optional<Button> defaultButton; // none: the first button
};

struct FileDialogRequest {
    QString title;
    QString folder;
    QString filter;        // Qt filter text, e.g. "Documenti (*.pdf *.jpg)"
    bool save = false;
};

// The buttons in the order a box shows them; a box without a (valid) default
// button answers the first of its buttons in this order.
const std::array<Button, 7>& buttonOrder();
Button defaultOf(const Message& message);

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual Button show(const Message& message, QWidget* parent) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText, QWidget* parent) = 0;
    // An input box that takes at most maxLength characters (0: no limit). By
    // default the plain box, its answer cut at the limit.
    virtual std::optional<QString> limitedInputBox(const QString& prompt, const QString& title,
                                                   const QString& defaultText, int maxLength, QWidget* parent);
    // Empty when cancelled.
    virtual QString fileDialog(const FileDialogRequest& request, QWidget* parent) = 0;
    // Opens a file or address with the desktop's program for it. answered(opened)
    // comes once the desktop says whether a program took it: at once, or when its
    // opener ends, however late; the window stays responsive meanwhile.
    virtual void openDocument(const QString& pathOrUrl, std::function<void(bool opened)> answered) = 0;
    // The print dialog, which sets up the printer; false when cancelled.
    virtual bool printDialog(QPrinter& printer, QWidget* parent) = 0;
};

// The service in force in this process (the real dialogs unless replaced).
MessageService& service();
// Replaces the service; returns the previous one. Null restores the real dialogs.
std::unique_ptr<MessageService> setService(std::unique_ptr<MessageService> replacement);
// Installs a scripted service when BRX_UI_SCRIPT names an answers file (BRX_UI_LOG
// names the log of what was shown). Programs call this once at start.
void installFromEnvironment();

// The title a box without one shows (the application's name unless set).
void setDefaultTitle(const QString& title);
QString defaultTitle();
// A box's own title, or the default title when it has none.
QString titleOrDefault(const QString& title);
// The title the boxes of this window and its children take when they are given
// none (a plug-in's windows: the module's title; an empty title sets none).
void setBoxTitle(QWidget* window, const QString& title);
// The title a box given none shows over this parent: the nearest set by
// setBoxTitle, else empty (the default title).
QString boxTitleOf(const QWidget* parent);

// Convenience, in the suite's MsgBox shape.
Button MsgBox(const QString& text, Buttons buttons = Button::Ok, Icon icon = Icon::None,
              const QString& title = {}, std::optional<Button> defaultButton = {},
              QWidget* parent = nullptr);
std::optional<QString> InputBox(const QString& prompt, const QString& title = {},
                                const QString& defaultText = {}, QWidget* parent = nullptr);
// An input box that takes at most maxLength characters.
std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                int maxLength, QWidget* parent);
// Opens a file with the desktop's program for it; when none opens it, a box
// names the file, so the operator can find it, whenever the desktop says so.
void OpenDocumentOrSay(const QString& file, QWidget* parent = nullptr);
QString FileDialog(const FileDialogRequest& request, QWidget* parent = nullptr);
void OpenDocument(const QString& pathOrUrl);
bool PrintDialog(QPrinter& printer, QWidget* parent = nullptr);

} // namespace platform::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::ui::Buttons)
