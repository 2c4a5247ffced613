#pragma once
// libxlsxwriter writes every number of a workbook (cells, dates as day
// numbers, column widths) with the C library's printf, which follows
// LC_NUMERIC: under it_IT, 12345.67 would become "12345,67", a text a
// spreadsheet reads as 12345. A workbook is therefore built and closed under
// C's number format, on its thread alone; everything else stays as it was.
#include <locale.h>

namespace platform::report {

class CNumericLocale {
public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_numbersInC;
    locale_t m_previous;
};

} // namespace platform::report
