#include "console/src/ProgramState.h"

#include <cstdio>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcAmministrazione, "brixola.amministrazione", QtWarningMsg)

namespace amministrazione {

ProgramState::ProgramState()
    : endProgram([this](int exitCode) {
          closeConnections();
          // The windows, timers and host objects still alive are not unwound: a
          // plug-in window may still hold its host.
          std::fflush(nullptr);
          std::_Exit(exitCode);
      }),
      runServerBatch([](platform::db::Connection& connection, const QString& batch) { connection.executeNative(batch); })
{
}

void ProgramState::closeConnections()
{
    for (platform::db::ConnectionPtr* connection :
         {&ConnessioneDitta, &ConnessioneBase, &ConnessioneMenu, &ConnessioneSuite, &ConnessioneSistema}) {
        if (*connection)
            (*connection)->close();
        connection->reset();
    }
    StringaConnessioneDitta.clear();
}

} // namespace amministrazione
