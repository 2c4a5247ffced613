/*
 * Opens the file read-only and maps all of it. An empty file counts as open with no mapping, and
 * bytes() then points at a static byte; the destructor unmaps.
 */
#include "updater/signing/MappedFile.h"

namespace updater::signing {

MappedFile::MappedFile(const QString& path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        return;
    const qint64 size = m_file.size();
    if (size > 0) {
        m_map = m_file.map(0, size);
        if (!m_map)
            return;
        m_data = QByteArrayView(m_map, size);
    }
    m_open = true;
}

const unsigned char* MappedFile::bytes() const
{
    static const unsigned char nothing = 0;
    return m_data.isEmpty() ? &nothing : reinterpret_cast<const unsigned char*>(m_data.data());
}

MappedFile::~MappedFile()
{
    if (m_map)
        m_file.unmap(m_map);
}

} // namespace updater::signing
