// The spin edit: an integer edit kept within its bounds.
#pragma once

#include "platform/vcl/StdCtrls.h"

#include <string>

namespace rtl {

class TSpinEdit : public TCustomEdit {
public:
    explicit TSpinEdit(TComponent* owner);
    std::string ClassName() const override { return "TSpinEdit"; }
    int MinValue = 0;
    int MaxValue = 0; // both 0: no bounds
    int Increment = 1;
    // The text as a number within the bounds; text that is no number reads as MinValue.
    int Value() const;
    void SetValue(int v);
    void Up() { SetValue(Value() + Increment); }
    void Down() { SetValue(Value() - Increment); }
    void DefaultKeyDown(Word key, TShiftState shift) override;
    void DefaultChar(const std::string& ch) override;

private:
    int Clamp(int v) const;
};

} // namespace rtl
