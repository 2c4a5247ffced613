#pragma once
// The upgrader's only window: a progress bar, no input. Shown once, it runs the
// whole job (in a long job over it) and then says it has finished.
#include "tools/schemaupgrade/CommandLine.h"
#include "tools/schemaupgrade/Progress.h"

#include <QWidget>

class QProgressBar;

namespace schemora {

class Frm_AggVersionedb : public QWidget, public Progress {
    Q_OBJECT
public:
    explicit Frm_AggVersionedb(CommandLine commandLine, QWidget* parent = nullptr);

    void setPosition(int value) override;
    void setMaximum(int value) override;
    int position() const override;
    int maximum() const override;
    void yieldToRepaint() override;
    void setBusy(bool on) override;

    // The program's exit code once the job has finished (RunResult).
    int result() const { return m_result; }

signals:
    // The job has ended (its error, if any, shown): the program may end.
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();

    CommandLine m_commandLine;
    QProgressBar* ProgressBar1;
    bool m_started = false;
    bool m_running = false;
    bool m_busy = false;
    int m_result = 1;
};

} // namespace schemora
