// The dataset model every window reads and writes through: fields and their kinds, parameters,
// dataset states and events, cached updates, data sources and the connection base.
#pragma once

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Variant.h"
#include "server/Session.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TDataSet;
class TDataSource;
class TCustomConnection;
class FaultInjector;

namespace internal {
// TDataSet's shownAt_ when no record's cells are at hand: never a position, not even -1
inline constexpr int kNoneShown = -0x7fffffff - 1;
struct RecordStore;
struct Cursor;
struct ConnectionState;
class FilterExpr;
} // namespace internal

enum TFieldType {
    ftUnknown,
    ftString,
    ftFixedChar,
    ftWideString,
    ftShortint,
    ftSmallint,
    ftInteger,
    ftWord,
    ftLargeint,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftFMTBcd,
    ftDate,
    ftTime,
    ftDateTime,
    ftTimeStamp,
    ftBlob,
    ftMemo,
    ftOraBlob, // parameters bound as Oracle BLOB / CLOB
    ftOraClob,
};

enum TFieldKind { fkData, fkCalculated, fkInternalCalc, fkLookup };
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// Provider flags: which statements a field takes part in when updates are generated.
enum TProviderFlag : unsigned { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = unsigned;

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = unsigned;

// How a connection turns server column types into field kinds: BDE over Oracle with integers and
// BCD disabled (every NUMBER a float), or FireDAC's mapping by declared precision.
enum class TFieldMapping { BDE, FireDAC };

// A bookmark names a record for as long as the dataset stays open; -1 names none.
using TBookmark = std::int64_t;

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;
class TField;
using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, std::string& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const std::string& Text)>;

// A database error as the server reported it; the message is the server's whole text.
class EDBEngineError : public EDatabaseError {
public:
    EDBEngineError(int nativeError, const std::string& message)
        : EDatabaseError(message, "EDBEngineError"), nativeError_(nativeError) {}
    int NativeError() const { return nativeError_; } // the ORA- number, 0 when none
private:
    int nativeError_;
};

[[noreturn]] void DatabaseError(const std::string& message, const std::string& componentName = {});

// ---------------------------------------------------------------------------------------------
// Parameters

class TParam {
public:
    TParam() = default;
    TParam(std::string name, TFieldType dataType = ftUnknown, TParamType paramType = ptUnknown)
        : Name(std::move(name)), DataType(dataType), ParamType(paramType) {}

    std::string Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptUnknown;

    const Variant& Value() const { return value_; }
    void SetValue(const Variant& v);
    bool IsNull() const { return value_.IsNullOrEmpty(); }
    bool Bound() const { return bound_; }
    void Clear(); // Null, keeping the type

    std::string AsString() const { return VarToStr(value_); }
    double AsFloat() const;
    int AsInteger() const;
    TDateTime AsDateTime() const;
    void SetAsString(std::string_view v);
    void SetAsFloat(double v);
    void SetAsInteger(int v);
    void SetAsLargeInt(std::int64_t v);
    void SetAsDateTime(TDateTime v);
    void SetAsDate(TDateTime v);
    void SetAsBoolean(bool v);
    void SetAsCurrency(double v);
    void SetAsBlob(std::string bytes);

    void Assign(const TParam& other);

private:
    Variant value_ = Variant::Null();
    bool bound_ = false;
};

// An ordered list of parameters with one parameter per name (names compared without regard to case).
class TParams {
public:
    TParams() = default;
    TParams(const TParams& other) { Assign(other); }
    TParams& operator=(const TParams& other) {
        if (this != &other) Assign(other);
        return *this;
    }

    int Count() const { return static_cast<int>(items_.size()); }
    TParam& operator[](int index) const;
    TParam& Items(int index) const { return (*this)[index]; }
    TParam& ParamByName(std::string_view name) const; // raises for an unknown name
    TParam* FindParam(std::string_view name) const;
    TParam& CreateParam(TFieldType dataType, std::string name, TParamType paramType);
    TParam& AddParam(TParam param);
    void RemoveParam(std::string_view name);
    void Clear() { items_.clear(); }
    void Assign(const TParams& other);
    // Values of same-named parameters of other are copied over; the list itself is not changed.
    void AssignValues(const TParams& other);
    bool IsEqual(const TParams& other) const;

private:
    std::vector<std::unique_ptr<TParam>> items_;
};

// ---------------------------------------------------------------------------------------------
// Fields

class TField {
public:
    TField(TFieldType dataType, std::string fieldName = {});
    virtual ~TField();
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    virtual const char* ClassName() const { return "TField"; }

    std::string FieldName;
    std::string DisplayLabel; // the field name when empty
    std::string DisplayFormat;
    std::string EditFormat;
    std::string EditMask;
    TFieldKind FieldKind = fkData;
    int Size = 0;
    int DisplayWidth = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    TProviderFlags ProviderFlags = pfInUpdate | pfInWhere;
    int Tag = 0;

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    TFieldType DataType() const { return dataType_; }
    TDataSet* DataSet() const { return dataSet_; }
    int Index() const; // position in the dataset's field list
    bool Calculated() const { return FieldKind == fkCalculated || FieldKind == fkInternalCalc; }
    bool IsBlob() const { return dataType_ == ftBlob || dataType_ == ftMemo; }
    std::string GetDisplayLabel() const { return DisplayLabel.empty() ? FieldName : DisplayLabel; }

    // The current record's value (the edit buffer while editing).
    Variant Value() const;
    void SetValue(const Variant& v);
    Variant AsVariant() const { return Value(); }
    void SetAsVariant(const Variant& v) { SetValue(v); }
    // The value before the current edit and the one being written.
    Variant OldValue() const;
    Variant NewValue() const { return Value(); }
    bool IsNull() const;
    void Clear() { SetValue(Variant::Null()); }

    // inline below TDataSet: read for every field of every record browsed
    std::string AsString() const;
    double AsFloat() const;
    int AsInteger() const;
    std::int64_t AsLargeInt() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    Currency AsCurrency() const;
    void SetAsString(std::string_view v);
    void SetAsFloat(double v);
    void SetAsInteger(int v);
    void SetAsLargeInt(std::int64_t v);
    void SetAsBoolean(bool v);
    void SetAsDateTime(TDateTime v);
    void SetAsCurrency(Currency v);

    // What a control shows (DisplayFormat, EditMask, OnGetText) and what it edits.
    std::string DisplayText() const;
    std::string Text() const;
    void SetText(std::string_view text);

    // BLOB fields: set when the value was written since the record was read.
    bool Modified() const;
    void SetModified(bool on);

    void FocusControl() {}

protected:
    // Text of a non-null value without display formatting.
    std::string RawText() const;

private:
    friend class TDataSet;
    // the accessors' whole way, where the browsed record's cell is not at hand or of a rarer kind
    std::string StringOfCell() const;
    double FloatOfCell() const;
    int IntegerOfCell() const;
    TFieldType dataType_;
    TDataSet* dataSet_ = nullptr;
    int slot_ = -1;     // column of the record, or of the calculated buffer
    bool owned_ = true; // created by the dataset (default field) rather than declared
};

class TStringField : public TField {
public:
    explicit TStringField(std::string name = {}, int size = 20) : TField(ftString, std::move(name)) {
        Size = size;
    }
    const char* ClassName() const override { return "TStringField"; }

protected:
    TStringField(TFieldType t, std::string name) : TField(t, std::move(name)) {}
};
class TFixedCharField : public TStringField {
public:
    explicit TFixedCharField(std::string name = {}) : TStringField(ftFixedChar, std::move(name)) {}
    const char* ClassName() const override { return "TFixedCharField"; }
};
class TWideStringField : public TStringField {
public:
    explicit TWideStringField(std::string name = {}) : TStringField(ftWideString, std::move(name)) {}
    const char* ClassName() const override { return "TWideStringField"; }
};

class TNumericField : public TField {
protected:
    using TField::TField;
};
class TIntegerField : public TNumericField {
public:
    explicit TIntegerField(std::string name = {}) : TNumericField(ftInteger, std::move(name)) {}
    const char* ClassName() const override { return "TIntegerField"; }

protected:
    TIntegerField(TFieldType t, std::string name) : TNumericField(t, std::move(name)) {}
};
class TSmallintField : public TIntegerField {
public:
    explicit TSmallintField(std::string name = {}) : TIntegerField(ftSmallint, std::move(name)) {}
    const char* ClassName() const override { return "TSmallintField"; }
};
class TShortintField : public TIntegerField {
public:
    explicit TShortintField(std::string name = {}) : TIntegerField(ftShortint, std::move(name)) {}
    const char* ClassName() const override { return "TShortintField"; }
};
class TWordField : public TIntegerField {
public:
    explicit TWordField(std::string name = {}) : TIntegerField(ftWord, std::move(name)) {}
    const char* ClassName() const override { return "TWordField"; }
};
class TLargeintField : public TNumericField {
public:
    explicit TLargeintField(std::string name = {}) : TNumericField(ftLargeint, std::move(name)) {}
    const char* ClassName() const override { return "TLargeintField"; }
};
class TFloatField : public TNumericField {
public:
    explicit TFloatField(std::string name = {}) : TNumericField(ftFloat, std::move(name)) {}
    const char* ClassName() const override { return "TFloatField"; }
    int Precision = 15;

protected:
    TFloatField(TFieldType t, std::string name) : TNumericField(t, std::move(name)) {}
};
class TCurrencyField : public TFloatField {
public:
    explicit TCurrencyField(std::string name = {}) : TFloatField(ftCurrency, std::move(name)) {}
    const char* ClassName() const override { return "TCurrencyField"; }
};
class TBCDField : public TNumericField {
public:
    explicit TBCDField(std::string name = {}) : TNumericField(ftBCD, std::move(name)) {}
    const char* ClassName() const override { return "TBCDField"; }
};
class TFMTBCDField : public TNumericField {
public:
    explicit TFMTBCDField(std::string name = {}) : TNumericField(ftFMTBcd, std::move(name)) {}
    const char* ClassName() const override { return "TFMTBCDField"; }
};
class TBooleanField : public TField {
public:
    explicit TBooleanField(std::string name = {}) : TField(ftBoolean, std::move(name)) {}
    const char* ClassName() const override { return "TBooleanField"; }
};
class TDateTimeField : public TField {
public:
    explicit TDateTimeField(std::string name = {}) : TField(ftDateTime, std::move(name)) {}
    const char* ClassName() const override { return "TDateTimeField"; }

protected:
    TDateTimeField(TFieldType t, std::string name) : TField(t, std::move(name)) {}
};
class TDateField : public TDateTimeField {
public:
    explicit TDateField(std::string name = {}) : TDateTimeField(ftDate, std::move(name)) {}
    const char* ClassName() const override { return "TDateField"; }
};
class TTimeField : public TDateTimeField {
public:
    explicit TTimeField(std::string name = {}) : TDateTimeField(ftTime, std::move(name)) {}
    const char* ClassName() const override { return "TTimeField"; }
};
class TSQLTimeStampField : public TDateTimeField {
public:
    explicit TSQLTimeStampField(std::string name = {}) : TDateTimeField(ftTimeStamp, std::move(name)) {}
    const char* ClassName() const override { return "TSQLTimeStampField"; }
};
class TBlobField : public TField {
public:
    explicit TBlobField(std::string name = {}) : TField(ftBlob, std::move(name)) {}
    const char* ClassName() const override { return "TBlobField"; }

protected:
    TBlobField(TFieldType t, std::string name) : TField(t, std::move(name)) {}
};
class TMemoField : public TBlobField {
public:
    explicit TMemoField(std::string name = {}) : TBlobField(ftMemo, std::move(name)) {}
    const char* ClassName() const override { return "TMemoField"; }
};

// A new field object of the kind that holds values of the given type.
std::unique_ptr<TField> CreateFieldOfType(TFieldType type, std::string name, int size = 0);

// The dataset's fields in order.
class TFields {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TField* operator[](int index) const;
    TField* FieldByName(std::string_view name) const; // raises for an unknown name
    TField* FindField(std::string_view name) const;
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    friend class TDataSet;
    friend class TField;
    std::vector<TField*> items_;
    const TDataSet* owner_ = nullptr;
};

// Column definitions of a memory dataset created from scratch.
struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftString;
    int Size = 0;
    bool Required = false;
};
class TFieldDefs {
public:
    void Add(std::string name, TFieldType type, int size = 0, bool required = false) {
        items_.push_back({std::move(name), type, size, required});
    }
    int Count() const { return static_cast<int>(items_.size()); }
    const TFieldDef& operator[](int i) const { return items_.at(static_cast<std::size_t>(i)); }
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<TFieldDef> items_;
};

// ---------------------------------------------------------------------------------------------
// Data sources and links: how controls and detail datasets follow a dataset.

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    bool Active() const;

    // Notifications, in the order the dataset sends them.
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() {}
    virtual void DataSetScrolled() { DataSetChanged(); }
    virtual void RecordChanged(TField* /*field*/) {}
    virtual void EditingChanged() {}
    virtual void LayoutChanged() { DataSetChanged(); }
    // The dataset is about to post: controls write what the user typed.
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    TDataSource* dataSource_ = nullptr;
};

class TDataSource {
public:
    explicit TDataSource(std::string name = {}) : Name(std::move(name)) {}
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    std::string Name;
    bool AutoEdit = true;
    bool Enabled = true;
    std::function<void(TDataSource* Sender, TField* Field)> OnDataChange;
    std::function<void(TDataSource* Sender)> OnStateChange;
    std::function<void(TDataSource* Sender)> OnUpdateData;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    TDataSetState State() const;
    void Edit(); // puts the dataset into edit state when AutoEdit allows it

private:
    friend class TDataSet;
    friend class TDataLink;
    enum class Event { Active, Changed, Scrolled, Record, State, UpdateData, Layout };
    void Notify(Event e, TField* field);
    TDataSet* dataSet_ = nullptr;
    std::vector<TDataLink*> links_;
};

// ---------------------------------------------------------------------------------------------
// Datasets

class TDataSet {
public:
    explicit TDataSet(std::string name = {});
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    virtual const char* ClassName() const { return "TDataSet"; }

    std::string Name;
    int Tag = 0;
    // The name errors are reported under; a component wrapper that keeps the name elsewhere
    // answers it here.
    virtual std::string ComponentName() const { return Name; }

    // Events.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;

    // Opening and closing.
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    // Fields.
    TFields Fields;
    TFieldDefs FieldDefs;
    int FieldCount() const { return Fields.Count(); }
    TField* FieldByName(std::string_view name) const { return Fields.FieldByName(name); }
    TField* FindField(std::string_view name) const { return Fields.FindField(name); }
    // Declares a persistent field; a dataset with persistent fields creates no others when it opens.
    TField* AddField(std::unique_ptr<TField> field);
    template <class F, class... A> F* CreateField(A&&... args) {
        auto f = std::make_unique<F>(std::forward<A>(args)...);
        F* raw = f.get();
        AddField(std::move(f));
        return raw;
    }
    Variant FieldValues(std::string_view name) const { return FieldByName(name)->Value(); }

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    int RecordCount() const;
    int RecNo() const; // 1-based; -1 when there is no current record
    void SetRecNo(int recNo);
    bool Locate(std::string_view keyFields, const Variant& keyValue, TLocateOptions options = 0);
    bool Locate(std::string_view keyFields, const std::vector<Variant>& keyValues,
                TLocateOptions options = 0);
    Variant Lookup(std::string_view keyFields, const Variant& keyValue, std::string_view resultField);

    // Bookmarks.
    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;
    void FreeBookmark(TBookmark) {}
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(TBookmark b) { GotoBookmark(b); }

    // Filters.
    const std::string& Filter() const { return filter_; }
    void SetFilter(std::string text);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on);
    TFilterOptions FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions options);

    // Controls.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Editing.
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit
    bool Modified() const { return modified_; }
    void UpdateRecord(); // controls write their text before a post
    void Refresh();

    // Cached updates.
    bool CachedUpdates() const { return cachedUpdates_; }
    void SetCachedUpdates(bool on);
    bool UpdatesPending() const;
    TUpdateStatus UpdateStatus() const;
    // Applies the pending changes in the order they were made; raises at the first failure. Inside
    // a transaction nothing leaves the log until CommitUpdates; outside one, each applied change is
    // already permanent and leaves the log at once. Returns the number of errors (always 0).
    int ApplyUpdates(int maxErrors = -1);
    void CommitUpdates();
    void CancelUpdates();
    void RevertRecord();

    // Memory datasets: builds an empty dataset from FieldDefs or the persistent fields.
    void CreateDataSet();
    void EmptyDataSet();

    TFieldMapping FieldMapping = TFieldMapping::BDE;

    // Internal protocol between datasets, fields, links and resolvers.
    const server::Value& CellValue(const TField& field) const;
    const server::Value* OriginalCell(const TField& field) const;

protected:
    // Produces the columns and rows of a newly opened dataset. The default builds an empty one
    // from the field definitions.
    virtual void InternalOpen(internal::Cursor& cursor);
    virtual void InternalClose() {}
    // Writes one change to the database; the default keeps it in memory only.
    virtual void ApplyRecord(TUpdateKind kind, int row);
    // The connection whose transaction decides when applied changes leave the log.
    virtual TCustomConnection* UpdateConnection() const { return nullptr; }
    // Called after the fields exist, before AfterOpen.
    virtual void FieldsCreated() {}
    // The connection this dataset ran on is being destroyed.
    virtual void ConnectionGone() {}
    // Whether Post refuses a required field without a value.
    virtual bool CheckRequired() const { return true; }
    // Whether a successful ApplyUpdates also commits the log.
    virtual bool AutoCommitUpdates() const { return false; }

    // For resolvers: a row's current and original values of a field.
    Variant RowValue(int row, const TField& field) const;
    Variant RowOldValue(int row, const TField& field) const;
    bool RowFieldChanged(int row, const TField& field) const;

    void CheckActive() const;
    void DataEvent(TDataSource::Event e, TField* field = nullptr);
    // Closes without running the close events: the dataset or its connection is being destroyed
    // and the handlers' owners may be gone already.
    void CloseSilently();

private:
    friend class TField;
    friend class TDataSource;
    friend class TCustomConnection;

    void BindFields(const internal::Cursor& cursor);
    void DestroyDefaultFields();
    void SetState(TDataSetState s);
    void RebuildVisible(std::int64_t keepRow);
    bool Accepts(int row);
    int CurrentRow() const; // physical row of the cursor, -1 when none
    void MoveTo(int position, bool notify);
    void ShowCells() const;
    void Scrolled();
    void CalculateFields();
    void SetFieldValue(TField& field, const Variant& v);
    void ApplyPendingRow(int row);
    void MarkRowCommitted(int row);
    bool InTransactionForLog() const;
    std::vector<int> FieldIndexes(std::string_view keyFields) const;
    bool RowMatches(int row, const std::vector<int>& fields, const std::vector<Variant>& values,
                    TLocateOptions options) const;

    TDataSetState state_ = dsInactive;
    std::vector<std::unique_ptr<TField>> fieldStore_;
    std::unique_ptr<internal::RecordStore> store_;
    int position_ = -1; // index into the visible rows
    // The cells of the browsed record at visible position shownAt_, found once for every field
    // that reads it; the record store forgets them whenever rows, their cells or the state change.
    mutable int shownAt_ = internal::kNoneShown;
    mutable const server::Value* shownCells_ = nullptr;
    const server::Value& FindCell(const TField& field) const;
    // The field's cell of the browsed record when it is already at hand, else null.
    const server::Value* ShownCell(const TField& field) const {
        if (position_ != shownAt_ || field.slot_ < 0 || field.Calculated()) return nullptr;
        return shownCells_ + field.slot_;
    }
    bool eof_ = true;
    bool bof_ = true;
    bool modified_ = false;
    bool cachedUpdates_ = false;
    bool silent_ = false;
    int disableCount_ = 0;
    std::string filter_;
    bool filtered_ = false;
    TFilterOptions filterOptions_ = 0;
    std::unique_ptr<internal::FilterExpr> filterExpr_;
    std::vector<TDataSource*> sources_;
};

// The accessors' common cases, inline in every caller's loop.
inline std::string TField::AsString() const {
    if (dataSet_ != nullptr)
        if (const server::Value* cell = dataSet_->ShownCell(*this)) {
            if (cell->isNull()) return {};
            if (cell->kind() == server::Value::Kind::Text &&
                (dataType_ == ftString || dataType_ == ftFixedChar || dataType_ == ftWideString ||
                 dataType_ == ftMemo))
                return cell->asText();
        }
    return StringOfCell();
}
inline double TField::AsFloat() const {
    if (dataSet_ != nullptr)
        if (const server::Value* cell = dataSet_->ShownCell(*this)) {
            if (cell->kind() == server::Value::Kind::Real) return cell->asReal();
            if (cell->kind() == server::Value::Kind::Integer) return static_cast<double>(cell->asInteger());
            if (cell->isNull()) return 0.0;
        }
    return FloatOfCell();
}
inline int TField::AsInteger() const {
    if (dataSet_ != nullptr)
        if (const server::Value* cell = dataSet_->ShownCell(*this)) {
            if (cell->kind() == server::Value::Kind::Integer) return static_cast<int>(cell->asInteger());
            if (cell->isNull()) return 0;
        }
    return IntegerOfCell();
}

// ---------------------------------------------------------------------------------------------
// Connections: the server session under a database or FireDAC-like connection.

class TCustomConnection {
public:
    TCustomConnection();
    virtual ~TCustomConnection();
    TCustomConnection(const TCustomConnection&) = delete;
    TCustomConnection& operator=(const TCustomConnection&) = delete;

    std::string Name;
    virtual std::string ComponentName() const { return Name; }
    bool LoginPrompt = false;
    std::function<void(TCustomConnection*Sender)> BeforeConnect, AfterConnect;
    std::function<void(TCustomConnection*Sender)> BeforeDisconnect, AfterDisconnect;

    bool Connected() const;
    void SetConnected(bool on) { on ? Open() : Close(); }
    void Open();
    void Close(); // closes every attached dataset first

    // Transactions. InTransaction is the client's own flag: a COMMIT sent inside a block ends the
    // server's transaction without clearing it.
    bool InTransaction() const;
    void StartTransaction();
    void Commit();
    void Rollback();

    int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
    TDataSet* DataSets(int index) const { return dataSets_.at(static_cast<std::size_t>(index)); }
    void CloseDataSets();

    TFieldMapping FieldMapping = TFieldMapping::BDE;

    // Test seam: every statement passes the injector, which may fail it (non-owning; null for none).
    void SetFaultInjector(FaultInjector* injector) { injector_ = injector; }
    FaultInjector* GetFaultInjector() const { return injector_; }

    // The server session in use; null when not connected.
    server::Session* ServerSession() const;
    internal::ConnectionState& State() const { return *conn_; }

    void AttachDataSet(TDataSet* ds);
    void DetachDataSet(TDataSet* ds);

protected:
    // Opens a session from the connection's own parameters.
    virtual void DoConnect() = 0;
    void RunAfterConnect();
    // Closes without running any handler, its own or its datasets': the connection is being destroyed.
    void CloseSilently();
    // Logs in to the database the server name names and keeps the session as its own; a refused
    // login is the engine's error.
    void OpenSession(const std::string& serverName, const std::string& user, const std::string& password,
                     bool autoCommit);
    // The session's handle, as a host passes it on; null when not connected.
    void* SessionHandle() const;
    // Takes over the session behind a host's handle, closing first; a null handle only closes.
    // A handle that names no session is refused with the text given.
    void AdoptSessionHandle(void* handle, const std::string& invalid);

private:
    std::unique_ptr<internal::ConnectionState> conn_;
    void Disconnect(bool silent);
    std::vector<TDataSet*> dataSets_;
    FaultInjector* injector_ = nullptr;
};

} // namespace rtl
