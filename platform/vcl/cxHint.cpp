// Hint controller: the last hint shown stays readable until it is hidden.
#include "platform/vcl/cxHint.h"

namespace rtl {

void TcxHintStyleController::ShowHint(int X, int Y, const std::string& ACaption, const std::string& AHint) {
    visible_ = true;
    x_ = X;
    y_ = Y;
    caption_ = ACaption;
    hint_ = AHint;
    ++shows_;
}

void TcxHintStyleController::HideHint() {
    visible_ = false;
    hint_.clear();
    caption_.clear();
}

} // namespace rtl
