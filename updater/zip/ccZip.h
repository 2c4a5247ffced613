#pragma once
// One zip archive: its entry names, its comment and a compression level. The
// updater lists a downloaded archive and extracts its file into the installation;
// the backup program adds files and folders. Paths are native ("/" separated).
#include <QSet>
#include <QString>
#include <QStringList>

namespace updater {

class ccZip {
public:
    const QStringList& Col() const { return m_col; }
    int Count() const { return static_cast<int>(m_col.size()); }
    QString Name() const { return m_name; }
    QString Comm() const { return m_comm; }
    void setComm(const QString& comment) { m_comm = comment; }
    int Level() const { return m_level; }
    void setLevel(int level) { m_level = level; }
    // The folder AddFile names entries from ("" : from the file name as given).
    QString RootDir() const { return m_rootDir; }
    void setRootDir(const QString& folder) { m_rootDir = folder; }

    // Binds the object to an archive; an existing regular file is listed (entry
    // names into Col, its comment, when it has one, into Comm). Level becomes 6.
    void Init(const QString& archive);

    // Adds a file, or a folder (with recurse: everything below it, folders that are
    // links left out), to the archive, creating it when missing; entries of the same
    // name are replaced, junk names entries by file name alone. Returns 0, or the
    // failure's code (ZipDll::ZipResult); the archive is then unchanged.
    int AddFile(const QString& fileSpec, bool recurse, bool junk);

    // The name of entry 1 to Count, else "".
    QString GetFile(int index) const;

    // Extracts the named entry (every entry for "") into the folder. Returns 0 done,
    // 1 done with a warning (or folder ""), else the failure's code
    // (ZipDll::UnzipResult); a failed file is left as it was.
    int Decompress(const QString& folder, const QString& name);

    // Tests the archive as Info-ZIP's "unzip -t" does: every entry read whole and
    // its CRC checked. Returns 0 sound (also with no entry), PK_NOZIP missing or
    // not a zip archive, PK_ERR an entry that cannot be read back.
    int Test();

    // What the last operation reported: entry names, or what went wrong and where.
    QString GetZipInfo() const { return m_info; }

private:
    void addNamesByKey(const QStringList& names);

    QStringList m_col;
    QSet<QString> m_keyed; // names AddFile put into Col; listed names carry no key
    QString m_name;
    QString m_comm;
    int m_level = 6;
    QString m_rootDir;
    QString m_info;
};

} // namespace updater
