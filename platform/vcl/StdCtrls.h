// The standard controls: label, edit, memo, check box, radio button, combo box, list box, button,
// group box.
#pragma once

#include "platform/core/Classes.h"
#include "platform/vcl/Controls.h"

#include <string>
#include <vector>

namespace rtl {

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner) : TGraphicControl(owner) {}
    std::string ClassName() const override { return "TLabel"; }
    TWinControl* FocusControl = nullptr;
    bool AutoSize = true;
    bool WordWrap = false;
    bool Transparent = false;
    TAlignment Alignment = taLeftJustify;
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// The single-line edit every edit kind builds on.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* owner);
    std::string ClassName() const override { return "TCustomEdit"; }

    void SetText(const std::string& text) override;
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase c);
    char PasswordChar = '\0';
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n) { maxLength_ = n; }
    bool ReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool v) { readOnly_ = v; }
    bool Modified = false;
    bool AutoSelect = true;
    TAlignment Alignment = taLeftJustify;

    // Selection in characters.
    int SelStart() const { return selStart_; }
    void SetSelStart(int pos);
    int SelLength() const { return selLength_; }
    void SetSelLength(int len);
    std::string SelText() const;
    void SetSelText(const std::string& text); // replaces the selection as typing would
    void SelectAll();
    void Clear() { SetText(""); }
    // The selection through the clipboard, as Ctrl+C, Ctrl+X and Ctrl+V do.
    void CopyToClipboard() const;
    void CutToClipboard();
    void PasteFromClipboard();

    // What the user sees: PasswordChar in place of each character.
    std::string DisplayText() const;

    TNotifyEvent OnChange;

    void DoEnter() override;
    void DefaultKeyDown(Word key, TShiftState shift) override;
    void DefaultChar(const std::string& ch) override;
    bool WantsKey(Word key) const override;

protected:
    virtual void Change();
    std::string ApplyCase(const std::string& s) const;

private:
    TEditCharCase charCase_ = ecNormal;
    int maxLength_ = 0;
    bool readOnly_ = false;
    int selStart_ = 0;
    int selLength_ = 0;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
    std::string ClassName() const override { return "TEdit"; }
};

class TCustomMemo;

// A memo's lines as the control shows them: long text wrapped at the control's width.
class TMemoLines {
public:
    explicit TMemoLines(TCustomMemo& memo) : memo_(memo) {}
    int Count() const;
    std::string operator[](int index) const;
    std::string Text() const;
    void SetText(const std::string& text);
    void Add(const std::string& line);
    void Insert(int index, const std::string& line);
    void Delete(int index);
    void Clear();
    std::vector<std::string> ToVector() const;

private:
    TCustomMemo& memo_;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomMemo : public TCustomEdit {
public:
    explicit TCustomMemo(TComponent* owner);
    std::string ClassName() const override { return "TCustomMemo"; }
    bool WordWrap = true;
    bool WantReturns = true;
    bool WantTabs = false;
    TScrollStyle ScrollBars = ssNone;
    // Average character width in pixels of the memo's font: with the width it decides wrapping.
    int CharWidth = 6;
    // Characters that fit in one line at the current width.
    int CharsPerLine() const;
    // The shown lines: hard lines, each wrapped at CharsPerLine when WordWrap is on.
    std::vector<std::string> ShownLines() const;
    bool WantsKey(Word key) const override;
    void DefaultChar(const std::string& ch) override;
};

class TMemo : public TCustomMemo {
public:
    explicit TMemo(TComponent* owner) : TCustomMemo(owner), lines_(*this) {}
    std::string ClassName() const override { return "TMemo"; }
    TMemoLines& Lines() { return lines_; }

private:
    TMemoLines lines_;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* owner);
    std::string ClassName() const override { return "TCheckBox"; }
    bool Checked() const { return state_ == cbChecked; }
    // Changing the state runs OnClick, also when code changes it.
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    virtual void SetState(TCheckBoxState s);
    bool AllowGrayed = false;
    bool ReadOnly = false;
    TAlignment Alignment = taRightJustify;
    // A user's click toggles the box (and so runs OnClick once).
    void UserClick() override;
    void DefaultChar(const std::string& ch) override;

protected:
    virtual void Toggle();

private:
    TCheckBoxState state_ = cbUnchecked;
};

class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* owner);
    std::string ClassName() const override { return "TRadioButton"; }
    bool Checked() const { return checked_; }
    // Checking one clears the others of the same parent and runs OnClick.
    void SetChecked(bool v);
    void UserClick() override;

private:
    bool checked_ = false;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* owner);
    std::string ClassName() const override { return "TCustomComboBox"; }
    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    TComboBoxStyle Style = csDropDown;
    int DropDownCount = 8;
    TEditCharCase CharCase = ecNormal;
    int ItemIndex() const;
    // Selecting an item sets the text; -1 clears it. Programmatic changes run no handler.
    void SetItemIndex(int index);
    void SetText(const std::string& text) override;
    // A user's pick: the item becomes current, then OnChange and OnSelect run.
    void Pick(int index);
    void DefaultChar(const std::string& ch) override;
    bool WantsKey(Word key) const override;
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;

private:
    TStringList items_;
    int itemIndex_ = -1;
};

class TComboBox : public TCustomComboBox {
public:
    explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
    std::string ClassName() const override { return "TComboBox"; }
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* owner);
    std::string ClassName() const override { return "TListBox"; }
    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    bool MultiSelect = false;
    bool Sorted = false;
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool v);
    int SelCount() const;
    void ClearSelection();
    // A user's pick: the item becomes current (and selected), then OnClick runs.
    void Pick(int index);
    bool WantsKey(Word key) const override;

private:
    TStringList items_;
    int itemIndex_ = -1;
    std::vector<int> selected_;
};

class TButtonControl : public TWinControl {
public:
    explicit TButtonControl(TComponent* owner);
    std::string ClassName() const override { return "TButtonControl"; }
};

class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* owner) : TButtonControl(owner) {}
    std::string ClassName() const override { return "TButton"; }
    TModalResult ModalResult = mrNone;
    bool Default = false;
    bool Cancel = false;
    // Gives the window the button's modal result, then runs the click handler.
    void Click() override;
    void DefaultChar(const std::string& ch) override;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* owner) : TWinControl(owner) {}
    std::string ClassName() const override { return "TGroupBox"; }
};

class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* owner) : TWinControl(owner) {}
    std::string ClassName() const override { return "TScrollBox"; }
};

// Characters of a UTF-8 text (code points, each as its bytes).
std::vector<std::string> Utf8Chars(const std::string& text);

} // namespace rtl
