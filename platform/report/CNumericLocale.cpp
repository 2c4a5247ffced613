/*
 * Switches the calling thread, while the object lives, to a copy of its locale whose number format
 * is C's. Afterwards it restores the thread's previous locale and frees the copy.
 */
#include "platform/report/CNumericLocale.h"

#include <new>

namespace platform::report {

namespace {

// This thread's locale with the number format of "C".
locale_t withCNumbers()
{
    const locale_t current = duplocale(uselocale(locale_t(nullptr)));
    if (current == locale_t(nullptr))
        throw std::bad_alloc();
    // On success newlocale takes over current, so only a failure needs it freed.
    const locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", current);
    if (numbers == locale_t(nullptr)) {
        freelocale(current);
        throw std::bad_alloc();
    }
    return numbers;
}

} // namespace

CNumericLocale::CNumericLocale() : m_numbersInC(withCNumbers()), m_previous(uselocale(m_numbersInC)) {}

CNumericLocale::~CNumericLocale()
{
    uselocale(m_previous);
    freelocale(m_numbersInC);
}

} // namespace platform::report
