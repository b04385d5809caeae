// Variant conversions and comparison under the process format settings, and the currency type.
#include "platform/core/Variant.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {

// Turns a tagged value into text, numbers, booleans, dates or currency, and compares two such
// values. The type tag decides which alternative of the stored data is read, so tag and data must
// always agree. Narrower conversions lean on wider ones: AsInteger goes through AsInt64, while
// AsDateTime and AsCurrency fall back on AsFloat. Empty reads as zero, false or empty text; Null
// gives empty text but raises EVariantError from the other conversions. Comparison stays within
// one exact kind where both sides share it and otherwise meets in double.
[[noreturn]] void CannotConvert(TVarType from, std::string_view to) {
    throw EVariantError("Could not convert variant of type (" + VarTypeAsText(from) + ") into type (" +
                        std::string(to) + ")");
}

// Raised when the value does read as a number but lies outside the target's range, unlike
// CannotConvert, which means there is no reading at all.
[[noreturn]] void Overflow(TVarType from, std::string_view to) {
    throw EVariantError("Overflow while converting variant of type (" + VarTypeAsText(from) +
                        ") into type (" + std::string(to) + ")");
}

// These kinds share a single std::int64_t payload, so a true result is what permits reading that
// alternative from the data.
bool IsIntegerKind(TVarType t) {
    return t == varSmallint || t == varInteger || t == varByte || t == varWord || t == varInt64;
}

// Whole numbers from floating values round to the nearest, ties to even, as the platform does.
std::int64_t RoundToInt64(double v, TVarType from, std::string_view to) {
    const double r = std::nearbyint(v);
    // The test is negated so that NaN, which fails both comparisons, is rejected too. The upper
    // bound is exclusive because 2^63 itself does not fit, while -2^63 does; casting an unchecked
    // value would be undefined.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) Overflow(from, to);
    return static_cast<std::int64_t>(r);
}

} // namespace

Currency Currency::FromDouble(double v) {
    // The amount is held as a whole count of ten-thousandths, so 1.5 becomes 15000 and digits past
    // the fourth decimal are rounded away.
    const double scaled = std::nearbyint(v * 10000.0);
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) {
        throw EVariantError("Floating point value out of the range of Currency");
    }
    return Currency(static_cast<std::int64_t>(scaled));
}

// Supplies the type names used in the conversion errors; a tag outside the listed ones yields
// Unknown instead of failing.
std::string VarTypeAsText(TVarType type) {
    switch (type) {
    case varEmpty:
        return "Empty";
    case varNull:
        return "Null";
    case varSmallint:
        return "Smallint";
    case varInteger:
        return "Integer";
    case varSingle:
        return "Single";
    case varDouble:
        return "Double";
    case varCurrency:
        return "Currency";
    case varDate:
        return "Date";
    case varOleStr:
        return "OleStr";
    case varBoolean:
        return "Boolean";
    case varByte:
        return "Byte";
    case varWord:
        return "Word";
    case varInt64:
        return "Int64";
    case varString:
        return "String";
    case varUString:
        return "UnicodeString";
    }
    return "Unknown";
}

std::string CurrToStr(Currency value) {
    return CurrToStr(value, FormatSettings());
}

std::string CurrToStr(Currency value, const TFormatSettings& fs) {
    const std::int64_t scaled = value.Scaled();
    const bool negative = scaled < 0;
    // Through unsigned so the most negative value has a magnitude too.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / 10000);
    std::string frac = std::to_string(magnitude % 10000);
    // Restores the leading zeros lost by to_string before trailing ones are cut: a scaled 10500
    // splits into 1 and "500", which is padded to "0500" and trimmed to "05", giving 1,05 with a
    // comma separator. The remainder has one to four digits, so the subtraction cannot wrap.
    frac.insert(0, 4 - frac.size(), '0');
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    // A whole amount has lost all its decimals by now and is written without a separator.
    if (!frac.empty()) {
        out += fs.DecimalSeparator;
        out += frac;
    }
    return out;
}

Variant Variant::Null() {
    Variant v;
    v.type_ = varNull;
    return v;
}

Variant Variant::AnsiString(std::string v) {
    // The text is stored by the string constructor and only the tag changes afterwards, so the
    // payload is the same for all string kinds.
    Variant r(std::move(v));
    r.type_ = varString;
    return r;
}

Variant Variant::OleStr(std::string v) {
    Variant r(std::move(v));
    r.type_ = varOleStr;
    return r;
}

// Dates and booleans do not count as numeric here, even though AsFloat accepts them.
bool Variant::IsNumeric() const {
    return IsIntegerKind(type_) || type_ == varSingle || type_ == varDouble || type_ == varCurrency;
}

bool Variant::IsString() const {
    return type_ == varString || type_ == varUString || type_ == varOleStr;
}

std::string Variant::AsString() const {
    switch (type_) {
    case varEmpty:
    case varNull:
        return {};
    case varBoolean:
        return std::get<bool>(data_) ? "True" : "False";
    case varSingle:
        // A single is kept as a double, so seven significant digits hide the noise of widening:
        // 0.1 shows as 0.1 and not 0.100000001.
        return FloatToStrF(std::get<double>(data_), ffGeneral, 7, 0);
    case varDouble:
        return FloatToStr(std::get<double>(data_));
    case varDate:
        return DateTimeToStr(TDateTime(std::get<double>(data_)));
    case varCurrency:
        return CurrToStr(std::get<Currency>(data_));
    default:
        break;
    }
    if (IsIntegerKind(type_)) return IntToStr(std::get<std::int64_t>(data_));
    return std::get<std::string>(data_);
}

double Variant::AsFloat() const {
    switch (type_) {
    case varEmpty:
        return 0;
    case varBoolean:
        // True is -1 in the numeric conversions, not 1; AsInt64 follows the same rule.
        return std::get<bool>(data_) ? -1 : 0;
    case varSingle:
    case varDouble:
    case varDate:
        return std::get<double>(data_);
    case varCurrency:
        return std::get<Currency>(data_).ToDouble();
    default:
        break;
    }
    if (IsIntegerKind(type_)) return static_cast<double>(std::get<std::int64_t>(data_));
    if (IsString()) {
        double v = 0;
        if (TryStrToFloat(std::get<std::string>(data_), v)) return v;
    }
    // Reached by Null and by text that does not parse as a number.
    CannotConvert(type_, "Double");
}

std::int64_t Variant::AsInt64() const {
    switch (type_) {
    case varEmpty:
        return 0;
    case varBoolean:
        return std::get<bool>(data_) ? -1 : 0;
    case varSingle:
    case varDouble:
    case varDate:
        return RoundToInt64(std::get<double>(data_), type_, "Int64");
    case varCurrency: {
        const std::int64_t scaled = std::get<Currency>(data_).Scaled();
        // Division truncates toward zero and the remainder keeps the sign, so one of the two
        // adjustments below at most can apply. 25000 gives q 2, r 5000 and stays 2; 35000 gives 3
        // and goes to 4; -35000 gives -3 and goes to -4.
        std::int64_t q = scaled / 10000;
        const std::int64_t r = scaled % 10000;
        // Ties to even, like every other rounding of a variant to a whole number.
        if (r > 5000 || (r == 5000 && (q % 2) != 0)) ++q;
        if (r < -5000 || (r == -5000 && (q % 2) != 0)) --q;
        return q;
    }
    default:
        break;
    }
    if (IsIntegerKind(type_)) return std::get<std::int64_t>(data_);
    if (IsString()) {
        const std::string& s = std::get<std::string>(data_);
        std::int64_t i = 0;
        // The integer reading comes first because a double cannot hold every 64-bit value exactly;
        // only text that is not a plain integer is read as a float and rounded.
        if (TryStrToInt64(s, i)) return i;
        double d = 0;
        if (TryStrToFloat(s, d)) return RoundToInt64(d, type_, "Int64");
    }
    CannotConvert(type_, "Int64");
}

int Variant::AsInteger() const {
    // Checked here so the error names Integer; AsInt64 would report Int64.
    if (type_ == varNull) CannotConvert(type_, "Integer");
    const std::int64_t v = AsInt64();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        Overflow(type_, "Integer");
    return static_cast<int>(v);
}

bool Variant::AsBoolean() const {
    switch (type_) {
    case varEmpty:
        return false;
    case varBoolean:
        return std::get<bool>(data_);
    case varSingle:
    case varDouble:
    case varDate:
        // Any nonzero value is true, fractions included, since nothing is rounded first.
        return std::get<double>(data_) != 0;
    case varCurrency:
        return std::get<Currency>(data_).Scaled() != 0;
    default:
        break;
    }
    if (IsIntegerKind(type_)) return std::get<std::int64_t>(data_) != 0;
    if (IsString()) {
        bool b = false;
        if (TryStrToBool(std::get<std::string>(data_), b)) return b;
    }
    CannotConvert(type_, "Boolean");
}

TDateTime Variant::AsDateTime() const {
    // Text is parsed as a date and never reaches AsFloat, so it is not taken as a serial number.
    if (IsString()) {
        TDateTime d;
        if (TryStrToDateTime(std::get<std::string>(data_), d)) return d;
        CannotConvert(type_, "Date");
    }
    if (type_ == varNull) CannotConvert(type_, "Date");
    return TDateTime(AsFloat());
}

Currency Variant::AsCurrency() const {
    if (type_ == varCurrency) return std::get<Currency>(data_);
    if (type_ == varNull) CannotConvert(type_, "Currency");
    if (IsIntegerKind(type_)) {
        const std::int64_t v = std::get<std::int64_t>(data_);
        // The range is tested before multiplying because signed overflow is undefined. The limits
        // are 922337203685477 either way; staying in integers also avoids rounding through double.
        if (v > INT64_MAX / 10000 || v < INT64_MIN / 10000) Overflow(type_, "Currency");
        return Currency::FromScaled(v * 10000);
    }
    double d = 0;
    try {
        d = AsFloat();
    } catch (const EVariantError&) {
        // Rewords the failure so that it names Currency instead of the intermediate Double. The
        // range error from FromDouble is raised outside the try and passes unchanged.
        CannotConvert(type_, "Currency");
    }
    return Currency::FromDouble(d);
}

namespace {

enum class Cmp { Text, Integer, Float, Currency, Boolean };

Cmp CompareKind(TVarType t) {
    if (t == varString || t == varUString || t == varOleStr) return Cmp::Text;
    if (IsIntegerKind(t)) return Cmp::Integer;
    if (t == varCurrency) return Cmp::Currency;
    if (t == varBoolean) return Cmp::Boolean;
    // Takes singles, doubles and dates; Null and Empty are settled before this is called.
    return Cmp::Float;
}

} // namespace

bool operator==(const Variant& a, const Variant& b) {
    const bool aSpecial = a.IsNullOrEmpty();
    const bool bSpecial = b.IsNullOrEmpty();
    // Null equals Null and Empty equals Empty, but the two differ from each other and from every
    // actual value.
    if (aSpecial || bSpecial) return a.type_ == b.type_;
    const Cmp ka = CompareKind(a.type_);
    const Cmp kb = CompareKind(b.type_);
    if (ka == Cmp::Text && kb == Cmp::Text)
        return std::get<std::string>(a.data_) == std::get<std::string>(b.data_);
    if (ka == Cmp::Integer && kb == Cmp::Integer) {
        return std::get<std::int64_t>(a.data_) == std::get<std::int64_t>(b.data_);
    }
    if (ka == Cmp::Currency && kb == Cmp::Currency)
        return std::get<Currency>(a.data_) == std::get<Currency>(b.data_);
    if (ka == Cmp::Boolean && kb == Cmp::Boolean) return std::get<bool>(a.data_) == std::get<bool>(b.data_);
    // A text against a number or date: equal only when the text reads as that value.
    if (ka == Cmp::Text || kb == Cmp::Text) {
        const Variant& text = ka == Cmp::Text ? a : b;
        const Variant& other = ka == Cmp::Text ? b : a;
        const std::string& s = std::get<std::string>(text.data_);
        if (other.type_ == varDate) {
            TDateTime d;
            return TryStrToDateTime(s, d) && d.Value() == std::get<double>(other.data_);
        }
        double x = 0;
        return TryStrToFloat(s, x) && x == other.AsFloat();
    }
    // Mixed kinds meet as doubles, so integer 1 equals currency 1, and True equals -1.
    return a.AsFloat() == b.AsFloat();
}

namespace {

// NaN would come out as greater here, so callers must exclude it beforehand.
template <typename T> TVariantRelationship Relate(const T& a, const T& b) {
    if (a == b) return vrEqual;
    return a < b ? vrLessThan : vrGreaterThan;
}

// Reads the text in the terms of the other operand, as a date against a date and as a number
// otherwise; false means it has no such reading.
bool TextAsNumber(const Variant& text, const Variant& other, double& out) {
    const std::string s = text.AsString();
    if (other.VarType() == varDate) {
        TDateTime d;
        if (!TryStrToDateTime(s, d)) return false;
        out = d;
        return true;
    }
    return TryStrToFloat(s, out);
}

} // namespace

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
    // Null and Empty have no order, so a mismatch is reported as not equal, never as less or
    // greater.
    if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) return a.VarType() == b.VarType() ? vrEqual : vrNotEqual;
    // Text is ordered by bytes and case counts, so "B" sorts before "a".
    if (a.IsString() && b.IsString()) return Relate(a.AsString(), b.AsString());
    // Removing the three fractional types from the numeric ones leaves the integers, which are
    // compared as 64-bit values without the precision loss of a double.
    const bool aInt =
        a.IsNumeric() && a.VarType() != varSingle && a.VarType() != varDouble && a.VarType() != varCurrency;
    const bool bInt =
        b.IsNumeric() && b.VarType() != varSingle && b.VarType() != varDouble && b.VarType() != varCurrency;
    if (aInt && bInt) return Relate(a.AsInt64(), b.AsInt64());
    if (a.VarType() == varCurrency && b.VarType() == varCurrency) {
        return Relate(a.AsCurrency().Scaled(), b.AsCurrency().Scaled());
    }
    double x = 0;
    double y = 0;
    if (a.IsString()) {
        if (!TextAsNumber(a, b, x)) return vrNotEqual;
        // Two texts were handled above, so the other side is not text and converts directly.
        y = b.AsFloat();
    } else if (b.IsString()) {
        if (!TextAsNumber(b, a, y)) return vrNotEqual;
        x = a.AsFloat();
    } else {
        x = a.AsFloat();
        y = b.AsFloat();
    }
    if (std::isnan(x) || std::isnan(y)) return vrNotEqual;
    return Relate(x, y);
}

std::string VarToStr(const Variant& v) {
    return v.AsString();
}

std::string VarToStrDef(const Variant& v, const std::string& def) {
    // The default replaces only Null and Empty; a stored empty string is returned as it is.
    return v.IsNullOrEmpty() ? def : v.AsString();
}

} // namespace rtl
