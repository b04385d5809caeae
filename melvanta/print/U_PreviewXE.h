// TCF_PreviewXE: the report preview of the library's print windows, the window both libraries
// share under this library's name.
#pragma once

#include "components/JanelaPreview.h"

namespace melvanta {

class TCF_PreviewXE : public morva::TJanelaPreview {
public:
    explicit TCF_PreviewXE(rtl::TComponent* owner);
    std::string ClassName() const override { return "TCF_PreviewXE"; }
};

extern TCF_PreviewXE* CF_PreviewXE;

} // namespace melvanta
