/*
 * Answers every dialog of the message service from scripted answers, keeping one
 * first-in-first-out queue per kind of dialog. Each call first appends a ShownItem to m_shown and
 * writes one line to the optional log file. It then takes the front answer of its own queue. With
 * that queue empty it falls back to the box's default, a cancelled input, an empty file name, an
 * opened document or a cancelled print. loadScript only fills the queues, so it must run before
 * the dialogs it is meant to answer. ScopedScriptedMessages installs a fresh instance and hands
 * the previous service back to setService when it goes out of scope.
 */
#include "platform/ui/ScriptedMessageService.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPrinter>

// Declares the lcUi category used by the warnings below; a declaration alone does not define it.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

namespace platform::ui {

namespace {

// Matches regardless of case, so "yes", "YES" and "Yes" all give Button::Yes; a word not in the
// table gives nullopt, which loadScript reports as an unknown button.
std::optional<Button> buttonNamed(const QString& name)
{
    // Built once on first call and scanned linearly; the seven entries cover every word the script
    // format accepts after "box".
    static const std::pair<const char*, Button> names[] = {
        {"Ok", Button::Ok},       {"Cancel", Button::Cancel}, {"Yes", Button::Yes},
        {"No", Button::No},       {"Retry", Button::Retry},   {"Abort", Button::Abort},
        {"Ignore", Button::Ignore}};
    for (const auto& [text, button] : names) {
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return button;
    }
    return std::nullopt;
}

// One log line per item: CR and LF written as \r and \n so each item stays one line.
QString escaped(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    result.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return result;
}

} // namespace

bool ScriptedMessageService::loadScript(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool ok = true;
    // Splits on LF only; the CR chop below makes files with CRLF endings read the same.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A comment needs "#" as its very first character: " # note" is not skipped, splits into
        // an empty word and is reported as an unknown line.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Splits at the first space only, and only "box" trims the rest: "input  ab" queues " ab",
        // and "file /a b" queues "/a b" with its inner space.
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString word = blank < 0 ? line : line.left(blank);
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
        if (word == QLatin1String("box")) {
            const std::optional<Button> button = buttonNamed(rest.trimmed());
            if (button) {
                answerBox(*button);
            } else {
                // A bad line sets the result to false, but reading goes on, so the lines after it
                // are still queued.
                qCWarning(lcUi) << "answers file" << fileName << "has an unknown button:" << line;
                ok = false;
            }
        } else if (word == QLatin1String("input")) {
            // A bare "input" with nothing after it queues an accepted empty text, not a cancel.
            answerInput(rest);
        } else if (word == QLatin1String("input-cancel")) {
            answerInput(std::nullopt);
        } else if (word == QLatin1String("file")) {
            answerFile(rest);
        } else if (word == QLatin1String("print")) {
            answerPrint(rest);
        } else {
            qCWarning(lcUi) << "answers file" << fileName << "has an unknown line:" << line;
            ok = false;
        }
    }
    // A false result does not remove the answers already queued from the good lines.
    return ok;
}

// Only Box items count: input prompts, files, documents and prints are left out, in shown order.
QStringList ScriptedMessageService::shownTexts() const
{
    QStringList texts;
    for (const ShownItem& item : m_shown) {
        if (item.kind == ShownItem::Box)
            texts << item.message.text;
    }
    return texts;
}

// Leaves m_logFile as set, so logging goes on after a clear.
void ScriptedMessageService::clear()
{
    m_boxAnswers.clear();
    m_inputAnswers.clear();
    m_fileAnswers.clear();
    m_printAnswers.clear();
    m_documentAnswers.clear();
    m_shown.clear();
}

Button ScriptedMessageService::show(const Message& message, QWidget*)
{
    // The record keeps the title resolved by titleOrDefault, so shown() and the log show the same
    // title a real box would.
    ShownItem item{ShownItem::Box, message, {}, {}, {}, 0};
    item.message.title = titleOrDefault(message.title);
    m_shown.append(item);
    log(QStringLiteral("box|%1|%2").arg(escaped(item.message.title), escaped(message.text)));
    // The box is recorded and logged even when unanswered; the result is then whatever defaultOf
    // gives for this message.
    if (m_boxAnswers.empty())
        return defaultOf(message);
    const Button answer = m_boxAnswers.front();
    m_boxAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedMessageService::inputBox(const QString& prompt, const QString& title,
                                                        const QString& defaultText, QWidget* parent)
{
    // A limit of 0 means the answer is never cut in limitedInputBox.
    return limitedInputBox(prompt, title, defaultText, 0, parent);
}

// The answer is what typing it would leave in the box: cut at the limit.
std::optional<QString> ScriptedMessageService::limitedInputBox(const QString& prompt, const QString& title,
                                                               const QString& defaultText, int maxLength, QWidget*)
{
    // Aggregate order is kind, message, request, target, defaultText, maxLength; prompt and title
    // go into message afterwards.
    ShownItem item{ShownItem::Input, {}, {}, {}, defaultText, maxLength};
    item.message.text = prompt;
    item.message.title = titleOrDefault(title);
    m_shown.append(item);
    log(QStringLiteral("input|%1|%2").arg(escaped(item.message.title), escaped(prompt)));
    // An empty queue cancels the box, matching the header's rule.
    if (m_inputAnswers.empty())
        return std::nullopt;
    // A queued nullopt, from "input-cancel", is consumed here and cancels this one box only.
    const bool given = m_inputAnswers.front().has_value();
    const QString text = m_inputAnswers.front().value_or(QString());
    m_inputAnswers.pop_front();
    if (!given)
        return std::nullopt;
    // With maxLength 3 a queued "12345" comes back as "123"; with 0 or less the text is returned
    // whole.
    return maxLength > 0 ? text.left(maxLength) : text;
}

QString ScriptedMessageService::fileDialog(const FileDialogRequest& request, QWidget*)
{
    ShownItem item{ShownItem::File, {}, request, {}, {}, 0};
    item.request.title = titleOrDefault(request.title);
    m_shown.append(item);
    // The log carries the starting folder, not the answer returned.
    log(QStringLiteral("file|%1|%2").arg(escaped(item.request.title), escaped(request.folder)));
    if (m_fileAnswers.empty())
        return {};
    const QString answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return answer;
}

// The callback runs before openDocument returns, with true when no answer is queued, so callers
// see the result at once.
void ScriptedMessageService::openDocument(const QString& pathOrUrl, std::function<void(bool)> answered)
{
    m_shown.append(ShownItem{ShownItem::Document, {}, {}, pathOrUrl, {}, 0});
    log(QStringLiteral("document|%1").arg(escaped(pathOrUrl)));
    bool opened = true;
    if (!m_documentAnswers.empty()) {
        opened = m_documentAnswers.front();
        m_documentAnswers.pop_front();
    }
    answered(opened);
}

bool ScriptedMessageService::printDialog(QPrinter& printer, QWidget*)
{
    // The printer's document name is stored in target, the field Document items also use.
    ShownItem item{ShownItem::Print, {}, {}, printer.docName(), {}, 0};
    m_shown.append(item);
    log(QStringLiteral("print|%1").arg(escaped(printer.docName())));
    // Unanswered, the printer is left untouched; answered, it is switched to PDF output at the
    // queued path, so whatever the caller prints lands in that file.
    if (m_printAnswers.empty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_printAnswers.front());
    m_printAnswers.pop_front();
    return true;
}

// Opens, appends and closes the file for each line, so every item is on disk as soon as it is
// shown; a write failure only warns and the dialog still answers.
void ScriptedMessageService::log(const QString& line) const
{
    if (m_logFile.isEmpty())
        return;
    QFile file(m_logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(lcUi) << "cannot write the log" << m_logFile;
        return;
    }
    file.write(line.toUtf8() + '\n');
}

ScopedScriptedMessages::ScopedScriptedMessages()
{
    // The raw pointer is taken before ownership moves into setService; operator-> and operator*
    // rely on it while this object lives.
    auto scripted = std::make_unique<ScriptedMessageService>();
    m_service = scripted.get();
    m_previous = setService(std::move(scripted));
}

ScopedScriptedMessages::~ScopedScriptedMessages()
{
    // Gives back whatever setService returned at construction, so the service in place before this
    // scope is installed again.
    setService(std::move(m_previous));
}

} // namespace platform::ui
