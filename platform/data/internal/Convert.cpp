// Conversions between variants and server cells, and the column-to-field-kind rules.
#include "platform/data/internal/Convert.h"

#include "platform/core/DateUtils.h"

#include <cmath>

namespace rtl::internal {

// Moves values both ways between variants and server cells, and picks the field kind of a result
// column. ToCell and FromCell choose the conversion by field kind, using the family tests here,
// while FromVariantKind and ValueToVariant go by what the value itself holds when no kind is
// known. MapColumn goes by the declared column type and looks at the rows only when that type is
// Unknown. FromCell deals with Null before it converts, since CellDouble throws on it.
bool IsStringType(TFieldType t) {
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftOraClob;
}
bool IsIntegerType(TFieldType t) {
    return t == ftShortint || t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint;
}
bool IsFloatType(TFieldType t) {
    return t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd;
}
bool IsDateType(TFieldType t) {
    return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}

namespace {

// Null and blob cells throw, so callers must test for Null first. A date gives its day count,
// which lets FromCell build a TDateTime from either a date or a number.
double CellDouble(const server::Value& v) {
    switch (v.kind()) {
    case server::Value::Kind::Integer:
        return static_cast<double>(v.asInteger());
    case server::Value::Kind::Real:
        return v.asReal();
    case server::Value::Kind::Date:
        return v.asDate().days;
    case server::Value::Kind::Text:
        return StrToFloat(v.asText());
    default:
        throw EConvertError("Invalid numeric value");
    }
}

std::string BlobText(const server::Blob& b) {
    return std::string(b.begin(), b.end());
}

// The variant's own type picks the kind of cell. There is no test for Null or empty text here, so
// ToCell and ParamToValue return for those before they call it.
server::Value FromVariantKind(const Variant& v) {
    switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varByte:
    case varWord:
    case varInt64:
        return server::Value(v.AsInt64());
    case varBoolean:
        return server::Value(std::int64_t{v.AsBoolean() ? 1 : 0});
    case varSingle:
    case varDouble:
    case varCurrency:
        return server::Value(v.AsFloat());
    case varDate:
        return server::Value(server::Date{v.AsDateTime().Value()});
    default:
        return server::Value(v.AsString());
    }
}

} // namespace

std::string CellText(const server::Value& v) {
    switch (v.kind()) {
    case server::Value::Kind::Null:
        return {};
    case server::Value::Kind::Integer:
        return IntToStr(v.asInteger());
    case server::Value::Kind::Real:
        return FloatToStr(v.asReal());
    case server::Value::Kind::Text:
        return v.asText();
    case server::Value::Kind::Blob:
        return BlobText(v.asBlob());
    case server::Value::Kind::Date:
        return DateTimeToStr(TDateTime(v.asDate().days));
    }
    return {};
}

server::Value ToCell(TFieldType type, const Variant& v) {
    if (v.IsNullOrEmpty()) return {};
    // Empty text becomes Null whatever the kind, so an empty number or date does not reach the
    // parsers below.
    if (v.IsString() && v.AsString().empty()) return {};
    if (IsStringType(type)) return server::Value(v.AsString());
    if (IsIntegerType(type)) {
        if (v.IsString()) return server::Value(StrToInt64(Trim(v.AsString())));
        return server::Value(v.AsInt64());
    }
    if (type == ftBoolean) return server::Value(std::int64_t{v.AsBoolean() ? 1 : 0});
    if (IsFloatType(type)) {
        if (v.IsString()) return server::Value(StrToFloat(Trim(v.AsString())));
        return server::Value(v.AsFloat());
    }
    if (IsDateType(type)) {
        if (v.IsString()) return server::Value(server::Date{StrToDateTime(Trim(v.AsString())).Value()});
        return server::Value(server::Date{v.AsDateTime().Value()});
    }
    if (type == ftBlob || type == ftOraBlob) {
        const std::string s = v.AsString();
        return server::Value(server::Blob(s.begin(), s.end()));
    }
    return FromVariantKind(v);
}

Variant FromCell(TFieldType type, const server::Value& v) {
    // Must stay first: CellText would turn Null into an empty string and CellDouble would throw.
    if (v.isNull()) return Variant::Null();
    if (IsStringType(type)) return Variant(CellText(v));
    switch (type) {
    case ftShortint:
    case ftSmallint:
    case ftInteger:
    case ftWord:
        // A whole cell is taken as it is; others are rounded to the nearest with halves away from
        // zero, so 2.5 gives 3 and -2.5 gives -3.
        return Variant(static_cast<int>(
            v.kind() == server::Value::Kind::Integer ? v.asInteger() : std::llround(CellDouble(v))));
    case ftLargeint:
        // The Integer case avoids the trip through double, which holds every whole number only up
        // to 2^53: 9007199254740993 would come back as 9007199254740992.
        return Variant(v.kind() == server::Value::Kind::Integer
                           ? v.asInteger()
                           : static_cast<std::int64_t>(std::llround(CellDouble(v))));
    case ftBoolean:
        return Variant(CellDouble(v) != 0.0);
    case ftCurrency:
    case ftBCD:
        return Variant(Currency::FromDouble(CellDouble(v)));
    case ftFloat:
    case ftFMTBcd:
        return Variant(CellDouble(v));
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        if (v.kind() == server::Value::Kind::Text) return Variant(StrToDateTime(v.asText()));
        return Variant(TDateTime(CellDouble(v)));
    case ftBlob:
    case ftOraBlob:
        return Variant::AnsiString(CellText(v));
    default:
        break;
    }
    // Passing ftUnknown ends the exchange between the two functions, because ValueToVariant calls
    // back here only for a known kind.
    return ValueToVariant(v, ftUnknown);
}

server::Value ParamToValue(const TParam& p) {
    const Variant& v = p.Value();
    if (v.IsNullOrEmpty()) return {};
    if (v.IsString() && v.AsString().empty()) return {};
    if (p.DataType == ftUnknown) return FromVariantKind(v);
    return ToCell(p.DataType, v);
}

Variant ValueToVariant(const server::Value& v, TFieldType type) {
    if (type != ftUnknown) return FromCell(type, v);
    switch (v.kind()) {
    case server::Value::Kind::Null:
        return Variant::Null();
    case server::Value::Kind::Integer: {
        const std::int64_t i = v.asInteger();
        // Values that fit 32 bits come back as int and the rest as 64-bit: 2147483647 is an int,
        // 2147483648 is not.
        if (i >= INT32_MIN && i <= INT32_MAX) return Variant(static_cast<int>(i));
        return Variant(i);
    }
    case server::Value::Kind::Real:
        return Variant(v.asReal());
    case server::Value::Kind::Text:
        return Variant(v.asText());
    case server::Value::Kind::Blob:
        return Variant::AnsiString(BlobText(v.asBlob()));
    case server::Value::Kind::Date:
        return Variant(TDateTime(v.asDate().days));
    }
    return Variant::Null();
}

namespace {

// Kind of a column the server could not type (an expression), from every value that is not Null:
// a column holding both whole and fractional numbers is a float column.
TFieldType InferFromValues(const server::Rows& rows, std::size_t index, TFieldMapping mapping) {
    bool integer = false, real = false, date = false, blob = false, text = false;
    for (const auto& row : rows) {
        if (index >= row.size()) continue;
        switch (row[index].kind()) {
        case server::Value::Kind::Integer:
            integer = true;
            break;
        case server::Value::Kind::Real:
            real = true;
            break;
        case server::Value::Kind::Date:
            date = true;
            break;
        case server::Value::Kind::Blob:
            blob = true;
            break;
        case server::Value::Kind::Text:
            text = true;
            break;
        case server::Value::Kind::Null:
            break;
        }
    }
    // The order is a precedence: one text value outweighs all other kinds, and a single 1.5 among
    // whole numbers makes the column ftFloat. With no rows, or only Null in them, no flag is set
    // and the last line gives ftString.
    if (text) return ftString;
    if (blob) return ftBlob;
    if (date) return mapping == TFieldMapping::BDE ? ftDateTime : ftTimeStamp;
    if (real) return ftFloat;
    // BDE mapping gives whole numbers ftFloat too, in line with what MapColumn does for a declared
    // Number.
    if (integer) return mapping == TFieldMapping::BDE ? ftFloat : ftLargeint;
    return ftString;
}

// Each limit is the largest digit count whose values all fit the kind: 99 in 8 bits, 9999 in 16,
// 999999999 in 32 and eighteen nines in 64. NUMBER(10) can reach 9999999999, so it needs
// ftLargeint. Scale is tested first, so NUMBER(5,2) is ftFloat despite its small precision.
TFieldType FireDacNumber(const server::Column& c) {
    if (c.scale > 0) return ftFloat;
    if (c.precision <= 0) return ftFMTBcd; // NUMBER without precision
    if (c.precision <= 2) return ftShortint;
    if (c.precision <= 4) return ftSmallint;
    if (c.precision <= 9) return ftInteger;
    if (c.precision <= 18) return ftLargeint;
    return ftFMTBcd;
}

} // namespace

// Only Unknown columns depend on the data, so the kind of such a column can differ between two
// openings of the same query.
TFieldType MapColumn(const server::Column& column, TFieldMapping mapping, const server::Rows& rows,
                     std::size_t index) {
    const bool bde = mapping == TFieldMapping::BDE;
    switch (column.type) {
    case server::ColumnType::Number:
        return bde ? ftFloat : FireDacNumber(column);
    case server::ColumnType::Varchar2:
    case server::ColumnType::Rowid:
        return ftString;
    case server::ColumnType::Char:
        return bde ? ftString : ftFixedChar;
    case server::ColumnType::Date:
        return bde ? ftDateTime : ftTimeStamp;
    case server::ColumnType::Blob:
        return ftBlob;
    case server::ColumnType::Clob:
        return ftMemo;
    case server::ColumnType::Unknown:
        break;
    }
    return InferFromValues(rows, index, mapping);
}

} // namespace rtl::internal
