// Format: specifiers parsed one at a time, numbers written under the given format settings.
#include "platform/core/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace rtl {

namespace {

// Expands a format string against a list of variants. Formatter copies literal text through and
// hands each "%" to Specifier, which reads index, alignment, width and precision, has Convert turn
// an argument into text, and then pads it. Number and Next share one argument cursor, so a "*"
// consumes an argument before the value it applies to. Bad syntax or an unsuitable argument ends
// in EConvertError through Invalid, and running out of arguments does so through Next.
bool IsIntegerArg(const Variant& v) {
    switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varByte:
    case varWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

// Holds views of the format and the arguments and a reference to the settings, so all three must
// outlive it. The cursor moves on as it runs, so one object serves one Run.
class Formatter {
public:
    Formatter(std::string_view format, std::initializer_list<Variant> args, const TFormatSettings& fs)
        : format_(format), args_(args), fs_(fs) {}

    std::string Run() {
        std::string out;
        std::size_t i = 0;
        while (i < format_.size()) {
            const std::size_t pct = format_.find('%', i);
            if (pct == std::string_view::npos) {
                out.append(format_.substr(i));
                break;
            }
            // Literal text before the specifier goes out unchanged; i then stands just after the
            // "%", where Specifier expects it.
            out.append(format_.substr(i, pct - i));
            i = pct + 1;
            if (i < format_.size() && format_[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            out += Specifier(i);
        }
        return out;
    }

private:
    [[noreturn]] void Invalid() const {
        throw EConvertError("Format '" + std::string(format_) + "' invalid or incompatible with argument");
    }

    // Hands out the argument at the cursor and moves on. After an explicit index the following
    // specifiers continue from there: "%1:s %s" takes arguments 1 and 2, counted from zero.
    const Variant& Next() {
        if (next_ >= args_.size()) {
            throw EConvertError("No argument for format '" + std::string(format_) + "'");
        }
        return args_.begin()[next_++];
    }

    // A number written in the format, or "*" taken from the next argument; -1 when absent.
    int Number(std::size_t& i) {
        if (i < format_.size() && format_[i] == '*') {
            ++i;
            const Variant& v = Next();
            if (!IsIntegerArg(v)) Invalid();
            return static_cast<int>(v.AsInt64());
        }
        if (i >= format_.size() || format_[i] < '0' || format_[i] > '9') return -1;
        int n = 0;
        while (i < format_.size() && format_[i] >= '0' && format_[i] <= '9') {
            n = n * 10 + (format_[i++] - '0');
            // Checked after each digit, so n cannot overflow however long the run of digits is.
            if (n > 100000) Invalid();
        }
        return n;
    }

    // The first number is ambiguous until the next character is seen: before ":" it is an argument
    // index, otherwise the width. For "%1:-8s" first is 1, the colon moves it to next_ and resets
    // first to -1, "-" sets left, and a second Number call reads the width 8.
    std::string Specifier(std::size_t& i) {
        int first = Number(i);
        if (i < format_.size() && format_[i] == ':') {
            // An index left out before the colon means argument 0.
            if (first < 0) first = 0;
            next_ = static_cast<std::size_t>(first);
            ++i;
            first = -1;
        }
        bool left = false;
        // A minus sign counts only while no width has been read, since it has to come before the
        // width.
        if (first < 0 && i < format_.size() && format_[i] == '-') {
            left = true;
            ++i;
        }
        const int width = first >= 0 ? first : Number(i);
        int precision = -1;
        if (i < format_.size() && format_[i] == '.') {
            ++i;
            precision = Number(i);
            // A point with no digits after it means precision 0, which differs from -1, no
            // precision given.
            if (precision < 0) precision = 0;
        }
        if (i >= format_.size()) Invalid();
        const char type = format_[i++];
        std::string text = Convert(type, precision);
        // Width is a minimum counted in characters by Length, not in bytes, so accented UTF-8 text
        // still lines up. Longer text is never cut.
        if (width > 0 && static_cast<int>(Length(text)) < width) {
            const std::string pad(static_cast<std::size_t>(width - Length(text)), ' ');
            text = left ? text + pad : pad + text;
        }
        return text;
    }

    // Takes the next argument and renders it by type letter, in either case. For integers
    // precision is a minimum digit count, for strings a maximum character count, and for floats
    // its meaning depends on the letter.
    std::string Convert(char type, int precision) {
        if (type >= 'A' && type <= 'Z') type = static_cast<char>(type + 32);
        switch (type) {
        case 'd':
        case 'u': {
            const Variant& v = Next();
            if (!IsIntegerArg(v)) Invalid();
            const std::int64_t n = v.AsInt64();
            // Adding 1 before negating keeps the smallest 64-bit value from overflowing: -5
            // becomes 4 and then 5 as unsigned.
            std::string digits = type == 'u' && n < 0 ? std::to_string(static_cast<std::uint32_t>(n))
                                                      : std::to_string(n < 0 ? -(n + 1) + 1ull : n + 0ull);
            // Zeros go in before the sign is put on, so "%.5d" with -42 gives "-00042".
            if (precision > 0 && static_cast<int>(digits.size()) < precision) {
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            }
            return (n < 0 && type != 'u') ? "-" + digits : digits;
        }
        case 'x': {
            const Variant& v = Next();
            if (!IsIntegerArg(v)) Invalid();
            const std::int64_t n = v.AsInt64();
            char buf[32];
            // The variant's type decides how wide a negative number's bit pattern is: -1 prints as
            // sixteen F digits for varInt64 and as eight for the smaller types.
            if (v.VarType() == varInt64) {
                std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(n));
            } else {
                std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(n));
            }
            std::string digits = buf;
            if (precision > 0 && static_cast<int>(digits.size()) < precision) {
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            }
            return digits;
        }
        case 'f':
        case 'n':
        case 'g':
        case 'e':
            return Float(type, precision);
        case 's': {
            std::string s = Next().AsString();
            // Copy cuts by characters, so a multi-byte character is not split.
            if (precision >= 0 && Length(s) > precision) s = Copy(s, 1, precision);
            return s;
        }
        default:
            Invalid();
        }
    }

    // Renders any numeric variant, integers included. "f" and "n" default to two decimals, while
    // "g" and "e" read precision as significant digits and take 15 when it is missing or zero.
    std::string Float(char type, int precision) {
        const Variant& v = Next();
        if (!v.IsNumeric()) Invalid();
        const double d = v.AsFloat();
        switch (type) {
        case 'f':
            return FloatToStrF(d, ffFixed, 15, precision < 0 ? 2 : precision, fs_);
        case 'n':
            return FloatToStrF(d, ffNumber, 15, precision < 0 ? 2 : precision, fs_);
        case 'g':
            return FloatToStrF(d, ffGeneral, precision <= 0 ? 15 : precision, 3, fs_);
        default:
            break;
        }
        // Scientific: one digit, precision-1 decimals, and an exponent of at least three digits.
        if (!std::isfinite(d)) return FloatToStr(d, fs_);
        // Precision counts the digit before the point as well, hence digits - 1 below. With
        // "%.3e", 1234.5 is printed as "1.23E+03" and leaves here as "1.23E+003".
        const int digits = std::clamp(precision <= 0 ? 15 : precision, 1, 15);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*E", digits - 1, d);
        std::string s = buf;
        const std::size_t e = s.find('E');
        std::string mantissa = s.substr(0, e);
        // Skips the "E" and the sign, which printf always writes, leaving only the exponent's
        // digits to pad.
        std::string exponent = s.substr(e + 2);
        const char sign = s[e + 1];
        if (exponent.size() < 3) exponent.insert(0, 3 - exponent.size(), '0');
        for (char& c : mantissa) {
            if (c == '.') c = fs_.DecimalSeparator;
        }
        return mantissa + "E" + sign + exponent;
    }

    std::string_view format_;
    std::initializer_list<Variant> args_;
    const TFormatSettings& fs_;
    // Index of the argument Next returns; an explicit "n:" overwrites it.
    std::size_t next_ = 0;
};

} // namespace

std::string Format(std::string_view format, std::initializer_list<Variant> args) {
    return Format(format, args, FormatSettings());
}

std::string Format(std::string_view format, std::initializer_list<Variant> args, const TFormatSettings& fs) {
    return Formatter(format, args, fs).Run();
}

} // namespace rtl
