// The hint controller of the grids: shows one hint at a point and hides it. Headless: the hint
// shown, where and how often are kept for whoever draws (and for tests).
#pragma once

#include "platform/vcl/Component.h"

#include <string>

namespace rtl {

class TcxHintStyleController : public TComponent {
public:
    explicit TcxHintStyleController(TComponent* owner) : TComponent(owner) {}
    std::string ClassName() const override { return "TcxHintStyleController"; }

    void ShowHint(int X, int Y, const std::string& ACaption, const std::string& AHint);
    void HideHint();

    bool HintVisible() const { return visible_; }
    // The hint on screen; empty while none is.
    std::string ShownHint() const { return visible_ ? hint_ : std::string(); }
    std::string ShownCaption() const { return visible_ ? caption_ : std::string(); }
    int HintX() const { return x_; }
    int HintY() const { return y_; }
    int ShowCount() const { return shows_; }

private:
    bool visible_ = false;
    std::string hint_, caption_;
    int x_ = 0, y_ = 0;
    int shows_ = 0;
};

} // namespace rtl
