// The clipboard, holding text.
#pragma once

#include <string>

namespace rtl {

// Keeps one text in memory with a separate flag, so that an empty text that was set still differs
// from a cleared clipboard.
class TClipboard {
public:
    std::string AsText() const { return text_; }
    void SetAsText(const std::string& text) {
        text_ = text;
        hasText_ = true;
    }
    bool HasText() const { return hasText_; }
    void Clear() {
        text_.clear();
        hasText_ = false;
    }

private:
    std::string text_;
    bool hasText_ = false;
};

TClipboard* Clipboard();

} // namespace rtl
