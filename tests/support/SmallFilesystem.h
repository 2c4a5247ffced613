#pragma once
// A small tmpfs the test mounts (as root, as CI runs), to show what a program does
// when the disk is full, fills up during the work, or is read-only. A mount that
// fails is a test failure, never a skip.
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

class SmallFilesystem {
public:
    explicit SmallFilesystem(qint64 sizeBytes = 1024 * 1024);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool isMounted() const { return m_mounted; }
    // Where it is mounted, or a name inside it.
    QString path(const QString& name = {}) const;
    // Fills the filesystem with a filler file until no more than freeBytes are
    // left (a page at most more, tmpfs counts whole pages); 0 leaves it full.
    void fill(qint64 freeBytes = 0);
    // Gives back what fill() took.
    void release();
    // Remounts it read-only, or writable again.
    void setReadOnly(bool readOnly);
    qint64 freeBytes() const;

private:
    QTemporaryDir m_dir;
    QString m_filler;
    bool m_mounted = false;
};
