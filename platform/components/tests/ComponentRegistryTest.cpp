/*
 * Exercises the registry, the regsvr32 program, registerLibrary and libraryVersion against copies
 * of prebuilt test libraries placed in a fresh temporary bin/. ComponentsTest installs libraries,
 * writes or reads the registry file and runs regsvr32 as a child process whose boxes are recorded
 * in a log file. Parameterized suites cover registration failures, a small disk that is full or
 * read-only, and unusable libraries. Tests check side effects as well as results: registry text
 * byte for byte, exit codes, logged box lines, and which files this process has mapped.
 */
#include "platform/components/ComponentRegistry.h"
#include "platform/components/tests/TestGreeter.h"
#include "platform/errors/Error.h"
#include "tests/support/SmallFilesystem.h"
#include "tests/support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <functional>

using namespace platform::components;
using platform::Error;

namespace {

// Build-time folders: the prebuilt test libraries and the regsvr32 program under test.
const QString kPlugins = QStringLiteral(BRX_TEST_PLUGIN_DIR);
const QString kRegsvr32 = QStringLiteral(BRX_REGSVR32);

// An unreadable or missing file reads as an empty string, so "no registry" and "empty registry"
// compare equal.
QString readText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// A fresh installation bin/ folder per test, holding copies of the test libraries.
class ComponentsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QDir().mkpath(bin());
    }
    QString bin() const { return path(QStringLiteral("bin")); }
    // Libraries are copied rather than linked, so each test's bin/ holds its own files and its
    // absolute paths differ from other tests'.
    QString install(const QString& library) const
    {
        const QString target = bin() + QLatin1Char('/') + library;
        EXPECT_TRUE(QFile::copy(kPlugins + QLatin1Char('/') + library, target)) << library.toStdString();
        return target;
    }
    QString registryText() const { return readText(bin() + QStringLiteral("/Componenti.reg")); }
    void writeRegistry(const QByteArray& text) const { writeFile(QStringLiteral("bin/Componenti.reg"), text); }
    QString log() const { return path(QStringLiteral("ui.log")); }

    // Runs the registration program as its own process; the boxes it shows go to log().
    int regsvr32(const QStringList& arguments) const
    {
        // BRX_UI_LOG sends the boxes to log() instead of a screen, and the offscreen platform lets
        // the non-silent QApplication start with no display.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRX_UI_LOG"), log());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(kRegsvr32, arguments);
        // The 60000 ms wait is far above regsvr32's own 10000 ms limit on the entry, so a hang
        // shows as a test failure rather than a stuck run.
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }

    // The error create() throws; fails the test when it throws none.
    Error createError(const ComponentRegistry& registry, const QString& progId) const
    {
        try {
            registry.create(progId);
        } catch (const Error& e) {
            return e;
        }
        ADD_FAILURE() << "created " << progId.toStdString();
        return Error(0, {});
    }
};

TEST_F(ComponentsTest, RegisterCreateUnregisterThroughTheRegistrationProgram)
{
    const QString alpha = install(QStringLiteral("TestAlpha.so"));
    EXPECT_EQ(regsvr32({alpha}), 0);
    EXPECT_EQ(readText(log()), QStringLiteral("box|RegSvr32|DllRegisterServer in %1 riuscito.\n").arg(alpha));
    // Lines appear in the order the library registers its ProgIDs, with the library written
    // relative to bin/.
    EXPECT_EQ(registryText(), QStringLiteral("TestAlpha.Configura=TestAlpha.so\nTestAlpha.Altro=TestAlpha.so\n"));

    ComponentRegistry registry(bin());
    // The lookup matches regardless of case and returns the absolute path that install() produced.
    EXPECT_EQ(registry.libraryFor(QStringLiteral("TESTALPHA.configura")), alpha);
    TestGreeter* greeter = nullptr;
    auto object = registry.create(QStringLiteral("testalpha.CONFIGURA"), greeter);
    ASSERT_NE(greeter, nullptr);
    EXPECT_EQ(greeter->greet(), QStringLiteral("ciao da Alpha"));
    EXPECT_EQ(object->parent(), nullptr);
    EXPECT_EQ(registry.create(QStringLiteral("TestAlpha.Altro"))->objectName(), QStringLiteral("Altro"));

    // A class without the interface asked for.
    try {
        registry.create(QStringLiteral("TestAlpha.Altro"), greeter);
        ADD_FAILURE() << "no error for a missing interface";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), Error::CannotCreateObject);
        EXPECT_TRUE(e.description().contains(QStringLiteral("TestAlpha.Altro")));
    }

    // Options in any case and order; /s shows nothing.
    EXPECT_EQ(regsvr32({QStringLiteral("/S"), QStringLiteral("/U"), alpha}), 0);
    // The log still holds just the first run's line: the silent unregistration showed nothing.
    EXPECT_EQ(readText(log()).count(QLatin1Char('\n')), 1);
    // Unregistering both ProgIDs leaves an empty file rather than no file.
    EXPECT_EQ(registryText(), QString());
    const Error e = createError(registry, QStringLiteral("TestAlpha.Configura"));
    EXPECT_EQ(e.number(), Error::CannotCreateObject);
    EXPECT_TRUE(e.description().contains(QStringLiteral("TestAlpha.Configura"))) << e.description().toStdString();

    // Registered again, the library already loaded in this process serves again.
    EXPECT_EQ(regsvr32({QStringLiteral("-s"), alpha}), 0);
    EXPECT_NE(registry.create(QStringLiteral("TestAlpha.Configura")), nullptr);
}

// Root registers for the hall: the registry keeps its owner, group and mode.
TEST_F(ComponentsTest, ARegistrationKeepsTheRegistrysOwnerGroupAndMode)
{
    // The chown calls need the privilege to give a file to another owner. Under the new line the
    // test expects the registry's owner, group and mode bits to be unchanged.
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kUsers = 100;
    const QString alpha = install(QStringLiteral("TestAlpha.so"));
    writeRegistry("TestBeta.Configura=TestBeta.so\n");
    const QByteArray registryFile = QFile::encodeName(bin() + QStringLiteral("/Componenti.reg"));
    ASSERT_EQ(::chown(registryFile.constData(), kNobody, kUsers), 0);
    ASSERT_EQ(::chmod(registryFile.constData(), 0640), 0);

    EXPECT_EQ(regsvr32({QStringLiteral("/s"), alpha}), 0);
    EXPECT_TRUE(registryText().contains(QStringLiteral("TestAlpha.Configura=TestAlpha.so"))) << registryText().toStdString();
    struct stat after {};
    ASSERT_EQ(::stat(registryFile.constData(), &after), 0);
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, kUsers);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

struct FailureCase {
    const char* name;
    QStringList arguments; // "%lib" stands for the library under test
    const char* library;   // copied into bin/ first; empty: none
    QByteArray registry;   // registry file written first; empty: none
    int exitCode;
    const char* boxText;   // a text the box holds
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RegistrationFailureTest : public ComponentsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RegistrationFailureTest, ExitsNonZeroAndSaysWhy)
{
    const FailureCase& c = GetParam();
    const QString library = bin() + QLatin1Char('/') + QString::fromUtf8(c.library);
    // Rotto.so is written as plain text, not copied. With an empty name the argument is bin()/
    // itself, which cannot load.
    if (*c.library && c.library != std::string("Rotto.so"))
        install(QString::fromUtf8(c.library));
    if (c.library == std::string("Rotto.so"))
        writeFile(QStringLiteral("bin/Rotto.so"), "non una libreria");
    if (!c.registry.isEmpty())
        writeRegistry(c.registry);
    QStringList arguments = c.arguments;
    // "%lib" is replaced inside each argument by the absolute library path.
    arguments.replaceInStrings(QStringLiteral("%lib"), library);
    EXPECT_EQ(regsvr32(arguments), c.exitCode);
    const QString shown = readText(log());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("box|RegSvr32|"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.boxText))) << shown.toStdString();
    // Exactly one box line per run, failure or not.
    EXPECT_EQ(shown.count(QLatin1Char('\n')), 1);
    if (!c.registry.isEmpty()) {
        EXPECT_EQ(registryText().toUtf8(), c.registry); // left as it was
    }
}

// Exit codes follow the ExitCode enum of regsvr32: 1 bad arguments, 3 cannot load, 4 entry
// missing, 5 entry failed. For GarbledRegistry the file lacks an '=' and the test expects the
// registration to fail with 5 and the file to stay as written.
INSTANTIATE_TEST_SUITE_P(
    Components, RegistrationFailureTest,
    ::testing::Values(
        FailureCase{"MissingFile", {QStringLiteral("%lib")}, "", {}, 3, "File inesistente o danneggiato"},
        FailureCase{"NotALibrary", {QStringLiteral("%lib")}, "Rotto.so", {}, 3, "Impossibile caricare il modulo"},
        FailureCase{"NoEntryPoint", {QStringLiteral("%lib")}, "TestBroken.so", {}, 4,
                    "punto di ingresso DllRegisterServer non è stato trovato"},
        FailureCase{"NoUnregisterEntry", {QStringLiteral("/u"), QStringLiteral("%lib")}, "TestBroken.so", {}, 4,
                    "DllUnregisterServer"},
        FailureCase{"EntryFails", {QStringLiteral("/u"), QStringLiteral("%lib")}, "TestSlow.so", {}, 5,
                    "la chiamata a DllUnregisterServer non è riuscita"},
        FailureCase{"GarbledRegistry", {QStringLiteral("%lib")}, "TestAlpha.so", "TestAlpha.Configura\n", 5,
                    "DllRegisterServer non è riuscita"},
        FailureCase{"UnknownOption", {QStringLiteral("/x"), QStringLiteral("%lib")}, "TestAlpha.so", {}, 1,
                    "Parametro non riconosciuto"},
        FailureCase{"NoLibrary", {QStringLiteral("/u")}, "", {}, 1, "Uso: regsvr32"}));

struct DiskCase {
    const char* name;
    bool silent;
    bool readOnly; // else full
    int error;
};

void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

class RegistryOnSmallDisk : public ComponentsTest, public ::testing::WithParamInterface<DiskCase> {};

// A registration that cannot write the registry leaves it as it was, exits
// non-zero and, unless silent, shows the disk's own reason.
TEST_P(RegistryOnSmallDisk, TheRegistryStaysWholeAndTheExitCodeSaysSo)
{
    const DiskCase& c = GetParam();
    // A 1 MiB filesystem of its own, so filling it or making it read-only affects no other test.
    SmallFilesystem fs(1024 * 1024);
    ASSERT_TRUE(fs.isMounted());
    const QString smallBin = fs.path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(smallBin));
    const QString alpha = smallBin + QStringLiteral("/TestAlpha.so");
    ASSERT_TRUE(QFile::copy(kPlugins + QStringLiteral("/TestAlpha.so"), alpha));
    const QString registryFile = smallBin + QStringLiteral("/Componenti.reg");
    QByteArray before;
    // Sixty lines such as "Modulo0.Configura=Modulo0.so", all kept byte for byte when the write
    // fails.
    for (int i = 0; i < 60; ++i)
        before += "Modulo" + QByteArray::number(i) + ".Configura=Modulo" + QByteArray::number(i) + ".so\n";
    {
        QFile f(registryFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    if (c.readOnly)
        fs.setReadOnly(true);
    else
        fs.fill(0);

    QStringList arguments{alpha};
    if (c.silent)
        arguments.prepend(QStringLiteral("/s"));
    EXPECT_EQ(regsvr32(arguments), 5);
    // The failed write must leave the earlier bytes intact.
    EXPECT_EQ(readText(registryFile).toUtf8(), before);
    // Hidden files are listed too, so neither a lock file nor any other stray file may be left in
    // bin/.
    EXPECT_EQ(QDir(smallBin).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("Componenti.reg"), QStringLiteral("TestAlpha.so")}));
    const QString shown = readText(log());
    if (c.silent) {
        EXPECT_EQ(shown, QString());
    } else {
        EXPECT_TRUE(shown.contains(QStringLiteral("DllRegisterServer non è riuscita")));
        // The box carries the system's text for ENOSPC or EROFS, passed up from the failed write.
        EXPECT_TRUE(shown.contains(QString::fromLocal8Bit(std::strerror(c.error)))) << shown.toStdString();
    }
}

// The third argument names each instance after its case, e.g. ShownReadOnly.
INSTANTIATE_TEST_SUITE_P(Components, RegistryOnSmallDisk,
                         ::testing::Values(DiskCase{"SilentOnAFullDisk", true, false, ENOSPC},
                                           DiskCase{"ShownOnAFullDisk", false, false, ENOSPC},
                                           DiskCase{"ShownReadOnly", false, true, EROFS}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ComponentsTest, MissingRegistryFileMeansNothingIsRegistered)
{
    ComponentRegistry registry(bin());
    EXPECT_EQ(registry.libraryFor(QStringLiteral("TestAlpha.Configura")), QString());
    const Error e = createError(registry, QStringLiteral("TestAlpha.Configura"));
    EXPECT_EQ(e.number(), Error::CannotCreateObject);
    EXPECT_TRUE(e.description().contains(QStringLiteral("non è registrato"))) << e.description().toStdString();
    // Removing from a missing registry does nothing and does not create the file.
    registry.remove({QStringLiteral("TestAlpha.Configura")});
    EXPECT_FALSE(QFile::exists(registry.registryFile()));
}

TEST_F(ComponentsTest, GarbledRegistryFile)
{
    install(QStringLiteral("TestAlpha.so"));
    // Four damaged files: a line with no '=', an empty ProgID, an empty library, and bytes that
    // are not text because they hold a NUL.
    for (const QByteArray& garbled : {QByteArray("TestAlpha.Configura=TestAlpha.so\nsenza uguale\n"),
                                      QByteArray("=TestAlpha.so\n"), QByteArray("TestAlpha.Configura=\n"),
                                      QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe", 12)}) {
        writeRegistry(garbled);
        ComponentRegistry registry(bin());
        const Error created = createError(registry, QStringLiteral("TestAlpha.Configura"));
        EXPECT_EQ(created.number(), Error::CannotCreateObject);
        EXPECT_TRUE(created.description().contains(QStringLiteral("Componenti.reg"))) << created.description().toStdString();
        // Both changes must fail with RegistryFileError and "danneggiato"; add fails already on
        // its unlocked first read.
        for (const auto& change : {std::function<void()>([&] { registry.add({QStringLiteral("A.B")}, bin() + QStringLiteral("/TestAlpha.so")); }),
                                   std::function<void()>([&] { registry.remove({QStringLiteral("A.B")}); })}) {
            try {
                change();
                ADD_FAILURE() << "changed a garbled registry";
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), RegistryFileError);
                EXPECT_TRUE(e.description().contains(QStringLiteral("danneggiato"))) << e.description().toStdString();
            }
        }
        // Both sides go through fromUtf8 and back, as registryText does, so bytes that are not
        // valid UTF-8 compare the same way on each side.
        EXPECT_EQ(readText(registry.registryFile()).toUtf8(), QString::fromUtf8(garbled).toUtf8());
    }
}

TEST_F(ComponentsTest, CreationFailuresNameTheProgIdAndWhy)
{
    install(QStringLiteral("TestBroken.so"));
    install(QStringLiteral("TestAlpha.so"));
    writeFile(QStringLiteral("bin/Rotto.so"), "non una libreria");
    writeRegistry("Manca.Configura=Manca.so\n"
                  "TestBroken.Configura=TestBroken.so\n"
                  "Rotto.Configura=Rotto.so\n"
                  "TestAlpha.Nessuna=TestAlpha.so\n");
    // Each case stops at a different check in create(): Manca.so is absent (existence check),
    // TestBroken.so lacks the factory symbol, Rotto.so is text the loader refuses, and TestAlpha's
    // factory returns null for an unknown class.
    const struct {
        const char* progId;
        const char* why;
    } cases[] = {{"Manca.Configura", "non esiste"},
                 {"TestBroken.Configura", "BrxCreateObject"},
                 {"Rotto.Configura", "non si può caricare"},
                 {"TestAlpha.Nessuna", "non fornisce questa classe"}};
    ComponentRegistry registry(bin());
    for (const auto& c : cases) {
        const Error e = createError(registry, QString::fromUtf8(c.progId));
        EXPECT_EQ(e.number(), Error::CannotCreateObject) << c.progId;
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.progId))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.why))) << e.description().toStdString();
    }
}

// True when this process has that file mapped (a library it loaded).
bool loaded(const QString& file)
{
    // /proc/self/maps lists every file mapped into this process, so a path found there was loaded.
    return readText(QStringLiteral("/proc/self/maps")).contains(file);
}

// A registry line may name a file of bin/ only: anything else is refused when
// it is read, with the reason, and never loaded, not even by the start-up's
// loading ahead, which does load the registry's libraries of bin/.
TEST_F(ComponentsTest, ALibraryOutsideBinIsRefusedAndNeverLoaded)
{
    const QString alpha = install(QStringLiteral("TestAlpha.so"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("altrove"))));
    const QString outside = path(QStringLiteral("altrove/Esterna.so"));
    ASSERT_TRUE(QFile::copy(kPlugins + QStringLiteral("/TestAlpha.so"), outside));
    ASSERT_TRUE(QFile::copy(kPlugins + QStringLiteral("/TestAlpha.so"), path(QStringLiteral("bin/sub.so"))));
    // Spellings that leave bin/ or enter a subfolder of it: relative, absolute, with repeated
    // "..", with backslashes, through "sub/..", and with a drive prefix. Each must be refused even
    // though a real library sits at some of those places.
    const QByteArray lines[] = {"X.Configura=../altrove/Esterna.so\n", "X.Configura=" + outside.toUtf8() + "\n",
                                "X.Configura=../../../../../../.." + outside.toUtf8() + "\n",
                                "X.Configura=..\\altrove\\Esterna.so\n", "X.Configura=sub/../sub.so\n",
                                "X.Configura=C:Esterna.so\n"};
    for (const QByteArray& line : lines) {
        SCOPED_TRACE(line.toStdString());
        writeRegistry("TestAlpha.Configura=TestAlpha.so\n" + line);
        ComponentRegistry registry(bin());
        // The preload runs first, so the test also covers that it maps none of these.
        registry.preloadLibraries();
        const Error e = createError(registry, QStringLiteral("x.configura"));
        EXPECT_EQ(e.number(), Error::CannotCreateObject);
        EXPECT_TRUE(e.description().contains(QStringLiteral("non è un file della cartella bin/"))) << e.description().toStdString();
        EXPECT_THROW(registry.libraryFor(QStringLiteral("X.Configura")), Error);
    }
    EXPECT_FALSE(loaded(outside));
    // TestAlpha.so can only have been mapped by the preload, since the create above fails on
    // X.Configura.
    EXPECT_TRUE(loaded(QFileInfo(alpha).absoluteFilePath()));
}

TEST_F(ComponentsTest, ALibraryOutsideBinIsNotWritten)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("altrove"))));
    const QString outside = path(QStringLiteral("altrove/Esterna.so"));
    ASSERT_TRUE(QFile::copy(kPlugins + QStringLiteral("/TestAlpha.so"), outside));
    ASSERT_TRUE(QDir().mkpath(bin() + QStringLiteral("/sub")));
    writeRegistry("TestAlpha.Configura=TestAlpha.so\n");
    ComponentRegistry registry(bin());
    // An absolute path outside bin/, a file in a subfolder, and a path that leaves bin/ through
    // "..".
    for (const QString& library : {outside, bin() + QStringLiteral("/sub/Esterna.so"), bin() + QStringLiteral("/../altrove/Esterna.so")}) {
        SCOPED_TRACE(library.toStdString());
        try {
            registry.add({QStringLiteral("X.Configura")}, library);
            ADD_FAILURE() << "registered a library outside bin/";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), RegistryFileError);
            EXPECT_TRUE(e.description().contains(QStringLiteral("solo librerie di bin/"))) << e.description().toStdString();
        }
        EXPECT_EQ(registryText(), QStringLiteral("TestAlpha.Configura=TestAlpha.so\n"));
    }
    EXPECT_FALSE(loaded(outside));
}

TEST_F(ComponentsTest, AddAndRemoveKeepTheOtherLines)
{
    // A file with a comment line and spaces around '=', to show what a rewrite keeps and drops.
    writeRegistry("# componenti\nTorClienti.Configura = TorClienti.so\nVecchio.Configura=Vecchio.so\n");
    ComponentRegistry registry(bin());
    registry.add({QStringLiteral("vecchio.configura"), QStringLiteral("Nuovo.Configura")},
                 bin() + QStringLiteral("/Nuovo.so"));
    // The comment and the spaces are gone, vecchio.configura replaced its line in place with the
    // caller's spelling, and Nuovo.Configura was appended. Nuovo.so does not exist; add does not
    // check.
    EXPECT_EQ(registryText(), QStringLiteral("TorClienti.Configura=TorClienti.so\nvecchio.configura=Nuovo.so\n"
                                             "Nuovo.Configura=Nuovo.so\n"));
    EXPECT_EQ(registry.libraryFor(QStringLiteral("TORCLIENTI.CONFIGURA")), bin() + QStringLiteral("/TorClienti.so"));
    // Assente.Configura is not in the file and is simply ignored.
    registry.remove({QStringLiteral("VECCHIO.Configura"), QStringLiteral("Assente.Configura")});
    EXPECT_EQ(registryText(), QStringLiteral("TorClienti.Configura=TorClienti.so\nNuovo.Configura=Nuovo.so\n"));
    // Only the registry remains: the lock file is gone once add and remove release it.
    EXPECT_EQ(QDir(bin()).entryList(QDir::Files), QStringList{QStringLiteral("Componenti.reg")});
}

// Every start registers the controls again. When the file already says exactly
// that, the registration neither waits for the lock nor rewrites the file: here
// another program holds the lock, which a rewrite would wait out and then fail on.
TEST_F(ComponentsTest, ARegistrationTheFileAlreadyHoldsNeitherLocksNorWrites)
{
    const QByteArray text = "# controlli\nTestAlpha.Configura=TestAlpha.so\nTestAlpha.Altro=TestAlpha.so\n";
    writeRegistry(text);
    ComponentRegistry registry(bin());
    {
        // tryLock(0) takes the lock at once or fails, so the test starts with the lock held by
        // another holder.
        QLockFile held(registry.registryFile() + QStringLiteral(".lock"));
        ASSERT_TRUE(held.tryLock(0));
        ASSERT_NO_THROW(registry.add({QStringLiteral("TestAlpha.Configura"), QStringLiteral("TestAlpha.Altro")},
                                     bin() + QStringLiteral("/TestAlpha.so")));
        EXPECT_EQ(registryText().toUtf8(), text);
    }
    // A line that differs only in the ProgID's case is written as asked.
    registry.add({QStringLiteral("TESTALPHA.Configura")}, bin() + QStringLiteral("/TestAlpha.so"));
    EXPECT_EQ(registryText(), QStringLiteral("TESTALPHA.Configura=TestAlpha.so\nTestAlpha.Altro=TestAlpha.so\n"));
}

// Likewise an unregistration of what the file does not hold: here another
// program holds the lock, which a rewrite would wait out and then fail on.
TEST_F(ComponentsTest, AnUnregistrationOfWhatTheFileDoesNotHoldNeitherLocksNorWrites)
{
    const QByteArray text = "# controlli\nTestAlpha.Configura=TestAlpha.so\n";
    writeRegistry(text);
    ComponentRegistry registry(bin());
    {
        QLockFile held(registry.registryFile() + QStringLiteral(".lock"));
        ASSERT_TRUE(held.tryLock(0));
        ASSERT_NO_THROW(registry.remove({QStringLiteral("TestBeta.Configura")}));
        EXPECT_EQ(registryText().toUtf8(), text);
    }
    // Removal matches regardless of case and leaves an empty file.
    registry.remove({QStringLiteral("testalpha.configura")});
    EXPECT_EQ(registryText(), QString());
}

TEST_F(ComponentsTest, RegistrationThatRunsOutOfTimeLeavesTheLibraryLoaded)
{
    const QString slow = install(QStringLiteral("TestSlow.so"));
    // 100 ms is shorter than TestSlow's registration entry runs, so the caller returns TimedOut
    // while the worker runs on.
    EXPECT_EQ(registerLibrary(slow, false, 100), RegistrationResult::TimedOut);
    // The library stays usable while its thread runs on.
    EXPECT_EQ(registerLibrary(slow, true, 5000), RegistrationResult::Failed);
}

TEST_F(ComponentsTest, RegisterLibraryInProcess)
{
    const QString alpha = install(QStringLiteral("TestAlpha.so"));
    const QString beta = install(QStringLiteral("TestBeta.so"));
    EXPECT_EQ(registerLibrary(alpha, false), RegistrationResult::Done);
    EXPECT_EQ(registerLibrary(beta, false), RegistrationResult::Done);
    // Each registration appends its lines after those already in the file.
    EXPECT_EQ(registryText(), QStringLiteral("TestAlpha.Configura=TestAlpha.so\nTestAlpha.Altro=TestAlpha.so\n"
                                             "TestBeta.Configura=TestBeta.so\n"));
    EXPECT_EQ(registerLibrary(alpha, true), RegistrationResult::Done);
    EXPECT_EQ(registryText(), QStringLiteral("TestBeta.Configura=TestBeta.so\n"));
    EXPECT_EQ(registerLibrary(install(QStringLiteral("TestBroken.so")), false), RegistrationResult::NoEntryPoint);
    // A missing file gives CannotLoad, not NoEntryPoint: loading fails before any symbol lookup.
    EXPECT_EQ(registerLibrary(bin() + QStringLiteral("/Assente.so"), false), RegistrationResult::CannotLoad);
}

TEST_F(ComponentsTest, LibraryVersion)
{
    ComponentVersion version;
    // TestBeta carries a fixed version, while TestAlpha carries the build's own version numbers.
    ASSERT_TRUE(libraryVersion(install(QStringLiteral("TestBeta.so")), version));
    EXPECT_EQ(version.major, 3);
    EXPECT_EQ(version.minor, 14);
    EXPECT_EQ(version.revision, 159);
    ASSERT_TRUE(libraryVersion(install(QStringLiteral("TestAlpha.so")), version));
    EXPECT_EQ(version.major, BRX_VERSION_MAJOR);
    EXPECT_EQ(version.minor, BRX_VERSION_MINOR);
    EXPECT_EQ(version.revision, BRX_VERSION_PATCH);
    // TestBroken lacks the version entry and Assente.so does not exist; both return false.
    EXPECT_FALSE(libraryVersion(install(QStringLiteral("TestBroken.so")), version));
    EXPECT_FALSE(libraryVersion(bin() + QStringLiteral("/Assente.so"), version));
}

struct UnusableCase {
    const char* name;
    const char* file;        // in bin/
    const char* content;     // nullptr: the file is not there
    RegistrationResult result;
    const char* reasonHas;   // a piece of the loader's own words
};

class UnusableLibrary : public ComponentsTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableLibrary, RegistrationAndVersionKeepTheLoadersReason)
{
    const UnusableCase& c = GetParam();
    const QString file = bin() + QLatin1Char('/') + QLatin1String(c.file);
    // With content the file is written as text; with none, only TestBroken.so is copied, and
    // Assente.so stays absent.
    if (c.content)
        writeFile(QStringLiteral("bin/") + QLatin1String(c.file), c.content);
    else if (QLatin1String(c.file) == QLatin1String("TestBroken.so"))
        install(QStringLiteral("TestBroken.so"));

    QString why;
    EXPECT_EQ(registerLibrary(file, false, 10000, &why), c.result);
    // The reason holds the loader's own words, which name the file, or for TestBroken.so the
    // missing entry's name.
    EXPECT_TRUE(why.contains(QLatin1String(c.reasonHas))) << why.toStdString();
    QString versionWhy;
    ComponentVersion version;
    // The version query fails on the same files and must also give a reason.
    EXPECT_FALSE(libraryVersion(file, version, &versionWhy));
    EXPECT_FALSE(versionWhy.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableLibrary,
    ::testing::Values(UnusableCase{"Missing", "Assente.so", nullptr, RegistrationResult::CannotLoad, "Assente.so"},
                      UnusableCase{"NotALibrary", "Finto.so", "testo, non una libreria\n",
                                   RegistrationResult::CannotLoad, "Finto.so"},
                      UnusableCase{"NoEntryPoints", "TestBroken.so", nullptr, RegistrationResult::NoEntryPoint,
                                   "DllRegisterServer"}),
    [](const ::testing::TestParamInfo<UnusableCase>& p) { return std::string(p.param.name); });
