#pragma once
// The document-scanner control of the document forms (txtTorScanner.TorScanner):
// a scan button that acquires one page through SANE (scanimage) and writes it as
// a PDF at PercorsoFile & ".pdf", then raises ScansioneEseguita.
//
// The scan runs scanimage with an argument list, without blocking the window,
// and is stopped after TimeoutMs. Device and resolution are the per-user settings
// Varello / Scanner / Device (empty: SANE's first device) and Resolution (dpi,
// default 150). The page is written to a temporary file beside the target and
// renamed over it only when scanimage ended with 0 and wrote a file, so a failed
// scan leaves the previous file and no stray one; any failure shows one box.
//
// ScanButtonEnabled, ScanEnabled and SaveEnabled stand for the original
// control's three Boolean properties: the document forms set all three False
// for a stored document, and any of them False disables scanning.
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace platform::process {
class ProcessRun;
struct RunOutcome;
} // namespace platform::process

namespace platform::scanner {

class TorScanner : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString PercorsoFile READ PercorsoFile WRITE setPercorsoFile)
    Q_PROPERTY(bool ScanButtonEnabled READ ScanButtonEnabled WRITE setScanButtonEnabled)
    Q_PROPERTY(bool ScanEnabled READ ScanEnabled WRITE setScanEnabled)
    Q_PROPERTY(bool SaveEnabled READ SaveEnabled WRITE setSaveEnabled)

public:
    static constexpr int kDefaultTimeoutMs = 120000;

    explicit TorScanner(QWidget* parent = nullptr);
    ~TorScanner() override;

    // Output path without ".pdf" (a native path; "\" is taken as a separator).
    QString PercorsoFile() const { return m_percorsoFile; }
    void setPercorsoFile(const QString& path) { m_percorsoFile = path; }
    bool ScanButtonEnabled() const { return m_scanButtonEnabled; }
    void setScanButtonEnabled(bool enabled);
    bool ScanEnabled() const { return m_scanEnabled; }
    void setScanEnabled(bool enabled);
    bool SaveEnabled() const { return m_saveEnabled; }
    void setSaveEnabled(bool enabled);
    int TimeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    bool scanning() const;
    // The scan button's action; does nothing while disabled or scanning.
    void Scansiona();

    // The arguments a scan gives scanimage for an output file (the settings read now).
    static QStringList scanArguments(const QString& outputFile);
    // What the box says of a failed run, in Italian (scanimage's own text goes to the log).
    static QString failureText(const platform::process::RunOutcome& outcome);

signals:
    // A scan is finished: PercorsoFile & ".pdf" holds the scanned page.
    void ScansioneEseguita();

private:
    void finish(const platform::process::RunOutcome& outcome);
    void fail(const QString& description);
    void refresh();
    QString target() const;

    QString m_percorsoFile;
    bool m_scanButtonEnabled = true;
    bool m_scanEnabled = true;
    bool m_saveEnabled = true;
    int m_timeoutMs = kDefaultTimeoutMs;
    QString m_partFile;
    QPushButton* m_button = nullptr;
    QLabel* m_state = nullptr;
    platform::process::ProcessRun* m_run = nullptr;
};

} // namespace platform::scanner
