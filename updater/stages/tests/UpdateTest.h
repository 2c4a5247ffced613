#pragma once
// An update run against the real test server: a copy of the demo installation,
// the test's own space on the server (its release, faults and request log), the
// release key, a recording wizard and scripted boxes.
#include "updater/stages/UpdateRun.h"
#include "tests/support/QtPrinters.h"
#include "updater/stages/tests/RecordingView.h"
#include "updater/stages/tests/TestRelease.h"
#include "updater/stages/tests/TestServer.h"

#include "platform/ui/ScriptedMessageService.h"
#include "tests/support/TempDirTest.h"

#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <memory>

namespace stagestest {

class UpdateTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static updater::stages::DownloadTimings fastTimings();
    void setTidewell(const QString& key, const QString& value);
    // A new run object (the wizard of a new window); the flags stay.
    updater::stages::UpdateRun& newRun();
    // Starts a run and waits until it has stopped fetching; false when it never did.
    bool runUpdate();
    TestRelease release();
    // {"varello/bin/a.dll.zip": {"status": 404}, ...}
    void setFaults(const QJsonObject& faults);

    QList<LoggedRequest> requests() const;
    // The paths asked for, below the space ("varello/live.tor").
    QStringList requestedPaths() const;
    // Every file of the installation outside temp/ but the error file, with its content's digest.
    QMap<QString, QByteArray> installedFiles() const;
    QStringList tempEntries() const;
    QStringList errorLines() const;
    QStringList boxTexts();
    QString installed(const QString& relative) const { return folder + relative; }

    QString folder; // the installation, ending with "/"
    QString space;  // the test's folder on the server
    QString server; // the Server setting that reaches it
    std::unique_ptr<QTemporaryDir> spaceDir;
    platform::ui::ScopedScriptedMessages messages;
    RecordingView view;
    bool allOk = true;
    bool structure = false;
    updater::stages::UpdateFlags flags{allOk, structure};
    std::unique_ptr<updater::stages::UpdateRun> run;
};

} // namespace stagestest
