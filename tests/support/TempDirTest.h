#pragma once
// A fixture that gives each test its own fresh temporary folder.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Absolute path of a name inside the test's folder.
    QString path(const QString& name = {}) const;
    // Writes a text file (creating folders) and returns its path.
    QString writeFile(const QString& name, const QByteArray& content) const;

    QTemporaryDir tempDir;
};

// Where the build put the programs and plug-ins (the demo installation's bin/).
QString testBinDir();
// The installation the build laid out for the tests: databases, files and the
// component registry, without programs. No program runs on it, so it is as a
// new installation has it even after the demo has been used.
QString testInstallationDir();
// The source tree, for fixtures kept beside the tests.
QString testSourceDir();
