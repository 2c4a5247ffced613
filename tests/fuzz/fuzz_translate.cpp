// libFuzzer target: the Access-dialect translation of the three engines and
// the base-table reading of the snapshots. Any text translates or throws
// platform::Error.
#include "tests/fuzz/FuzzInput.h"

#include "platform/db/Dialect.h"
#include "platform/db/SqlText.h"
#include "platform/errors/Error.h"

#include <memory>

namespace {

const std::unique_ptr<platform::db::Dialect> kDialects[] = {
    platform::db::Dialect::forEngine(platform::db::Engine::Access),
    platform::db::Dialect::forEngine(platform::db::Engine::MySql),
    platform::db::Dialect::forEngine(platform::db::Engine::SqlServer),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const QString sql = fuzzText(data, size);
    for (const auto& dialect : kDialects) {
        try {
            dialect->translate(sql);
        } catch (const platform::Error&) {
        }
    }
    platform::db::sqltext::singleBaseTable(sql);
    return 0;
}
