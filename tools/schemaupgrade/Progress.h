#pragma once
// What the upgrader's stages tell the window: the progress bar, the moments the
// window may repaint, the busy pointer. The window implements it; tests and the
// benchmark use SilentProgress.
#include <QString>

namespace schemora {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setPosition(int value) = 0;
    virtual void setMaximum(int value) = 0;
    virtual int position() const = 0;
    virtual int maximum() const = 0;
    // Lets the window repaint (yields to the message loop).
    virtual void yieldToRepaint() = 0;
    virtual void setBusy(bool on) = 0;
    // What the run waits for, said beside the bar; empty once it goes on.
    virtual void tellWaiting(const QString& /*text*/) {}

    // Repaint, set, repaint: the pattern around every change of the bar.
    void moveTo(int newValue);
};

class SilentProgress : public Progress {
public:
    void setPosition(int value) override { m_position = value; }
    void setMaximum(int value) override { m_maximum = value; }
    int position() const override { return m_position; }
    int maximum() const override { return m_maximum; }
    void yieldToRepaint() override {}
    void setBusy(bool) override {}

private:
    int m_position = 0;
    int m_maximum = 100;
};

// The bar of a stage after row i of n: base until more than half the rows are
// done, then base + span (the ratio is rounded to the even neighbour first).
int stagePosition(int base, int span, int row, int rows);

} // namespace schemora
