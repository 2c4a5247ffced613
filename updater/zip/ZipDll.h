#pragma once
// The drivers behind ccZip: one adds files to an archive, one lists or extracts
// it. Their option records and result codes are those of the Info-ZIP libraries
// the programs were written against, so callers keep testing the same numbers.
#include <QString>
#include <QStringList>
#include <optional>

namespace updater::ZipDll {

// Results of adding files (Info-ZIP zip).
enum ZipResult : int {
    ZE_OK = 0,
    ZE_FORM = 3,   // the existing archive is not a zip archive
    ZE_LOGIC = 5,  // another archive operation is running
    ZE_READ = 11,  // a file to add could not be read
    ZE_NONE = 12,  // nothing to add
    ZE_WRITE = 14, // the archive could not be written
    ZE_PARMS = 16, // two files would get one name in the archive
    ZE_OPEN = 18,  // a file to add could not be opened
};

// Results of listing and extracting (Info-ZIP unzip).
enum UnzipResult : int {
    PK_OK = 0,
    PK_WARN = 1,   // done, with something left out (an empty archive, a time not set)
    PK_ERR = 2,    // failed or refused (unsafe name, link entry, damaged data)
    PK_NOZIP = 9,  // missing or not a zip archive
    PK_FIND = 11,  // no such entry
    PK_DISK = 50,  // the extracted file could not be written
    IZ_BADPWD = 82 // no password or a wrong one
};

// Options of an add; what the zip library's option record held and the wrapper set.
struct ZPOPT {
    bool fRecurse = false; // folders with everything below them
    bool fJunkDir = false; // entries named by the file's name alone
    bool fGrow = true;     // add to an existing archive instead of starting anew
    bool fComment = false; // write the archive comment
    char fLevel = '6';     // compression level as a digit; '0' stores
    QString szRootDir;     // when set: a relative file name or pattern lies in it,
                           // and entries are named from it, as zip run inside it names them
};

// Options of a listing or an extraction; what the unzip library's option record
// held and the wrapper set. An extraction always keeps the entries' folders and
// overwrites: nothing ever asks whether to overwrite.
struct DCLIST {
    bool nvflag = false; // list instead of extracting
    bool nzflag = false; // with nvflag: the archive comment only
    QString lpszZipFN;       // archive
    QString lpszExtractDir;  // destination folder
};

struct ZipReport {
    QStringList added; // names of the entries written, in order
    QString info;      // what went wrong, when something did
};

struct UnzipReport {
    QStringList entries;            // listing: every entry name, in archive order
    std::optional<QString> comment; // comment pass: the archive's comment, when it has one
    QString info;                   // extraction: what was extracted, or what went wrong
};

// Adds `fileSpec` (a file, or a folder with fRecurse) to `archive`. Nothing changes
// in the archive unless the whole add succeeds.
int VBZip32(const ZPOPT& options, const QString& archive, const QString& fileSpec,
            const QString& comment, ZipReport& report);

// Lists, or extracts `include` (every entry when empty) into the destination.
int VBUnZip32(const DCLIST& options, const QStringList& include, UnzipReport& report);

// One archive operation at a time in the program: while one runs (a password
// prompt lets window events run), a second is refused at once.
class SetZip {
public:
    SetZip();
    ~SetZip();
    SetZip(const SetZip&) = delete;
    SetZip& operator=(const SetZip&) = delete;

    bool accepted() const { return m_accepted; }
    static QString refusal();

private:
    bool m_accepted;
};

} // namespace updater::ZipDll
