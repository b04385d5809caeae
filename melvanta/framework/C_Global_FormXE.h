// TCF_Global_FormXE: the root of the library's window bases: the white tool-bar panel, Enter as a
// move to the next control, and the provider flags of a dataset's fields.
#pragma once

#include "platform/data/DB.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace melvanta {

class TCF_Global_FormXE : public rtl::TForm {
public:
    explicit TCF_Global_FormXE(rtl::TComponent* owner);
    std::string ClassName() const override { return "TCF_Global_FormXE"; }

    rtl::TPanel* Panel_ToolBar;
    rtl::TBevel* Bevel_Panel;
    rtl::TPanel* Panel_TopToolBar;
    rtl::TToolBar* ToolBar1;
    rtl::TToolButton* Template_Separator1;

    virtual void FormKeyPress(rtl::TObject* Sender, char& Key);

    // Exactly these provider flags on every named field, and no required mark; an empty set keeps
    // the fields out of every generated update.
    static void SetFlagField(rtl::TDataSet& DataSet, std::initializer_list<std::string> Field,
                             rtl::TProviderFlags Flags);
    static void SetFlagField(rtl::TDataSet& DataSet, const std::vector<std::string>& Field,
                             rtl::TProviderFlags Flags);
    // The named key fields are located by alone: every other field leaves the where clause.
    static void SetFlagKey(rtl::TDataSet& DataSet, std::initializer_list<std::string> Keys);
};

} // namespace melvanta
