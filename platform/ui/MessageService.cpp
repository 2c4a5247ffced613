/*
 * Backs every box, input, file dialog, document opening and print dialog with one swappable
 * MessageService. DialogMessageService shows the real Qt dialogs. service() hands out the
 * replacement set by setService, or else that built-in one, with a mutex that also guards the
 * default title. The free functions fill in a missing title from the parent's box title, and then
 * the default title, before delegating.
 */
#include "platform/ui/MessageService.h"

#include "platform/ui/ScriptedMessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <mutex>

Q_LOGGING_CATEGORY(lcUi, "brixola.ui")

namespace platform::ui {

namespace {

// A CR alone (and CR LF) is a line break for Qt's "\n".
QString lineBreaks(const QString& text)
{
    // CR LF must be replaced first, or each pair would turn into two line breaks.
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QMessageBox::StandardButton toStandard(Button button)
{
    switch (button) {
    case Button::Ok: return QMessageBox::Ok;
    case Button::Cancel: return QMessageBox::Cancel;
    case Button::Yes: return QMessageBox::Yes;
    case Button::No: return QMessageBox::No;
    case Button::Retry: return QMessageBox::Retry;
    case Button::Abort: return QMessageBox::Abort;
    case Button::Ignore: return QMessageBox::Ignore;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::NoButton;
}

QMessageBox::Icon toQtIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

class DialogMessageService final : public MessageService {
public:
    Button show(const Message& message, QWidget* parent) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(titleOrDefault(message.title));
        // Plain text, so markup-like characters in the message show literally.
        box.setTextFormat(Qt::PlainText);
        box.setText(lineBreaks(message.text));
        box.setIcon(toQtIcon(message.icon));
        // An empty button set still offers Ok, so the box can always be answered.
        const Buttons buttons = message.buttons ? message.buttons : Buttons(Button::Ok);
        // Buttons are added in buttonOrder, so every box lays them out the same way whatever order
        // the flags were combined in.
        for (const Button b : buttonOrder()) {
            if (buttons.testFlag(b))
                box.addButton(toStandard(b));
        }
        const Button byDefault = defaultOf(message);
        box.setDefaultButton(toStandard(byDefault));
        // Escape answers Cancel only when Cancel is offered.
        if (buttons.testFlag(Button::Cancel))
            box.setEscapeButton(QMessageBox::Cancel);
        box.exec();
        // This is null when the box was closed without a button.
        QAbstractButton* clicked = box.clickedButton();
        if (clicked) {
            const QMessageBox::StandardButton standard = box.standardButton(clicked);
            for (const Button b : buttonOrder()) {
                if (toStandard(b) == standard)
                    return b;
            }
        }
        // Closed without a button (only possible where Cancel or a lone button is offered).
        return buttons.testFlag(Button::Cancel) ? Button::Cancel : byDefault;
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText, QWidget* parent) override
    {
        // A limit of 0 means no limit.
        return limitedInputBox(prompt, title, defaultText, 0, parent);
    }

    std::optional<QString> limitedInputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                           int maxLength, QWidget* parent) override
    {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(titleOrDefault(title));
        dialog.setLabelText(lineBreaks(prompt));
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextValue(defaultText);
        if (maxLength > 0) {
            // The limit is set on the dialog's own line edit, so extra characters cannot be typed
            // at all, unlike the base class's cut afterwards.
            if (auto* line = dialog.findChild<QLineEdit*>())
                line->setMaxLength(maxLength);
        }
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

    // The Qt file dialogs return an empty path on cancel.
    QString fileDialog(const FileDialogRequest& request, QWidget* parent) override
    {
        const QString title = titleOrDefault(request.title);
        return request.save ? QFileDialog::getSaveFileName(parent, title, request.folder, request.filter)
                            : QFileDialog::getOpenFileName(parent, title, request.folder, request.filter);
    }

    void openDocument(const QString& pathOrUrl, std::function<void(bool)> answered) override
    {
        const bool isAddress = pathOrUrl.contains(QLatin1String("://"))
            || pathOrUrl.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
        const QUrl url = isAddress ? QUrl(pathOrUrl)
                                   : QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
        openWithDesktop(url, [url, answered = std::move(answered)](bool opened) {
            if (!opened)
                qCWarning(lcUi) << "cannot open" << url;
            answered(opened);
        });
    }

private:
    // xdg-open, which QDesktopServices starts without hearing its answer: where
    // no program opens the file it ends unsuccessfully ("no method available"),
    // on a busy machine only after seconds; where a program opens it, it ends
    // too, or stays while that program runs in front of it. Its answer is
    // awaited without holding the window. Without xdg-open, Qt's own way. The
    // opener has no parent: a program that ends meanwhile (the updater after its
    // report) must not take it down before it has started the file's program.
    static void openWithDesktop(const QUrl& url, const std::function<void(bool)>& answered)
    {
        // Deleted by deleteLater in whichever handler answers.
        auto* opener = new QProcess;
        // xdg-open's output goes to this process's own streams.
        opener->setProcessChannelMode(QProcess::ForwardedChannels);
        // Its input is the null device, so it cannot wait on or read the program's input.
        opener->setStandardInputFile(QProcess::nullDevice());
        // Using the opener as the context ties the connection to its life. A program took the file
        // only on a normal exit with code 0.
        QObject::connect(opener, &QProcess::finished, opener,
                         [opener, answered](int exitCode, QProcess::ExitStatus status) {
                             opener->deleteLater();
                             answered(status == QProcess::NormalExit && exitCode == 0);
                         });
        QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, url, answered](QProcess::ProcessError error) {
            // Only a failure to start falls back. QDesktopServices then answers at once with its
            // own result.
            if (error != QProcess::FailedToStart)
                return;
            opener->deleteLater();
            answered(QDesktopServices::openUrl(url));
        });
        // A local file is handed over as its path and anything else as the address text.
        opener->start(QStringLiteral("xdg-open"), {url.isLocalFile() ? url.toLocalFile() : url.toString()});
    }

    bool printDialog(QPrinter& printer, QWidget* parent) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

// Guards the replaced service and the title override.
std::mutex& serviceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<MessageService>& replacedService()
{
    static std::unique_ptr<MessageService> replaced;
    return replaced;
}

QString& titleOverride()
{
    static QString title;
    return title;
}

} // namespace

const std::array<Button, 7>& buttonOrder()
{
    static const std::array<Button, 7> order{Button::Ok,  Button::Abort, Button::Retry, Button::Ignore,
                                             Button::Yes, Button::No,    Button::Cancel};
    return order;
}

// With Yes|No and a default of Cancel, Cancel is not offered, so the first offered button in
// buttonOrder, Yes, is returned.
Button defaultOf(const Message& message)
{
    const Buttons buttons = message.buttons ? message.buttons : Buttons(Button::Ok);
    if (message.defaultButton && buttons.testFlag(*message.defaultButton))
        return *message.defaultButton;
    for (const Button b : buttonOrder()) {
        if (buttons.testFlag(b))
            return b;
    }
    return Button::Ok;
}

// The built-in dialog service is created on first use and is used whenever no replacement is set.
MessageService& service()
{
    std::lock_guard lock(serviceMutex());
    if (replacedService())
        return *replacedService();
    static DialogMessageService dialogs;
    return dialogs;
}

// Passing null clears the replacement, and service() returns to the dialogs.
std::unique_ptr<MessageService> setService(std::unique_ptr<MessageService> replacement)
{
    std::lock_guard lock(serviceMutex());
    std::unique_ptr<MessageService> previous = std::move(replacedService());
    replacedService() = std::move(replacement);
    return previous;
}

// Either variable alone installs the scripted service. An unreadable answers file is only logged,
// and the service is still installed so the log is written.
void installFromEnvironment()
{
    const QString script = QString::fromLocal8Bit(qgetenv("BRX_UI_SCRIPT"));
    const QString logFile = QString::fromLocal8Bit(qgetenv("BRX_UI_LOG"));
    if (script.isEmpty() && logFile.isEmpty())
        return;
    auto scripted = std::make_unique<ScriptedMessageService>();
    if (!script.isEmpty() && !scripted->loadScript(script))
        qCWarning(lcUi) << "cannot read the answers file" << script;
    scripted->setLogFile(logFile);
    setService(std::move(scripted));
}

void setDefaultTitle(const QString& title)
{
    std::lock_guard lock(serviceMutex());
    titleOverride() = title;
}

QString defaultTitle()
{
    std::lock_guard lock(serviceMutex());
    // An empty override means the application name.
    return titleOverride().isEmpty() ? QCoreApplication::applicationName() : titleOverride();
}

QString titleOrDefault(const QString& title)
{
    return title.isEmpty() ? defaultTitle() : title;
}

// The fallback cuts the answer after input. "abcdef" with a limit of 3 gives "abc", and cancel
// stays nullopt.
std::optional<QString> MessageService::limitedInputBox(const QString& prompt, const QString& title,
                                                       const QString& defaultText, int maxLength, QWidget* parent)
{
    std::optional<QString> answer = inputBox(prompt, title, defaultText, parent);
    if (answer && maxLength > 0)
        answer = answer->left(maxLength);
    return answer;
}

namespace {
constexpr char kBoxTitleProperty[] = "BoxTitle";

QString titleOver(const QString& title, const QWidget* parent)
{
    return title.isEmpty() ? boxTitleOf(parent) : title;
}
} // namespace

// An empty title is ignored, so it cannot clear a title already set.
void setBoxTitle(QWidget* window, const QString& title)
{
    if (window && !title.isEmpty())
        window->setProperty(kBoxTitleProperty, title);
}

// Walks from the parent up through its ancestors and takes the nearest non-empty title.
QString boxTitleOf(const QWidget* parent)
{
    for (const QWidget* w = parent; w; w = w->parentWidget()) {
        const QString title = w->property(kBoxTitleProperty).toString();
        if (!title.isEmpty())
            return title;
    }
    return {};
}

Button MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
              std::optional<Button> defaultButton, QWidget* parent)
{
    Message message;
    message.text = text;
    message.title = titleOver(title, parent);
    message.buttons = buttons;
    message.icon = icon;
    message.defaultButton = defaultButton;
    return service().show(message, parent);
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                QWidget* parent)
{
    return service().inputBox(prompt, titleOver(title, parent), defaultText, parent);
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                int maxLength, QWidget* parent)
{
    return service().limitedInputBox(prompt, titleOver(title, parent), defaultText, maxLength, parent);
}

QString FileDialog(const FileDialogRequest& request, QWidget* parent)
{
    // Copied so the title can be filled in without changing the caller's request.
    FileDialogRequest titled = request;
    titled.title = titleOver(request.title, parent);
    return service().fileDialog(titled, parent);
}

void OpenDocument(const QString& pathOrUrl)
{
    // The answer is ignored, so no box follows a failure.
    service().openDocument(pathOrUrl, [](bool) {});
}

void OpenDocumentOrSay(const QString& file, QWidget* parent)
{
    // The answer may come after the window has gone: the box keeps its title.
    const QString title = boxTitleOf(parent);
    // QPointer turns null if the window is deleted before the answer, so the box then opens
    // without a parent instead of over a deleted one.
    service().openDocument(file, [file, title, window = QPointer<QWidget>(parent)](bool opened) {
        if (!opened)
            MsgBox(QStringLiteral("Nessun programma ha aperto il file:\r") + QDir::toNativeSeparators(file), Button::Ok,
                   Icon::Information, title, {}, window);
    });
}

bool PrintDialog(QPrinter& printer, QWidget* parent)
{
    return service().printDialog(printer, parent);
}

} // namespace platform::ui
