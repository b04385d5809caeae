// Spin edits: integer text kept within bounds, stepped by the arrow keys.
#include "platform/vcl/Spin.h"

#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cctype>

namespace rtl {

// The text is the number's only store: SetValue writes it and Value parses it again on each read.
// Typed text may therefore lie outside the bounds until Value clamps it or a step writes it back.
TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) {
    TCustomEdit::SetText("0");
}

int TSpinEdit::Clamp(int v) const {
    if (MinValue == 0 && MaxValue == 0) return v;
    // std::clamp needs its upper bound not below its lower one. With MinValue 5 and MaxValue 0,
    // both ends become 5.
    return std::clamp(v, MinValue, std::max(MinValue, MaxValue));
}

int TSpinEdit::Value() const {
    return Clamp(StrToIntDef(Trim(Text()), MinValue));
}

void TSpinEdit::SetValue(int v) {
    SetText(IntToStr(Clamp(v)));
}

void TSpinEdit::DefaultKeyDown(Word key, TShiftState shift) {
    if (ReadOnly() && (key == VK_UP || key == VK_DOWN)) return;
    if (key == VK_UP) {
        Up();
        return;
    }
    if (key == VK_DOWN) {
        Down();
        return;
    }
    TCustomEdit::DefaultKeyDown(key, shift);
}

void TSpinEdit::DefaultChar(const std::string& ch) {
    if (ch.size() == 1 && (std::isdigit(static_cast<unsigned char>(ch[0])) || ch[0] == '-' || ch[0] < 0x20)) {
        TCustomEdit::DefaultChar(ch);
        return;
    }
    Beep();
}

} // namespace rtl
