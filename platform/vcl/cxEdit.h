// The DevExpress-like editors the windows name: each is one of the standard or data-aware kinds
// under its own class name. Button edits add the click of their buttons; time edits take "hh:mm".
#pragma once

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/CurrEdit.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

#include <functional>
#include <string>

namespace rtl {

// Behaviour comes wholly from TEdit, and a pointer to this class can be used wherever a TEdit is
// expected. The classes below follow the same pattern, so a change to a standard control reaches
// its counterpart here without an edit in this header.
class TcxTextEdit : public TEdit {
public:
    explicit TcxTextEdit(TComponent* owner) : TEdit(owner) {}
    // Being virtual, this answers with the derived name only once the base constructor has
    // finished; a call made while TEdit is still being built gets the base's answer.
    std::string ClassName() const override { return "TcxTextEdit"; }
};

class TcxMaskEdit : public TMaskEdit {
public:
    explicit TcxMaskEdit(TComponent* owner) : TMaskEdit(owner) {}
    std::string ClassName() const override { return "TcxMaskEdit"; }
};

class TcxMemo : public TMemo {
public:
    explicit TcxMemo(TComponent* owner) : TMemo(owner) {}
    std::string ClassName() const override { return "TcxMemo"; }
};

class TcxCheckBox : public TCheckBox {
public:
    explicit TcxCheckBox(TComponent* owner) : TCheckBox(owner) {}
    std::string ClassName() const override { return "TcxCheckBox"; }
};

class TcxRadioButton : public TRadioButton {
public:
    explicit TcxRadioButton(TComponent* owner) : TRadioButton(owner) {}
    std::string ClassName() const override { return "TcxRadioButton"; }
};

class TcxRadioGroup : public TRadioGroup {
public:
    explicit TcxRadioGroup(TComponent* owner) : TRadioGroup(owner) {}
    std::string ClassName() const override { return "TcxRadioGroup"; }
};

class TcxComboBox : public TComboBox {
public:
    explicit TcxComboBox(TComponent* owner) : TComboBox(owner) {}
    std::string ClassName() const override { return "TcxComboBox"; }
};

// Built on the date-time picker and not on a text edit, so code that handles TcxTextEdit or TEdit
// by cast does not pick up this class through its declared base.
class TcxDateEdit : public TDateTimePicker {
public:
    explicit TcxDateEdit(TComponent* owner) : TDateTimePicker(owner) {}
    std::string ClassName() const override { return "TcxDateEdit"; }
};

class TcxSpinEdit : public TSpinEdit {
public:
    explicit TcxSpinEdit(TComponent* owner) : TSpinEdit(owner) {}
    std::string ClassName() const override { return "TcxSpinEdit"; }
};

class TcxCurrencyEdit : public TCurrencyEdit {
public:
    explicit TcxCurrencyEdit(TComponent* owner) : TCurrencyEdit(owner) {}
    std::string ClassName() const override { return "TcxCurrencyEdit"; }
};

class TcxButton : public TButton {
public:
    explicit TcxButton(TComponent* owner) : TButton(owner) {}
    std::string ClassName() const override { return "TcxButton"; }
};

class TcxLabel : public TLabel {
public:
    explicit TcxLabel(TComponent* owner) : TLabel(owner) {}
    std::string ClassName() const override { return "TcxLabel"; }
};

class TcxGroupBox : public TGroupBox {
public:
    explicit TcxGroupBox(TComponent* owner) : TGroupBox(owner) {}
    std::string ClassName() const override { return "TcxGroupBox"; }
};

class TcxPageControl : public TPageControl {
public:
    explicit TcxPageControl(TComponent* owner) : TPageControl(owner) {}
    std::string ClassName() const override { return "TcxPageControl"; }
};

class TcxTabSheet : public TTabSheet {
public:
    explicit TcxTabSheet(TComponent* owner) : TTabSheet(owner) {}
    std::string ClassName() const override { return "TcxTabSheet"; }
};

class TcxListBox : public TListBox {
public:
    explicit TcxListBox(TComponent* owner) : TListBox(owner) {}
    std::string ClassName() const override { return "TcxListBox"; }
};

// The data-aware editors derive from the data-aware standard controls, not from the plain editors
// above. A cast from TcxDBTextEdit to TcxTextEdit therefore fails, and code that serves both must
// work through a shared ancestor.
class TcxDBTextEdit : public TDBEdit {
public:
    explicit TcxDBTextEdit(TComponent* owner) : TDBEdit(owner) {}
    std::string ClassName() const override { return "TcxDBTextEdit"; }
};

// Sets no mask in its constructor, unlike TcxDBTimeEdit on the same base, so the window that
// creates it has to supply one with SetEditMask.
class TcxDBMaskEdit : public TDBEdit {
public:
    explicit TcxDBMaskEdit(TComponent* owner) : TDBEdit(owner) {}
    std::string ClassName() const override { return "TcxDBMaskEdit"; }
};

class TcxDBMemo : public TDBMemo {
public:
    explicit TcxDBMemo(TComponent* owner) : TDBMemo(owner) {}
    std::string ClassName() const override { return "TcxDBMemo"; }
};

class TcxDBCheckBox : public TDBCheckBox {
public:
    explicit TcxDBCheckBox(TComponent* owner) : TDBCheckBox(owner) {}
    std::string ClassName() const override { return "TcxDBCheckBox"; }
};

class TcxDBRadioGroup : public TDBRadioGroup {
public:
    explicit TcxDBRadioGroup(TComponent* owner) : TDBRadioGroup(owner) {}
    std::string ClassName() const override { return "TcxDBRadioGroup"; }
};

class TcxDBDateEdit : public TDBDateEdit {
public:
    explicit TcxDBDateEdit(TComponent* owner) : TDBDateEdit(owner) {}
    std::string ClassName() const override { return "TcxDBDateEdit"; }
};

class TcxDBLookupComboBox : public TDBLookupComboBox {
public:
    explicit TcxDBLookupComboBox(TComponent* owner) : TDBLookupComboBox(owner) {}
    std::string ClassName() const override { return "TcxDBLookupComboBox"; }
};

// A TDBEdit under another class name: it gains no members of TSpinEdit, so code written for
// TcxSpinEdit cannot be handed this control.
class TcxDBSpinEdit : public TDBEdit {
public:
    explicit TcxDBSpinEdit(TComponent* owner) : TDBEdit(owner) {}
    std::string ClassName() const override { return "TcxDBSpinEdit"; }
};

// Also a plain TDBEdit underneath, so the members of TCurrencyEdit are not available here as they
// are in TcxCurrencyEdit.
class TcxDBCurrencyEdit : public TDBEdit {
public:
    explicit TcxDBCurrencyEdit(TComponent* owner) : TDBEdit(owner) {}
    std::string ClassName() const override { return "TcxDBCurrencyEdit"; }
};

class TcxDBLabel : public TDBText {
public:
    explicit TcxDBLabel(TComponent* owner) : TDBText(owner) {}
    std::string ClassName() const override { return "TcxDBLabel"; }
};

class TcxDBImage : public TDBImage {
public:
    explicit TcxDBImage(TComponent* owner) : TDBImage(owner) {}
    std::string ClassName() const override { return "TcxDBImage"; }
};

using TcxButtonClickEvent = std::function<void(TObject* Sender, int AButtonIndex)>;

// Adds an event to TEdit but keeps no list of buttons: the index given to ClickButton goes to the
// handler unchecked, and the handler decides what it means.
class TcxButtonEdit : public TEdit {
public:
    explicit TcxButtonEdit(TComponent* owner) : TEdit(owner) {}
    std::string ClassName() const override { return "TcxButtonEdit"; }
    // The handler receives the edit itself as Sender, so one function can serve several edits and
    // tell their buttons apart by AButtonIndex.
    TcxButtonClickEvent OnButtonClick;
    // A user's click on one of the edit's buttons.
    void ClickButton(int index = 0) { Fire(OnButtonClick, this, index); }
};

// Repeats the event and click of TcxButtonEdit because the two have different bases. Neither
// derives from the other, so code that clicks buttons on both kinds has to test for each class,
// and a change to one should be mirrored in the other.
class TcxDBButtonEdit : public TDBEdit {
public:
    explicit TcxDBButtonEdit(TComponent* owner) : TDBEdit(owner) {}
    std::string ClassName() const override { return "TcxDBButtonEdit"; }
    TcxButtonClickEvent OnButtonClick;
    // With no argument this clicks button 0, the usual case of an edit with a single button.
    void ClickButton(int index = 0) { Fire(OnButtonClick, this, index); }
};

class TcxTimeEdit : public TMaskEdit {
public:
    // The mask can be set only after TMaskEdit is built, hence in the body. In it 9 is an optional
    // digit and 0 a required one, so the hour may have one digit; the 1 keeps the colon in the
    // text, and the underscore shows positions still to be filled.
    explicit TcxTimeEdit(TComponent* owner) : TMaskEdit(owner) { SetEditMask("!90:00;1;_"); }
    std::string ClassName() const override { return "TcxTimeEdit"; }
};

class TcxDBTimeEdit : public TDBEdit {
public:
    // Uses the same mask as TcxTimeEdit, so bound and unbound times are typed alike; change both
    // together. As the colon is kept in the text, the bound field has to accept text of the form
    // hh:mm.
    explicit TcxDBTimeEdit(TComponent* owner) : TDBEdit(owner) { SetEditMask("!90:00;1;_"); }
    std::string ClassName() const override { return "TcxDBTimeEdit"; }
};

} // namespace rtl
