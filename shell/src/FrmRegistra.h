#pragma once
// The component check of the start-up: reads versionidll from the menu database
// and makes sure each library is registered and recent enough; with the command
// line "Runtime" records the versions found as the new minimums.
#include "platform/db/Recordset.h"

#include <QDialog>
#include <QList>

class QProgressBar;
class QTimer;

namespace varello {

struct ProgramState;
class frmSplash;

class FrmRegistra : public QDialog {
    Q_OBJECT

public:
    // splash: the window the check writes its progress on; may be null.
    FrmRegistra(ProgramState& state, frmSplash* splash, QWidget* parent = nullptr);

    void VerificaLibrerie();
    // Registers (mode "") or unregisters (mode "u") a library of bin/ named as in
    // versionidll; false, after its box, when that did not succeed.
    bool RegistraLibreria(const QString& nomedll, const QString& mode);

    // The wait for a library's own registration (10 s; tests shorten it).
    void setRegistrationTimeout(int milliseconds) { m_registrationTimeoutMs = milliseconds; }
    // The picture numbers shown, in order (1 to 12).
    const QList<int>& picturesShown() const { return m_picturesShown; }

private:
    void Timer1_Timer();
    QString binFolder() const;
    QString displayedPath(const QString& nomedll) const;
    void showPicture(int number);
    QString versionOf(QObject& component, const QString& library) const;

    ProgramState& m_state;
    frmSplash* m_splash;
    QTimer* Timer1;
    QProgressBar* Bar1;
    platform::db::RecordsetPtr m_componenti;
    int m_pictureStep = 0;
    int m_lastWaitResult = 0;
    int m_registrationTimeoutMs = 10000;
    QList<int> m_picturesShown;
    QString m_pictureFolder;
};

// The number a version text stands for once its dots are removed, read as the
// runtime reads a number from text: leading blanks, digits up to the first
// character that is not part of a number; 0 when there is none.
double versionValue(const QString& text);

} // namespace varello
