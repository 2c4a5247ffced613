#pragma once
// The About window and the system information viewer.
#include <QDialog>

class QLabel;
class QPushButton;

namespace varello {

class frmAbout : public QDialog {
    Q_OBJECT

public:
    // programFolder: where its background picture is (bin/Varello.jpg).
    explicit frmAbout(const QString& programFolder, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
    QLabel* lblVersion;
    QLabel* Label1;
};

// Opens a fresh About window modal; returns when it closes.
void showAbout(const QString& programFolder, QWidget* parent = nullptr);

// Reads one per-user setting of the program (application Varello): true and the
// value when it is there, false and "" when not.
bool GetKeyValue(const QString& section, const QString& key, QString& value);

// Starts the system information viewer the per-user setting Varello / SystemInfo /
// PATH names, without waiting; shows "Le informazioni sul sistema non sono
// attualmente disponibili." when there is none or it cannot be started.
void StartSysInfo(QWidget* parent = nullptr);

} // namespace varello
