#pragma once
// The preview window of the winnings module's prints: the report viewer filling
// the window, closed by the host's ChiudiFinestre. The caller opens the report,
// hands it over with AnteprimaReport and shows the window modal (exec()).
#include "platform/report/Report.h"

#include <QDialog>

class QTimer;

namespace platform::host {
class Applicazione;
}
namespace platform::report {
class ReportViewer;
}

namespace torvincite {

// Which library's form the author text takes: the winnings module's "SALA ROMA -
// MROSSI" (the whole text in capitals) or the register's "mrossi - SALA ROMA".
enum class AuthorForm { Winnings, Register };

QString testoAutore(const platform::host::Applicazione& host, AuthorForm form);

class FrmAnteprima : public QDialog {
    Q_OBJECT

public:
    explicit FrmAnteprima(platform::host::Applicazione& host, QWidget* parent = nullptr);

    // Sets the report's author text from the host, points the report at
    // the copy of file's database in platform::paths::privateTempFolder("Brixola")
    // when file is not empty (else the report keeps its template's own data), and
    // shows it. Throws platform::Error when it cannot be rendered: the caller then
    // does not show the window.
    void AnteprimaReport(const platform::report::Report& report, const QString& file,
                         AuthorForm form = AuthorForm::Winnings);

    platform::report::ReportViewer* Report1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1_Timer();
    platform::host::Applicazione& m_host;
    bool m_centred = false;
};

} // namespace torvincite
