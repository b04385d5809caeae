// Exceptions, the process format settings and the run-time-library conversions between numbers and text.
#include "platform/core/SysUtils.h"

#include "platform/core/internal/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace rtl {

// Converts between numbers, booleans and text, and provides character-based string helpers.
// Printing a float goes through Decimal: ToDecimal takes 15 significant digits, rounding works on
// those digits, and Render lays them out by a parsed Pattern. Parsing goes the other way, with Try
// functions that report failure by their result, and StrTo functions built on them that raise
// EConvertError or return a default. Overloads without a settings argument use the one object
// behind FormatSettings. Text is handled as UTF-8, with positions and lengths counted in
// characters.
void Abort() {
    throw EAbort();
}

// Returns a reference to one shared object made on first use, so a change through it reaches every
// conversion that is not given settings of its own.
TFormatSettings& FormatSettings() {
    static TFormatSettings settings;
    return settings;
}

namespace {

// A decimal value as 0.<digits> x 10^exponent; no trailing zeros in digits, empty digits for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Keeps the form unique: no trailing zeros, and zero as empty digits with exponent 0. Callers test
// digits.empty() to recognise zero, so each rounding has to end here.
void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

// The value at 15 significant digits, which is how far a double is trusted: 1.005 is 1.005 here,
// not 1.00499999999999989, so later rounding to decimals treats it as a human would.
Decimal ToDecimal(double v) {
    Decimal d;
    d.negative = std::signbit(v);
    char buf[64];
    // One digit before the point and 14 after it make 15. For 1234.5 the text is
    // "1.23450000000000e+03", which becomes digits "12345" and exponent 4, that is 0.12345 x 10^4.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        // Only digits are taken, so the character printf uses as its decimal point does not
        // matter.
        if (*p >= '0' && *p <= '9') d.digits += *p;
    }
    // The extra 1 is there because printf puts one digit before the point and Decimal puts none.
    d.exponent = (*p == 'e') ? std::atoi(p + 1) + 1 : 0;
    StripTrailingZeros(d);
    // Negative zero loses its sign here.
    if (d.digits.empty()) d.negative = false;
    return d;
}

// Keeps the first `keep` significant digits, rounding half away from zero on the decimal digits.
void RoundToDigits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The cut lies at least one place above the first digit, so the value is below a tenth of the
    // unit kept and rounds to zero: 0.05 to no decimals has exponent -1 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    // The carry runs left over nines. If it passes the first digit, a new leading 1 raises the
    // exponent: 0.996 to two decimals goes from "996" to "99", then "100" with exponent 1, and is
    // stripped to "1". With keep 0 the same path turns 0.5 into 1.
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    }
    StripTrailingZeros(d);
}

// The exponent is the number of digits before the point, so adding the decimals gives the
// significant digits to keep. 12.345 to two decimals keeps 2 + 2 = 4.
void RoundToDecimals(Decimal& d, int decimals) {
    RoundToDigits(d, d.exponent + decimals);
}

// Digits before the point, with zeros put back where stripping removed them: "12" with exponent 4
// gives "1200". Values below 1 give an empty string, and the caller decides whether to show a 0.
std::string IntegerDigits(const Decimal& d) {
    std::string s;
    for (int i = 0; i < d.exponent; ++i)
        s += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
    return s;
}

// The digit at place j after the point, counted from zero. For 0.05, digits "5" with exponent -1,
// place 0 lies before the digits and gives '0', and place 1 gives '5'.
char FractionDigit(const Decimal& d, int j) {
    const int i = d.exponent + j;
    return (i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[i] : '0';
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

// ---- FormatFloat patterns ----

enum class Tok { Zero, Hash, Point, Literal, Exponent };

struct Token {
    Tok kind;
    std::string text; // literal text, or "E+"/"e-" for an exponent
    // The least number of exponent digits to show, from the zeros after the sign.
    int expDigits = 0;
};

// A format section broken into tokens in output order, plus the counts that rounding and padding
// need before the first token is written.
struct Pattern {
    std::vector<Token> tokens;
    bool thousands = false;
    bool scientific = false;
    int intPlaces = 0; // placeholders before the point
    int minInt = 0;    // from the first '0' before the point
    int maxDec = 0;    // placeholders after the point
    int minDec = 0;    // up to the last '0' after the point
};

// Splits at semicolons outside quotes into at most three sections: positive, negative and zero.
// There is always at least one, and a further semicolon ends the scan. The quotes stay in the text
// because ParsePattern still needs them.
std::vector<std::string> SplitSections(std::string_view format) {
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            if (sections.size() == 3) break;
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// Turns one section into tokens and counts. In "#,##0.0#" there are four integer places with the
// first zero at index 3, so minInt is 1; the decimals give maxDec 2 and minDec 1.
Pattern ParsePattern(std::string_view s) {
    Pattern p;
    bool afterPoint = false;
    int firstZero = -1;
    // Adjacent literal pieces are merged into one token.
    const auto literal = [&](std::string text) {
        if (!p.tokens.empty() && p.tokens.back().kind == Tok::Literal) {
            p.tokens.back().text += text;
        } else {
            p.tokens.push_back({Tok::Literal, std::move(text)});
        }
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = s.find(c, i + 1);
            // A quote that is never closed runs to the end of the section.
            const std::size_t stop = end == std::string_view::npos ? s.size() : end;
            literal(std::string(s.substr(i + 1, stop - i - 1)));
            i = stop;
        } else if (c == '0' || c == '#') {
            p.tokens.push_back({c == '0' ? Tok::Zero : Tok::Hash, {}});
            if (afterPoint) {
                ++p.maxDec;
                // Each later zero raises the minimum, so a "#" before it is shown as well.
                if (c == '0') p.minDec = p.maxDec;
            } else {
                if (c == '0' && firstZero < 0) firstZero = p.intPlaces;
                ++p.intPlaces;
            }
        } else if (c == '.') {
            if (!afterPoint) {
                afterPoint = true;
                p.tokens.push_back({Tok::Point, {}});
            }
        } else if (c == ',') {
            // A comma switches grouping on wherever it stands and leaves no token behind.
            p.thousands = true;
        } else if ((c == 'E' || c == 'e') && !p.scientific && i + 1 < s.size() &&
                   (s[i + 1] == '+' || s[i + 1] == '-')) {
            Token t{Tok::Exponent, std::string{c, s[i + 1]}};
            i += 2;
            while (i < s.size() && s[i] == '0' && t.expDigits < 4) {
                ++t.expDigits;
                ++i;
            }
            // The for loop steps i again, so it is put back on the last character of the exponent.
            --i;
            p.scientific = true;
            p.tokens.push_back(std::move(t));
        } else {
            literal(std::string(1, c));
        }
    }
    p.minInt = firstZero < 0 ? 0 : p.intPlaces - firstZero;
    return p;
}

// Has to run before Render, which copies digits out without rounding. A scientific pattern fixes
// the count of significant digits, the others the count of decimals.
void Round(const Pattern& p, Decimal& d) {
    if (p.scientific) {
        RoundToDigits(d, std::max(1, p.intPlaces) + p.maxDec);
    } else {
        RoundToDecimals(d, p.maxDec);
    }
}

// Writes the magnitude only; the caller adds a minus sign. The digit strings are prepared first,
// then the tokens are walked and each placeholder takes its digit.
std::string Render(const Pattern& p, const Decimal& d, const TFormatSettings& fs) {
    std::string intDigits;
    std::string frac;
    int expShown = 0;
    const int intPlaces = p.scientific ? std::max(1, p.intPlaces) : p.intPlaces;
    if (p.scientific) {
        // The integer places use up part of the exponent: 1234.5 under "0.00E+00" has exponent 4
        // and one integer place, so 3 is shown and the result is "1.23E+03".
        expShown = d.digits.empty() ? 0 : d.exponent - intPlaces;
        for (int i = 0; i < intPlaces; ++i)
            intDigits += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
        for (int j = 0; j < p.maxDec; ++j) {
            const int i = intPlaces + j;
            frac += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
        }
    } else {
        intDigits = IntegerDigits(d);
        if (static_cast<int>(intDigits.size()) < p.minInt) {
            intDigits.insert(0, p.minInt - intDigits.size(), '0');
        }
        for (int j = 0; j < p.maxDec; ++j)
            frac += FractionDigit(d, j);
    }
    // Drops trailing zeros that only "#" places asked for: 1.5 under "0.0#" has frac "50" and
    // keeps one digit.
    int kept = p.maxDec;
    while (kept > p.minDec && frac[kept - 1] == '0')
        --kept;

    const int n = static_cast<int>(intDigits.size());
    std::string out;
    const auto digit = [&](int fromRight) {
        out += intDigits[n - 1 - fromRight];
        // The separator follows a digit that has a multiple of three digits to its right, so
        // 1234567 is broken after the 1 and the 4. A zero separator character turns grouping off.
        if (p.thousands && !p.scientific && fromRight > 0 && fromRight % 3 == 0 && fs.ThousandSeparator) {
            out += fs.ThousandSeparator;
        }
    };
    const auto extraDigits = [&](int places) {
        for (int r = n - 1; r >= places; --r)
            digit(r);
    };
    int intIndex = 0;
    int decIndex = 0;
    bool afterPoint = false;
    for (const Token& t : p.tokens) {
        switch (t.kind) {
        case Tok::Zero:
        case Tok::Hash:
            if (afterPoint) {
                if (decIndex < kept) out += frac[decIndex];
                ++decIndex;
            } else {
                // Digits beyond the number of placeholders come out at the first one, so none are
                // lost: 1234 under "0-00" prints "12" there, then "-34".
                if (intIndex == 0) extraDigits(intPlaces);
                const int fromRight = intPlaces - 1 - intIndex;
                // A place beyond the available digits prints nothing. That happens for "#" only,
                // because minInt has already padded the places from the first zero on.
                if (fromRight < n) digit(fromRight);
                ++intIndex;
            }
            break;
        case Tok::Point:
            // With no integer placeholder, the digits before the point would otherwise never be
            // written.
            if (intPlaces == 0) extraDigits(0);
            afterPoint = true;
            // No separator is written when every decimal was dropped.
            if (kept > 0) out += fs.DecimalSeparator;
            break;
        case Tok::Literal:
            out += t.text;
            break;
        case Tok::Exponent: {
            out += t.text[0];
            // A negative exponent shows its sign under "E-" as well; "E+" adds the plus for the
            // others.
            if (expShown < 0) {
                out += '-';
            } else if (t.text[1] == '+') {
                out += '+';
            }
            std::string e = std::to_string(std::abs(expShown));
            if (static_cast<int>(e.size()) < t.expDigits) e.insert(0, t.expDigits - e.size(), '0');
            out += e;
            break;
        }
        }
    }
    return out;
}

// Counts control characters as blank too. The unsigned cast keeps UTF-8 bytes above 127 from
// comparing as negative and being trimmed.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace

std::string FormatFloat(std::string_view format, double value) {
    return FormatFloat(format, value, FormatSettings());
}

// Picks the section by sign, rounds, and picks again if the result is zero. An empty section falls
// back to the first, so -5 gives "(5.00)" under "0.00;(0.00)" but "-5.00" under "0.00;".
std::string FormatFloat(std::string_view format, double value, const TFormatSettings& fs) {
    if (!std::isfinite(value)) return NonFinite(value);
    if (format.empty()) return FloatToStr(value, fs);
    const std::vector<std::string> sections = SplitSections(format);
    const bool negative = value < 0;
    // With a section of its own the negative value gets no automatic minus, as that section
    // supplies its own marking.
    const bool ownNegative = negative && sections.size() > 1 && !sections[1].empty();
    Pattern pattern = ParsePattern(sections[ownNegative ? 1 : 0]);
    Decimal d = ToDecimal(value);
    Round(pattern, d);
    if (d.digits.empty()) {
        // Zero, or a value that rounds to zero: the zero section when there is one, never a "-0".
        const bool zeroSection = sections.size() > 2 && !sections[2].empty();
        // A small negative that rounds to zero leaves the negative section, so it is not shown in
        // that section's brackets.
        if (zeroSection || ownNegative) pattern = ParsePattern(sections[zeroSection ? 2 : 0]);
        return Render(pattern, Decimal{}, fs);
    }
    std::string out = Render(pattern, d, fs);
    return (negative && !ownNegative) ? "-" + out : out;
}

std::string FloatToStr(double value) {
    return FloatToStr(value, FormatSettings());
}

std::string FloatToStr(double value, const TFormatSettings& fs) {
    return FloatToStrF(value, ffGeneral, 15, 0, fs);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

// precision limits the significant digits for every format. digits gives the decimals for the
// fixed and number formats and has no effect on ffGeneral.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs) {
    if (!std::isfinite(value)) return NonFinite(value);
    precision = std::clamp(precision, 1, 15);
    Decimal d = ToDecimal(value);
    RoundToDigits(d, precision);
    if (format == ffGeneral) {
        if (d.digits.empty()) return "0";
        std::string out = d.negative ? "-" : "";
        // Plain notation covers exponents from -3 up to precision. 0.0001 has exponent -3 and
        // stays plain, while 0.00001 has -4 and becomes "1E-5".
        if (d.exponent > precision || d.exponent < -3) {
            out += d.digits[0];
            if (d.digits.size() > 1) {
                out += fs.DecimalSeparator;
                out += d.digits.substr(1);
            }
            out += 'E';
            out += std::to_string(d.exponent - 1);
            return out;
        }
        const std::string intDigits = IntegerDigits(d);
        out += intDigits.empty() ? "0" : intDigits;
        // Digits left after the integer part. For 0.05 it is 1 - (-1) = 2, which includes the zero
        // after the point.
        const int fracCount = static_cast<int>(d.digits.size()) - d.exponent;
        if (fracCount > 0) {
            out += fs.DecimalSeparator;
            for (int j = 0; j < fracCount; ++j)
                out += FractionDigit(d, j);
        }
        return out;
    }
    digits = std::clamp(digits, 0, 18);
    RoundToDecimals(d, digits);
    // Builds a small pattern so grouping and zero padding come from Render: the number format with
    // two decimals uses ",0.00".
    std::string pattern = format == ffNumber ? ",0" : "0";
    if (digits > 0) pattern += "." + std::string(static_cast<std::size_t>(digits), '0');
    const Pattern p = ParsePattern(pattern);
    const std::string out = Render(p, d, fs);
    // The sign goes on only if some digit survived rounding, so -0.001 with two decimals is
    // "0.00".
    return (d.negative && !d.digits.empty()) ? "-" + out : out;
}

bool TryStrToFloat(std::string_view text, double& value) {
    return TryStrToFloat(text, value, FormatSettings());
}

// Checks the text by hand and copies it to normal with '.' as the decimal point, which is what
// from_chars reads whatever the settings say. value is written only on success.
bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& fs) {
    std::string_view s = TrimSpaces(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    std::string normal;
    std::size_t i = 0;
    int mantissaDigits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++mantissaDigits)
        normal += s[i];
    if (i < s.size() && s[i] == fs.DecimalSeparator) {
        normal += '.';
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++mantissaDigits)
            normal += s[i];
    }
    // At least one digit is needed on either side of the separator, so a lone sign or separator
    // fails.
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) normal += s[i++];
        int expDigits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits)
            normal += s[i];
        if (expDigits == 0) return false;
    }
    // Anything left over is refused, thousand separators included: with '.' as decimal separator
    // "1,234.5" stops at the comma.
    if (i != s.size()) return false;
    double parsed = 0;
    const auto [ptr, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), parsed);
    // A number too large for a double, such as "1e999", fails here instead of becoming infinity.
    if (ec != std::errc() || ptr != normal.data() + normal.size() || !std::isfinite(parsed)) return false;
    value = negative ? -parsed : parsed;
    return true;
}

double StrToFloat(std::string_view text) {
    return StrToFloat(text, FormatSettings());
}

double StrToFloat(std::string_view text, const TFormatSettings& fs) {
    double v = 0;
    if (!TryStrToFloat(text, v, fs))
        throw EConvertError(Quoted(text) + " is not a valid floating point value");
    return v;
}

double StrToFloatDef(std::string_view text, double def) {
    double v = 0;
    return TryStrToFloat(text, v) ? v : def;
}

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}

namespace {

// Integer text as the platform reads it: leading blanks, a sign, decimal digits or "$"/"0x" hex.
bool ParseInteger(std::string_view text, std::int64_t min, std::int64_t max, std::uint64_t hexMax,
                  std::int64_t& value) {
    std::string_view s = text;
    // Only leading spaces are skipped; a trailing one makes the from_chars end check below fail.
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    std::uint64_t magnitude = 0;
    // Reading into an unsigned type means a second sign is not accepted, and overflow of 64 bits
    // is reported through ec.
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    std::int64_t result = 0;
    if (base == 16) {
        // Hex text is a bit pattern: $FFFFFFFF is -1 as a 32-bit integer.
        if (magnitude > hexMax) return false;
        // hexMax also tells the width: the 32-bit limit sends the pattern through int32_t so that
        // its top bit becomes the sign.
        result = hexMax == 0xFFFFFFFFull ? static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude))
                                         : static_cast<std::int64_t>(magnitude);
        if (negative) result = static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(result));
    } else if (negative) {
        // The negative side reaches one further than the positive, so -2147483648 passes for 32
        // bits. Subtracting in unsigned arithmetic avoids overflow at that end.
        if (magnitude > static_cast<std::uint64_t>(max) + 1) return false;
        result = static_cast<std::int64_t>(0 - magnitude);
        if (result < min) return false;
    } else {
        if (magnitude > static_cast<std::uint64_t>(max)) return false;
        result = static_cast<std::int64_t>(magnitude);
    }
    value = result;
    return true;
}

[[noreturn]] void InvalidInteger(std::string_view text) {
    throw EConvertError(Quoted(text) + " is not a valid integer value");
}

} // namespace

bool TryStrToInt(std::string_view text, int& value) {
    std::int64_t v = 0;
    if (!ParseInteger(text, INT32_MIN, INT32_MAX, 0xFFFFFFFFull, v)) return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(std::string_view text) {
    int v = 0;
    if (!TryStrToInt(text, v)) InvalidInteger(text);
    return v;
}

// The default covers every failure alike: empty text, stray characters and numbers out of range.
int StrToIntDef(std::string_view text, int def) {
    int v = 0;
    return TryStrToInt(text, v) ? v : def;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value) {
    return ParseInteger(text, INT64_MIN, INT64_MAX, UINT64_MAX, value);
}

std::int64_t StrToInt64(std::string_view text) {
    std::int64_t v = 0;
    if (!TryStrToInt64(text, v)) InvalidInteger(text);
    return v;
}

// Without words, true is "-1", which TryStrToBool reads back as true because it is not zero.
std::string BoolToStr(bool value, bool useBoolStrs) {
    if (useBoolStrs) return value ? "True" : "False";
    return value ? "-1" : "0";
}

// Accepts the two words in any case, then any number under the process settings, non-zero being
// true. value stays as it was on failure.
bool TryStrToBool(std::string_view text, bool& value) {
    if (SameText(text, "True")) {
        value = true;
        return true;
    }
    if (SameText(text, "False")) {
        value = false;
        return true;
    }
    double number = 0;
    if (!TryStrToFloat(text, number)) return false;
    value = number != 0;
    return true;
}

bool StrToBool(std::string_view text) {
    bool v = false;
    if (!TryStrToBool(text, v)) throw EConvertError(Quoted(text) + " is not a valid boolean value");
    return v;
}

// ---- text ----

std::string Trim(std::string_view s) {
    return TrimLeft(TrimRight(s));
}

std::string TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return std::string(s);
}

std::string TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// Changes ASCII letters only; accented letters need AnsiUpperCase.
std::string UpperCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

namespace {

// Decodes one character at a time, maps it and encodes it again. Nothing here advances pos itself,
// so the loop relies on DecodeUtf8 moving it on, for an invalid byte as well.
template <typename Map> std::string MapCase(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t start = pos;
        char32_t cp = 0;
        if (internal::DecodeUtf8(s, pos, cp)) {
            internal::AppendUtf8(out, map(cp));
        } else {
            out += s[start]; // a stray byte passes through untouched
        }
    }
    return out;
}

} // namespace

std::string AnsiUpperCase(std::string_view s) {
    return MapCase(s, internal::ToUpper);
}
std::string AnsiLowerCase(std::string_view s) {
    return MapCase(s, internal::ToLower);
}

// Comparing sizes first avoids the two conversions for most unequal names. It relies on case
// mapping that leaves byte lengths unchanged.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AnsiUpperCase(a) == AnsiUpperCase(b);
}

// Doubles each quote inside the text, so it's becomes 'it''s'.
std::string QuotedStr(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
    return out;
}

// Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx. "ação"
// is six bytes and gives 4.
int Length(std::string_view s) {
    int n = 0;
    for (char c : s) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// index counts characters from 1, and a smaller one is treated as 1. Both offsets are converted to
// bytes, the second measured from the start of the rest: Copy("ação", 2, 2) gives "çã".
std::string Copy(std::string_view s, int index, int count) {
    if (count <= 0) return {};
    if (index < 1) index = 1;
    const std::size_t start = internal::ByteOffsetOfChar(s, static_cast<std::size_t>(index - 1));
    const std::string_view rest = s.substr(start);
    return std::string(rest.substr(0, internal::ByteOffsetOfChar(rest, static_cast<std::size_t>(count))));
}

// Returns a character position counted from 1, with 0 for not found or an empty sub. The byte
// offset is turned into characters by measuring the text before it: "o" in "ação" is at byte 5 and
// gives 4.
int Pos(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    const std::size_t at = s.find(sub);
    if (at == std::string_view::npos) return 0;
    return Length(s.substr(0, at)) + 1;
}

std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, unsigned flags) {
    // An empty needle would match at every position without moving on.
    if (from.empty()) return std::string(s);
    // The case mapping keeps byte lengths, so offsets found in the folded text hold in the original.
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    const std::string haystack = ignoreCase ? AnsiUpperCase(s) : std::string(s);
    const std::string needle = ignoreCase ? AnsiUpperCase(from) : std::string(from);
    std::string out;
    std::size_t pos = 0;
    while (pos <= haystack.size()) {
        const std::size_t at = haystack.find(needle, pos);
        if (at == std::string::npos) break;
        // Unmatched text is taken from s, not from the folded copy, so its case is kept. pos then
        // skips the match, and inserted text is not searched again.
        out.append(s.substr(pos, at - pos));
        out.append(to);
        pos = at + needle.size();
        if ((flags & rfReplaceAll) == 0) break;
    }
    out.append(s.substr(std::min(pos, s.size())));
    return out;
}

} // namespace rtl
