#pragma once
// The update batch temp/aggiorna.bat: a shell script an update may deliver into
// the temp folder. It runs at the finish only when a verified archive of this run
// wrote it and it is still what that archive held; its last line then removes
// every .bat of the temp folder, itself included.
#include <QByteArray>
#include <QString>
#include <optional>

namespace updater::stages {

class UpdateBatch {
public:
    explicit UpdateBatch(const QString& programFolder);

    QString path() const;
    // A verified archive of this run installed `file`: the batch's content is kept in mind.
    void noteInstalled(const QString& file);
    // Starts the batch with /bin/sh in the program folder, without waiting, when this
    // run delivered it, it is unchanged and not empty. True when it was started.
    bool runIfDelivered();
    void forget() { m_digest.reset(); }

private:
    QString m_folder;
    std::optional<QByteArray> m_digest;
};

// A text as one word of a shell command.
QString shellQuoted(const QString& text);

} // namespace updater::stages
