// The standard controls: editing by key, selection, memo line wrapping, check and radio state,
// list choices and buttons.
#include "platform/vcl/StdCtrls.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"

#include <algorithm>

namespace rtl {

// Splits by the lead byte of each character, so 0xC3 starts a piece of two bytes. A byte that is
// no lead byte stands alone, and a sequence cut off by the end of the text is shortened, so the
// loop keeps advancing and the joined pieces give back the same bytes. Selection, length limit and
// memo layout count in these pieces, not in bytes.
std::vector<std::string> Utf8Chars(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

namespace {

// Joins characters [from, to). A range that starts at or past the end gives an empty string, so
// callers need no check of their own.
std::string Join(const std::vector<std::string>& chars, std::size_t from = 0,
                 std::size_t to = std::string::npos) {
    std::string s;
    to = std::min(to, chars.size());
    for (std::size_t i = from; i < to; ++i)
        s += chars[i];
    return s;
}

int CharCount(const std::string& s) {
    return static_cast<int>(Utf8Chars(s).size());
}

} // namespace

// ---- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    MakeFocusable();
    SetColor(clWindow);
}

std::string TCustomEdit::ApplyCase(const std::string& s) const {
    switch (charCase_) {
    case ecUpperCase:
        return AnsiUpperCase(s);
    case ecLowerCase:
        return AnsiLowerCase(s);
    case ecNormal:
        break;
    }
    return s;
}

// The path for text set by code: the selection collapses to the start even when the text is
// unchanged, while Modified is reset and OnChange runs only on a real difference. Typing goes
// through SetSelText instead, which sets Modified.
void TCustomEdit::SetText(const std::string& text) {
    std::string t = ApplyCase(text);
    selStart_ = 0;
    selLength_ = 0;
    if (t == text_) return;
    text_ = t;
    Modified = false;
    Change();
}

void TCustomEdit::SetCharCase(TEditCharCase c) {
    charCase_ = c;
    std::string t = ApplyCase(text_);
    if (t != text_) {
        text_ = t;
        Change();
    }
}

void TCustomEdit::Change() {
    Fire(OnChange, this);
}

// Moving the start drops the selection, so a range has to be set start first, then length.
void TCustomEdit::SetSelStart(int pos) {
    selStart_ = std::clamp(pos, 0, CharCount(text_));
    selLength_ = 0;
}

void TCustomEdit::SetSelLength(int len) {
    selLength_ = std::clamp(len, 0, CharCount(text_) - selStart_);
}

std::string TCustomEdit::SelText() const {
    auto chars = Utf8Chars(text_);
    return Join(chars, static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selStart_ + selLength_));
}

// Typing, deleting and pasting all end here. With "abcd", start 1 and length 2, inserting "X"
// gives "aXd" and puts the caret at 2. The caret moves before the comparison, so replacing a
// selection with the same text still collapses it, but runs no OnChange.
void TCustomEdit::SetSelText(const std::string& text) {
    auto chars = Utf8Chars(text_);
    // The stored selection is cut to the current text, because text_ can change without it, as in
    // SetCharCase.
    int start = std::min(selStart_, static_cast<int>(chars.size()));
    int end = std::min(start + selLength_, static_cast<int>(chars.size()));
    std::string inserted = ApplyCase(text);
    std::string next = Join(chars, 0, static_cast<std::size_t>(start)) + inserted +
                       Join(chars, static_cast<std::size_t>(end));
    selStart_ = start + CharCount(inserted);
    selLength_ = 0;
    if (next == text_) return;
    text_ = next;
    Modified = true;
    Change();
}

void TCustomEdit::SelectAll() {
    selStart_ = 0;
    selLength_ = CharCount(text_);
}

void TCustomEdit::CopyToClipboard() const {
    // A password is never copied out of its edit.
    if (PasswordChar != '\0') return;
    Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
    if (readOnly_ || PasswordChar != '\0') return;
    Clipboard()->SetAsText(SelText());
    SetSelText("");
}

void TCustomEdit::PasteFromClipboard() {
    if (readOnly_ || !Clipboard()->HasText()) return;
    std::string text = Clipboard()->AsText();
    if (maxLength_ > 0) {
        auto chars = Utf8Chars(text);
        // The selected characters are about to be replaced, so they count as free room: with a
        // limit of 5 and "abcd" with one character selected, 5 - (4 - 1) leaves 2. Text set by
        // code may already exceed the limit, which makes the room negative; it then counts as 0.
        int room = maxLength_ - (CharCount(text_) - selLength_);
        if (room < static_cast<int>(chars.size()))
            text = Join(chars, 0, static_cast<std::size_t>(std::max(room, 0)));
    }
    SetSelText(text);
}

std::string TCustomEdit::DisplayText() const {
    if (PasswordChar == '\0') return Text();
    // One mark for each character, not each byte, so a two-byte letter shows as a single mark.
    return std::string(static_cast<std::size_t>(CharCount(Text())), PasswordChar);
}

void TCustomEdit::DoEnter() {
    if (AutoSelect) SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::DefaultKeyDown(Word key, TShiftState shift) {
    int n = CharCount(text_);
    // Every key held with Ctrl ends here, so Ctrl with an arrow or Delete neither moves the caret
    // nor edits. Read-only and password checks are left to the clipboard methods, which lets a
    // read-only edit still copy.
    if (shift.Contains(ssCtrl)) {
        if (key == 'C' || key == VK_INSERT) CopyToClipboard();
        if (key == 'X') CutToClipboard();
        if (key == 'V') PasteFromClipboard();
        return;
    }
    if (shift.Contains(ssShift) && key == VK_INSERT) {
        PasteFromClipboard();
        return;
    }
    switch (key) {
    case VK_DELETE:
        if (readOnly_) return;
        // With nothing selected, the next character is selected first, so one call removes either
        // case. At the end of the text nothing gets selected and SetSelText finds no change.
        if (selLength_ == 0 && selStart_ < n) selLength_ = 1;
        SetSelText("");
        break;
    case VK_LEFT:
        SetSelStart(selStart_ - 1);
        break;
    case VK_RIGHT:
        // A selection collapses to its end, while a bare caret moves one on: start 1 with length 2
        // goes to 3, start 1 with length 0 goes to 2. SetSelStart stops it at the end of the text.
        SetSelStart(selStart_ + selLength_ + (selLength_ == 0 ? 1 : 0));
        break;
    case VK_HOME:
        SetSelStart(0);
        break;
    case VK_END:
        SetSelStart(n);
        break;
    default:
        break;
    }
}

void TCustomEdit::DefaultChar(const std::string& ch) {
    if (ch.empty()) return;
    auto c = static_cast<unsigned char>(ch[0]);
    if (c == '\r') {
        Beep(); // a single-line edit has nowhere to put a new line
        return;
    }
    if (readOnly_) return;
    if (c == '\b') {
        if (selLength_ == 0) {
            if (selStart_ == 0) return;
            // Backspace selects the character before the caret and then deletes it as a selection.
            selStart_ -= 1;
            selLength_ = 1;
        }
        SetSelText("");
        return;
    }
    if (c < 0x20) return;
    // The typed character replaces the selection: at a limit of 5, "abcde" with two characters
    // selected counts as 5 - 2 + 1 = 4 and is accepted, but with none selected it counts as 6 and
    // beeps.
    if (maxLength_ > 0 && CharCount(text_) - selLength_ + 1 > maxLength_) {
        Beep();
        return;
    }
    SetSelText(ch);
}

// Up and Down are claimed although DefaultKeyDown here does nothing with them; TSpinEdit inherits
// this answer and steps by them.
bool TCustomEdit::WantsKey(Word key) const {
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// ---- TCustomMemo and its lines

namespace {

// A piece made by wrapping has next equal to end and hard false, as has a last line without a
// break.
struct ShownLine {
    std::size_t start, end, next; // characters [start, end); next is past the line break
    bool hard;                    // ends with a line break of the text
};

// Cuts the text at its line breaks first, then wraps each of those lines. Empty text gives no
// lines, and a break at the very end adds no empty line after it: "a\r\n" is one line. A perLine
// of 0 turns wrapping off.
std::vector<ShownLine> LayOut(const std::vector<std::string>& chars, bool wrap, int perLine) {
    std::vector<ShownLine> lines;
    std::size_t i = 0, n = chars.size();
    while (i < n) {
        std::size_t e = i;
        while (e < n && chars[e] != "\r" && chars[e] != "\n")
            ++e;
        std::size_t next = e;
        // "\r\n" counts as one break, and so does either character alone.
        if (next < n && chars[next] == "\r") ++next;
        if (next < n && chars[next] == "\n") ++next;
        std::size_t s = i;
        auto width = static_cast<std::size_t>(perLine);
        while (wrap && perLine > 0 && e - s > width) {
            // Break after the last blank that fits (the blank may overhang the line); a word
            // longer than the line is cut.
            std::size_t cut = 0;
            // With a width of 5, "hello world" has its blank at 5, so the cut falls at 6 and the
            // lines are "hello " and "world". The search stops before s, so a blank that opens the
            // line is no place to break.
            for (std::size_t k = std::min(s + width, e - 1); k > s; --k) {
                if (chars[k] == " ") {
                    cut = k + 1;
                    break;
                }
            }
            if (cut == 0) cut = s + width;
            lines.push_back({s, cut, cut, false});
            s = cut;
        }
        lines.push_back({s, e, next, next > e});
        i = next;
    }
    return lines;
}

} // namespace

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
    // Entering a memo must not select all of its text, or the next key typed would replace it.
    AutoSelect = false;
}

int TCustomMemo::CharsPerLine() const {
    if (Width() <= 0 || CharWidth <= 0) return 0;
    // A width of 128 with CharWidth 6 gives 120 / 6 = 20. The floor of 1 keeps a very narrow memo
    // wrapping, since LayOut reads 0 as no wrapping.
    return std::max(1, (Width() - 8) / CharWidth);
}

std::vector<std::string> TCustomMemo::ShownLines() const {
    auto chars = Utf8Chars(text_);
    std::vector<std::string> out;
    for (const ShownLine& l : LayOut(chars, WordWrap, CharsPerLine()))
        out.push_back(Join(chars, l.start, l.end));
    return out;
}

bool TCustomMemo::WantsKey(Word key) const {
    if (key == VK_RETURN) return WantReturns;
    if (key == VK_TAB) return WantTabs;
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TCustomMemo::DefaultChar(const std::string& ch) {
    if (ch == "\r") {
        if (!WantReturns || ReadOnly()) return;
        // Handled before the base class, which would beep at a return. The break is two
        // characters, so the caret moves on by 2.
        SetSelText("\r\n");
        return;
    }
    TCustomEdit::DefaultChar(ch);
}

// Counts lines as shown, so the result changes with the memo's width and WordWrap. Each call lays
// the whole text out again, as does each indexed read; ToVector does it once.
int TMemoLines::Count() const {
    return static_cast<int>(memo_.ShownLines().size());
}

std::string TMemoLines::operator[](int index) const {
    auto lines = memo_.ShownLines();
    if (index < 0 || index >= static_cast<int>(lines.size()))
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    return lines[static_cast<std::size_t>(index)];
}

std::vector<std::string> TMemoLines::ToVector() const {
    return memo_.ShownLines();
}

std::string TMemoLines::Text() const {
    std::string t = memo_.Text();
    if (!t.empty() && t.back() != '\n') t += "\r\n";
    return t;
}

void TMemoLines::SetText(const std::string& text) {
    memo_.SetText(text);
}

// The break goes before the new line, not after it: adding "b" to "a" gives "a\r\nb". Going
// through SetText, it also puts the caret at the start and clears Modified.
void TMemoLines::Add(const std::string& line) {
    std::string t = memo_.Text();
    if (!t.empty() && t.back() != '\n') t += "\r\n";
    memo_.SetText(t + line);
}

void TMemoLines::Insert(int index, const std::string& line) {
    auto chars = Utf8Chars(memo_.Text());
    auto lines = LayOut(chars, memo_.WordWrap, memo_.CharsPerLine());
    if (index < 0 || index > static_cast<int>(lines.size()))
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    if (index == static_cast<int>(lines.size())) {
        Add(line);
        return;
    }
    // For "a\r\nb", inserting "x" at 1 cuts at character 3 and gives "a\r\nx\r\nb".
    std::size_t at = lines[static_cast<std::size_t>(index)].start;
    memo_.SetText(Join(chars, 0, at) + line + "\r\n" + Join(chars, at));
}

void TMemoLines::Delete(int index) {
    auto chars = Utf8Chars(memo_.Text());
    auto lines = LayOut(chars, memo_.WordWrap, memo_.CharsPerLine());
    if (index < 0 || index >= static_cast<int>(lines.size()))
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    const ShownLine& l = lines[static_cast<std::size_t>(index)];
    std::size_t from = l.start, to = l.next;
    // The last line takes the break before it along, so no empty line is left behind.
    if (to >= chars.size() && index > 0 && lines[static_cast<std::size_t>(index - 1)].hard)
        from = lines[static_cast<std::size_t>(index - 1)].end;
    memo_.SetText(Join(chars, 0, from) + Join(chars, to));
}

void TMemoLines::Clear() {
    memo_.SetText("");
}

// ---- TCheckBox, TRadioButton

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
    MakeFocusable();
}

// The state is stored before Click, so a handler reads the new value, and setting the same state
// runs nothing.
void TCheckBox::SetState(TCheckBoxState s) {
    if (s == state_) return;
    state_ = s;
    Click();
}

// With AllowGrayed the cycle is unchecked, checked, grayed, unchecked; without it, grayed is left
// out, though a box set to grayed by code still moves on to unchecked.
void TCheckBox::Toggle() {
    switch (state_) {
    case cbUnchecked:
        SetState(cbChecked);
        break;
    case cbChecked:
        SetState(AllowGrayed ? cbGrayed : cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbUnchecked);
        break;
    }
}

void TCheckBox::UserClick() {
    // ReadOnly stops only the user; SetState from code still works.
    if (ReadOnly) return;
    Toggle();
}

void TCheckBox::DefaultChar(const std::string& ch) {
    if (ch == " ") UserClick();
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
    MakeFocusable();
}

void TRadioButton::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    if (!v) return;
    // The siblings are cleared directly, with no click of their own, and before this button's
    // Click, so the handler finds the group settled. Only radio buttons directly in the same
    // parent count as the group.
    if (Parent() != nullptr) {
        for (TControl* c : Parent()->ControlList()) {
            auto* r = dynamic_cast<TRadioButton*>(c);
            if (r != nullptr && r != this) r->checked_ = false;
        }
    }
    Click();
}

void TRadioButton::UserClick() {
    SetChecked(true);
}

// ---- TCustomComboBox, TListBox

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
    MakeFocusable();
    SetColor(clWindow);
}

int TCustomComboBox::ItemIndex() const {
    // The list can be changed through Items() without this class noticing, so an index past the
    // end reads as no choice.
    return itemIndex_ < items_.Count() ? itemIndex_ : -1;
}

void TCustomComboBox::SetItemIndex(int index) {
    if (index < 0 || index >= items_.Count()) {
        itemIndex_ = -1;
        text_.clear();
        return;
    }
    itemIndex_ = index;
    text_ = items_[index];
}

void TCustomComboBox::SetText(const std::string& text) {
    text_ = text;
    itemIndex_ = -1;
    // Among equal items the first match wins. Text that matches none is kept with index -1, except
    // in the csDropDownList style, which holds only texts from its list.
    for (int i = 0; i < items_.Count(); ++i) {
        if (items_[i] == text) {
            itemIndex_ = i;
            break;
        }
    }
    if (Style == csDropDownList && itemIndex_ < 0) text_.clear();
}

void TCustomComboBox::Pick(int index) {
    SetItemIndex(index);
    Click();
    // One of the two handlers runs, not both: OnChange is used only when OnSelect is unset. Both
    // come after Click, with index and text already updated.
    if (OnSelect)
        Fire(OnSelect, this);
    else
        Fire(OnChange, this);
}

void TCustomComboBox::DefaultChar(const std::string& ch) {
    if (Style == csDropDownList || ch.empty() || static_cast<unsigned char>(ch[0]) < 0x20) return;
    std::string c = CharCase == ecUpperCase   ? AnsiUpperCase(ch)
                    : CharCase == ecLowerCase ? AnsiLowerCase(ch)
                                              : ch;
    // Typed characters go to the end of the text, and SetText then looks for a matching item.
    // SetText runs no handler, so OnChange is fired here.
    SetText(text_ + c);
    Fire(OnChange, this);
}

bool TCustomComboBox::WantsKey(Word key) const {
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

bool TListBox::WantsKey(Word key) const {
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

TListBox::TListBox(TComponent* owner) : TWinControl(owner) {
    MakeFocusable();
    SetColor(clWindow);
}

int TListBox::ItemIndex() const {
    return itemIndex_ < items_.Count() ? itemIndex_ : -1;
}

void TListBox::SetItemIndex(int index) {
    itemIndex_ = (index >= 0 && index < items_.Count()) ? index : -1;
    // In single selection, selected_ mirrors the current item. In multiple selection, moving the
    // current item leaves the selected ones alone.
    if (!MultiSelect) {
        selected_.clear();
        if (itemIndex_ >= 0) selected_.push_back(itemIndex_);
    }
}

bool TListBox::Selected(int index) const {
    return std::find(selected_.begin(), selected_.end(), index) != selected_.end();
}

void TListBox::SetSelected(int index, bool v) {
    if (index < 0 || index >= items_.Count())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    if (!MultiSelect) {
        SetItemIndex(v ? index : -1);
        return;
    }
    // Removing the index first keeps it in the list at most once, so selecting an item twice does
    // not count it twice in SelCount.
    selected_.erase(std::remove(selected_.begin(), selected_.end(), index), selected_.end());
    if (v) selected_.push_back(index);
}

int TListBox::SelCount() const {
    int n = 0;
    for (int i : selected_)
        n += (i < items_.Count()) ? 1 : 0;
    return n;
}

void TListBox::ClearSelection() {
    selected_.clear();
}

void TListBox::Pick(int index) {
    SetItemIndex(index);
    // SetItemIndex has already selected the item in single selection. In multiple selection a pick
    // adds to the selection and does not toggle.
    if (MultiSelect && itemIndex_ >= 0 && !Selected(itemIndex_)) selected_.push_back(itemIndex_);
    Click();
}

// ---- buttons

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
    MakeFocusable();
}

void TButton::Click() {
    // The result is set before the handler runs, so the handler can still replace it on the
    // window. A button outside any window only runs its handler.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
    TButtonControl::Click();
}

void TButton::DefaultChar(const std::string& ch) {
    if (ch == " ") Click();
}

} // namespace rtl
