// Radio groups, images and timers.
#include "platform/vcl/ExtCtrls.h"

#include <fstream>
#include <sstream>

namespace rtl {

// Holds the working parts of the radio group, image and timer: a choice that clicks when it
// changes, a picture kept as raw file bytes, and a tick driven from outside.
TCustomRadioGroup::TCustomRadioGroup(TComponent* owner) : TWinControl(owner) {
    MakeFocusable();
}

void TCustomRadioGroup::SetItemIndex(int index) {
    // With three items, 3 or -5 becomes -1, no choice. Setting the current index again does not
    // click.
    if (index < -1 || index >= items_.Count()) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Click();
}

void TCustomRadioGroup::Pick(int index) {
    SetItemIndex(index);
}

void TImage::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception("Cannot open file \"" + path + "\"");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Picture = bytes.str();
}

bool TTimer::Tick() {
    if (!Enabled || Interval == 0 || !OnTimer) return false;
    Fire(OnTimer, this);
    return true;
}

} // namespace rtl
