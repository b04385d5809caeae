// Data-aware controls: showing the current record's field and writing it back.
#include "platform/vcl/DBCtrls.h"

#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace rtl {

// ---- TFieldDataLink

void TFieldDataLink::SetFieldName(const std::string& name) {
    fieldName_ = name;
    Resolve();
}

void TFieldDataLink::SetSource(TDataSource* source) {
    SetDataSource(source);
    Resolve();
}

// Looks the field up afresh whenever the name, source, layout or active state changes, so field_
// is null unless the dataset is open and has that field. Pending input is dropped, and
// OnDataChange runs even without a field so the control can clear itself.
void TFieldDataLink::Resolve() {
    TDataSet* ds = DataSet();
    field_ = (ds != nullptr && ds->Active() && !fieldName_.empty()) ? ds->FindField(fieldName_) : nullptr;
    editing_ = Editing();
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

bool TFieldDataLink::CanModify() const {
    TDataSet* ds = DataSet();
    return field_ != nullptr && !field_->ReadOnly && !field_->Calculated() && ds != nullptr && ds->Active();
}

bool TFieldDataLink::Editing() const {
    TDataSet* ds = DataSet();
    return ds != nullptr && (ds->State() == dsEdit || ds->State() == dsInsert);
}

bool TFieldDataLink::Edit() {
    if (!CanModify()) return false;
    // The data source may decline to start editing, so the result is read back from the dataset's
    // state instead of being assumed.
    if (!Editing() && DataSource() != nullptr) DataSource()->Edit();
    return Editing();
}

void TFieldDataLink::Reset() {
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

// Does nothing unless Modified was called since the field was last shown or written. If
// OnUpdateData throws, the line clearing modified_ is not reached.
void TFieldDataLink::UpdateRecord() {
    if (!modified_ || field_ == nullptr) return;
    if (OnUpdateData) OnUpdateData();
    modified_ = false;
}

void TFieldDataLink::ActiveChanged() {
    Resolve();
}
void TFieldDataLink::LayoutChanged() {
    Resolve();
}
void TFieldDataLink::DataSetChanged() {
    RecordChanged(nullptr);
}

void TFieldDataLink::RecordChanged(TField* field) {
    // Null stands for the whole record, which is what DataSetChanged passes. A change to some
    // other field is ignored, so text typed here but not yet written survives it.
    if (field != nullptr && field != field_) return;
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::EditingChanged() {
    bool now = Editing();
    // The dataset may report a state change that leaves editing as it was, such as insert to edit;
    // OnEditingChange runs only when the answer flips.
    if (now == editing_) return;
    editing_ = now;
    if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::UpdateData() {
    UpdateRecord();
}

// ---- TDBEdit

TDBEdit::TDBEdit(TComponent* owner) : TCustomMaskEdit(owner) {
    link_.OnDataChange = [this] { DataChange(); };
    link_.OnUpdateData = [this] { UpdateData(); };
}

bool TDBEdit::EffectiveReadOnly() const {
    return ReadOnly() || !link_.CanModify();
}

// While loading_ is set, Change does not mark the link as modified. Without it, merely showing a
// record would count as typing and be written back on exit.
void TDBEdit::Show(const std::string& text) {
    loading_ = true;
    TCustomMaskEdit::SetText(text);
    loading_ = false;
}

void TDBEdit::DataChange() {
    TField* f = link_.Field();
    if (f == nullptr) {
        Show("");
        return;
    }
    // The field's mask wins only when it has one; otherwise a mask set on the control stays.
    if (EditMask() != f->EditMask && !f->EditMask.empty()) SetEditMask(f->EditMask);
    Show(Focused() && link_.CanModify() ? f->Text() : f->DisplayText());
}

void TDBEdit::UpdateData() {
    if (TField* f = link_.Field()) f->SetText(Text());
}

void TDBEdit::Change() {
    if (!loading_) link_.Modified();
    TCustomMaskEdit::Change();
}

// Text already typed but not yet written is left alone, since showing the field here would
// overwrite it.
void TDBEdit::DoEnter() {
    // The field's edit text replaces its display text while the control has the focus.
    if (link_.Field() != nullptr && !link_.IsModified()) {
        TField* f = link_.Field();
        Show(link_.CanModify() ? f->Text() : f->DisplayText());
    }
    TCustomMaskEdit::DoEnter();
}

void TDBEdit::DoExit() {
    // The mask is checked before the write, so if the check throws, the field is not touched.
    if (IsMasked()) ValidateEdit();
    // A field that refuses the text keeps the focus here; the exit handler does not run.
    link_.UpdateRecord();
    // Needed even when nothing was typed: UpdateRecord then does nothing, yet the edit text shown
    // on entry must give way to the display text.
    if (TField* f = link_.Field()) Show(f->DisplayText());
    TCustomEdit::DoExit();
}

void TDBEdit::DefaultKeyDown(Word key, TShiftState shift) {
    // Only Delete is held back, so other keys still reach a read-only edit. Read-only is tested
    // first, which keeps a refused key from putting the dataset into edit.
    if (key == VK_DELETE && (EffectiveReadOnly() || !link_.Edit())) return;
    TCustomMaskEdit::DefaultKeyDown(key, shift);
}

void TDBEdit::DefaultChar(const std::string& ch) {
    // Esc drops the typed text by showing the field again. Enter, below, is passed on without
    // starting an edit; other characters must first get the dataset into edit.
    if (ch == "\x1b") {
        link_.Reset();
        SelectAll();
        return;
    }
    if (ch == "\r") {
        TCustomMaskEdit::DefaultChar(ch);
        return;
    }
    if (EffectiveReadOnly()) return;
    if (!link_.Edit()) return;
    TCustomMaskEdit::DefaultChar(ch);
}

// ---- TDBMemo

TDBMemo::TDBMemo(TComponent* owner) : TCustomMemo(owner), lines_(*this) {
    link_.OnDataChange = [this] {
        loading_ = true;
        TField* f = link_.Field();
        SetText(f != nullptr ? f->AsString() : "");
        loading_ = false;
    };
    link_.OnUpdateData = [this] {
        if (TField* f = link_.Field()) f->SetAsString(Text());
    };
}

void TDBMemo::Change() {
    if (!loading_) link_.Modified();
    TCustomMemo::Change();
}

void TDBMemo::DoExit() {
    link_.UpdateRecord();
    TCustomMemo::DoExit();
}

void TDBMemo::DefaultChar(const std::string& ch) {
    // Edit also refuses when there is no field or it cannot be written, so ReadOnly is the only
    // extra test.
    if (ReadOnly() || !link_.Edit()) return;
    TCustomMemo::DefaultChar(ch);
}

void TDBMemo::DefaultKeyDown(Word key, TShiftState shift) {
    if (key == VK_DELETE && (ReadOnly() || !link_.Edit())) return;
    TCustomMemo::DefaultKeyDown(key, shift);
}

// ---- TDBText, TDBImage

TDBText::TDBText(TComponent* owner) : TGraphicControl(owner) {
    link_.OnDataChange = [this] {
        TField* f = link_.Field();
        text_ = f != nullptr ? f->DisplayText() : "";
    };
}

TDBImage::TDBImage(TComponent* owner) : TCustomControl(owner) {
    MakeFocusable();
    link_.OnDataChange = [this] {
        TField* f = link_.Field();
        Picture = (f != nullptr && !f->IsNull()) ? f->AsString() : "";
    };
}

// ---- TDBCheckBox

namespace {

// Compares each semicolon-separated entry without regard to case. For "S;Y" and the text "y", "S"
// fails, start moves to 2, and "Y" matches.
bool MatchesOneOf(const std::string& text, const std::string& alternatives) {
    std::size_t start = 0;
    for (;;) {
        std::size_t semi = alternatives.find(';', start);
        std::string one =
            alternatives.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (SameText(one, text)) return true;
        if (semi == std::string::npos) return false;
        start = semi + 1;
    }
}

// The first alternative is the one written to the field: "S;s" gives "S". With no semicolon, find
// returns npos and the whole string is taken.
std::string FirstOf(const std::string& alternatives) {
    return alternatives.substr(0, alternatives.find(';'));
}

} // namespace

TDBCheckBox::TDBCheckBox(TComponent* owner) : TCheckBox(owner) {
    link_.OnDataChange = [this] {
        TCheckBoxState s = FieldState();
        // Showing the record is no click.
        TNotifyEvent parked = OnClick;
        OnClick = nullptr;
        SetState(s);
        OnClick = parked;
    };
}

// Grayed covers no field, a null field and a text in neither list. The checked list is tried
// first, so a text found in both counts as checked.
TCheckBoxState TDBCheckBox::FieldState() const {
    TField* f = link_.Field();
    if (f == nullptr || f->IsNull()) return cbGrayed;
    if (f->DataType() == ftBoolean) return f->AsBoolean() ? cbChecked : cbUnchecked;
    std::string text = f->Text();
    if (MatchesOneOf(text, ValueChecked)) return cbChecked;
    if (MatchesOneOf(text, ValueUnchecked)) return cbUnchecked;
    return cbGrayed;
}

void TDBCheckBox::Toggle() {
    // Edit succeeds only after CanModify has found a field, which is why the field is used below
    // without a null test.
    if (!link_.Edit()) return;
    // A grayed box goes to checked, like an unchecked one.
    TCheckBoxState next = State() == cbChecked ? cbUnchecked : cbChecked;
    TField* f = link_.Field();
    if (f->DataType() == ftBoolean)
        f->SetAsBoolean(next == cbChecked);
    else
        f->SetText(FirstOf(next == cbChecked ? ValueChecked : ValueUnchecked));
    // Writing the field showed the new state already; the click follows.
    if (State() != next)
        SetState(next);
    else
        Click();
}

// ---- TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(TComponent* owner) : TCustomRadioGroup(owner) {
    link_.OnDataChange = [this] {
        TField* f = link_.Field();
        int index = -1;
        if (f != nullptr && !f->IsNull()) {
            std::string text = f->Text();
            // The comparison is exact, including case, and the first matching item wins. With no
            // match the index stays -1 and no item is selected.
            for (int i = 0; i < Items().Count(); ++i) {
                if (ItemValue(i) == text) {
                    index = i;
                    break;
                }
            }
        }
        loading_ = true;
        TNotifyEvent parked = OnClick;
        OnClick = nullptr;
        TCustomRadioGroup::SetItemIndex(index);
        OnClick = parked;
        loading_ = false;
    };
}

// With 3 items and 2 values, index 2 falls back to the third caption. An index past both lists
// gives an empty text.
std::string TDBRadioGroup::ItemValue(int index) const {
    if (index < 0) return "";
    if (index < values_.Count()) return values_[index];
    return index < Items().Count() ? Items()[index] : "";
}

std::string TDBRadioGroup::Value() const {
    return ItemValue(ItemIndex());
}

void TDBRadioGroup::SetItemIndex(int index) {
    if (loading_ || link_.Field() == nullptr) {
        TCustomRadioGroup::SetItemIndex(index);
        return;
    }
    // Choosing the current item again neither starts an edit nor writes the field.
    if (index == ItemIndex() || !link_.Edit()) return;
    loading_ = true;
    link_.Field()->SetText(ItemValue(index));
    loading_ = false;
    TNotifyEvent parked = OnClick;
    OnClick = nullptr;
    // Writing the field may already have moved the index through OnDataChange. Going to -1 with
    // OnClick parked makes the last call a real change, made with the handler back in place.
    TCustomRadioGroup::SetItemIndex(-1);
    OnClick = parked;
    TCustomRadioGroup::SetItemIndex(index);
}

// ---- TDBLookupComboBox

TDBLookupComboBox::TDBLookupComboBox(TComponent* owner) : TWinControl(owner) {
    MakeFocusable();
    SetColor(clWindow);
    link_.OnDataChange = [this] {
        TField* f = link_.Field();
        keyValue_ = f != nullptr ? f->Value() : Variant::Null();
    };
}

std::string TDBLookupComboBox::Text() const {
    if (keyValue_.IsNullOrEmpty() || ListSource == nullptr || ListSource->DataSet() == nullptr ||
        !ListSource->DataSet()->Active())
        return "";
    return VarToStr(ListSource->DataSet()->Lookup(KeyField, keyValue_, ListField));
}

void TDBLookupComboBox::Pick(const Variant& key) {
    if (link_.Field() != nullptr) {
        // A refused edit returns before keyValue_ changes, so neither event runs. With no field
        // bound, the pick still takes effect.
        if (!link_.Edit()) return;
        link_.Field()->SetValue(key);
    }
    // Set after the field write, because OnDataChange may have stored the field's own value in the
    // meantime.
    keyValue_ = key;
    Click();
    Fire(OnCloseUp, this);
}

// ---- TDBDateEdit

TDBDateEdit::TDBDateEdit(TComponent* owner) : TDBEdit(owner) {
    SetEditMask("!99/99/0000;1;_");
}

// Returns date 0 when the text does not parse, for example while it is half typed.
TDateTime TDBDateEdit::Date() const {
    TDateTime d;
    return TryStrToDate(Trim(Text()), d) ? d : TDateTime(0);
}

// Unlike the base version, this uses the same date text with or without focus and does not adopt
// the field's mask.
void TDBDateEdit::DataChange() {
    TField* f = link_.Field();
    Show((f == nullptr || f->IsNull()) ? "" : DateToStr(f->AsDateTime()));
}

void TDBDateEdit::UpdateData() {
    TField* f = link_.Field();
    if (f == nullptr) return;
    std::string t = Text();
    // An edit left blank still holds the mask's slashes, so they are removed before testing for
    // empty; a blank date clears the field.
    if (Trim(StringReplace(t, "/", "", rfReplaceAll)).empty()) {
        f->Clear();
        return;
    }
    // StrToDate raises an exception on text that is no date, so the field keeps its value and
    // UpdateRecord does not go on to clear its modified flag.
    f->SetAsDateTime(StrToDate(t));
}

} // namespace rtl
