// The component library: bin/regsvr32 registers and unregisters it, and it
// creates the control by its ProgID with the project's version.
#include "controls/searchfield/TorRicerca.h"
#include "platform/components/ComponentRegistry.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>

using platform::components::ComponentRegistry;

namespace {

// The ProgID that regsvr32 is expected to map to the copied library. It is looked up after
// registering and again after unregistering.
const QString kProgId = QStringLiteral("txtTorRicerca.TorRicerca");

class Registration : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Registration is checked through a ComponentRegistry built on this same folder, so the
        // library copy has to live in it.
        bin = path(QStringLiteral("bin"));
        library = bin + QStringLiteral("/txtTorRicerca.so");
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QFile::copy(testBinDir() + QStringLiteral("/txtTorRicerca.so"), library));
    }

    // Runs the regsvr32 tool built next to the tests and returns only its exit code. The tool's
    // output is dropped.
    int regsvr32(const QStringList& arguments) const
    {
        return runTool(testBinDir() + QStringLiteral("/regsvr32"), arguments).exitCode;
    }

    QString bin;
    QString library;
};

TEST_F(Registration, Regsvr32RegistersAndUnregistersTheControl)
{
    // The /s switch runs the tool silently, and /u in the later call unregisters. A nonzero exit
    // stops the test before the registry is read.
    ASSERT_EQ(regsvr32({QStringLiteral("/s"), library}), 0);
    // This single const registry is queried again after unregistering. The test therefore expects
    // lookups to reflect the current registration, not a copy taken here.
    const ComponentRegistry registry(bin);
    EXPECT_EQ(registry.libraryFor(kProgId), library);
    const std::unique_ptr<QObject> object = registry.create(kProgId);
    EXPECT_NE(qobject_cast<txttorricerca::TorRicerca*>(object.get()), nullptr);

    platform::components::ComponentVersion version;
    // Fills version from the library file and returns false if it cannot. The three fields are
    // compared with the project's version macros.
    ASSERT_TRUE(platform::components::libraryVersion(library, version));
    EXPECT_EQ(version.major, BRX_VERSION_MAJOR);
    EXPECT_EQ(version.minor, BRX_VERSION_MINOR);
    EXPECT_EQ(version.revision, BRX_VERSION_PATCH);

    ASSERT_EQ(regsvr32({QStringLiteral("/s"), QStringLiteral("/u"), library}), 0);
    // Once the library is unregistered, the ProgID is expected to map to an empty string.
    EXPECT_EQ(registry.libraryFor(kProgId), QString());
}

} // namespace
