// Currency edits: the value shown formatted, edited plain while focused.
#include "platform/vcl/CurrEdit.h"

#include "platform/core/SysUtils.h"

#include <cctype>
#include <cmath>

namespace rtl {

namespace {

// Builds a format without thousands separators, so the text can be edited: 2 decimals give "0.00",
// while 0 or fewer give "0" with no point.
std::string PlainFormat(int decimals) {
    std::string f = "0";
    if (decimals > 0) f += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return f;
}

// Drops thousands separators before converting, so text in display form can be read back. Text
// that is no number counts as 0.
double Parse(const std::string& text) {
    std::string t;
    for (char c : Trim(text)) {
        if (c != FormatSettings().ThousandSeparator) t += c;
    }
    return StrToFloatDef(t, 0.0);
}

} // namespace

TCurrencyEdit::TCurrencyEdit(TComponent* owner) : TCustomEdit(owner) {
    Alignment = taRightJustify;
}

void TCurrencyEdit::SetValue(double v) {
    double scale = std::pow(10.0, DecimalPlaces);
    // With 2 places, 2.346 becomes 234.6, rounds to 235 and is stored as 2.35. The comparison
    // below uses the rounded value, so a difference lost in rounding does not run Change here.
    double rounded = std::round(v * scale) / scale;
    bool changed = rounded != value_;
    value_ = rounded;
    if (editing_) TCustomEdit::SetText(FormatFloat(PlainFormat(DecimalPlaces), value_));
    if (changed) Change();
}

std::string TCurrencyEdit::Text() const {
    if (editing_) return TCustomEdit::Text();
    return FormatFloat(DisplayFormat, value_);
}

void TCurrencyEdit::SetText(const std::string& text) {
    if (editing_) {
        TCustomEdit::SetText(text);
        return;
    }
    SetValue(Parse(text));
}

void TCurrencyEdit::DoEnter() {
    editing_ = true;
    TCustomEdit::SetText(FormatFloat(PlainFormat(DecimalPlaces), value_));
    TCustomEdit::DoEnter();
}

void TCurrencyEdit::DoExit() {
    double v = Parse(TCustomEdit::Text());
    // Cleared before SetValue, which would otherwise write plain text back into the edit; Text()
    // now uses DisplayFormat again.
    editing_ = false;
    SetValue(v);
    TCustomEdit::DoExit();
}

void TCurrencyEdit::DefaultChar(const std::string& ch) {
    if (ch.size() == 1) {
        char c = ch[0];
        // Control characters such as backspace pass through. A thousands separator or a multi-byte
        // character ends in the beep.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' ||
            c == FormatSettings().DecimalSeparator || static_cast<unsigned char>(c) < 0x20) {
            TCustomEdit::DefaultChar(ch);
            return;
        }
    }
    Beep();
}

} // namespace rtl
