// The report preview: the report's pages on screen with page navigation, zoom, scrolling within
// the page by keys, and printing from the viewer.
#pragma once

#include "components/JanelaPreview.h"
#include "kortavo/framework/NumEdit.h"

namespace kortavo {

using morva::TppViewer;

class TF_Preview : public morva::TJanelaPreview {
public:
    explicit TF_Preview(rtl::TComponent* owner) : morva::TJanelaPreview(owner, "F_Preview") {}
    std::string ClassName() const override { return "TF_Preview"; }
};

extern TF_Preview* F_Preview;

} // namespace kortavo
