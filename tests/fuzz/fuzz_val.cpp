// libFuzzer target: Val() and the whole number of its result. Any text gives a
// number; a whole number is in range or the overflow error, never undefined
// behaviour.
#include "tests/fuzz/FuzzInput.h"

#include "platform/errors/Error.h"
#include "platform/text/LeadingNumber.h"
#include "platform/text/Val.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzzText(data, size);
    const double value = platform::text::Val(text);
    if (!std::isfinite(value))
        std::abort(); // Val() gives a number
    const bool hasNumber = platform::text::leadingNumber(text).has_value();
    if (!hasNumber && value != 0)
        std::abort();
    try {
        const long long whole = platform::text::wholeNumber(value);
        if (static_cast<double>(whole) != std::trunc(value))
            std::abort(); // the fraction dropped, nothing else
    } catch (const platform::Error& e) {
        if (e.number() != platform::Error::Overflow || std::fabs(value) < 9.2e18)
            std::abort();
    }
    return 0;
}
