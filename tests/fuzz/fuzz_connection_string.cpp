// libFuzzer target: the connection-string parser. Any text parses or throws
// platform::Error.
#include "tests/fuzz/FuzzInput.h"

#include "platform/db/Engine.h"
#include "platform/errors/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        platform::db::ConnectionInfo::parse(fuzzText(data, size));
    } catch (const platform::Error&) {
    }
    return 0;
}
