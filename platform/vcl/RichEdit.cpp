// The rich-text box keeps its lines with their attributes; the progress bar clamps its position.
#include "platform/vcl/RichEdit.h"

#include <algorithm>

namespace rtl {

void TRichEdit::Add(const std::string& line) {
    lines_.push_back({line, SelColor, SelStyle});
}

std::string TRichEdit::Text() const {
    std::string s;
    for (const TRichLine& l : lines_)
        s += l.Text + "\r\n";
    return s;
}

void TProgressBar::SetMin(int v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    SetPosition(position_);
}

void TProgressBar::SetMax(int v) {
    max_ = std::max(v, min_);
    SetPosition(position_);
}

void TProgressBar::SetPosition(int v) {
    position_ = std::clamp(v, min_, max_);
}

} // namespace rtl
