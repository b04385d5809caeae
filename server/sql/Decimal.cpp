// Decimal NUMBER arithmetic: the 15-digit decimal value of doubles, the functions that bring each
// operation's result to it, SUM and AVG summed exactly, and the rewrite of translated statements
// that puts those functions around every operation.
#include "server/sql/Decimal.h"

#include "server/sql/Functions.h"
#include "server/sql/Translator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace server::internal {
namespace {

// Powers of ten up to 10^22 are exact as doubles, so one multiplication or division by an entry
// rounds just once. Code using this table must keep its exponent within 0 to 22 and take another
// path beyond that.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// 10^18 is the largest power of ten an int64 holds, so an index past 18 would read beyond the
// table; toPlaces tests for that before it looks a unit up.
constexpr std::int64_t kIntPow10[] = {1,
                                      10,
                                      100,
                                      1000,
                                      10000,
                                      100000,
                                      1000000,
                                      10000000,
                                      100000000,
                                      1000000000,
                                      10000000000,
                                      100000000000,
                                      1000000000000,
                                      10000000000000,
                                      100000000000000,
                                      1000000000000000,
                                      10000000000000000,
                                      100000000000000000,
                                      1000000000000000000};

// A decimal m * 10^-e with |m| < 10^15 and no trailing zeros in m while e > 0.
struct Dec {
    std::int64_t m = 0;
    int e = 0;
};

// The 15 significant digits of a finite, non-zero double.
Dec split(double v) {
    // log10 gives a first guess at the decimal magnitude, which can be off by one near a power of
    // ten; the loop below corrects it. The argument must be finite and non-zero, as the logarithm
    // of zero has no usable floor.
    int mag = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    Dec d;
    for (int tries = 0; tries < 3; ++tries) {
        // Scales v so that its 15 digits stand before the point. For 0.30000000000000004 mag is -1
        // and e is 15, r becomes 300000000000000, and stripping the zeros leaves m = 3, e = 1,
        // which is 0.3.
        d.e = 14 - mag;
        double scaled;
        if (d.e >= 0 && d.e <= 22)
            scaled = v * kPow10[d.e];
        else if (d.e < 0 && -d.e <= 22)
            scaled = v / kPow10[-d.e];
        else
            scaled = v * std::pow(10.0, d.e);
        const double r = std::nearbyint(scaled);
        // Rounding can carry into a sixteenth digit, as when 999999999999999.7 becomes 10^15. The
        // magnitude goes up by one and v is scaled again, which keeps m below 10^15.
        if (std::fabs(r) >= 1e15) {
            ++mag;
            continue;
        }
        // A guess that was too high is lowered on the first pass alone; without that limit this
        // step and the one above could keep undoing each other.
        if (std::fabs(r) < 1e14 && tries == 0) {
            --mag;
            continue;
        }
        d.m = static_cast<std::int64_t>(r);
        break;
    }
    // Zeros are dropped only down to e = 0, so whole numbers keep theirs: 1250 ends as m = 1250, e
    // = 0, not as 125 with a negative e. Callers compare e with a number of places and rely on it
    // being the shortest scale.
    while (d.m != 0 && d.m % 10 == 0 && d.e > 0) {
        d.m /= 10;
        --d.e;
    }
    return d;
}

// The double nearest m * 10^-e.
double join(std::int64_t m, int e) {
    if (m == 0) return 0.0;
    // Below 2^53 the integer is exact as a double, and so is a power of ten up to 10^22. A single
    // IEEE division or multiplication of the two is then correctly rounded. Outside those limits
    // the number goes through text such as "15E-30" and strtod.
    const bool exact = std::llabs(m) < (std::int64_t{1} << 53);
    if (exact && e >= 0 && e <= 22) return static_cast<double>(m) / kPow10[e];
    if (exact && e < 0 && -e <= 22) return static_cast<double>(m) * kPow10[-e];
    char text[48];
    std::snprintf(text, sizeof text, "%lldE%d", static_cast<long long>(m), -e);
    return std::strtod(text, nullptr);
}

// Below 2^53 a double holds whole numbers exactly. decimal15 returns these untouched, so a
// 16-digit integer in this range is not cut to 15 digits.
bool integral(double v) {
    return std::fabs(v) < 9007199254740992.0 && v == std::trunc(v);
}

} // namespace

double decimal15(double v) {
    if (!std::isfinite(v) || v == 0 || integral(v)) return v;
    const Dec d = split(v);
    return join(d.m, d.e);
}

namespace {

// Works on the decimal digits rather than the binary value. 2.675 is stored slightly low, but
// split gives m = 2675, e = 3; for two places unit is 10, q is 267 and rest is 5, so rounding
// yields 2.68 and truncation 2.67. Negative places work too: 1250 to -2 places has unit 100, q =
// 12, rest = 50, and gives 1300.
double toPlaces(double v, int places, bool roundHalf) {
    if (!std::isfinite(v) || v == 0) return v;
    const Dec d = split(v);
    if (d.e <= places) return join(d.m, d.e);
    const int drop = d.e - places;
    // m has at most 15 digits, so dropping more than 18 leaves nothing even after rounding. The
    // test also keeps the index inside kIntPow10.
    if (drop > 18) return 0.0;
    const std::int64_t unit = kIntPow10[drop];
    std::int64_t q = d.m / unit;
    const std::int64_t rest = d.m % unit;
    // The remainder has the sign of m, hence the absolute value, and a half moves away from zero:
    // -2.675 becomes -2.68.
    if (roundHalf && std::llabs(rest) * 2 >= unit) q += d.m < 0 ? -1 : 1;
    return join(q, places);
}

} // namespace

double roundDecimal(double v, int places) {
    return toPlaces(v, places, true);
}

double truncDecimal(double v, int places) {
    return toPlaces(v, places, false);
}

// ---- the SQL functions --------------------------------------------------------------------------

namespace {

void decimalResult(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Integers, text, NULL and blobs go through as they came. Turning an integer into a double
    // here would lose digits above 2^53 and change the result's type.
    if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    sqlite3_result_double(ctx, decimal15(sqlite3_value_double(argv[0])));
}

// A quotient that ends within 15 digits is that decimal; others keep the double's digits.
double quotient(double a, double b) {
    // The shorter decimal is accepted when multiplying back gives the dividend. 0.3 / 0.1 comes
    // out as 2.9999999999999996; its 15 digits are 3, and 3 * 0.1 is 0.3 again, so 3 is returned.
    // For 1 / 3 the 15 digits times 3 give 0.999999999999999, not 1, so the full double is kept.
    const double q = a / b;
    const double q15 = decimal15(q);
    if (q15 != q && decimal15(q15 * b) != decimal15(a)) return q;
    return q15;
}

// An operand of a division as a number: text under the session's formats.
bool divisionOperand(sqlite3_context* ctx, sqlite3_value* v, double& out, bool& isNull) {
    // False means that an error has already been set on ctx and the caller must return without
    // setting a result. With isNull true, out has not been written.
    isNull = false;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        isNull = true;
        return true;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT: {
        auto* host = static_cast<FunctionHost*>(sqlite3_user_data(ctx));
        try {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            const auto n = static_cast<size_t>(sqlite3_value_bytes(v));
            // Empty text counts as NULL, as it does in Oracle, and does not reach parseNumber.
            if (n == 0) {
                isNull = true;
                return true;
            }
            out = parseNumber(std::string_view(p, n), host->nls());
            return true;
        } catch (const std::exception& ex) {
            // SQLite carries just the message text, so the exception itself is handed to the host
            // as well. This has to happen inside the handler, where current_exception still refers
            // to it.
            host->keepError(std::current_exception());
            sqlite3_result_error(ctx, ex.what(), -1);
            return false;
        }
    }
    default: {
        auto* host = static_cast<FunctionHost*>(sqlite3_user_data(ctx));
        try {
            // Thrown and caught on the spot so that current_exception has an OracleError to give
            // to the host; no C++ exception may pass through SQLite's C frames.
            throw OracleError(932, "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB");
        } catch (const OracleError& ex) {
            host->keepError(std::current_exception());
            sqlite3_result_error(ctx, ex.what(), -1);
        }
        return false;
    }
    }
}

// Exact division; a zero divisor is Oracle's error rather than NULL.
void divide(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double a = 0, b = 0;
    bool aNull = false, bNull = false;
    // The divisor is read and tested before the dividend, so a zero divisor is an error even when
    // the dividend is NULL. A NULL divisor is no zero and leads to a NULL result further down.
    if (!divisionOperand(ctx, argv[1], b, bNull)) return;
    if (!bNull && b == 0) {
        auto* host = static_cast<FunctionHost*>(sqlite3_user_data(ctx));
        try {
            throw OracleError(1476, "ORA-01476: divisor is equal to zero");
        } catch (const OracleError& ex) {
            host->keepError(std::current_exception());
            sqlite3_result_error(ctx, ex.what(), -1);
        }
        return;
    }
    if (!divisionOperand(ctx, argv[0], a, aNull)) return;
    if (aNull || bNull) {
        sqlite3_result_null(ctx);
        return;
    }
    const double q = quotient(a, b);
    // Finite operands can still leave the range of a double, as 1e308 / 1e-10 does; that ends in
    // an error instead of an infinite result.
    if (!std::isfinite(q)) {
        sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
        return;
    }
    sqlite3_result_double(ctx, q);
}

// SUM and AVG: decimals added exactly as units of 10^-scale; past 38 digits, doubles.
struct Sum {
    // The total is units * 10^-scale: 0.1 gives units = 1, scale = 1, and adding 0.25 first turns
    // that into 10 at scale 2, then 35, which is 0.35. The scale grows with the finest value met
    // and does not shrink again.
    __int128 units = 0;
    int scale = 0;
    // Non-NULL rows now in the sum or window frame; rows leaving a frame are subtracted. At zero,
    // SUM and AVG give NULL.
    std::int64_t count = 0;
    // Set by the first value that is not an integer and not cleared when that value leaves the
    // frame. It decides whether SUM answers with an integer or a double.
    bool real = false;
    // Once set it stays set, and the result then comes from fallback. For that reason fallback is
    // kept up to date from the first row, not just from the moment exact counting stops.
    bool overflow = false;
    long double fallback = 0;
};

// 10^36, the largest magnitude of units accepted as exact.
constexpr __int128 kUnitsLimit = static_cast<__int128>(1000000000000000000LL) * 1000000000000000000LL;

// Tests before each multiplication that units is at most a tenth of the limit, so the product
// stays within it. When it returns false part of the scaling may be done, but units and scale
// still agree with each other.
bool scaleUp(Sum& s, int scale) {
    while (s.scale < scale) {
        if (s.units > kUnitsLimit / 10 || s.units < -kUnitsLimit / 10) return false;
        s.units *= 10;
        ++s.scale;
    }
    return true;
}

// Adds a value with sign 1 and takes it out again with sign -1, so both directions must treat the
// same value in the same way. NULL changes nothing, not even the count. Text and blobs are first
// tried as numbers under SQLite's own rules, not under the session's formats.
void add(Sum& s, sqlite3_value* v, int sign) {
    int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return;
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) type = sqlite3_value_numeric_type(v);
    s.count += sign;
    if (type == SQLITE_INTEGER) {
        const std::int64_t i = sqlite3_value_int64(v);
        s.fallback += sign * static_cast<long double>(i);
        if (s.overflow) return;
        __int128 add = static_cast<__int128>(i);
        for (int k = 0; k < s.scale; ++k)
            add *= 10;
        s.units += sign * add;
        if (s.units > kUnitsLimit || s.units < -kUnitsLimit) s.overflow = true;
        return;
    }
    const double d = sqlite3_value_double(v);
    s.real = true;
    s.fallback += sign * static_cast<long double>(d);
    // A zero has been counted and has marked the sum as real, but has no units to add. NaN and
    // infinity have no decimal digits, so they end exact counting.
    if (s.overflow || d == 0 || !std::isfinite(d)) {
        if (!std::isfinite(d)) s.overflow = true;
        return;
    }
    // Whole numbers below 2^53 enter with scale 0, others as their 15 digits. Larger doubles get a
    // negative e from split, for instance -2 for 1e16, and so move the sum to fallback.
    Dec x = integral(d) && std::fabs(d) < 9e18 ? Dec{static_cast<std::int64_t>(d), 0} : split(d);
    if (x.e < 0 || x.e > 30 || !scaleUp(s, x.e)) {
        s.overflow = true;
        return;
    }
    __int128 add = x.m;
    for (int k = x.e; k < s.scale; ++k)
        add *= 10;
    s.units += sign * add;
    if (s.units > kUnitsLimit || s.units < -kUnitsLimit) s.overflow = true;
}

double unitsValue(const Sum& s) {
    if (s.overflow) return static_cast<double>(s.fallback);
    __int128 u = s.units;
    int scale = s.scale;
    // Trailing zeros are removed so that more totals fit in 64 bits and take the direct way
    // through join: 3500 at scale 4 becomes 35 at scale 2.
    while (scale > 0 && u % 10 == 0) {
        u /= 10;
        --scale;
    }
    if (u <= INT64_MAX && u >= INT64_MIN) return join(static_cast<std::int64_t>(u), scale);
    // more than 18 digits: the decimal text read back by the C library, correctly rounded
    char digits[64];
    // Digits come out lowest first and are reversed below. Units within the limit have at most 37
    // digits, so the buffer has room to spare. The exponent is put behind them, as in "123E-2", so
    // strtod rounds once.
    int n = 0;
    const bool negative = u < 0;
    unsigned __int128 a = negative ? static_cast<unsigned __int128>(-u) : static_cast<unsigned __int128>(u);
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(a % 10));
        a /= 10;
    } while (a != 0 && n < 60);
    std::string text = negative ? "-" : "";
    while (n > 0)
        text += digits[--n];
    text += "E" + std::to_string(-scale);
    return std::strtod(text.c_str(), nullptr);
}

void sumResult(sqlite3_context* ctx, const Sum* s) {
    if (!s || s->count <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // Only doubles raise the scale, so with real unset units is the integer sum itself. A total
    // outside int64 falls through and is returned as a double.
    if (!s->real && !s->overflow && s->units <= INT64_MAX && s->units >= INT64_MIN) {
        sqlite3_result_int64(ctx, static_cast<std::int64_t>(s->units));
        return;
    }
    sqlite3_result_double(ctx, unitsValue(*s));
}

void avgResult(sqlite3_context* ctx, const Sum* s) {
    if (!s || s->count <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // Dividing through quotient gives the average the same digits as MORVA_DIV: 0.1 and 0.2 add up
    // to 0.3, and 0.3 / 2 is returned as 0.15.
    sqlite3_result_double(ctx, quotient(unitsValue(*s), static_cast<double>(s->count)));
}

// SQLite's aggregate memory is 8-byte aligned, a Sum wants 16: it is copied in and out.
void* context(sqlite3_context* ctx, bool create) {
    // Asking for zero bytes returns the existing memory, or null when no row was ever stepped. The
    // value functions use this to tell an empty group, whose result is NULL, without allocating
    // anything.
    return sqlite3_aggregate_context(ctx, create ? static_cast<int>(sizeof(Sum)) : 0);
}

Sum load(void* p) {
    Sum s; // SQLite's zero-filled memory reads as an empty Sum
    if (p) std::memcpy(static_cast<void*>(&s), p, sizeof s);
    return s;
}

void step(sqlite3_context* ctx, sqlite3_value* v, int sign) {
    void* p = context(ctx, true);
    if (!p) return;
    Sum s = load(p);
    add(s, v, sign);
    std::memcpy(p, static_cast<const void*>(&s), sizeof s);
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    step(ctx, argv[0], 1);
}
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
    step(ctx, argv[0], -1);
}
// Serves as both the running value of a window and the final result. It works on a copy and leaves
// the stored state alone, so further steps and inverses can follow it.
void sumValue(sqlite3_context* ctx) {
    void* p = context(ctx, false);
    const Sum s = load(p);
    sumResult(ctx, p ? &s : nullptr);
}
void avgValue(sqlite3_context* ctx) {
    void* p = context(ctx, false);
    const Sum s = load(p);
    avgResult(ctx, p ? &s : nullptr);
}

} // namespace

void registerDecimalFunctions(sqlite3* db, FunctionHost& host) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // MORVA_DEC, SUM and AVG need no session and get no user data. MORVA_DIV reads its host
    // through it, and no destructor is registered, so host must outlive its use by db.
    sqlite3_create_function_v2(db, "MORVA_DEC", 1, flags, nullptr, decimalResult, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "MORVA_DIV", 2, flags, &host, divide, nullptr, nullptr, nullptr);
    // Registering the one-argument names replaces SQLite's built-in SUM and AVG on this
    // connection. The inverse function lets them serve sliding window frames as well; AVG shares
    // step and inverse with SUM and differs only in how the result is read.
    sqlite3_create_window_function(db, "SUM", 1, flags, nullptr, sumStep, sumValue, sumValue, sumInverse,
                                   nullptr);
    sqlite3_create_window_function(db, "AVG", 1, flags, nullptr, sumStep, avgValue, avgValue, sumInverse,
                                   nullptr);
}

// ---- the rewrite of translated statements -------------------------------------------------------

namespace {

enum class Kind { Word, Quoted, String, Number, Param, LParen, RParen, Comma, Op, Other };

struct Tok {
    Kind kind;
    size_t begin, end; // byte range in the statement
};

// Splits a statement into tokens that are byte ranges, so text can be copied from the source
// unchanged. Blanks and comments yield no token, which keeps a sign inside a comment from passing
// for an operator.
std::vector<Tok> lex(std::string_view s) {
    std::vector<Tok> out;
    size_t i = 0;
    auto isWord = [](char c) {
        // Bytes from 0x80 up count as letters, which keeps UTF-8 names in one piece.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            i = s.find('\n', i);
            if (i == std::string_view::npos) i = s.size();
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i = s.find("*/", i + 2);
            i = i == std::string_view::npos ? s.size() : i + 2;
            continue;
        }
        const size_t b = i;
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            ++i;
            while (i < s.size()) {
                if (s[i] == close) {
                    // A doubled quote stands for the character itself and does not close the
                    // token, so 'it''s' is one string. Brackets have no such escape. An unclosed
                    // quote runs to the end of the text.
                    if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({c == '\'' ? Kind::String : Kind::Quoted, b, i});
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // A sign belongs to the number only right after e or E: 1e-5 is one token, while 1-5
            // is three.
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.' ||
                                    ((s[i] == '+' || s[i] == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
                ++i;
            out.push_back({Kind::Number, b, i});
            continue;
        }
        if (c == '?' || c == ':' || c == '@' || (c == '$' && i + 1 < s.size() && isWord(s[i + 1]))) {
            ++i;
            while (i < s.size() && isWord(s[i]))
                ++i;
            out.push_back({Kind::Param, b, i});
            continue;
        }
        if (isWord(c)) {
            while (i < s.size() && isWord(s[i]))
                ++i;
            out.push_back({Kind::Word, b, i});
            continue;
        }
        if (c == '(') {
            out.push_back({Kind::LParen, b, ++i});
            continue;
        }
        if (c == ')') {
            out.push_back({Kind::RParen, b, ++i});
            continue;
        }
        if (c == ',') {
            out.push_back({Kind::Comma, b, ++i});
            continue;
        }
        // Tried in order, so "->>" has to stand before "->"; otherwise the shorter one would match
        // first and leave a stray ">".
        static const char* const two[] = {"->>", "||", "<=", ">=", "<>", "!=", "==", "<<", ">>", "->"};
        bool matched = false;
        for (const char* op : two) {
            const size_t n = std::strlen(op);
            if (s.compare(i, n, op) == 0) {
                i += n;
                out.push_back({Kind::Op, b, i});
                matched = true;
                break;
            }
        }
        if (matched) continue;
        ++i;
        out.push_back({std::strchr("+-*/%<>=&|~", c) ? Kind::Op : Kind::Other, b, i});
    }
    return out;
}

class Rewriter {
public:
    // Pairs the parentheses with a stack. match_ holds, at the index of each opening one, the
    // index of its partner, and the methods below jump by it unchecked, so run may be called only
    // when usable is true. The rewriter keeps a view of sql, which must outlive it.
    explicit Rewriter(std::string_view sql) : s_(sql), t_(lex(sql)), match_(t_.size(), 0) {
        std::vector<size_t> open;
        for (size_t i = 0; i < t_.size(); ++i) {
            if (t_[i].kind == Kind::LParen) open.push_back(i);
            if (t_[i].kind == Kind::RParen && !open.empty()) {
                match_[open.back()] = i;
                open.pop_back();
            }
        }
        balanced_ = open.empty();
    }

    bool usable() const { return balanced_; }
    std::string run() { return range(0, t_.size()); }

private:
    std::string_view text(size_t i) const { return s_.substr(t_[i].begin, t_[i].end - t_[i].begin); }
    bool isOp(size_t i, std::string_view op) const { return t_[i].kind == Kind::Op && text(i) == op; }
    bool isWord(size_t i, std::string_view w) const {
        if (t_[i].kind != Kind::Word || text(i).size() != w.size()) return false;
        for (size_t k = 0; k < w.size(); ++k)
            if (std::toupper(static_cast<unsigned char>(text(i)[k])) != w[k]) return false;
        return true;
    }
    // Steps over a whole parenthesised group at once, so that words inside a subquery are not
    // taken for words of the current level.
    size_t after(size_t i) const { return t_[i].kind == Kind::LParen ? match_[i] + 1 : i + 1; }

    // Words at which no operand starts, so the "-" in "SELECT -x" is not read as a subtraction
    // from SELECT. The list must be in upper case, since isWord raises only the statement's side.
    bool keyword(size_t i) const {
        static const char* const words[] = {
            "AND",       "OR",        "NOT",       "IS",      "IN",        "BETWEEN", "LIKE",
            "GLOB",      "REGEXP",    "MATCH",     "ESCAPE",  "COLLATE",   "WHEN",    "THEN",
            "ELSE",      "END",       "AS",        "FROM",    "WHERE",     "SELECT",  "GROUP",
            "ORDER",     "BY",        "HAVING",    "LIMIT",   "OFFSET",    "UNION",   "EXCEPT",
            "INTERSECT", "ON",        "USING",     "JOIN",    "LEFT",      "INNER",   "CROSS",
            "OUTER",     "NATURAL",   "DISTINCT",  "ALL",     "VALUES",    "SET",     "INTO",
            "DESC",      "ASC",       "NULLS",     "FIRST",   "LAST",      "INSERT",  "UPDATE",
            "DELETE",    "WITH",      "RECURSIVE", "OVER",    "PARTITION", "ROWS",    "RANGE",
            "PRECEDING", "FOLLOWING", "UNBOUNDED", "CURRENT", "CREATE",    "VIEW",    "TABLE",
            "TEMP",      "IF",        "EXISTS",    "DEFAULT", "CONFLICT",  "DO",      "NOTHING",
            "RETURNING", "FILTER",    "WINDOW",    "ISNULL",  "NOTNULL",   "REPLACE", "CASE",
            "GROUPS",    "EXCLUDE",   "TIES",      "OTHERS",  "NO",        "ROW",     "MATERIALIZED"};
        if (t_[i].kind != Kind::Word) return false;
        for (const char* w : words)
            if (isWord(i, w)) return true;
        return false;
    }

    // The end of the operand starting at i, or i when none starts there.
    size_t operand(size_t i, size_t e) const {
        size_t k = i;
        // Leading signs belong to the operand: in "a * -b" the right operand is "-b".
        while (k < e && (isOp(k, "-") || isOp(k, "+") || isOp(k, "~")))
            ++k;
        if (k >= e) return i;
        switch (t_[k].kind) {
        case Kind::Number:
        case Kind::String:
        case Kind::Param:
            return k + 1;
        case Kind::LParen:
            // a window, a list or a subquery after its keyword is no value
            if (k > 0 && (isWord(k - 1, "OVER") || isWord(k - 1, "FILTER") || isWord(k - 1, "AS") ||
                          isWord(k - 1, "IN") || isWord(k - 1, "USING") || isWord(k - 1, "VALUES") ||
                          isWord(k - 1, "EXISTS") || isWord(k - 1, "INTO") || isWord(k - 1, "WINDOW")))
                return i;
            return match_[k] + 1;
        case Kind::Word:
        case Kind::Quoted: {
            // Must come before the keyword test, as CASE is in that list too. Nested CASEs are
            // counted, and the operand ends behind the END that brings the depth back to zero.
            if (isWord(k, "CASE")) {
                int depth = 0;
                for (size_t j = k; j < e; j = after(j)) {
                    if (isWord(j, "CASE")) ++depth;
                    if (isWord(j, "END") && --depth == 0) return j + 1;
                }
                return i;
            }
            if (keyword(k)) return i;
            ++k;
            // Takes in qualified names such as t.col, then a following argument list, so that a
            // function call is one operand.
            while (k + 1 < e && t_[k].kind == Kind::Other && text(k) == "." &&
                   (t_[k + 1].kind == Kind::Word || t_[k + 1].kind == Kind::Quoted))
                k += 2;
            if (k < e && t_[k].kind == Kind::LParen) k = match_[k] + 1;
            return k;
        }
        default:
            return i;
        }
    }

    enum class Op { Add, Sub, Mul, Div, RawDiv, Mod };

    // A binary arithmetic operator at i: its kind and where its right operand starts.
    bool binaryOp(size_t i, size_t e, Op& op, size_t& next) const {
        if (i >= e || t_[i].kind != Kind::Op) return false;
        // the translation's exact division: "* 1.0 / MORVA_DIVISOR(x)"
        if (isOp(i, "*") && i + 4 < e && t_[i + 1].kind == Kind::Number && text(i + 1) == "1.0" &&
            isOp(i + 2, "/") && isWord(i + 3, "MORVA_DIVISOR") && t_[i + 4].kind == Kind::LParen &&
            match_[i + 4] + 1 <= e) {
            op = Op::Div;
            next = i + 4;
            return true;
        }
        const std::string_view o = text(i);
        if (o == "+")
            op = Op::Add;
        else if (o == "-")
            op = Op::Sub;
        else if (o == "*")
            op = Op::Mul;
        else if (o == "/")
            op = Op::RawDiv;
        else if (o == "%")
            op = Op::Mod;
        else
            return false;
        next = i + 1;
        return true;
    }

    static int level(Op op) { return op == Op::Add || op == Op::Sub ? 1 : 2; }

    static std::string combine(const std::string& l, Op op, const std::string& r) {
        switch (op) {
        case Op::Add:
            return "MORVA_DEC(" + l + " + " + r + ")";
        case Op::Sub:
            return "MORVA_DEC(" + l + " - " + r + ")";
        case Op::Mul:
            return "MORVA_DEC(" + l + " * " + r + ")";
        case Op::Div:
            return "MORVA_DIV(" + l + ", " + r + ")";
        case Op::RawDiv:
            return "MORVA_DEC(" + l + " / " + r + ")";
        case Op::Mod:
            return "MORVA_DEC(" + l + " % " + r + ")";
        }
        return l;
    }

    // Tokens [b, e) at one level, their groups and CASE bodies rewritten inside, their arithmetic
    // chains nested by precedence.
    std::string range(size_t b, size_t e) {
        std::string out;
        // Byte position up to which the source has been dealt with. Whatever lies between it and
        // the next rewritten piece is copied as it is by flush; each replacement moves it past the
        // text replaced, or that text would appear twice.
        size_t copied = b < t_.size() ? t_[b].begin : s_.size();
        auto flush = [&](size_t upTo) {
            if (upTo > copied) out.append(s_.substr(copied, upTo - copied));
            copied = std::max(copied, upTo);
        };
        size_t i = b;
        while (i < e) {
            const size_t end = operand(i, e);
            if (end > i) {
                std::vector<std::pair<size_t, size_t>> operands{{i, end}};
                std::vector<Op> ops;
                size_t k = end;
                Op op;
                size_t next;
                // Collects operand, operator, operand and so on, always with one operand more than
                // operators. An operator with no operand behind it ends the chain, and k stays
                // just past the last complete operand.
                while (binaryOp(k, e, op, next)) {
                    const size_t oe = op == Op::Div ? match_[next] + 1 : operand(next, e);
                    if (oe == next) break;
                    ops.push_back(op);
                    operands.emplace_back(op == Op::Div ? next + 1 : next, op == Op::Div ? match_[next] : oe);
                    k = oe;
                }
                // These operators bind tighter than arithmetic: "a || b + c" means (a || b) + c,
                // so wrapping b + c would change the result. Likewise COLLATE, OVER and FILTER
                // after the chain belong to its last operand and would be cut off from it.
                const bool tightBefore =
                    i > b && (isOp(i - 1, "||") || isOp(i - 1, "->") || isOp(i - 1, "->>"));
                const bool tightAfter =
                    k < e && (isOp(k, "||") || isOp(k, "->") || isOp(k, "->>") || isWord(k, "COLLATE") ||
                              isWord(k, "OVER") || isWord(k, "FILTER"));
                if (!ops.empty() && !tightBefore && !tightAfter) {
                    flush(t_[i].begin);
                    out += chain(operands, ops);
                    copied = t_[k - 1].end;
                    i = k;
                    continue;
                }
            }
            // not a chain: groups and CASE bodies are rewritten inside
            if (t_[i].kind == Kind::LParen) {
                flush(t_[i].end);
                // The recursion handles the inside of the group; the loop then resumes at the
                // closing parenthesis, which is copied with the text after it.
                out += range(i + 1, match_[i]);
                copied = t_[match_[i]].begin;
                i = match_[i];
                continue;
            }
            ++i;
        }
        if (e >= t_.size())
            flush(s_.size());
        else if (e > b)
            flush(t_[e - 1].end);
        return out;
    }

    std::string operandText(std::pair<size_t, size_t> r) {
        return r.first < r.second ? range(r.first, r.second) : "";
    }

    // Nests from the left, with *, / and % before + and -. For "a + b * c - d" the terms become a,
    // MORVA_DEC(b * c) and d, and joining them gives MORVA_DEC(MORVA_DEC(a + MORVA_DEC(b * c)) -
    // d). Each step is thus brought to 15 digits before the next one uses it.
    std::string chain(const std::vector<std::pair<size_t, size_t>>& operands, const std::vector<Op>& ops) {
        std::vector<std::string> terms;
        std::vector<Op> low;
        std::string term = operandText(operands[0]);
        for (size_t k = 0; k < ops.size(); ++k) {
            std::string right = operandText(operands[k + 1]);
            if (level(ops[k]) == 2) {
                term = combine(term, ops[k], right);
            } else {
                terms.push_back(std::move(term));
                low.push_back(ops[k]);
                term = std::move(right);
            }
        }
        terms.push_back(std::move(term));
        std::string out = terms[0];
        for (size_t k = 0; k < low.size(); ++k)
            out = combine(out, low[k], terms[k + 1]);
        return out;
    }

    // The order of declaration matters: match_ is sized from t_, so t_ has to be initialised
    // before it.
    std::string_view s_;
    std::vector<Tok> t_;
    std::vector<size_t> match_;
    bool balanced_ = false;
};

// A cheap test that spares most plain statements the lexing. A sign inside a string or comment
// also passes it, which costs time but is sorted out by the tokens.
bool hasArithmetic(std::string_view sql) {
    return sql.find_first_of("+-*/%") != std::string_view::npos;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::string decimalArithmetic(std::string_view sqliteSql) {
    if (!hasArithmetic(sqliteSql)) return std::string(sqliteSql);
    Rewriter r(sqliteSql);
    // With an unclosed parenthesis the statement is returned unchanged, leaving SQLite to report
    // the error.
    if (!r.usable()) return std::string(sqliteSql);
    return r.run();
}

void applyDecimalArithmetic(Translation& tr) {
    // Queries and DML are rewritten in full. Of other kinds only view definitions are, since their
    // expressions are computed later, when the view is read. The prefixes are compared exactly, in
    // upper case with single spaces, so the translation has to write them that way.
    const bool computes = tr.kind == StatementKind::Query || tr.kind == StatementKind::Dml;
    for (auto& st : tr.statements)
        if (computes || startsWith(st, "CREATE VIEW ") || startsWith(st, "CREATE TEMP VIEW "))
            st = decimalArithmetic(st);
}

} // namespace server::internal
