// The process clipboard.
#include "platform/vcl/Clipbrd.h"

namespace rtl {

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}

} // namespace rtl
