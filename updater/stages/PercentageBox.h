#pragma once
// The download's percentage bar (Picture1): the percentage as text in the middle
// and a filled bar from the left whose pen inverts what it covers, so the text
// under the bar shows inverted.
#include <QWidget>

namespace updater::stages {

class PercentageBox : public QWidget {
    Q_OBJECT
public:
    explicit PercentageBox(QWidget* parent = nullptr);

    int percentage() const { return m_percentage; }
    // Clears the box and draws p (0 to 100; other values are drawn clipped).
    void DisegnaPercentuale(int p);
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_percentage = -1; // -1: cleared
};

} // namespace updater::stages
