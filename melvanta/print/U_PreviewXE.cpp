// The preview window, maximised and centred.
#include "melvanta/print/U_PreviewXE.h"

namespace melvanta {

TCF_PreviewXE* CF_PreviewXE = nullptr;

TCF_PreviewXE::TCF_PreviewXE(rtl::TComponent* owner) : morva::TJanelaPreview(owner, "CF_PreviewXE") {
    Position = rtl::poScreenCenter;
}

} // namespace melvanta
