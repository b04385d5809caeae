// Bitmap and speed buttons.
#pragma once

#include "platform/vcl/StdCtrls.h"

#include <string>

namespace rtl {

enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner) : TButton(owner) {}
    std::string ClassName() const override { return "TBitBtn"; }
    // A kind other than bkCustom also sets the modal result it stands for.
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind k);
    TButtonLayout Layout = blGlyphLeft;
    std::string Glyph;

private:
    TBitBtnKind kind_ = bkCustom;
};

// A button that never takes the focus, so pressing it leaves the active control as it is.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner) : TGraphicControl(owner) {}
    std::string ClassName() const override { return "TSpeedButton"; }
    bool Flat = false;
    bool Down = false;
    bool AllowAllUp = false;
    int GroupIndex = 0;
    TButtonLayout Layout = blGlyphLeft;
    std::string Glyph;
    // Toggles Down for a grouped button, then runs the click.
    void Click() override;
};

} // namespace rtl
