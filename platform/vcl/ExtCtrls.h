// Extra controls: panel, bevel, splitter, image, radio group, and the timer ticked by hand.
#pragma once

#include "platform/core/Classes.h"
#include "platform/vcl/Controls.h"

#include <string>

namespace rtl {

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };

class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* owner) : TCustomControl(owner) {}
    std::string ClassName() const override { return "TCustomPanel"; }
    TBevelCut BevelInner = bvNone;
    TBevelCut BevelOuter = bvRaised;
    int BorderWidth = 0;
    TAlignment Alignment = taCenter;
    bool ParentColor = false;
};

class TPanel : public TCustomPanel {
public:
    explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
    std::string ClassName() const override { return "TPanel"; }
};

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* owner) : TGraphicControl(owner) {}
    std::string ClassName() const override { return "TBevel"; }
    TBevelShape Shape = bsBox;
    TBevelCut Style = bvLowered;
};

class TSplitter : public TGraphicControl {
public:
    explicit TSplitter(TComponent* owner) : TGraphicControl(owner) {}
    std::string ClassName() const override { return "TSplitter"; }
    int MinSize = 30;
    TNotifyEvent OnMoved;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner) : TGraphicControl(owner) {}
    std::string ClassName() const override { return "TImage"; }
    bool Stretch = false;
    bool Proportional = false;
    bool Center = false;
    // The picture's bytes as loaded (any image format); empty for none.
    std::string Picture;
    void LoadFromFile(const std::string& path);
};

class TCustomRadioGroup : public TWinControl {
public:
    explicit TCustomRadioGroup(TComponent* owner);
    std::string ClassName() const override { return "TCustomRadioGroup"; }
    TStringList& Items() { return items_; }
    const TStringList& Items() const { return items_; }
    int Columns = 1;
    int ItemIndex() const { return itemIndex_; }
    // Changing the choice runs OnClick, also when code changes it.
    virtual void SetItemIndex(int index);
    // A user's pick of an item.
    void Pick(int index);

private:
    TStringList items_;
    int itemIndex_ = -1;
};

class TRadioGroup : public TCustomRadioGroup {
public:
    explicit TRadioGroup(TComponent* owner) : TCustomRadioGroup(owner) {}
    std::string ClassName() const override { return "TRadioGroup"; }
};

// A timer never fires by itself here: the front end (or a test) calls Tick.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner) : TComponent(owner) {}
    std::string ClassName() const override { return "TTimer"; }
    bool Enabled = true;
    unsigned Interval = 1000;
    TNotifyEvent OnTimer;
    // One period has passed: runs OnTimer when enabled. False when nothing ran.
    bool Tick();
};

} // namespace rtl
