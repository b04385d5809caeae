// NUMBER as a decimal over binary doubles: values are kept as the double nearest their decimal
// value at 15 significant digits, and every arithmetic result, sum and average is brought back to
// it, so 0.1 + 0.2 = 0.3 and ten times 0.1 sum to 1 as on Oracle.
//
// What remains different from Oracle's 38 digits: a value or result beyond 15 significant digits
// is rounded at the 15th (12345678901,1234567 keeps 12345678901,1235; whole numbers up to 2^53 stay
// exact); a quotient that does not end within 15 digits keeps the double's 17 digits until its next
// operation (so 1 / 3 * 3 gives 1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace server::internal {

class FunctionHost;
struct Translation;

// The double nearest `v` rounded at its 15th significant digit; integral values below 2^53 stay.
double decimal15(double v);
// ROUND and TRUNC to `places` decimal places (negative: to tens, hundreds...) on the decimal value,
// half away from zero.
double roundDecimal(double v, int places);
double truncDecimal(double v, int places);

// MORVA_DEC and MORVA_DIV, and SUM and AVG over exact decimals, on one connection.
void registerDecimalFunctions(sqlite3* db, FunctionHost& host);

// Rewrites every arithmetic operation of a translated statement so its result is brought to its
// decimal value: `a + b * c` becomes MORVA_DEC(a + MORVA_DEC(b * c)), a division MORVA_DIV(a, b).
std::string decimalArithmetic(std::string_view sqliteSql);
// The same over the statements of a translation that compute values (queries, DML, views).
void applyDecimalArithmetic(Translation& tr);

} // namespace server::internal
