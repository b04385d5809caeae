// Oracle's functions over SQLite values: NULL for the empty string, dates as day numbers marked
// with a subtype, numbers and dates read from text under the session's national-language settings.
#include "server/sql/Functions.h"

#include "server/internal/TableFunctions.h"
#include "server/sql/Decimal.h"
#include "server/sql/SessionContext.h"
#include "server/sql/Tokenizer.h"
#include "server/sql/Translator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <tuple>
#include <unordered_map>

namespace server::internal {
namespace {

using Args = std::vector<Value>;
using Body = std::function<Value(FunctionHost&, Args&)>;

// One Entry goes to SQLite as the user data of each function registered by registerFunctions. The
// host is a plain pointer, so it must outlive the connection's functions; the body is a copy of
// the one in the shared table.
struct Entry {
    FunctionHost* host;
    Body body;
};

// Wrapping the day number in Date is what makes resultValue mark the result with the date subtype;
// returned as a bare double it would read back as a plain number.
Value date(double d) {
    return Value(Date{d});
}

bool isNull(const Value& v) {
    return v.isNull();
}

// NULL falls into the default branch with BLOB and raises ORA-00932, so callers that may meet NULL
// test for it first. A date gives its day number, which is what lets dates take part in numeric
// comparison.
double toNumber(FunctionHost& h, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Integer:
        return static_cast<double>(v.asInteger());
    case Value::Kind::Real:
        return v.asReal();
    case Value::Kind::Date:
        return v.asDate().days;
    case Value::Kind::Text:
        return parseNumber(v.asText(), h.nls());
    default:
        throw OracleError(932, "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB");
    }
}

// Differs from toNumber only for text, which is read under the session's date format instead of as
// a number. NULL raises here too, so callers must test it beforehand.
double toDays(FunctionHost& h, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Integer:
        return static_cast<double>(v.asInteger());
    case Value::Kind::Real:
        return v.asReal();
    case Value::Kind::Date:
        return v.asDate().days;
    case Value::Kind::Text:
        return parseDateDefault(v.asText(), h.nls());
    default:
        throw OracleError(932, "ORA-00932: inconsistent datatypes: expected DATE got BLOB");
    }
}

// Accepts every kind, and NULL comes back as the empty string; a caller for which NULL means
// something else has to check before converting. Numbers and dates follow the session's settings,
// so the same value can give different text in two sessions.
std::string toText(FunctionHost& h, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Integer:
        return std::to_string(v.asInteger());
    case Value::Kind::Real:
        return formatNumber(v.asReal(), h.nls());
    case Value::Kind::Date:
        return formatDate(v.asDate().days, h.nls().dateFormat, h.nls());
    case Value::Kind::Text:
        return v.asText();
    case Value::Kind::Blob: {
        static const char* hex = "0123456789ABCDEF";
        std::string s;
        for (auto b : v.asBlob()) {
            // Two upper-case digits per byte, high half first: the byte 0x4F becomes "4F", so the
            // text is twice as long as the blob.
            s += hex[b >> 4];
            s += hex[b & 15];
        }
        return s;
    }
    }
    return {};
}

// A number as Oracle keeps it: its decimal value, integral values as integers.
Value number(double d) {
    // Infinity and NaN have to stop here, before the cast to an integer below, which is undefined
    // for them. Functions such as POWER rely on this to turn an overflowing result into an Oracle
    // error.
    if (std::isnan(d) || std::isinf(d)) throw OracleError(1426, "ORA-01426: numeric overflow");
    d = decimal15(d);
    // The bound 9.0e15 lies just under 2^53, so a whole double below it converts to int64 exactly.
    // 2.0 becomes the integer 2, while 2.5 and whole values past the bound stay real.
    if (d == std::floor(d) && std::fabs(d) < 9.0e15) return Value(static_cast<std::int64_t>(d));
    return Value(d);
}

Value text(std::string s) {
    return Value(std::move(s));
}

// The bytes of the UTF-8 character starting at s[i] (a stray byte counts as one character).
std::size_t charBytes(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 110 is two bytes, 1110 three, 11110 four.
    // For example 0xC3 >> 5 is 6, so the character takes two bytes. A continuation byte met here
    // matches none of these and counts as one.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A character cut off at the end of the text must not reach past it: 0xE2 as the last byte
    // announces three bytes but yields 1. The result is at least 1 when i is inside s, which the
    // callers' loops need in order to end.
    return std::min(n, s.size() - i);
}

// Walks with the same step as chars, so the count equals the size of that vector without building
// it.
std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += charBytes(s, i))
        ++n;
    return n;
}

// UTF-8 code points, for SUBSTR, TRIM and the pads, which count characters.
std::vector<std::string> chars(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const std::size_t n = charBytes(s, i);
        // Each byte lands in exactly one element, so joining the whole vector gives back the
        // original text, malformed bytes included.
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// A place, length, position or occurrence argument. Oracle truncates it to an integer; a value
// past any text's or number's reach is held at +-kArgumentReach, where each function already gives
// its answer for "too far", so no caller converts an unbounded double itself.
constexpr long long kArgumentReach = 1LL << 40;
long long integerArgument(FunctionHost& h, const Value& v) {
    const double d = toNumber(h, v);
    // NaN fails both comparisons inside clamp and would come through unchanged, leaving the cast
    // below undefined.
    if (std::isnan(d)) throw OracleError(1722, "ORA-01722: invalid number");
    const double reach = static_cast<double>(kArgumentReach);
    // Clamping comes before the cast so that the value fits. Truncation goes towards zero: 2.7
    // gives 2 and -2.7 gives -2. The reach of 2^40 also leaves room for callers to add and
    // subtract text lengths without overflow.
    return static_cast<long long>(std::trunc(std::clamp(d, -reach, reach)));
}

// The places of ROUND and TRUNC: beyond +-400 every double is already whole or already zero.
int placesArgument(FunctionHost& h, const Value& v) {
    return static_cast<int>(std::clamp(integerArgument(h, v), -400LL, 400LL));
}

// A text result of REPLACE or TRANSLATE: Oracle's 4,000 bytes in SQL, 32,767 in PL/SQL.
std::size_t textResultLimit() {
    // Reads the same thread-wide state as textResultTooLong, so the bound applied and the error
    // raised belong to the same context.
    return inProceduralExpression() ? kPlsqlTextLimit : kSqlTextLimit;
}
[[noreturn]] void textResultTooLong() {
    if (inProceduralExpression())
        throw OracleError(6502,
                          "ORA-06502: PL/SQL: numeric or value error: character string buffer too small");
    throw OracleError(1489, "ORA-01489: result of string concatenation is too long");
}

// Takes the half-open range [b, e). An end past the vector is tolerated and b >= e gives an empty
// text, so callers need not trim the range themselves.
std::string join(const std::vector<std::string>& cs, size_t b, size_t e) {
    std::string s;
    for (size_t i = b; i < e && i < cs.size(); ++i)
        s += cs[i];
    return s;
}

// Upper and lower case over ASCII and the Latin-1 letters of Portuguese and Spanish.
std::string changeCase(const std::string& s, bool upper) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            // ASCII letters differ by 32 between cases; the range test keeps digits and
            // punctuation as they are.
            if (upper && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
            if (!upper && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
            out += static_cast<char>(c);
            continue;
        }
        // In UTF-8 the lead byte 0xC3 covers U+00C0 to U+00FF, where the upper-case letters have
        // second bytes 0x80 to 0x9E and the lower-case ones lie 0x20 higher. So é, C3 A9, becomes
        // É, C3 89, and the byte length never changes.
        if (c == 0xC3 && i + 1 < s.size()) {
            unsigned char d = static_cast<unsigned char>(s[i + 1]);
            // 0xB7 here and 0x97 in the next test are the division and multiplication signs, which
            // sit among the letters but have no case. The range stops at 0xBE because the capital
            // of ÿ, 0xBF, lies outside this block.
            if (upper && d >= 0xA0 && d <= 0xBE && d != 0xB7) d = static_cast<unsigned char>(d - 0x20);
            if (!upper && d >= 0x80 && d <= 0x9E && d != 0x97) d = static_cast<unsigned char>(d + 0x20);
            out += static_cast<char>(c);
            out += static_cast<char>(d);
            // The second byte has been written already; without this step the loop would copy it
            // again.
            ++i;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

// Shared by LPAD and RPAD. Lengths count characters, while the final bound counts bytes, so the
// result is built by characters and cut by bytes at the end. A NULL argument or a length below 1
// gives NULL.
Value pad(FunctionHost& h, Args& a, bool left) {
    if (isNull(a[0]) || isNull(a[1])) return {};
    std::string padText = a.size() > 2 ? toText(h, a[2]) : " ";
    if (a.size() > 2 && isNull(a[2])) return {};
    long long n = integerArgument(h, a[1]);
    if (n < 1) return {};
    // PL/SQL refuses a result past its bound; SQL gives the first 4,000 bytes, as Oracle does
    const bool procedural = inProceduralExpression();
    if (procedural && n > static_cast<long long>(kPlsqlTextLimit))
        throw OracleError(6502, "ORA-06502: PL/SQL: numeric or value error: character string buffer too small");
    // Holding n to the byte limit is enough to bound the work, because a character takes at least
    // one byte: 4,000 characters always reach 4,000 bytes. The cut below removes what multi-byte
    // characters add.
    if (!procedural) n = std::min(n, static_cast<long long>(kSqlTextLimit));
    auto s = chars(toText(h, a[0]));
    auto p = chars(padText);
    std::string out;
    // A text already long enough loses its tail in both directions: LPAD and RPAD of 'abcde' to 3
    // both give 'abc'.
    if (static_cast<long long>(s.size()) >= n) {
        out = join(s, 0, static_cast<size_t>(n));
    } else {
        std::string fill;
        size_t need = static_cast<size_t>(n) - s.size();
        // The pad text repeats and may stop partway through: LPAD('7', 4, 'ab') needs three
        // characters, takes a, b, a and gives 'aba7'.
        for (size_t k = 0; k < need; ++k)
            fill += p[k % p.size()];
        out = left ? fill + join(s, 0, s.size()) : join(s, 0, s.size()) + fill;
    }
    const std::size_t limit = procedural ? kPlsqlTextLimit : kSqlTextLimit;
    if (out.size() > limit) {
        std::size_t cut = limit;
        // A byte of the form 10xxxxxx at the cut means a character straddles it. If é starts at
        // byte 3999, out[4000] is its second half and the cut moves back to 3999. Reading out[cut]
        // is valid because out is longer than the limit.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut; // never half a character
        out.resize(cut);
    }
    return text(std::move(out));
}

// Works for TRIM, LTRIM and RTRIM through the two flags. The second argument is a set of
// characters, not a word: LTRIM('xyxA', 'xy') gives 'A'. Without it only blanks are removed.
Value trimSet(FunctionHost& h, Args& a, bool front, bool back) {
    if (isNull(a[0])) return {};
    std::string set = a.size() > 1 ? toText(h, a[1]) : " ";
    if (a.size() > 1 && isNull(a[1])) return {};
    auto s = chars(toText(h, a[0]));
    // Looks up the whole character, not its separate bytes, so é in the text is not matched by
    // another letter that merely shares its lead byte.
    auto in = [&](const std::string& c) { return set.find(c) != std::string::npos; };
    // Both loops keep b <= e, so a text made up wholly of set characters ends as an empty range
    // and the back loop does not run past the front one.
    size_t b = 0, e = s.size();
    if (front)
        while (b < e && in(s[b]))
            ++b;
    if (back)
        while (e > b && in(s[e - 1]))
            --e;
    return text(join(s, b, e));
}

// One number or date is enough to make the comparison numeric, with the other side converted. 10
// against the text '9' therefore gives 1, while the texts '10' and '9' compare by bytes and give a
// negative result. Callers deal with NULL first, as toNumber raises on it.
int compareValues(FunctionHost& h, const Value& x, const Value& y) {
    bool xn =
        x.kind() == Value::Kind::Integer || x.kind() == Value::Kind::Real || x.kind() == Value::Kind::Date;
    bool yn =
        y.kind() == Value::Kind::Integer || y.kind() == Value::Kind::Real || y.kind() == Value::Kind::Date;
    if (xn || yn) {
        double a = toNumber(h, x), b = toNumber(h, y);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    return toText(h, x).compare(toText(h, y));
}

bool decodeEqual(FunctionHost& h, const Value& x, const Value& y) {
    // DECODE treats two NULLs as a match, unlike the SQL equals sign. Settling NULL here also
    // keeps it away from compareValues.
    if (x.isNull() || y.isNull()) return x.isNull() && y.isNull();
    return compareValues(h, x, y) == 0;
}

Value trunc(FunctionHost& h, Args& a) {
    if (isNull(a[0])) return {};
    // A text second argument also selects date truncation, because a date can arrive as a plain
    // number without its subtype. A unit such as 'MM' can't be a count of places, so it shows how
    // the number is meant.
    if (a[0].kind() == Value::Kind::Date || (a.size() > 1 && a[1].kind() == Value::Kind::Text)) {
        std::string unit = a.size() > 1 ? toText(h, a[1]) : "";
        return date(truncDate(toDays(h, a[0]), unit));
    }
    double v = toNumber(h, a[0]);
    // A NULL count of places is treated like a missing one, as 0.
    int places = a.size() > 1 && !isNull(a[1]) ? placesArgument(h, a[1]) : 0;
    return number(truncDecimal(v, places));
}

// Half away from zero on the decimal value, as Oracle's decimals round.
double roundHalfAway(double v, int places) {
    return roundDecimal(v, places);
}

Value round(FunctionHost& h, Args& a) {
    if (isNull(a[0])) return {};
    // The unit is read only when the value carries the date mark; for other kinds the second
    // argument is taken as a number of places.
    if (a[0].kind() == Value::Kind::Date) {
        std::string unit = a.size() > 1 ? toText(h, a[1]) : "";
        return date(roundDate(a[0].asDate().days, unit));
    }
    double v = toNumber(h, a[0]);
    int places = a.size() > 1 && !isNull(a[1]) ? placesArgument(h, a[1]) : 0;
    return number(roundHalfAway(v, places));
}

// Whether a TO_CHAR model is a number model (9, 0, separators, sign and currency elements).
bool numberModel(const std::string& model) {
    // A digit element is required because some date models use only letters allowed here: 'D'
    // passes the letter test, yet has no 9 or 0 and so counts as a date model. 'YYYY' fails at its
    // first letter, and 'L9G999D99' is a number model.
    bool digit = false;
    for (char c : model) {
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (u == '9' || u == '0')
            digit = true;
        else if (std::string_view("., DGSLMIPR$VBXEF").find(u) == std::string_view::npos)
            return false;
    }
    return digit;
}

Value toChar(FunctionHost& h, Args& a) {
    if (isNull(a[0])) return {};
    bool hasFormat = a.size() > 1 && !isNull(a[1]);
    // A model that is given but NULL makes the result NULL, while a missing one selects the
    // session's default. Past this line hasFormat simply tells whether there is a second argument.
    if (a.size() > 1 && isNull(a[1])) return {};
    switch (a[0].kind()) {
    case Value::Kind::Date:
        return text(
            formatDate(a[0].asDate().days, hasFormat ? toText(h, a[1]) : h.nls().dateFormat, h.nls()));
    case Value::Kind::Integer:
    case Value::Kind::Real:
        // A number with a date model is written as a date, since a day number that has lost its
        // subtype looks like any other number. Reversing this test would send 'DD/MM/YYYY' to the
        // number formatter.
        if (hasFormat && !numberModel(toText(h, a[1])))
            return text(formatDate(toNumber(h, a[0]), toText(h, a[1]), h.nls())); // a date read from a column
        return text(hasFormat ? formatNumberModel(toNumber(h, a[0]), toText(h, a[1]), h.nls())
                              : formatNumber(toNumber(h, a[0]), h.nls()));
    default:
        if (hasFormat) {
            // a date model on text reads the text as a date first, a number model as a number
            std::string f = toText(h, a[1]);
            // For text the choice is looser than numberModel: a 9 anywhere or a 0 in first place
            // selects a number. '000' is read as a number model, 'DD/MM/YYYY' as a date model.
            if (f.find_first_of("9") != std::string::npos || f.find('0') == 0)
                return text(formatNumberModel(toNumber(h, a[0]), f, h.nls()));
            return text(formatDate(toDays(h, a[0]), f, h.nls()));
        }
        return text(toText(h, a[0]));
    }
}

// NULL operands add nothing, because toText gives an empty text for them. No length is checked
// here, unlike in concat.
Value concatLob(FunctionHost& h, Args& a) {
    std::string s;
    for (auto& v : a)
        s += toText(h, v);
    return text(std::move(s));
}

// A text SQL builds ends at 4,000 bytes. An operand already longer can only be a CLOB, and so is
// the result; PL/SQL's own expressions are bounded where their locals are assigned.
Value concat(FunctionHost& h, Args& a) {
    std::string s;
    // Starting as true inside PL/SQL switches the length check off there; in SQL it becomes true
    // once a single operand exceeds the limit.
    bool lob = inProceduralExpression();
    for (auto& v : a) {
        const std::size_t before = s.size();
        s += toText(h, v);
        // Compares the growth from this one operand, not the running total. Two operands of 3,000
        // and 2,000 bytes raise ORA-01489, while 5,000 bytes plus 1 pass.
        if (s.size() - before > kSqlTextLimit) lob = true;
    }
    if (!lob && s.size() > kSqlTextLimit)
        throw OracleError(1489, "ORA-01489: result of string concatenation is too long");
    return text(std::move(s));
}

// Values written into typed columns: text converts under the session's formats, numbers keep the
// declared scale and precision, texts their declared length.
Value numberIn(FunctionHost& h, Args& a) {
    if (isNull(a[0])) return {};
    if (a[0].kind() == Value::Kind::Blob)
        throw OracleError(932, "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB");
    double v = toNumber(h, a[0]);
    // Precision and scale are read as integers with no conversion, so the calling SQL has to
    // supply integer values for both.
    long long p = a[1].asInteger(), s = a[2].asInteger();
    // Rounding has to come before the range test, since it can push a value over the limit. A
    // negative scale leaves the value unrounded.
    if (s >= 0) v = roundHalfAway(v, static_cast<int>(s));
    if (p > 0) {
        // The limit is ten to the number of digits before the decimal point. Precision 5 with
        // scale 2 gives 10^3: 999.994 rounds to 999.99 and fits, 999.995 rounds to 1000.00 and
        // raises ORA-01438. A precision of 0 or less skips the test.
        double limit = std::pow(10.0, static_cast<double>(p - std::max(0LL, s)));
        if (std::fabs(v) >= limit)
            throw OracleError(1438,
                              "ORA-01438: value larger than specified precision allowed for this column");
    }
    // Handing back the original integer avoids the trip through double, which would lose digits in
    // integers beyond 2^53. The precision test above has still been applied.
    if (a[0].kind() == Value::Kind::Integer && s <= 0) return a[0];
    return number(v);
}

Value dateIn(FunctionHost& h, Args& a) {
    // This test has to stay in front, because toDays raises an error on NULL instead of passing it
    // on.
    if (isNull(a[0])) return {};
    return date(toDays(h, a[0]));
}

Value textIn(FunctionHost& h, Args& a) {
    if (isNull(a[0])) return {};
    // A blob goes through unchanged and without a length test; converting it with toText would
    // store hex digits in its place.
    if (a[0].kind() == Value::Kind::Blob) return a[0];
    std::string s = toText(h, a[0]);
    // A limit of 0 or less means no limit. The third argument is used only to name the column in
    // the error message.
    long long limit = a[1].asInteger();
    if (limit > 0) {
        size_t n = s.size(); // byte semantics, as Oracle's VARCHAR2(n BYTE) default
        // Accented letters use more of the limit than their number suggests: 'ação' is four
        // characters but six bytes in UTF-8, so a limit of 5 refuses it.
        if (static_cast<long long>(n) > limit)
            throw OracleError(12899, "ORA-12899: value too large for column " + a[2].asText() + " (actual: " +
                                         std::to_string(n) + ", maximum: " + std::to_string(limit) + ")");
    }
    return text(std::move(s));
}

// The name is kept as a bare pointer, so it has to be a string literal or otherwise live as long
// as the table. An argument count of -1 means any number, as SQLite defines it.
void add(std::vector<std::tuple<const char*, int, Body>>& fs, const char* name, int n, Body b) {
    fs.emplace_back(name, n, std::move(b));
}

// Builds the list that registration and the name lookup share. A function with optional arguments
// needs one row per count. The name has an effect too: registerFunctions withholds the
// deterministic flag from names starting with MORVA_, so a function whose answer changes between
// calls, like MORVA_NEXTVAL, must have that prefix.
std::vector<std::tuple<const char*, int, Body>> table() {
    std::vector<std::tuple<const char*, int, Body>> f;
    add(f, "MORVA_SYSDATE", 0, [](FunctionHost& h, Args&) { return date(h.sysdate()); });
    add(f, "MORVA_USER", 0, [](FunctionHost& h, Args&) { return text(h.user()); });
    add(f, "SYS_CONTEXT", 2, [](FunctionHost& h, Args& a) {
        if (isNull(a[0]) || isNull(a[1])) return Value();
        return sessionContext(a[0].asText(), a[1].asText(), h.user(), h.databaseName());
    });
    add(f, "MORVA_UID", 0, [](FunctionHost& h, Args&) { return Value(h.uid()); });
    add(f, "MORVA_NEXTVAL", 1, [](FunctionHost& h, Args& a) { return Value(h.nextval(a[0].asText())); });
    add(f, "MORVA_CURRVAL", 1, [](FunctionHost& h, Args& a) { return Value(h.currval(a[0].asText())); });
    add(f, "MORVA_CALL", -1, [](FunctionHost& h, Args& a) {
        // The first argument names the routine and the rest are its own arguments. SQLite does not
        // check the count of a -1 function, so the calling SQL must supply at least the name, or
        // begin() + 1 would pass the end.
        std::string name = a[0].asText();
        Args rest(a.begin() + 1, a.end());
        return h.callRoutine(name, rest);
    });
    add(f, "MORVA_CONCAT", -1, concat);
    add(f, "MORVA_CONCAT_LOB", -1, concatLob); // an operand is a CLOB column
    add(f, "MORVA_DATE_LITERAL", 1,
        [](FunctionHost& h, Args& a) { return date(parseDate(a[0].asText(), "YYYY-MM-DD", h.nls())); });
    add(f, "MORVA_NUMBER_IN", 4, numberIn);
    // It has no value to return: being evaluated at all is the error condition.
    add(f, "MORVA_TOO_MANY_ROWS", 0, [](FunctionHost&, Args&) -> Value {
        throw OracleError(1427, "ORA-01427: single-row subquery returns more than one row");
    });
    add(f, "MORVA_AS_DATE", 1,
        [](FunctionHost& h, Args& a) -> Value { return isNull(a[0]) ? Value() : date(toDays(h, a[0])); });
    add(f, "MORVA_DIVISOR", 1, [](FunctionHost& h, Args& a) -> Value {
        // NULL is tested before toNumber, which would raise ORA-00932 on it. A NULL divisor goes
        // on to the last return and comes back unchanged.
        if (!a[0].isNull() && a[0].kind() != Value::Kind::Text && toNumber(h, a[0]) == 0)
            throw OracleError(1476, "ORA-01476: divisor is equal to zero");
        if (a[0].kind() == Value::Kind::Text) return number(toNumber(h, a[0]));
        return a[0];
    });
    add(f, "MORVA_DATE_IN", 1, dateIn);
    // text met by a number or used in arithmetic; numbers and dates pass as they are
    add(f, "MORVA_AS_NUMBER", 1, [](FunctionHost& h, Args& a) -> Value {
        // Numbers, dates and NULL do not usually get this far, because asNumber answers them
        // before dispatch. The last return repeats that rule, and the two places have to keep
        // agreeing.
        if (a[0].kind() == Value::Kind::Text) return number(toNumber(h, a[0]));
        if (a[0].kind() == Value::Kind::Blob)
            throw OracleError(932, "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB");
        return a[0];
    });
    add(f, "MORVA_TEXT_IN", 3, textIn);
    add(f, "MORVA_MERGE_ONCE", 1, [](FunctionHost&, Args& a) -> Value {
        // The result is 1 for any count that passes, so the call serves as a check and not as a
        // calculation.
        if (a[0].asInteger() > 1)
            throw OracleError(30926, "ORA-30926: unable to get a stable set of rows in the source tables");
        return Value(std::int64_t{1});
    });
    // a key value held aside while a statement renumbers keys: a blob no stored key can equal
    add(f, "MORVA_PARK", 1, [](FunctionHost&, Args& a) -> Value {
        // The layout is the two marker bytes, one letter for the kind, then the raw value. The
        // integer 7 becomes 'M$I' and eight bytes, eleven in all. MORVA_UNPARK relies on this
        // layout, so the two must change together.
        Blob b{'M', '$'};
        auto raw = [&b](const void* p, size_t n) {
            const auto* c = static_cast<const std::uint8_t*>(p);
            b.insert(b.end(), c, c + n);
        };
        switch (a[0].kind()) {
        case Value::Kind::Integer: {
            b.push_back('I');
            std::int64_t v = a[0].asInteger();
            // Copies the machine's own byte order. That is enough for a value read back on the
            // same kind of machine, but these blobs do not sort like the numbers they hold.
            raw(&v, sizeof v);
            break;
        }
        case Value::Kind::Real:
        case Value::Kind::Date: {
            // Dates and reals are both stored as doubles; the letter is what allows MORVA_UNPARK
            // to give a date its mark back.
            b.push_back(a[0].kind() == Value::Kind::Date ? 'D' : 'R');
            double v = a[0].kind() == Value::Kind::Date ? a[0].asDate().days : a[0].asReal();
            raw(&v, sizeof v);
            break;
        }
        case Value::Kind::Text:
            b.push_back('T');
            raw(a[0].asText().data(), a[0].asText().size());
            break;
        default:
            // NULL and blobs come back unchanged.
            return a[0];
        }
        return Value(std::move(b));
    });
    add(f, "MORVA_UNPARK", 1, [](FunctionHost&, Args& a) -> Value {
        // Whatever lacks the marker is returned as it came, so the function can be applied to a
        // mix of parked and ordinary values.
        if (a[0].kind() != Value::Kind::Blob) return a[0];
        const Blob& b = a[0].asBlob();
        // The size test stands first because the marker and the kind letter take three bytes; it
        // also keeps the subtraction below from wrapping around.
        if (b.size() < 3 || b[0] != 'M' || b[1] != '$') return a[0];
        const std::uint8_t* p = b.data() + 3;
        size_t n = b.size() - 3;
        if (b[2] == 'T') return Value(std::string(reinterpret_cast<const char*>(p), n));
        // The length must match exactly before the bytes are copied; a blob that only happens to
        // start with the marker falls through and is returned whole.
        if (b[2] == 'I' && n == sizeof(std::int64_t)) {
            std::int64_t v = 0;
            // memcpy is needed because the value starts at byte 3 of the blob, where an int64 or
            // double need not be aligned.
            std::memcpy(&v, p, n);
            return Value(v);
        }
        if ((b[2] == 'R' || b[2] == 'D') && n == sizeof(double)) {
            double v = 0;
            std::memcpy(&v, p, n);
            return b[2] == 'D' ? Value(Date{v}) : Value(v);
        }
        return a[0];
    });
    // CHAR(n): padded with blanks to its length when written
    add(f, "MORVA_CHAR_IN", 3, [](FunctionHost& h, Args& a) -> Value {
        // The length check comes first and raises on a text that is too long, so what remains is
        // only padded and never cut. With n = 5, 'ab' gains three blanks. NULL and blobs leave at
        // the next line without padding.
        Value v = textIn(h, a);
        if (v.kind() != Value::Kind::Text) return v;
        std::string s = v.asText();
        auto n = static_cast<size_t>(a[1].asInteger());
        if (s.size() < n) s.append(n - s.size(), ' ');
        return text(std::move(s));
    });
    // a literal met by a CHAR(n) column: its trailing blanks do not count, it is padded to n
    add(f, "MORVA_CHAR_PAD", 2, [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0]) || a[0].kind() != Value::Kind::Text) return a[0];
        std::string s = toText(h, a[0]);
        auto n = static_cast<size_t>(a[1].asInteger());
        // Blanks are dropped only while the text is longer than n. With n = 3, 'ab' followed by
        // four blanks becomes 'ab' and one blank, while 'abcd' keeps its four characters and so
        // cannot equal a value of length 3.
        while (s.size() > n && s.back() == ' ')
            s.pop_back();
        if (s.size() < n) s.append(n - s.size(), ' ');
        return text(std::move(s));
    });
    add(f, "MORVA_BLANK_TRIM", 1, [](FunctionHost&, Args& a) -> Value {
        if (a[0].kind() != Value::Kind::Text) return a[0];
        std::string s = a[0].asText();
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return Value(std::move(s)); // blanks alone compare equal to blanks, never as NULL
    });
    add(f, "MORVA_ROWNUM_LIMIT", 2, [](FunctionHost& h, Args& a) -> Value {
        // A comparison of ROWNUM with NULL is never true, so the limit becomes 0 rows.
        if (isNull(a[1])) return Value(std::int64_t{0});
        return Value(static_cast<std::int64_t>(rownumLimit(a[0].asText(), toNumber(h, a[1]))));
    });
    add(f, "MORVA_ROWNUM_MIN", 2, [](FunctionHost&, Args& a) -> Value {
        std::int64_t x = a[0].asInteger(), y = a[1].asInteger();
        // A negative limit means no limit, as in SQLite's LIMIT, so a plain minimum would be
        // wrong: -1 and 5 must give 5. Two negatives give a negative again, and 3 and 5 give 3.
        if (x < 0) return Value(y);
        if (y < 0) return Value(x);
        return Value(std::min(x, y));
    });
    // a character column compared with a bind: a number bind reads the text as a number
    add(f, "MORVA_CHAR_CMP", 2, [](FunctionHost& h, Args& a) -> Value {
        bool numeric = a[1].kind() == Value::Kind::Integer || a[1].kind() == Value::Kind::Real;
        if (numeric && a[0].kind() == Value::Kind::Text) return number(toNumber(h, a[0]));
        return a[0];
    });
    // SQLite evaluates both arguments before the call, so the second one runs even when the first
    // is not NULL. The chosen value keeps its own type.
    add(f, "NVL", 2, [](FunctionHost&, Args& a) { return a[0].isNull() ? a[1] : a[0]; });
    add(f, "NVL2", 3, [](FunctionHost&, Args& a) { return a[0].isNull() ? a[2] : a[1]; });
    add(f, "DECODE", -1, [](FunctionHost& h, Args& a) {
        if (a.size() < 3) throw OracleError(938, "ORA-00938: not enough arguments for function");
        // Search and result values come in pairs from index 1, and the first match wins. The
        // condition i + 1 < size keeps a lone trailing default from being taken for a search
        // value.
        for (size_t i = 1; i + 1 < a.size(); i += 2)
            if (decodeEqual(h, a[0], a[i])) return a[i + 1];
        // An even count means there is a default: x, s1, r1, d is four arguments and gives d. With
        // x, s1, r1, s2, r2 there are five, and no match gives NULL.
        return a.size() % 2 == 0 ? a.back() : Value();
    });
    add(f, "TRUNC", 1, trunc);
    add(f, "TRUNC", 2, trunc);
    add(f, "ROUND", 1, round);
    add(f, "ROUND", 2, round);
    add(f, "TO_CHAR", 1, toChar);
    add(f, "TO_CHAR", 2, toChar);
    auto toNumberFn = [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0])) return {};
        // A value that is already a number is returned at once, even when a model is given, since
        // there is no text to read.
        if (a[0].kind() == Value::Kind::Integer || a[0].kind() == Value::Kind::Real) return a[0];
        if (a.size() > 1) return number(parseNumberFormat(toText(h, a[0]), toText(h, a[1]), h.nls()));
        return number(toNumber(h, a[0]));
    };
    add(f, "TO_NUMBER", 1, toNumberFn);
    add(f, "TO_NUMBER", 2, toNumberFn);
    auto toDateFn = [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0])) return {};
        if (a[0].kind() == Value::Kind::Date) return a[0];
        // With a format even a number is read through its text: 20240131 under 'YYYYMMDD' is
        // parsed digit by digit.
        if (a.size() > 1 && !isNull(a[1])) return date(parseDate(toText(h, a[0]), toText(h, a[1]), h.nls()));
        // Without a format a number is taken as a day number. A blob also comes this way and gets
        // its error from toNumber.
        if (a[0].kind() != Value::Kind::Text) return date(toNumber(h, a[0]));
        return date(parseDateDefault(a[0].asText(), h.nls()));
    };
    add(f, "TO_DATE", 1, toDateFn);
    add(f, "TO_DATE", 2, toDateFn);
    auto substr = [](FunctionHost& h, Args& a) -> Value {
        for (auto& v : a)
            if (v.isNull()) return {};
        auto cs = chars(toText(h, a[0]));
        long long n = static_cast<long long>(cs.size());
        long long p = integerArgument(h, a[1]);
        if (p == 0) p = 1;
        // Negative positions count from the end: with n = 5 and p = -2 the start becomes 4, so
        // SUBSTR('abcde', -2) gives 'de'. Position 0 has already been turned into 1.
        if (p < 0) p = n + p + 1;
        // A start beyond either end gives NULL; it is not moved to the nearest character. This
        // also guarantees that the cast of p - 1 below is not negative.
        if (p < 1 || p > n) return {};
        long long len = a.size() > 2 ? integerArgument(h, a[2]) : n;
        if (len < 1) return {};
        // The end is held to the text's length, so an overlong or missing length means the rest of
        // the text. SUBSTR('abcdef', 3, 2) joins the characters at indexes 2 and 3, 'cd'.
        return text(join(cs, static_cast<size_t>(p - 1), static_cast<size_t>(std::min(n, p - 1 + len))));
    };
    add(f, "SUBSTR", 2, substr);
    add(f, "SUBSTR", 3, substr);
    // on the UTF-8 bytes in place: a match counts where it starts on a character of the text
    auto instr = [](FunctionHost& h, Args& a) -> Value {
        for (auto& v : a)
            if (v.isNull()) return {};
        const std::string s = toText(h, a[0]);
        const std::string t = toText(h, a[1]);
        const long long pos = a.size() > 2 ? integerArgument(h, a[2]) : 1;
        const long long occ = a.size() > 3 ? integerArgument(h, a[3]) : 1;
        // An empty search text would be found at every position, so it is answered before the
        // search.
        if (t.empty()) return {};
        // Tested before the position, so an occurrence below 1 raises even when the position is 0.
        if (occ <= 0)
            throw OracleError(1428, "ORA-01428: argument '" + std::to_string(occ) + "' is out of range");
        if (pos == 0) return Value(0);
        // each match in turn from character `first` (0-based) on, by the character it starts on;
        // visit returns true to stop
        auto matches = [&](long long first, const auto& visit) {
            std::size_t at = 0;
            long long index = 0;
            // at is a byte offset and index the number of the character there; the two advance
            // together here and in the search below. Both only move forward, so finding character
            // numbers costs one walk over the text.
            while (index < first && at < s.size()) {
                at += charBytes(s, at);
                ++index;
            }
            // The start lies beyond the end of the text, so no match is reported and the caller's
            // result remains 0.
            if (index < first) return;
            for (std::size_t from = at; (from = s.find(t, from)) != std::string::npos;) {
                // Brings the character walk up to the byte where find stopped. If it lands exactly
                // there, the match starts on a character; if it steps over, the match began inside
                // one and is ignored.
                while (at < from) {
                    at += charBytes(s, at);
                    ++index;
                }
                if (at == from && visit(index)) return;
                // Moving on by one byte instead of by the match's length is what allows overlaps:
                // 'aa' is found in 'aaa' at indexes 0 and 1. After a match inside a character, the
                // search resumes at the next character.
                from = at == from ? from + 1 : at; // matches may overlap, as Oracle's do
            }
        };
        long long found = 0, result = 0;
        if (pos > 0) {
            // The index is 0-based and the result 1-based. For the second 'a' of 'banana' from
            // position 1, matches start at 1, 3 and 5, so the second gives 3 + 1 = 4.
            matches(pos - 1, [&](long long index) {
                if (++found < occ) return false;
                result = index + 1;
                return true;
            });
            return Value(static_cast<std::int64_t>(result));
        }
        // from the end: the occ-th match back from the position counted from the end is, among the
        // matches that end by it, the one that many from the last (two passes, nothing kept)
        const long long last =
            static_cast<long long>(charCount(s)) + pos - static_cast<long long>(charCount(t)) + 1;
        // last is the highest index at which a match may start. For 'an' in 'banana' from -1 it is
        // 6 - 1 - 2 + 1 = 4. Below 0 the search text does not fit before the position at all.
        if (last < 0) return Value(0);
        long long before = 0;
        // The comma expression counts a match and then returns false to continue; the first match
        // beyond last stops the pass and is not counted.
        matches(0, [&](long long index) { return index > last || (++before, false); });
        if (before < occ) return Value(0);
        // Turns a count from the end into one from the front. 'an' starts at 1 and 3 in 'banana',
        // so before is 2: occurrence 1 wants the second match and returns 4, occurrence 2 wants
        // the first and returns 2.
        const long long wanted = before - occ + 1;
        matches(0, [&](long long index) {
            if (++found < wanted) return false;
            result = index + 1;
            return true;
        });
        return Value(static_cast<std::int64_t>(result));
    };
    for (int n = 2; n <= 4; ++n)
        add(f, "INSTR", n, instr);
    for (int n = 2; n <= 3; ++n) {
        add(f, "LPAD", n, [](FunctionHost& h, Args& a) { return pad(h, a, true); });
        add(f, "RPAD", n, [](FunctionHost& h, Args& a) { return pad(h, a, false); });
    }
    add(f, "ADD_MONTHS", 2, [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0]) || isNull(a[1])) return {};
        const long long months = integerArgument(h, a[1]);
        // 120,000 months are 10,000 years, more than the calendar range named in the error. The
        // test also ensures that the cast to int below fits.
        if (std::llabs(months) >= 120000)
            throw OracleError(1841, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
        return date(addMonths(toDays(h, a[0]), static_cast<int>(months)));
    });
    add(f, "NEXT_DAY", 2, [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0]) || isNull(a[1])) return {};
        // Both tables run from Sunday at 0, the numbering dow uses below, so their order must not
        // change. Names match by their first three letters, in Portuguese or English whatever the
        // session's language.
        static const char* const pt[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB"};
        static const char* const en[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
        std::string name = changeCase(toText(h, a[1]), true);
        // The table holds the name without its accent. Upper-casing has already turned 'sáb' into
        // 'SÁB', so one comparison covers both cases.
        if (name.rfind("SÁB", 0) == 0) name = "SAB";
        int want = -1;
        for (int k = 0; k < 7; ++k)
            if (name.rfind(pt[k], 0) == 0 || name.rfind(en[k], 0) == 0) want = k;
        if (want < 0) throw OracleError(1846, "ORA-01846: not a valid day of the week");
        double d = toDays(h, a[0]);
        (void)toCivil(d); // a day number past the calendar is Oracle's year error
        long long whole = static_cast<long long>(std::floor(d));
        // Day 25569 gives 4, Thursday in the tables. Adding 7 corrects the negative remainder of
        // earlier days: for day 0, -25569 % 7 is -5, and (-5 + 7 + 4) % 7 is 6, Saturday.
        int dow = static_cast<int>(((whole - 25569) % 7 + 7 + 4) % 7);
        int ahead = (want - dow + 7) % 7;
        // A date already on the wanted weekday moves a full week, since the result must be later.
        // From a Thursday (4) to Monday (1), (1 - 4 + 7) % 7 is 4 days. Adding to d, not to whole,
        // keeps the time of day.
        return date(d + (ahead == 0 ? 7 : ahead));
    });
    add(f, "LAST_DAY", 1, [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0])) return {};
        return date(lastDay(toDays(h, a[0])));
    });
    add(f, "MONTHS_BETWEEN", 2, [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0]) || isNull(a[1])) return {};
        Civil x = toCivil(toDays(h, a[0])), y = toCivil(toDays(h, a[1]));
        double months = (x.year - y.year) * 12 + (x.month - y.month);
        bool bothLast = lastDay(toDays(h, a[0])) == std::floor(toDays(h, a[0])) &&
                        lastDay(toDays(h, a[1])) == std::floor(toDays(h, a[1]));
        // Equal days of the month, or two month ends, count as whole months and their times are
        // ignored.
        if (x.day == y.day || bothLast) return number(months);
        double dx = x.day + (x.hour * 3600 + x.minute * 60 + x.second) / 86400.0;
        double dy = y.day + (y.hour * 3600 + y.minute * 60 + y.second) / 86400.0;
        // The remainder is measured against a 31-day month whatever the real months are. From 10
        // February to 15 March it is 1 + 5 / 31, about 1.16. Times count as fractions of a day
        // through dx and dy.
        return number(months + (dx - dy) / 31.0);
    });
    auto extreme = [](bool greatest) {
        // The flag is captured by value because this inner function outlives the call to extreme
        // that makes it.
        return [greatest](FunctionHost& h, Args& a) -> Value {
            if (a.empty()) throw OracleError(938, "ORA-00938: not enough arguments for function");
            // the first argument's type decides how all compare and what comes back
            const bool asText = a[0].kind() == Value::Kind::Text;
            Value best = a[0];
            for (auto& v : a) {
                // One NULL argument makes the whole result NULL. The loop starts again at the
                // first argument so that it is tested as well.
                if (v.isNull()) return {};
                // best keeps its original type during the loop and is converted only at the end.
                // GREATEST('10', 9) compares as text and gives '9', while GREATEST(10, '9')
                // compares as numbers and gives 10.
                int c = asText ? toText(h, v).compare(toText(h, best)) : compareValues(h, v, best);
                // The comparison is strict, so among equal values the earliest argument is the one
                // returned.
                if (greatest ? c > 0 : c < 0) best = v;
            }
            if (asText && best.kind() != Value::Kind::Text) return text(toText(h, best));
            if (!asText && best.kind() == Value::Kind::Text) {
                double n = toNumber(h, best);
                return a[0].kind() == Value::Kind::Date ? date(n) : number(n);
            }
            return best;
        };
    };
    add(f, "GREATEST", -1, extreme(true));
    add(f, "LEAST", -1, extreme(false));
    add(f, "UPPER", 1, [](FunctionHost& h, Args& a) -> Value {
        return isNull(a[0]) ? Value() : text(changeCase(toText(h, a[0]), true));
    });
    add(f, "LOWER", 1, [](FunctionHost& h, Args& a) -> Value {
        return isNull(a[0]) ? Value() : text(changeCase(toText(h, a[0]), false));
    });
    add(f, "INITCAP", 1, [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0])) return {};
        auto cs = chars(toText(h, a[0]));
        std::string out;
        bool start = true;
        for (auto& c : cs) {
            // Every multi-byte character counts as a letter, so an accented one does not start a
            // new word: 'SÃO paulo' becomes 'São Paulo'. A one-byte character that is neither
            // letter nor digit does, so "o'neil" becomes "O'Neil".
            bool alnum = c.size() > 1 || std::isalnum(static_cast<unsigned char>(c[0]));
            out += changeCase(c, start && alnum);
            start = !alnum;
        }
        return text(out);
    });
    add(f, "TRIM", 1, [](FunctionHost& h, Args& a) { return trimSet(h, a, true, true); });
    for (int n = 1; n <= 2; ++n) {
        add(f, "LTRIM", n, [](FunctionHost& h, Args& a) { return trimSet(h, a, true, false); });
        add(f, "RTRIM", n, [](FunctionHost& h, Args& a) { return trimSet(h, a, false, true); });
    }
    // REPLACE and TRANSLATE build on the bytes and stop at the bound of a text: a source longer than
    // the bound can only be a CLOB, and so is its result
    auto replace = [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0])) return {};
        std::string s = toText(h, a[0]);
        const std::string from = toText(h, a[1]);
        const std::string to = a.size() > 2 ? toText(h, a[2]) : "";
        // A NULL search text arrives here as empty and leaves the source unchanged; searching for
        // it would match without ever advancing. A NULL or missing replacement simply deletes the
        // matches.
        if (from.empty()) return text(std::move(s));
        const std::size_t limit = s.size() > textResultLimit() ? std::string::npos : textResultLimit();
        std::string out;
        size_t p = 0;
        // The search resumes after the match in the source, so inserted text is not searched
        // again: replacing 'aa' by 'b' in 'aaa' gives 'ba'.
        for (size_t q; (q = s.find(from, p)) != std::string::npos; p = q + from.size()) {
            out.append(s, p, q - p).append(to);
            // Checked inside the loop so that a short source with a long replacement stops early
            // instead of first building a huge text. The check after the loop covers the tail.
            if (out.size() > limit) textResultTooLong();
        }
        out.append(s, p, std::string::npos);
        if (out.size() > limit) textResultTooLong();
        return text(std::move(out));
    };
    add(f, "REPLACE", 2, replace);
    add(f, "REPLACE", 3, replace);
    add(f, "TRANSLATE", 3, [](FunctionHost& h, Args& a) -> Value {
        for (auto& v : a)
            if (v.isNull()) return {};
        const std::string s = toText(h, a[0]);
        const std::string from = toText(h, a[1]);
        const std::string to = toText(h, a[2]);
        // each character of `from` (its first place counts) to its character of `to`, or to none
        std::vector<std::string_view> target;
        // target and the map hold views into from and to, so those two strings must stay unchanged
        // until the result is built.
        for (std::size_t i = 0; i < to.size(); i += charBytes(to, i))
            target.push_back(std::string_view(to).substr(i, charBytes(to, i)));
        std::unordered_map<std::string_view, std::optional<std::string_view>> map;
        std::size_t place = 0;
        // place advances on repeated characters too, because the pairing goes by position in from.
        // With from 'ab' and to 'x', a becomes x and b has no partner, so 'abc' translates to
        // 'xc'.
        for (std::size_t j = 0; j < from.size(); j += charBytes(from, j), ++place) {
            const std::string_view c = std::string_view(from).substr(j, charBytes(from, j));
            if (!map.count(c))
                map.emplace(c, place < target.size() ? std::optional<std::string_view>(target[place])
                                                     : std::nullopt);
        }
        const std::size_t limit = s.size() > textResultLimit() ? std::string::npos : textResultLimit();
        std::string out;
        for (std::size_t i = 0; i < s.size();) {
            const std::size_t n = charBytes(s, i);
            const std::string_view c = std::string_view(s).substr(i, n);
            i += n;
            // There are three outcomes: a character not in the map is kept, one with a partner is
            // replaced, and one mapped to nullopt is dropped.
            const auto it = map.find(c);
            if (it == map.end())
                out.append(c);
            else if (it->second)
                out.append(*it->second);
            if (out.size() > limit) textResultTooLong();
        }
        return text(std::move(out));
    });
    add(f, "LENGTH", 1, [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0])) return {};
        // Text is measured in place. Other kinds are measured by their written form, so a blob
        // counts two characters per byte.
        if (a[0].kind() == Value::Kind::Text)
            return Value(static_cast<std::int64_t>(charCount(a[0].asText())));
        return Value(static_cast<std::int64_t>(charCount(toText(h, a[0]))));
    });
    add(f, "MOD", 2, [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0]) || isNull(a[1])) return {};
        double x = toNumber(h, a[0]), y = toNumber(h, a[1]);
        // A zero divisor returns the dividend, as Oracle's MOD does, and keeps the division below
        // from producing infinity or NaN.
        if (y == 0) return number(x);
        // Truncating the quotient towards zero gives the result the sign of the dividend: for -7
        // and 3 it is -7 - 3 * (-2) = -1.
        return number(x - y * std::trunc(x / y));
    });
    // Wraps a plain double function with the NULL test and the conversions. It takes a function
    // pointer, so the lambdas passed in can't capture anything.
    auto unary = [](double (*fn)(double)) {
        return [fn](FunctionHost& h, Args& a) -> Value {
            return isNull(a[0]) ? Value() : number(fn(toNumber(h, a[0])));
        };
    };
    add(f, "FLOOR", 1, unary([](double x) { return std::floor(x); }));
    add(f, "CEIL", 1, unary([](double x) { return std::ceil(x); }));
    add(f, "ABS", 1, unary([](double x) { return std::fabs(x); }));
    add(f, "SIGN", 1, unary([](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; }));
    add(f, "SQRT", 1, unary([](double x) {
            if (x < 0)
                throw OracleError(1428, "ORA-01428: argument '" + std::to_string(x) + "' is out of range");
            return std::sqrt(x);
        }));
    add(f, "POWER", 2, [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0]) || isNull(a[1])) return {};
        // An overflow to infinity, or the NaN from a negative base with a fractional exponent, is
        // turned into ORA-01426 by number.
        return number(std::pow(toNumber(h, a[0]), toNumber(h, a[1])));
    });
    add(f, "CHR", 1, [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0])) return {};
        const long long code = integerArgument(h, a[0]);
        // The upper bound matches the three-byte form below, the longest that is built here.
        if (code < 0 || code > 0xFFFF)
            throw OracleError(1428, "ORA-01428: argument '" + std::to_string(code) + "' is out of range");
        const auto c = static_cast<unsigned>(code);
        std::string s;
        if (c < 0x80)
            s += static_cast<char>(c);
        else if (c < 0x800) {
            // Six bits go into the last byte and the rest into the lead byte: code 233 gives 3 and
            // 41, so the bytes are C3 A9, é.
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        return text(s);
    });
    add(f, "ASCII", 1, [](FunctionHost& h, Args& a) -> Value {
        if (isNull(a[0])) return {};
        std::string s = toText(h, a[0]);
        return Value(static_cast<std::int64_t>(static_cast<unsigned char>(s[0])));
    });
    return f;
}

// The bridge between SQLite's C callback and the bodies. Exceptions must not cross SQLite's
// frames, so they are caught here; only types derived from std::exception are, and a body must not
// throw anything else.
void dispatch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* e = static_cast<Entry*>(sqlite3_user_data(ctx));
    try {
        Args args;
        args.reserve(static_cast<size_t>(argc));
        for (int i = 0; i < argc; ++i)
            args.push_back(readValue(argv[i]));
        resultValue(ctx, e->body(*e->host, args));
    } catch (const std::exception& ex) {
        // SQLite carries only a message, so the exception itself is left with the host, where its
        // type and Oracle code remain available.
        e->host->keepError(std::current_exception());
        sqlite3_result_error(ctx, ex.what(), -1);
    }
}

// Numbers, dates and NULL pass as they are, without building values: the common case of a bind
// met by a number column.
void asNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    // Text needs parsing and a blob must raise its error, so both go through the registered body.
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) return dispatch(ctx, argc, argv);
    sqlite3_result_value(ctx, argv[0]);
}

// SQLite calls this when the function is replaced, when the connection closes, and also when the
// registration itself fails, so nothing else may delete the entry.
void destroy(void* p) {
    delete static_cast<Entry*>(p);
}

} // namespace

Value readValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        // The subtype travels only with values passed between function calls and is not stored in
        // a table. A date read from a column therefore arrives here as a plain number, which TRUNC
        // and TO_CHAR allow for.
        if (sqlite3_value_subtype(v) == kDateSubtype)
            return Value(Date{static_cast<double>(sqlite3_value_int64(v))});
        return Value(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        if (sqlite3_value_subtype(v) == kDateSubtype) return Value(Date{sqlite3_value_double(v)});
        return Value(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        // The text is fetched before its size, because fetching can convert the value and change
        // the byte count. The size is passed explicitly, so embedded zero bytes survive.
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return Value(std::string(p, static_cast<size_t>(sqlite3_value_bytes(v))));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_value_blob(v));
        int n = sqlite3_value_bytes(v);
        // SQLite gives a null pointer for an empty blob; with n = 0 the range is then empty.
        return Value(Blob(p, p + n));
    }
    default:
        return {};
    }
}

void resultValue(sqlite3_context* ctx, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null:
        sqlite3_result_null(ctx);
        break;
    case Value::Kind::Integer:
        sqlite3_result_int64(ctx, v.asInteger());
        break;
    case Value::Kind::Real:
        sqlite3_result_double(ctx, v.asReal());
        break;
    case Value::Kind::Text:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the value is gone
        // once dispatch returns.
        sqlite3_result_text(ctx, v.asText().data(), static_cast<int>(v.asText().size()), SQLITE_TRANSIENT);
        break;
    case Value::Kind::Blob:
        sqlite3_result_blob(ctx, v.asBlob().data(), static_cast<int>(v.asBlob().size()), SQLITE_TRANSIENT);
        break;
    case Value::Kind::Date:
        sqlite3_result_double(ctx, v.asDate().days);
        // The subtype attaches to the result just set, so it has to follow the double. readValue
        // looks for the same mark when the value is passed to another function.
        sqlite3_result_subtype(ctx, kDateSubtype);
        break;
    }
}

namespace {
// A counter and not a flag, so that leaving an inner scope does not end the outer one. It is kept
// per thread, so a scope must end on the thread where it began.
thread_local int proceduralDepth = 0;
}

ProceduralScope::ProceduralScope() { ++proceduralDepth; }
ProceduralScope::~ProceduralScope() { --proceduralDepth; }
bool inProceduralExpression() { return proceduralDepth > 0; }

bool isRegisteredFunction(std::string_view name) {
    // Built once, on first use. Names registered with several argument counts collapse to one
    // entry in the set.
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> out;
        for (auto& entry : table())
            out.insert(std::get<0>(entry));
        out.insert({"MORVA_DEC", "MORVA_DIV"}); // the decimal arithmetic (Decimal.cpp)
        out.insert("MORVA_REACHES"); // what the dictionary lists (Privileges.cpp)
        return out;
    }();
    // The names are stored in upper case, so the argument is folded to match whatever case the SQL
    // used.
    return names.count(upperAscii(name)) > 0;
}

void registerFunctions(sqlite3* db, FunctionHost& host) {
    registerDecimalFunctions(db, host);
    // Shared by all connections in the process, which is why the bodies receive the host as an
    // argument instead of holding one.
    static const auto functions = table();
    for (auto& [name, n, body] : functions) {
        auto entry = new Entry{&host, body}; // owned by SQLite, freed through destroy
        bool volatileFn = std::strncmp(name, "MORVA_", 6) == 0;
        // The deterministic flag lets SQLite reuse a result for equal arguments. MORVA_NEXTVAL has
        // to run for each call, so names with the prefix go without it.
        int flags = SQLITE_UTF8 | (volatileFn ? 0 : SQLITE_DETERMINISTIC);
        const bool fast = std::strcmp(name, "MORVA_AS_NUMBER") == 0;
        sqlite3_create_function_v2(db, name, n, flags, entry, fast ? asNumber : dispatch, nullptr, nullptr,
                                   destroy);
    }
    registerTableFunctionModules(db, &host);
}

// For a connection without a host: SQL that mentions these functions can still be prepared there,
// but calling one that is registered here gives an error.
void registerFunctionNames(sqlite3* db) {
    static const auto functions = table();
    auto refuse = [](sqlite3_context* ctx, int, sqlite3_value**) {
        sqlite3_result_error(ctx, "function not available on this connection", -1);
    };
    // SQLite's own functions of the same name stay as they are
    auto known = [db](const char* name, int n) {
        std::string sql = std::string("SELECT ") + name + "(";
        // One NULL stands in for each argument, and a -1 function is tried with a single one. The
        // statement is only prepared, never run, so nothing is evaluated.
        for (int k = 0; k < (n < 0 ? 1 : n); ++k)
            sql += k ? ", NULL" : "NULL";
        sqlite3_stmt* s = nullptr;
        bool ok = sqlite3_prepare_v2(db, (sql + ")").c_str(), -1, &s, nullptr) == SQLITE_OK;
        // Finalizing is needed after a successful prepare, and does nothing with the null
        // statement left by a failed one.
        sqlite3_finalize(s);
        return ok;
    };
    for (auto& [name, n, body] : functions)
        if (!known(name, n))
            sqlite3_create_function_v2(db, name, n, SQLITE_UTF8, nullptr, refuse, nullptr, nullptr, nullptr);
    // the decimal arithmetic a view's stored text calls
    sqlite3_create_function_v2(db, "MORVA_DEC", 1, SQLITE_UTF8, nullptr, refuse, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "MORVA_DIV", 2, SQLITE_UTF8, nullptr, refuse, nullptr, nullptr, nullptr);
    registerTableFunctionModules(db, nullptr);
}

} // namespace server::internal
