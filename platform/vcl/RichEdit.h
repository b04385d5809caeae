// A rich-text box whose lines each keep the colour and style they were written with, and a
// progress bar; both are what the status windows of the libraries write to while they work.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Types.h"

#include <string>
#include <vector>

namespace rtl {

struct TRichLine {
    std::string Text;
    TColor Color = clBlack;
    TFontStyles Style;
};

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* owner) : TWinControl(owner) {}
    std::string ClassName() const override { return "TRichEdit"; }

    bool ReadOnly = false;
    TScrollStyle ScrollBars = ssNone;
    std::string FontName = "Tahoma";

    // What the next added line takes (SelAttributes of the insertion point).
    TColor SelColor = clBlack;
    TFontStyles SelStyle;

    // Appends one line at the end with the current attributes.
    void Add(const std::string& line);
    void Clear() { lines_.clear(); }
    int Count() const { return static_cast<int>(lines_.size()); }
    const TRichLine& Line(int index) const { return lines_.at(static_cast<std::size_t>(index)); }
    const std::vector<TRichLine>& Lines() const { return lines_; }
    // Every line's text, each followed by a line break.
    std::string Text() const override;

private:
    std::vector<TRichLine> lines_;
};

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* owner) : TWinControl(owner) {}
    std::string ClassName() const override { return "TProgressBar"; }

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int v);
    void SetMax(int v);
    // Kept within Min..Max.
    void SetPosition(int v);
    void StepBy(int delta) { SetPosition(position_ + delta); }

private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};

} // namespace rtl
