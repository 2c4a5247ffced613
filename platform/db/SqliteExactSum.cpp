/*
 * Adds amounts for SQLite's sum() and total() in a per-group state. Integers, and doubles that
 * convert to at most eight decimals, go into a scaled exact integer; everything else goes into a
 * compensated double. step() takes each non-Null argument with sign 1 when a row enters the frame
 * and -1 when a window drops it, so one state serves both aggregates and window functions.
 * result() reads the state without creating it and gives an integer, a double or Null. addExactSum
 * registers these callbacks on the session's sqlite3 handle.
 */
#include "platform/db/SqliteExactSum.h"

#include "platform/db/DecimalNumber.h"
#include "platform/db/SqliteCursor.h"
#include "platform/errors/Error.h"

#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace platform::db {

namespace {

// The exact part counts units of 10^-8: currency's four decimals and more.
constexpr int kScale = 8;
// Scale between wholes and units: the integer 5 is added as 500000000, the double 0.1 as 10000000.
constexpr DecimalUnits kUnitsPerWhole = 100000000;

// Lives in SQLite's aggregate memory, which starts zeroed, so every counter and flag begins at 0
// without a constructor.
struct SumState {
    DecimalUnits exact;     // in units of 10^-kScale
    double inexact;     // what the exact part cannot hold
    // Running error of the double additions, kept apart and joined to inexact only when the result
    // is read.
    double compensation;
    // Counted up on step and down on inverse, so zero means an empty frame.
    qint64 values;      // not Null, in the frame
    qint64 fractional;  // of them, not whole numbers
    bool exactFull;     // the exact part overflowed: everything is a double from then on
};

// Each addition works out the low-order bits lost in rounding t, taking the larger operand as the
// base, and keeps them in compensation.
void addInexact(SumState& s, double x)
{
    // Neumaier's compensated sum
    const double t = s.inexact + x;
    if (std::fabs(s.inexact) >= std::fabs(x))
        s.compensation += (s.inexact - t) + x;
    else
        s.compensation += (x - t) + s.inexact;
    s.inexact = t;
}

void addExact(SumState& s, DecimalUnits units)
{
    // The common path: the exact part is still in use and the units fit.
    if (!s.exactFull && !__builtin_add_overflow(s.exact, units, &s.exact))
        return;
    // On the first overflow the exact part is marked full; from then on every amount, this one
    // included, goes to the double sum.
    if (!s.exactFull) {
        s.exactFull = true;
        addInexact(s, double(s.exact));
        s.exact = 0;
    }
    addInexact(s, double(units) / double(kUnitsPerWhole));
}

// SQLite's zeroed memory for the state: 8-byte aligned, while 128-bit numbers
// want 16; 0 bytes asks for the state only if it exists.
SumState* state(sqlite3_context* context, bool create)
{
    // The extra alignof bytes leave room to move the start up to the next aligned address inside
    // the block.
    const int size = create ? int(sizeof(SumState) + alignof(SumState)) : 0;
    const auto at = reinterpret_cast<quintptr>(sqlite3_aggregate_context(context, size));
    if (at == 0)
        return nullptr;
    // Rounds up to a multiple of the alignment: an address ending in 8, with 16-byte alignment,
    // moves up by 8.
    const quintptr aligned = (at + alignof(SumState) - 1) & ~quintptr(alignof(SumState) - 1);
    return reinterpret_cast<SumState*>(aligned);
}

void step(sqlite3_context* context, sqlite3_value* value, int sign)
{
    // Uses the numeric type, so text that reads as a number counts as one; Null arguments leave
    // the state untouched.
    const int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_NULL)
        return;
    SumState* s = state(context, true);
    // sqlite3_aggregate_context gives null here only when the memory cannot be had.
    if (!s)
        return sqlite3_result_error_nomem(context);
    s->values += sign;
    if (type == SQLITE_INTEGER) {
        addExact(*s, DecimalUnits(sqlite3_value_int64(value)) * kUnitsPerWhole * sign);
        return;
    }
    s->fractional += sign;
    const double d = sqlite3_value_double(value);
    // 0.1 comes back as the decimal 0.1 and is scaled to 10000000 units; a value that toScaled
    // cannot express in eight decimals falls to the double sum.
    const auto decimal = DecimalNumber::fromDouble(d);
    DecimalUnits units = 0;
    if (decimal && decimal->toScaled(kScale, units))
        addExact(*s, units * sign);
    else
        addInexact(*s, d * sign);
}

void sumStep(sqlite3_context* context, int, sqlite3_value** values) { step(context, values[0], 1); }
void sumInverse(sqlite3_context* context, int, sqlite3_value** values) { step(context, values[0], -1); }

void result(sqlite3_context* context, bool total)
{
    const SumState* s = state(context, false);
    // With no state no non-Null row ever came, and an empty frame behaves the same: total() gives
    // 0.0, sum() gives Null.
    if (!s || s->values == 0) {
        if (total)
            sqlite3_result_double(context, 0.0);
        else
            sqlite3_result_null(context);
        return;
    }
    // Only whole numbers are in the frame, so the exact part divides by 10^8 and gives an integer.
    if (s->fractional == 0 && !s->exactFull) {
        const DecimalUnits whole = s->exact / kUnitsPerWhole;
        // total() returns a double; sum() raises SQLite's integer overflow when the whole does not
        // fit in 64 bits, since the exact part can hold more.
        if (total)
            sqlite3_result_double(context, double(whole));
        else if (whole > std::numeric_limits<qint64>::max() || whole < std::numeric_limits<qint64>::min())
            sqlite3_result_error(context, "integer overflow", -1);
        else
            sqlite3_result_int64(context, sqlite3_int64(whole));
        return;
    }
    // 0.1 + 0.2 is 30000000 units, read back as the double nearest 0.3 instead of
    // 0.30000000000000004.
    const double exact = DecimalNumber::fromScaled(s->exact, kScale).toDouble();
    const double rest = s->inexact + s->compensation;
    sqlite3_result_double(context, rest == 0 ? exact : exact + rest);
}

void sumValue(sqlite3_context* context) { result(context, false); }
void totalValue(sqlite3_context* context) { result(context, true); }

} // namespace

void addExactSum(QSqlDatabase& db)
{
    sqlite3* handle = sqliteHandle(db);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Registered on this connection only, with one argument each; sumValue and totalValue serve
    // both as the final and the current-window value, and sumInverse lets a window drop rows.
    if (sqlite3_create_window_function(handle, "sum", 1, flags, nullptr, sumStep, sumValue, sumValue, sumInverse,
                                       nullptr)
            != SQLITE_OK
        || sqlite3_create_window_function(handle, "total", 1, flags, nullptr, sumStep, totalValue, totalValue,
                                          sumInverse, nullptr)
            != SQLITE_OK)
        throw Error(Error::DriverError,
                    QStringLiteral("Impossibile preparare la sessione SQLite: %1")
                        .arg(QString::fromUtf8(sqlite3_errmsg(handle))));
}

} // namespace platform::db
