#pragma once
// The splash window: its timer Partenza runs the four start-up steps 200 ms
// apart (connect the host, read the operator list, check the components, open
// the login window).
#include <QDialog>

#include <thread>

class QLabel;
class QTimer;

namespace varello {

struct ProgramState;

class frmSplash : public QDialog {
    Q_OBJECT

public:
    explicit frmSplash(ProgramState& state, QWidget* parent = nullptr);

    // Used by the component check while it runs.
    void setWarning(const QString& text);
    void showArrowPicture(const QString& file);

    // One tick of Partenza (tests call it directly).
    void Partenza_Timer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The start-up cannot be cut short from the keyboard: Esc does nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void runStep(int step);

    ProgramState& m_state;
    QLabel* ImgSplash;
    QLabel* lblVersion;
    QLabel* LabInfo;
    QLabel* lblWarning;
    QLabel* PicLite;
    QLabel* ImgFreccia;
    QLabel* lblTitolo;
    QLabel* lblSottotitolo;
    QTimer* Partenza;
    // Loads the component libraries while the steps wait; joined when the splash goes.
    std::jthread m_preload;
};

} // namespace varello
