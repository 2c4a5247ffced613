/*
 * Implements the functions behind BRX_COMPONENT_LIBRARY. Creation scans the class table for a
 * ProgID. Registration and unregistration find the library file from an address inside it with
 * dladdr, then open the ComponentRegistry in that file's folder and add or remove every ProgID in
 * the table. They return 0 on success, 1 if the file is not found, and 2 after a caught error.
 * Errors are logged, and their description is kept under a mutex until takeRegistrationFailure
 * collects it.
 */
#include "platform/components/ComponentExport.h"

#include "platform/components/ComponentRegistry.h"
#include "platform/components/RegistrationFailure.h"
#include "platform/errors/Error.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

#include <dlfcn.h>
#include <mutex>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcComponents)

namespace platform::components {

namespace {

std::mutex failureMutex;
QString lastFailure;

} // namespace

void noteRegistrationFailure(const QString& reason)
{
    std::lock_guard lock(failureMutex);
    lastFailure = reason;
}

QString takeRegistrationFailure()
{
    std::lock_guard lock(failureMutex);
    // Taking clears the stored reason, so a second call returns an empty string until another
    // failure is noted.
    return std::exchange(lastFailure, QString());
}

namespace {

// The file of the library that holds the address: its registry lies beside it.
QString libraryFileOf(const void* addressInLibrary)
{
    Dl_info info{};
    // dladdr returns 0 when no loaded object contains the address, and dli_fname may still be
    // null, so both cases give an empty path.
    if (::dladdr(addressInLibrary, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

QStringList progIdsOf(const ClassEntry* begin, const ClassEntry* end)
{
    QStringList progIds;
    for (const ClassEntry* entry = begin; entry != end; ++entry)
        progIds << QString::fromUtf8(entry->progId);
    return progIds;
}

int changeRegistration(const ClassEntry* begin, const ClassEntry* end, const void* addressInLibrary,
                       bool add)
{
    const QString library = libraryFileOf(addressInLibrary);
    if (library.isEmpty()) {
        qCWarning(lcComponents) << "cannot find the file of the library to register";
        // This early failure only logs a warning and stores no reason for takeRegistrationFailure.
        return 1;
    }
    try {
        // The registry is opened in the library's own folder, and the library is recorded by its
        // absolute path.
        ComponentRegistry registry(QFileInfo(library).absolutePath());
        if (add)
            registry.add(progIdsOf(begin, end), library);
        else
            registry.remove(progIdsOf(begin, end));
        return 0;
    } catch (const Error& e) {
        qCWarning(lcComponents).noquote() << library << e.numberAndDescription();
        noteRegistrationFailure(e.description());
    } catch (const std::exception& e) {
        qCWarning(lcComponents) << library << e.what();
        noteRegistrationFailure(QString::fromLocal8Bit(e.what()));
    }
    // Reached only after one of the catches has logged the error and stored its reason.
    return 2;
}

} // namespace

QObject* createFromTable(const ClassEntry* begin, const ClassEntry* end, const char* progId)
{
    if (!progId)
        return nullptr;
    const QString wanted = QString::fromUtf8(progId);
    for (const ClassEntry* entry = begin; entry != end; ++entry) {
        // Matching ignores case, and the first matching entry wins; a null progId or no match
        // returns nullptr.
        if (wanted.compare(QString::fromUtf8(entry->progId), Qt::CaseInsensitive) == 0)
            return entry->factory();
    }
    return nullptr;
}

int registerTable(const ClassEntry* begin, const ClassEntry* end, const void* addressInLibrary)
{
    return changeRegistration(begin, end, addressInLibrary, true);
}

int unregisterTable(const ClassEntry* begin, const ClassEntry* end, const void* addressInLibrary)
{
    return changeRegistration(begin, end, addressInLibrary, false);
}

} // namespace platform::components
