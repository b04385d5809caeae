// Mask edits: parsing the mask, typing into its positions and checking required ones on exit.
#include "platform/vcl/Mask.h"

#include "platform/core/SysUtils.h"

#include <cctype>

namespace rtl {

namespace {

// Parses an edit mask into a row of slots, each a fixed literal or an input position, and edits
// the text through them. The slot values are the real content: Fill and Changed rebuild the shown
// text_ from them, and Compose produces both the shown text and the value. Typing and deleting
// change slots at cursor_, a slot index, or under the selection, and then report through Changed.
// Leaving the control validates the slots first. Without slots the edit is unmasked and the base
// class does the work.
bool IsDigit(const std::string& ch) {
    return ch.size() == 1 && std::isdigit(static_cast<unsigned char>(ch[0]));
}
// Any character of more than one byte counts as a letter without further classification, so "é"
// passes. The cast matters because isalpha is undefined for negative values.
bool IsLetter(const std::string& ch) {
    return ch.size() > 1 || (ch.size() == 1 && std::isalpha(static_cast<unsigned char>(ch[0])));
}
// These kinds must be filled once anything is typed; the others may stay blank. Only ValidateEdit
// asks, so typing is not held up by a gap.
bool Required(char kind) {
    return kind == '0' || kind == 'L' || kind == 'A' || kind == 'C';
}

} // namespace

void TCustomMaskEdit::SetEditMask(const std::string& mask) {
    // Must be read before the slots are cleared, because a masked Text() is composed from them.
    std::string value = IsMasked() ? Text() : TCustomEdit::Text();
    mask_ = mask;
    slots_.clear();
    saveLiterals_ = true;
    blank_ = '_';
    // "mask;keep literals;blank": the two trailing fields are optional.
    std::string body = mask;
    std::vector<std::string> fields;
    for (std::size_t i = 0, start = 0; i <= mask.size(); ++i) {
        // The extra pass at i == mask.size() closes the last field. A semicolon after a backslash
        // does not split.
        if (i == mask.size() || (mask[i] == ';' && (i == 0 || mask[i - 1] != '\\'))) {
            fields.push_back(mask.substr(start, i - start));
            start = i + 1;
        }
    }
    // Optional fields are peeled off from the end. "!90:00;1;_" splits in three: "_" becomes the
    // blank, "1" keeps the literals, and "!90:00" remains as the body.
    if (fields.size() >= 3 && fields.back().size() == 1) {
        blank_ = fields.back()[0];
        fields.pop_back();
    }
    if (fields.size() >= 2 && (fields.back() == "0" || fields.back() == "1")) {
        saveLiterals_ = fields.back() == "1";
        fields.pop_back();
    }
    body = fields.empty() ? "" : fields[0];
    // Fields not recognised as options belong to the mask, so "00;ab" gets its semicolon back.
    for (std::size_t i = 1; i < fields.size(); ++i)
        body += ";" + fields[i];

    char caseRule = 0;
    std::vector<std::string> chars = Utf8Chars(body);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const std::string& c = chars[i];
        if (c == "!") continue;
        if (c == ">") {
            if (i + 1 < chars.size() && chars[i + 1] == "<") {
                caseRule = 0;
                ++i;
            } else {
                caseRule = '>';
            }
            continue;
        }
        if (c == "<") {
            caseRule = '<';
            continue;
        }
        Slot s;
        // The character after a backslash is a literal even if it is a mask character: "\0" shows
        // a fixed 0. A backslash at the very end stands for itself.
        if (c == "\\" && i + 1 < chars.size()) {
            s.literal = true;
            s.literalText = chars[++i];
        } else if (c.size() == 1 && std::string("Ll Aa Cc 09#").find(c[0]) != std::string::npos && c != " ") {
            s.kind = c[0];
            s.caseRule = caseRule;
        } else {
            s.literal = true;
            s.literalText = c;
        }
        slots_.push_back(s);
    }
    cursor_ = NextInput(0);
    if (IsMasked()) Fill(value, saveLiterals_);
}

bool TCustomMaskEdit::Accepts(const Slot& slot, const std::string& ch) const {
    switch (slot.kind) {
    case '0':
        return IsDigit(ch);
    case '9':
        return IsDigit(ch) || ch == " ";
    case '#':
        return IsDigit(ch) || ch == "+" || ch == "-" || ch == " ";
    case 'L':
    case 'l':
        return IsLetter(ch);
    case 'A':
    case 'a':
        return IsLetter(ch) || IsDigit(ch);
    case 'C':
    case 'c':
        return !ch.empty();
    default:
        return false;
    }
}

// Returns the first input position at or after from, or -1 when none is left; a negative from
// starts at 0.
int TCustomMaskEdit::NextInput(int from) const {
    for (int i = std::max(from, 0); i < static_cast<int>(slots_.size()); ++i) {
        if (!slots_[static_cast<std::size_t>(i)].literal) return i;
    }
    return -1;
}

// Walks value and slots side by side. For "90:00", "12:30" with literals and "1230" without them
// fill the same four positions. A literal slot skips one character without comparing it, and
// positions beyond the end of value are emptied.
void TCustomMaskEdit::Fill(const std::string& value, bool withLiterals) {
    std::vector<std::string> chars = Utf8Chars(value);
    std::size_t k = 0;
    for (Slot& s : slots_) {
        if (s.literal) {
            if (withLiterals && k < chars.size()) ++k;
            continue;
        }
        s.value.clear();
        if (k >= chars.size()) continue;
        std::string ch = chars[k++];
        // A blank or rejected character still uses up its position, so later ones stay aligned: "
        // 9:30" leaves the first slot empty and puts 9 in the second.
        if (ch == " " || ch == std::string(1, blank_) || !Accepts(s, ch)) continue;
        s.value = s.caseRule == '>' ? AnsiUpperCase(ch) : s.caseRule == '<' ? AnsiLowerCase(ch) : ch;
    }
    text_ = Compose(true);
}

void TCustomMaskEdit::Changed() {
    text_ = Compose(true);
    Change();
}

// With only a 9 in the second slot of "90:00" and blank '_', the shown form is "_9:__". The value
// is " 9:  " with literals kept and " 9  " without them.
std::string TCustomMaskEdit::Compose(bool forEdit) const {
    std::string out;
    for (const Slot& s : slots_) {
        if (s.literal) {
            if (forEdit || saveLiterals_) out += s.literalText;
            continue;
        }
        out += s.value.empty() ? std::string(1, forEdit ? blank_ : ' ') : s.value;
    }
    return out;
}

std::string TCustomMaskEdit::EditText() const {
    return IsMasked() ? Compose(true) : TCustomEdit::Text();
}

std::string TCustomMaskEdit::Text() const {
    return IsMasked() ? Compose(false) : TCustomEdit::Text();
}

void TCustomMaskEdit::SetText(const std::string& text) {
    if (!IsMasked()) {
        TCustomEdit::SetText(text);
        return;
    }
    std::string before = Compose(true);
    Fill(text, saveLiterals_);
    cursor_ = NextInput(0);
    // Comparing the shown text avoids a change event when the new text fills the slots as before.
    if (Compose(true) != before) Changed();
}

void TCustomMaskEdit::ValidateEdit() const {
    bool any = false, missing = false;
    for (const Slot& s : slots_) {
        if (s.literal) continue;
        if (!s.value.empty()) any = true;
        if (s.value.empty() && Required(s.kind)) missing = true;
    }
    if (any && missing) throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

void TCustomMaskEdit::DoExit() {
    // Validation comes before the inherited exit, so when it raises, the base class's exit does
    // not run and the focus stays.
    if (IsMasked()) ValidateEdit();
    TCustomEdit::DoExit();
}

void TCustomMaskEdit::DefaultKeyDown(Word key, TShiftState shift) {
    if (!IsMasked()) {
        TCustomEdit::DefaultKeyDown(key, shift);
        return;
    }
    if (key == VK_DELETE && !ReadOnly() && SelLength() > 0) {
        // Each slot shows as one character, so selection offsets serve as slot indexes. Literals
        // in the range survive because only value is cleared.
        int from = SelStart(), to = SelStart() + SelLength();
        for (int i = from; i < to && i < static_cast<int>(slots_.size()); ++i)
            slots_[static_cast<std::size_t>(i)].value.clear();
        cursor_ = NextInput(from);
        SetSelStart(from);
        Changed();
    } else if (key == VK_DELETE && !ReadOnly()) {
        // Deletes at the next input position without moving the cursor.
        int at = NextInput(cursor_);
        if (at >= 0 && !slots_[static_cast<std::size_t>(at)].value.empty()) {
            slots_[static_cast<std::size_t>(at)].value.clear();
            Changed();
        }
    } else if (key == VK_HOME) {
        cursor_ = NextInput(0);
    }
}

void TCustomMaskEdit::DefaultChar(const std::string& ch) {
    if (!IsMasked()) {
        TCustomEdit::DefaultChar(ch);
        return;
    }
    if (ch == "\r") {
        Beep();
        return;
    }
    if (ReadOnly() || ch.empty()) return;
    if (SelLength() > 0) {
        // Typing over a selection clears it first.
        int from = SelStart(), to = SelStart() + SelLength();
        for (int i = from; i < to && i < static_cast<int>(slots_.size()); ++i)
            slots_[static_cast<std::size_t>(i)].value.clear();
        cursor_ = NextInput(from);
        SetSelStart(from);
    }
    if (ch == "\b") {
        // Searches back past literals: in "12:30" with the cursor at 3, the colon at 2 is skipped
        // and the 2 at index 1 is cleared. A negative cursor starts from the end.
        for (int i = (cursor_ < 0 ? static_cast<int>(slots_.size()) : cursor_) - 1; i >= 0; --i) {
            if (!slots_[static_cast<std::size_t>(i)].literal) {
                slots_[static_cast<std::size_t>(i)].value.clear();
                cursor_ = i;
                Changed();
                break;
            }
        }
        return;
    }
    // The cast keeps bytes of wider characters, negative where char is signed, from looking like
    // control characters.
    if (static_cast<unsigned char>(ch[0]) < 0x20) return;
    int at = NextInput(cursor_);
    if (at < 0 || !Accepts(slots_[static_cast<std::size_t>(at)], ch)) {
        Beep();
        return;
    }
    Slot& s = slots_[static_cast<std::size_t>(at)];
    s.value = s.caseRule == '>' ? AnsiUpperCase(ch) : s.caseRule == '<' ? AnsiLowerCase(ch) : ch;
    // A space is stored as empty, so it blanks the position and ValidateEdit sees it as unfilled.
    if (s.value == " ") s.value.clear();
    // May land on a literal or past the last slot; NextInput sorts that out at the next character.
    cursor_ = at + 1;
    // Set before Changed, so a change handler already sees the edit as modified.
    Modified = true;
    Changed();
}

} // namespace rtl
