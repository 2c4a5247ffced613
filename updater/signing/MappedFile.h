#pragma once
// A file's content mapped into memory: Ed25519 signs the whole message at once,
// and OpenSSL 3.0 cannot feed it in pieces.
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace updater::signing {

class MappedFile {
public:
    explicit MappedFile(const QString& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool isOpen() const { return m_open; }
    QString errorString() const { return m_file.errorString(); }
    // The content, valid while the object lives; never null, also for an empty file.
    const unsigned char* bytes() const;
    std::size_t size() const { return std::size_t(m_data.size()); }

private:
    QFile m_file;
    bool m_open = false;
    uchar* m_map = nullptr;
    QByteArrayView m_data;
};

} // namespace updater::signing
