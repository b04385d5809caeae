// Variant with the platform's variant kinds and its conversion rules under the process format settings.
#pragma once

#include "platform/core/DateUtils.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace rtl {

// Kind codes as the platform numbers them; callers dispatch on VarType().
enum TVarType : std::uint16_t {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varBoolean = 0x000B,
    varByte = 0x0011,
    varWord = 0x0012,
    varInt64 = 0x0014,
    varString = 0x0100,
    varUString = 0x0102,
};

// Fixed point with four decimals, stored as a scaled 64-bit integer.
class Currency {
public:
    constexpr Currency() = default;
    static Currency
    FromDouble(double v); // to the nearest ten-thousandth, ties to even; EVariantError on overflow
    static constexpr Currency FromScaled(std::int64_t scaled) { return Currency(scaled); }
    constexpr std::int64_t Scaled() const { return scaled_; }
    double ToDouble() const { return static_cast<double>(scaled_) / 10000.0; }
    friend constexpr bool operator==(Currency a, Currency b) { return a.scaled_ == b.scaled_; }

private:
    constexpr explicit Currency(std::int64_t s) : scaled_(s) {}
    std::int64_t scaled_ = 0;
};

class Variant {
public:
    Variant() = default; // Empty
    Variant(bool v) : type_(varBoolean), data_(v) {}
    Variant(std::int16_t v) : type_(varSmallint), data_(std::int64_t{v}) {}
    Variant(int v) : type_(varInteger), data_(std::int64_t{v}) {}
    Variant(std::int64_t v) : type_(varInt64), data_(v) {}
    // long long where it is not the same type as std::int64_t (sqlite3_int64, 5LL).
    template <typename T>
    requires(std::same_as<T, long long> && !std::same_as<long long, std::int64_t>) Variant(T v)
        : type_(varInt64), data_(static_cast<std::int64_t>(v)) {}
    Variant(std::uint8_t v) : type_(varByte), data_(std::int64_t{v}) {}
    Variant(std::uint16_t v) : type_(varWord), data_(std::int64_t{v}) {}
    Variant(float v) : type_(varSingle), data_(double{v}) {}
    Variant(double v) : type_(varDouble), data_(v) {}
    Variant(Currency v) : type_(varCurrency), data_(v) {}
    Variant(TDateTime v) : type_(varDate), data_(v.Value()) {}
    Variant(const char* v) : type_(varUString), data_(std::string(v ? v : "")) {}
    Variant(std::string v) : type_(varUString), data_(std::move(v)) {}
    Variant(std::string_view v) : type_(varUString), data_(std::string(v)) {}

    static Variant Null();
    static Variant Empty() { return {}; }
    static Variant AnsiString(std::string v); // varString
    static Variant OleStr(std::string v);     // varOleStr

    TVarType VarType() const { return type_; }
    bool IsNull() const { return type_ == varNull; }
    bool IsEmpty() const { return type_ == varEmpty; }
    bool IsNullOrEmpty() const { return type_ == varNull || type_ == varEmpty; }
    bool IsNumeric() const; // integer kinds, floats and currency
    bool IsString() const;  // varString, varUString, varOleStr

    // Conversions; a Null or unconvertible value raises EVariantError (an EConvertError kind).
    std::string AsString() const; // Null and Empty give ""
    double AsFloat() const;       // Empty gives 0
    std::int64_t AsInt64() const;
    int AsInteger() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    Currency AsCurrency() const;

    // Equality as the platform compares variants: numbers by value, texts exactly, Null equals Null.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    TVarType type_ = varEmpty;
    std::variant<std::monostate, bool, std::int64_t, double, Currency, std::string> data_;
};

class EVariantError : public EConvertError {
public:
    explicit EVariantError(const std::string& message) : EConvertError(message, "EVariantError") {}
};

// The platform's free helpers.
inline Variant Null() {
    return Variant::Null();
}
inline bool VarIsNull(const Variant& v) {
    return v.IsNull();
}
inline bool VarIsEmpty(const Variant& v) {
    return v.IsEmpty();
}
inline TVarType VarType(const Variant& v) {
    return v.VarType();
}
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };
// Order of two variants: numbers and dates by value, texts by character codes, a text against a
// number by the text's value; Null or Empty against anything else, or a text that is no number
// against a number, is vrNotEqual.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

std::string VarToStr(const Variant& v);                            // Null gives ""
std::string VarToStrDef(const Variant& v, const std::string& def); // def for Null and Empty
std::string VarTypeAsText(TVarType type);                          // "Null", "Integer", "UnicodeString"...
// Up to four decimals, trailing zeros dropped: 1234.5 gives "1234,5".
std::string CurrToStr(Currency value);
std::string CurrToStr(Currency value, const TFormatSettings& fs);

} // namespace rtl
