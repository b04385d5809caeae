// TCF_Consult_FormXE: the base of the consultations: a print button the descendant gives an action.
#pragma once

#include "melvanta/framework/C_Single_FormXE.h"
#include "platform/vcl/ComCtrls.h"

namespace melvanta {

class TCF_Consult_FormXE : public TCF_Single_FormXE {
public:
    explicit TCF_Consult_FormXE(rtl::TComponent* owner);
    std::string ClassName() const override { return "TCF_Consult_FormXE"; }

    rtl::TSpeedButton* b_imprime;
    rtl::TToolButton* ToolButton1;
};

} // namespace melvanta
