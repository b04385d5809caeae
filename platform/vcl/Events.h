// Event slots: nullable std::function members a handler is assigned to, read from, parked in a
// local and put back, or cleared, as the platform's method pointers are.
#pragma once

#include "platform/core/SysUtils.h"
#include "platform/vcl/Types.h"

#include <functional>

namespace rtl {

class TObject;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Runs a slot when it is bound. The slot is copied first, so a handler may rebind or clear the
// very slot it was called through.
template <class Slot, class... Args> void Fire(const Slot& slot, Args&&... args) {
    if (!slot) return;
    Slot running = slot;
    running(std::forward<Args>(args)...);
}

} // namespace rtl
