#pragma once
// The main form of the frame's test plug-ins: it shows the start-contract values
// it found at load and hands back as Risposta what is typed into txtRisposta.
#include <QWidget>

namespace frametest {

class TestForm : public QWidget {
    Q_OBJECT

public:
    explicit TestForm(QWidget* parent = nullptr);
};

} // namespace frametest
