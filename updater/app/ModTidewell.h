#pragma once
// The updater's start-up and the helpers its windows share: the command line,
// the recordset openers on the system and company connections, the module list.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RequireOpen.h"

#include <QIcon>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcTidewell)

class QTreeWidget;

namespace tidewell {

struct ProgramState;
class FrmAggiornamento;

// The program folder from the command-line text: the text before its first
// comma, with "/" appended; under 3 characters, the fixed program folder. No
// comma: nothing (the program shows its error and ends).
std::optional<QString> programFolderFromCommandLine(const QString& commandLine);

// What Main leaves: the wizard when the login was accepted, else the exit code.
struct StartOutcome {
    int exitCode = 0;
    std::unique_ptr<FrmAggiornamento> wizard;
};

// Program folder, connections, scratch folder, the login window (modal), then the
// wizard shown without waiting.
StartOutcome Main(ProgramState& state, const QStringList& arguments);

// A recordset of the text on the system connection; throws platform::Error.
platform::db::RecordsetPtr ApriRecordset(ProgramState& state, const QString& sql, const QVariantList& values = {});
// The same on the company connection.
platform::db::RecordsetPtr ApriRecordsetDitta(ProgramState& state, const QString& sql,
                                              const QVariantList& values = {});

// Empties the list and adds the suite's module rows, each ticked, its icon the
// image of that number. A row that fails shows its error and the next one follows.
void CaricaModuli(QTreeWidget* list, const std::function<QIcon(int)>& image);

} // namespace tidewell
