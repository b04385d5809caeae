// Parameters of statements and stored procedures, and free-standing parameter lists.
#include "platform/data/DB.h"

#include <algorithm>

namespace rtl {

// Holds the values bound to statement placeholders, each with a data type and a flag saying
// whether it was ever set. Lists own their parameters and find them by name without regard to
// case; AddParam keeps names unique by overwriting a parameter that already exists. The bound flag
// matters to queries, which fill an unbound parameter from the master dataset. DatabaseError,
// which throws and never returns, serves the data files as their common way to fail.
void DatabaseError(const std::string& message, const std::string& componentName) {
    if (componentName.empty()) throw EDatabaseError(message);
    throw EDatabaseError(componentName + ": " + message);
}

void TParam::SetValue(const Variant& v) {
    // An empty variant is stored as null but still counts as bound, so an explicit null is sent as
    // such.
    value_ = v.IsEmpty() ? Variant::Null() : v;
    bound_ = true;
    // The type is deduced once, from the first value that has one; later values keep it. Null and
    // empty values match no case and leave it unknown.
    if (DataType != ftUnknown) return;
    switch (v.VarType()) {
    case varSmallint:
        DataType = ftSmallint;
        break;
    case varInteger:
    case varByte:
    case varWord:
        DataType = ftInteger;
        break;
    case varInt64:
        DataType = ftLargeint;
        break;
    case varSingle:
    case varDouble:
        DataType = ftFloat;
        break;
    case varCurrency:
        DataType = ftCurrency;
        break;
    case varDate:
        DataType = ftDateTime;
        break;
    case varBoolean:
        DataType = ftBoolean;
        break;
    case varString:
    case varUString:
    case varOleStr:
        DataType = ftString;
        break;
    default:
        break;
    }
}

// Clearing binds null; it does not return the parameter to the unbound state in which a master
// field would fill it.
void TParam::Clear() {
    value_ = Variant::Null();
    bound_ = true;
}

double TParam::AsFloat() const {
    // Null reads as zero here and in the two getters below.
    return value_.IsNullOrEmpty() ? 0.0 : value_.AsFloat();
}
int TParam::AsInteger() const {
    return value_.IsNullOrEmpty() ? 0 : value_.AsInteger();
}
TDateTime TParam::AsDateTime() const {
    return value_.IsNullOrEmpty() ? TDateTime() : value_.AsDateTime();
}

void TParam::SetAsString(std::string_view v) {
    // Unlike the other typed setters, this one keeps a type already declared: text given to an
    // ftDate parameter leaves it ftDate.
    if (DataType == ftUnknown) DataType = ftString;
    value_ = Variant(std::string(v));
    bound_ = true;
}
void TParam::SetAsFloat(double v) {
    DataType = ftFloat;
    value_ = Variant(v);
    bound_ = true;
}
void TParam::SetAsInteger(int v) {
    DataType = ftInteger;
    value_ = Variant(v);
    bound_ = true;
}
void TParam::SetAsLargeInt(std::int64_t v) {
    DataType = ftLargeint;
    value_ = Variant(v);
    bound_ = true;
}
void TParam::SetAsDateTime(TDateTime v) {
    DataType = ftDateTime;
    value_ = Variant(v);
    bound_ = true;
}
void TParam::SetAsDate(TDateTime v) {
    DataType = ftDate;
    value_ = Variant(v);
    bound_ = true;
}
void TParam::SetAsBoolean(bool v) {
    DataType = ftBoolean;
    value_ = Variant(v);
    bound_ = true;
}
void TParam::SetAsCurrency(double v) {
    DataType = ftCurrency;
    value_ = Variant(Currency::FromDouble(v));
    bound_ = true;
}
void TParam::SetAsBlob(std::string bytes) {
    DataType = ftBlob;
    value_ = Variant::AnsiString(std::move(bytes));
    bound_ = true;
}

void TParam::Assign(const TParam& other) {
    Name = other.Name;
    DataType = other.DataType;
    ParamType = other.ParamType;
    value_ = other.value_;
    // The bound flag travels with the value, so a copy of an unset parameter is still unset.
    bound_ = other.bound_;
}

TParam& TParams::operator[](int index) const {
    if (index < 0 || index >= Count()) DatabaseError("List index out of bounds (" + IntToStr(index) + ")");
    return *items_[static_cast<std::size_t>(index)];
}

TParam* TParams::FindParam(std::string_view name) const {
    for (const auto& p : items_)
        if (SameText(p->Name, name)) return p.get();
    return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) const {
    TParam* p = FindParam(name);
    if (p == nullptr) DatabaseError("Parameter '" + std::string(name) + "' not found");
    return *p;
}

TParam& TParams::CreateParam(TFieldType dataType, std::string name, TParamType paramType) {
    return AddParam(TParam(std::move(name), dataType, paramType));
}

TParam& TParams::AddParam(TParam param) {
    // An existing parameter is overwritten in place, so references to it stay valid. New ones are
    // allocated separately and do not move when the list grows.
    if (TParam* existing = FindParam(param.Name)) {
        existing->Assign(param);
        return *existing;
    }
    items_.push_back(std::make_unique<TParam>());
    items_.back()->Assign(param);
    return *items_.back();
}

void TParams::RemoveParam(std::string_view name) {
    std::erase_if(items_, [&](const auto& p) { return SameText(p->Name, name); });
}

void TParams::Assign(const TParams& other) {
    // The old parameters are destroyed, so references to them must not be kept across this call.
    items_.clear();
    for (const auto& p : other.items_)
        AddParam(*p);
}

void TParams::AssignValues(const TParams& other) {
    // Only names present in both lists are copied, type and direction included; the rest stay as
    // they are.
    for (const auto& p : other.items_)
        if (TParam* mine = FindParam(p->Name)) mine->Assign(*p);
}

bool TParams::IsEqual(const TParams& other) const {
    if (Count() != other.Count()) return false;
    // Parameters are compared by position, so the same ones in another order are unequal.
    // Direction and the bound flag are not compared.
    for (int i = 0; i < Count(); ++i) {
        const TParam& a = (*this)[i];
        const TParam& b = other[i];
        if (!SameText(a.Name, b.Name) || a.DataType != b.DataType || !(a.Value() == b.Value())) return false;
    }
    return true;
}

} // namespace rtl
