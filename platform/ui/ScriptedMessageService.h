#pragma once
// Test double of the message service: records every box, input box, file dialog
// and document opened, and answers from a script. With no scripted answer left a
// box answers its default button, an input box is cancelled, a file dialog too.
#include "platform/ui/MessageService.h"

#include <QList>
#include <QString>
#include <deque>

namespace platform::ui {

struct ShownItem {
    enum Kind { Box, Input, File, Document, Print } kind;
    Message message;           // Box; for Input: text = prompt, title = title
    FileDialogRequest request; // File
    QString target;            // Document
    QString defaultText;       // Input: the text the box was opened with
    int maxLength;             // Input: the most characters it takes (0: no limit)
};

class ScriptedMessageService : public MessageService {
public:
    // Answers are taken in order by the kind they serve.
    void answerBox(Button answer) { m_boxAnswers.push_back(answer); }
    void answerInput(std::optional<QString> answer) { m_inputAnswers.push_back(std::move(answer)); }
    void answerFile(const QString& path) { m_fileAnswers.push_back(path); }
    // A print dialog accepted prints to this PDF file; with no answer left it is cancelled.
    void answerPrint(const QString& pdfFile) { m_printAnswers.push_back(pdfFile); }
    // Whether the next document opened finds a program (with no answer left it
    // does); the answer comes at once.
    void answerDocument(bool opened) { m_documentAnswers.push_back(opened); }

    // Script file: one answer a line: "box Yes" (Yes|No|Ok|Cancel|Retry|Abort|Ignore),
    // "input some text", "input-cancel", "file /path", "print /path.pdf"; "#" lines are comments.
    // False when the file cannot be read or holds a line it does not know.
    // Log file: one line per item shown, CR and LF written as \r and \n:
    // "box|<title>|<text>", "input|<title>|<prompt>", "file|<title>|<folder>",
    // "document|<path or address>", "print|<document name>"; an empty title is logged
    // as defaultTitle().
    bool loadScript(const QString& fileName);
    void setLogFile(const QString& fileName) { m_logFile = fileName; }

    const QList<ShownItem>& shown() const { return m_shown; }
    QStringList shownTexts() const; // text of each box, in order
    void clear();

    Button show(const Message& message, QWidget* parent) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText, QWidget* parent) override;
    std::optional<QString> limitedInputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                           int maxLength, QWidget* parent) override;
    QString fileDialog(const FileDialogRequest& request, QWidget* parent) override;
    void openDocument(const QString& pathOrUrl, std::function<void(bool)> answered) override;
    bool printDialog(QPrinter& printer, QWidget* parent) override;

private:
    void log(const QString& line) const;

    std::deque<Button> m_boxAnswers;
    std::deque<std::optional<QString>> m_inputAnswers;
    std::deque<QString> m_fileAnswers;
    std::deque<QString> m_printAnswers;
    std::deque<bool> m_documentAnswers;
    QList<ShownItem> m_shown;
    QString m_logFile;
};

// Installs a fresh scripted service for the lifetime of the object (tests).
class ScopedScriptedMessages {
public:
    ScopedScriptedMessages();
    ~ScopedScriptedMessages();
    ScriptedMessageService& operator*() { return *m_service; }
    ScriptedMessageService* operator->() { return m_service; }

private:
    ScriptedMessageService* m_service;
    std::unique_ptr<MessageService> m_previous;
};

} // namespace platform::ui
