// Data-aware controls: each follows one field of its data source's dataset. Edits keep what the
// user types apart from the field until they lose the focus (or the dataset posts); check boxes,
// radio groups and lookup combos write at once.
#pragma once

#include "platform/data/DB.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"

#include <functional>
#include <string>

namespace rtl {

// The link of a control to one field: it tells the control when to show the field again and
// when to write what it holds.
class TFieldDataLink : public TDataLink {
public:
    TFieldDataLink() = default;

    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& name);
    void SetSource(TDataSource* source);
    TField* Field() const { return field_; }
    // A field that can be written: bound, not read-only, on an open dataset.
    bool CanModify() const;
    bool Editing() const;
    // Puts the dataset into edit state (as the data source allows); true when it is editing.
    bool Edit();
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    // Shows the field again, dropping what was typed.
    void Reset();
    // Writes what was typed, when something was.
    void UpdateRecord();

    std::function<void()> OnDataChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnEditingChange;

    void ActiveChanged() override;
    void DataSetChanged() override;
    void RecordChanged(TField* field) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void UpdateData() override;

private:
    void Resolve();
    std::string fieldName_;
    TField* field_ = nullptr;
    bool modified_ = false;
    bool editing_ = false;
};

// The members every data-aware control has.
class TDBBinding {
public:
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetSource(source); }
    const std::string& DataField() const { return link_.FieldName(); }
    void SetDataField(const std::string& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }
    TFieldDataLink& DataLink() { return link_; }

protected:
    TFieldDataLink link_;
};

class TDBEdit : public TCustomMaskEdit, public TDBBinding {
public:
    explicit TDBEdit(TComponent* owner);
    std::string ClassName() const override { return "TDBEdit"; }
    // Read-only by its own setting, or because its field cannot be written.
    bool EffectiveReadOnly() const;

    void DoEnter() override;
    void DoExit() override;
    void DefaultKeyDown(Word key, TShiftState shift) override;
    void DefaultChar(const std::string& ch) override;

protected:
    void Change() override;
    virtual void DataChange();
    virtual void UpdateData();
    void Show(const std::string& text);

private:
    bool loading_ = false;
};

class TDBMemo : public TCustomMemo, public TDBBinding {
public:
    explicit TDBMemo(TComponent* owner);
    std::string ClassName() const override { return "TDBMemo"; }
    TMemoLines& Lines() { return lines_; }
    void DoExit() override;
    void DefaultChar(const std::string& ch) override;
    void DefaultKeyDown(Word key, TShiftState shift) override;

protected:
    void Change() override;

private:
    TMemoLines lines_;
    bool loading_ = false;
};

class TDBText : public TGraphicControl, public TDBBinding {
public:
    explicit TDBText(TComponent* owner);
    std::string ClassName() const override { return "TDBText"; }
    bool AutoSize = false;
};

class TDBCheckBox : public TCheckBox, public TDBBinding {
public:
    explicit TDBCheckBox(TComponent* owner);
    std::string ClassName() const override { return "TDBCheckBox"; }
    // Texts that mean checked and unchecked ("S;s" lists alternatives); a Boolean field needs none.
    std::string ValueChecked = "True";
    std::string ValueUnchecked = "False";

protected:
    void Toggle() override;

private:
    TCheckBoxState FieldState() const;
};

class TDBRadioGroup : public TCustomRadioGroup, public TDBBinding {
public:
    explicit TDBRadioGroup(TComponent* owner);
    std::string ClassName() const override { return "TDBRadioGroup"; }
    // The field text of each item; an item without a value stands for its caption.
    TStringList& Values() { return values_; }
    std::string Value() const;
    // A user's choice (and code's): the dataset goes into edit and the field is written at once.
    void SetItemIndex(int index) override;

private:
    std::string ItemValue(int index) const;
    TStringList values_;
    bool loading_ = false;
};

class TDBLookupComboBox : public TWinControl, public TDBBinding {
public:
    explicit TDBLookupComboBox(TComponent* owner);
    std::string ClassName() const override { return "TDBLookupComboBox"; }
    TDataSource* ListSource = nullptr;
    std::string KeyField;
    std::string ListField;
    Variant KeyValue() const { return keyValue_; }
    void SetKeyValue(const Variant& v) { keyValue_ = v; }
    // The list text of the row whose key is KeyValue; "" when there is none.
    std::string Text() const override;
    // A user's choice: the field takes the key at once, then OnClick runs.
    void Pick(const Variant& key);
    TNotifyEvent OnCloseUp;
    bool WantsKey(Word key) const override { return key == VK_UP || key == VK_DOWN; }

private:
    Variant keyValue_;
};

class TDBImage : public TCustomControl, public TDBBinding {
public:
    explicit TDBImage(TComponent* owner);
    std::string ClassName() const override { return "TDBImage"; }
    std::string Picture; // the field's bytes
    bool Stretch = false;
};

// A date edit on a date field: typed as "dd/mm/yyyy", written as a date (empty clears it).
class TDBDateEdit : public TDBEdit {
public:
    explicit TDBDateEdit(TComponent* owner);
    std::string ClassName() const override { return "TDBDateEdit"; }
    TDateTime Date() const;

protected:
    void DataChange() override;
    void UpdateData() override;
};

} // namespace rtl
