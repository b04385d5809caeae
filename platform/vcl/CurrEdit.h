// The currency edit: a number shown with its display format while it does not have the focus.
#pragma once

#include "platform/vcl/StdCtrls.h"

#include <string>

namespace rtl {

class TCurrencyEdit : public TCustomEdit {
public:
    explicit TCurrencyEdit(TComponent* owner);
    std::string ClassName() const override { return "TCurrencyEdit"; }
    std::string DisplayFormat = ",0.00";
    int DecimalPlaces = 2;
    double Value() const { return value_; }
    void SetValue(double v);
    // Formatted with DisplayFormat unless focused, then plain with DecimalPlaces.
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void DoEnter() override;
    void DoExit() override;
    void DefaultChar(const std::string& ch) override;

private:
    double value_ = 0;
    bool editing_ = false;
};

} // namespace rtl
