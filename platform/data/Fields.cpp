// Fields: typed access to the current record's values, display texts and the field list.
#include "platform/core/DateUtils.h"
#include "platform/data/DB.h"
#include "platform/data/internal/Convert.h"
#include "platform/data/internal/MaskText.h"
#include "platform/data/internal/RecordStore.h"

#include <cmath>

namespace rtl {

// Reads and writes one column of a dataset's current record through typed accessors and builds its
// display and edit texts. Reads fetch the cell from the dataset by way of CellValue and convert it
// by the field's data type; writes all pass through SetValue to the dataset, which holds the data.
// A field without a dataset reads as null but refuses writes. The file also creates field objects
// by data type and looks them up by position or name.
TField::TField(TFieldType dataType, std::string fieldName)
    : FieldName(std::move(fieldName)), dataType_(dataType) {}
TField::~TField() = default;

// Searches the dataset's list by pointer on each call, so the answer follows any reordering; -1
// means no dataset or not in its list.
int TField::Index() const {
    if (dataSet_ == nullptr) return -1;
    const auto& items = dataSet_->Fields.items_;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == this) return static_cast<int>(i);
    return -1;
}

// Defined beside the fields, which read it for every value: here it inlines into them.
const server::Value& TDataSet::CellValue(const TField& field) const {
    // ShownCell returns null when it has no cell to offer, and the lookup then falls back to
    // FindCell.
    if (const server::Value* cell = ShownCell(field)) return *cell;
    return FindCell(field);
}

Variant TField::Value() const {
    if (dataSet_ == nullptr) return Variant::Null();
    return internal::FromCell(dataType_, dataSet_->CellValue(*this));
}

void TField::SetValue(const Variant& v) {
    // Reading without a dataset gives null, but a write would be lost silently, so it raises an
    // error instead.
    if (dataSet_ == nullptr) DatabaseError("Field '" + FieldName + "' has no dataset");
    dataSet_->SetFieldValue(*this, v);
}

Variant TField::OldValue() const {
    if (dataSet_ == nullptr) return Variant::Null();
    const server::Value* cell = dataSet_->OriginalCell(*this);
    // A record may have no original cell for this field; that reads as null, just like an original
    // value that was null.
    return cell == nullptr ? Variant::Null() : internal::FromCell(dataType_, *cell);
}

bool TField::IsNull() const {
    return dataSet_ == nullptr || dataSet_->CellValue(*this).isNull();
}

std::string TField::StringOfCell() const {
    if (dataSet_ == nullptr) return {};
    const server::Value& cell = dataSet_->CellValue(*this);
    if (cell.isNull()) return {};
    // Texts are read straight from the record; other kinds go through their variant.
    if (cell.kind() == server::Value::Kind::Text && (dataType_ == ftString || dataType_ == ftFixedChar ||
                                                     dataType_ == ftWideString || dataType_ == ftMemo))
        return cell.asText();
    return RawText();
}

std::string TField::RawText() const {
    // There is no null test here: StringOfCell, DisplayText and Text return an empty string for a
    // null cell before they call this.
    const Variant v = Value();
    switch (dataType_) {
    case ftDate:
        return DateToStr(v.AsDateTime());
    case ftTime:
        return TimeToStr(v.AsDateTime());
    case ftDateTime:
    case ftTimeStamp:
        return DateTimeToStr(v.AsDateTime());
    case ftBoolean:
        return v.AsBoolean() ? "True" : "False";
    case ftCurrency:
    case ftBCD:
        return FloatToStr(v.AsFloat());
    default:
        return v.AsString();
    }
}

double TField::FloatOfCell() const {
    if (dataSet_ == nullptr) return 0.0;
    const server::Value& cell = dataSet_->CellValue(*this);
    // Real and integer cells are read directly, without building a variant: an integer cell of 7
    // gives 7.0. Other kinds, such as a number held as text, are converted through the field's
    // data type.
    switch (cell.kind()) {
    case server::Value::Kind::Null:
        return 0.0;
    case server::Value::Kind::Real:
        return cell.asReal();
    case server::Value::Kind::Integer:
        return static_cast<double>(cell.asInteger());
    default:
        return Value().AsFloat();
    }
}
int TField::IntegerOfCell() const {
    if (dataSet_ == nullptr) return 0;
    const server::Value& cell = dataSet_->CellValue(*this);
    // Null reads as 0 here, and as zero, false or a default date in the accessors below, so a
    // caller that must tell null from zero has to ask IsNull.
    if (cell.isNull()) return 0;
    if (cell.kind() == server::Value::Kind::Integer) return static_cast<int>(cell.asInteger());
    return Value().AsInteger();
}
std::int64_t TField::AsLargeInt() const {
    return IsNull() ? 0 : Value().AsInt64();
}
bool TField::AsBoolean() const {
    return IsNull() ? false : Value().AsBoolean();
}
TDateTime TField::AsDateTime() const {
    return IsNull() ? TDateTime() : Value().AsDateTime();
}
Currency TField::AsCurrency() const {
    return IsNull() ? Currency() : Value().AsCurrency();
}

// The typed setters only wrap their argument in a variant; what a write does to the record is
// decided in one place, the dataset's SetFieldValue.
void TField::SetAsString(std::string_view v) {
    SetValue(Variant(std::string(v)));
}
void TField::SetAsFloat(double v) {
    SetValue(Variant(v));
}
void TField::SetAsInteger(int v) {
    SetValue(Variant(v));
}
void TField::SetAsLargeInt(std::int64_t v) {
    SetValue(Variant(v));
}
void TField::SetAsBoolean(bool v) {
    SetValue(Variant(v));
}
void TField::SetAsDateTime(TDateTime v) {
    SetValue(Variant(v));
}
void TField::SetAsCurrency(Currency v) {
    SetValue(Variant(v));
}

std::string TField::DisplayText() const {
    // The handler comes before the null test, so it can supply a text for a null value too. Its
    // last argument is true for display text and false for edit text. The cast is needed because
    // the handler takes a non-const field.
    if (OnGetText) {
        std::string text;
        OnGetText(const_cast<TField*>(this), text, true);
        return text;
    }
    if (IsNull()) return {};
    if (internal::IsIntegerType(dataType_) || internal::IsFloatType(dataType_))
        return DisplayFormat.empty() ? RawText() : FormatFloat(DisplayFormat, AsFloat());
    if (internal::IsDateType(dataType_))
        return DisplayFormat.empty() ? RawText() : FormatDateTime(DisplayFormat, AsDateTime());
    switch (dataType_) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        // The mask applies to the string types alone, and only to non-null values, as nulls have
        // already returned.
        if (!EditMask.empty()) return internal::FormatMaskText(EditMask, AsString());
        return AsString();
    case ftMemo:
    case ftBlob:
        // Long contents are not shown; the text is just the kind, "(MEMO)" or "(BLOB)".
        return "(" + std::string(dataType_ == ftMemo ? "MEMO" : "BLOB") + ")";
    default:
        return RawText();
    }
}

// Differs from DisplayText in using EditFormat for numbers, applying no edit mask or date format,
// and returning a memo's string instead of "(MEMO)", since this is the text a user edits.
std::string TField::Text() const {
    if (OnGetText) {
        std::string text;
        OnGetText(const_cast<TField*>(this), text, false);
        return text;
    }
    if (IsNull()) return {};
    if (internal::IsIntegerType(dataType_) || internal::IsFloatType(dataType_))
        return EditFormat.empty() ? RawText() : FormatFloat(EditFormat, AsFloat());
    return AsString();
}

void TField::SetText(std::string_view text) {
    // A handler replaces the default assignment completely: nothing is stored unless the handler
    // stores it.
    if (OnSetText) {
        OnSetText(this, std::string(text));
        return;
    }
    SetAsString(text);
}

// The flags are indexed by slot_, so a field with no slot, a calculated field or a slot past the
// end of the flags counts as unmodified. So does every field while the record is not being edited.
bool TField::Modified() const {
    if (dataSet_ == nullptr || slot_ < 0 || Calculated() || !dataSet_->store_) return false;
    const auto& flags = dataSet_->store_->blobModified;
    return dataSet_->store_->editing && static_cast<std::size_t>(slot_) < flags.size() && flags[slot_];
}

// Sets the flag even outside an edit, though Modified reports it only while the store is editing.
// Fields without a flag are ignored.
void TField::SetModified(bool on) {
    if (dataSet_ == nullptr || slot_ < 0 || Calculated() || !dataSet_->store_) return;
    auto& flags = dataSet_->store_->blobModified;
    if (static_cast<std::size_t>(slot_) < flags.size()) flags[slot_] = on;
}

std::unique_ptr<TField> CreateFieldOfType(TFieldType type, std::string name, int size) {
    std::unique_ptr<TField> f;
    switch (type) {
    case ftFixedChar:
        f = std::make_unique<TFixedCharField>(std::move(name));
        break;
    case ftWideString:
        f = std::make_unique<TWideStringField>(std::move(name));
        break;
    case ftShortint:
        f = std::make_unique<TShortintField>(std::move(name));
        break;
    case ftSmallint:
        f = std::make_unique<TSmallintField>(std::move(name));
        break;
    case ftInteger:
        f = std::make_unique<TIntegerField>(std::move(name));
        break;
    case ftWord:
        f = std::make_unique<TWordField>(std::move(name));
        break;
    case ftLargeint:
        f = std::make_unique<TLargeintField>(std::move(name));
        break;
    case ftBoolean:
        f = std::make_unique<TBooleanField>(std::move(name));
        break;
    case ftFloat:
        f = std::make_unique<TFloatField>(std::move(name));
        break;
    case ftCurrency:
        f = std::make_unique<TCurrencyField>(std::move(name));
        break;
    case ftBCD:
        f = std::make_unique<TBCDField>(std::move(name));
        break;
    case ftFMTBcd:
        f = std::make_unique<TFMTBCDField>(std::move(name));
        break;
    case ftDate:
        f = std::make_unique<TDateField>(std::move(name));
        break;
    case ftTime:
        f = std::make_unique<TTimeField>(std::move(name));
        break;
    case ftDateTime:
        f = std::make_unique<TDateTimeField>(std::move(name));
        break;
    case ftTimeStamp:
        f = std::make_unique<TSQLTimeStampField>(std::move(name));
        break;
    case ftBlob:
        f = std::make_unique<TBlobField>(std::move(name));
        break;
    case ftMemo:
        f = std::make_unique<TMemoField>(std::move(name));
        break;
    // ftString arrives here along with each type not listed above, so the caller gets a usable
    // field rather than null.
    default:
        f = std::make_unique<TStringField>(std::move(name));
        break;
    }
    // Zero or a negative size means unspecified and keeps the size the field's class set for
    // itself.
    if (size > 0) f->Size = size;
    return f;
}

TField* TFields::operator[](int index) const {
    if (index < 0 || index >= Count()) DatabaseError("List index out of bounds (" + IntToStr(index) + ")");
    return items_[static_cast<std::size_t>(index)];
}

// Compares names without regard to case and returns the first match, or null; FieldByName is the
// variant that raises an error instead.
TField* TFields::FindField(std::string_view name) const {
    for (TField* f : items_)
        if (SameText(f->FieldName, name)) return f;
    return nullptr;
}

TField* TFields::FieldByName(std::string_view name) const {
    TField* f = FindField(name);
    // With an owner the message starts with its component name, as in "Query1: Field 'X' not
    // found"; without one it has no prefix.
    if (f == nullptr)
        DatabaseError("Field '" + std::string(name) + "' not found",
                      owner_ ? owner_->ComponentName() : std::string());
    return f;
}

} // namespace rtl
