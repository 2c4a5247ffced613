#pragma once
// The suite's one way to write a whole file: the content goes to a temporary file
// beside the target, and replaces the target only when every write, the flush,
// the sync and the size written have been checked. On any failure the old file
// stays as it was and the temporary is removed; errorString() gives the system's
// own reason ("No space left on device", "Read-only file system"). A file replaced
// keeps its permissions, and its owner and group where the system lets it; where
// its group cannot be kept, the group the new file has gets no rights, and a
// warning (brixola.paths) says so. A link is written through only where
// LinkRule.h lets it be followed.
#include "platform/paths/DataAccess.h"

#include <QIODevice>
#include <QString>

#include <optional>

namespace platform::paths {

class WholeFile : public QIODevice {
public:
    explicit WholeFile(const QString& target);
    ~WholeFile() override; // an uncommitted temporary is removed

    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    QString fileName() const { return m_target; }
    // The file being written, until commit() or cancel().
    QString temporaryName() const { return m_temporary; }

    // The personal-data rule (DataAccess::fileMode and the hall's group) instead of
    // the existing target's permissions, or the umask's for a new file.
    void setDataAccess(const DataAccess& access) { m_access = access; }

    // Only QIODevice::WriteOnly: creates the temporary file.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    // Closing without commit() drops what was written, as cancel() does.
    void close() override { discard(); }
    // Puts the written file in place; false (and the old file kept) when anything
    // failed on the way.
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();

    // The first failure's reason, the system's own words.
    QString failure() const { return m_failure; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(const QString& reason);
    bool failWithErrno();
    void discard();

    QString m_target;
    QString m_refusal; // a link on the way that may not be followed
    QString m_temporary;
    std::optional<DataAccess> m_access;
    int m_fd = -1;
    qint64 m_written = 0;
    QString m_failure;
};

// content as the whole new file. False with the reason in *error when it cannot
// be written; the old file is then left as it was.
bool writeWholeFile(const QString& target, const QByteArray& content, QString* error = nullptr,
                    const std::optional<DataAccess>& access = {});

// A copy of source that replaces target only once it is whole.
bool copyWholeFile(const QString& source, const QString& target, QString* error = nullptr,
                   const std::optional<DataAccess>& access = {});

} // namespace platform::paths
