#include "updater/zip/ccZip.h"
#include "updater/zip/ZipDll.h"

#include <QFileInfo>

namespace updater {

using namespace ZipDll;

void ccZip::Init(const QString& archive)
{
    m_col.clear();
    m_keyed.clear();
    m_name = archive;
    if (QFileInfo(archive).isFile()) {
        const SetZip current;
        if (!current.accepted()) {
            m_info = SetZip::refusal();
        } else {
            DCLIST options;
            options.lpszZipFN = archive;
            options.nvflag = true;
            UnzipReport listing;
            VBUnZip32(options, {}, listing);
            m_col = listing.entries;

            // Only a comment the archive has becomes Comm: nothing carries over
            // to the next operation.
            options.nzflag = true;
            UnzipReport comment;
            VBUnZip32(options, {}, comment);
            if (comment.comment)
                m_comm = *comment.comment;
            m_info = comment.info;
        }
    }
    m_level = 6;
}

int ccZip::AddFile(const QString& spec, bool recurse, bool junk)
{
    const SetZip current;
    if (!current.accepted()) {
        m_info += SetZip::refusal();
        return ZE_LOGIC;
    }
    ZPOPT options;
    options.fRecurse = recurse;
    options.fJunkDir = junk;
    options.fGrow = true;
    options.fComment = !m_comm.isEmpty();
    // The level's first digit: 10 compresses at 1.
    options.fLevel = QString::number(m_level).at(0).toLatin1();

    ZipReport report;
    const int result = VBZip32(options, m_name, spec, m_comm, report);
    addNamesByKey(report.added);
    m_info += report.added.join(QString()) + report.info;
    return result;
}

QString ccZip::GetFile(int index) const
{
    return index >= 1 && index <= Count() ? m_col.at(index - 1) : QString();
}

int ccZip::Decompress(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return PK_WARN;
    m_info.clear();
    const SetZip current;
    if (!current.accepted()) {
        m_info = SetZip::refusal();
        return PK_ERR;
    }
    DCLIST options;
    options.lpszZipFN = m_name;
    options.lpszExtractDir = folder;
    UnzipReport report;
    const int result = VBUnZip32(options, name.isEmpty() ? QStringList() : QStringList{name}, report);
    m_info = report.info;
    return result;
}

void ccZip::addNamesByKey(const QStringList& names)
{
    for (const QString& name : names) {
        if (m_keyed.contains(name))
            continue;
        m_keyed.insert(name);
        m_col << name;
    }
}

} // namespace updater
