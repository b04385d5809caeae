// Bitmap buttons' kinds and grouped speed buttons.
#include "platform/vcl/Buttons.h"

namespace rtl {

// Gives a button's kind its modal result and its default or cancel role, and makes speed buttons
// with one group number work like radio buttons.
void TBitBtn::SetKind(TBitBtnKind k) {
    kind_ = k;
    switch (k) {
    case bkOK:
        ModalResult = mrOk;
        Default = true;
        break;
    case bkCancel:
        ModalResult = mrCancel;
        Cancel = true;
        break;
    case bkYes:
        ModalResult = mrYes;
        Default = true;
        break;
    case bkNo:
        ModalResult = mrNo;
        break;
    case bkAbort:
        ModalResult = mrAbort;
        break;
    case bkRetry:
        ModalResult = mrRetry;
        break;
    case bkIgnore:
        ModalResult = mrIgnore;
        break;
    case bkAll:
        ModalResult = mrAll;
        break;
    case bkClose:
    case bkHelp:
    case bkCustom:
        break;
    }
}

void TSpeedButton::Click() {
    if (GroupIndex != 0) {
        // A pressed button comes up again only with AllowAllUp; without it neither branch runs and
        // the button stays down.
        if (Down && AllowAllUp) {
            Down = false;
        } else if (!Down) {
            Down = true;
            if (Parent() != nullptr) {
                for (TControl* c : Parent()->ControlList()) {
                    auto* b = dynamic_cast<TSpeedButton*>(c);
                    // Groups are told apart by parent and number: pressing a button of group 2
                    // leaves group 1 alone.
                    if (b != nullptr && b != this && b->GroupIndex == GroupIndex) b->Down = false;
                }
            }
        }
    }
    // The click runs last, so a handler reads the settled Down state.
    TGraphicControl::Click();
}

} // namespace rtl
