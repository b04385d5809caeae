// The window root: tool-bar panel, Enter navigation and provider flags.
#include "melvanta/framework/C_Global_FormXE.h"

#include "components/BarraFerramentas.h"
#include "components/JanelaBase.h"
#include "components/Montagem.h"
#include "platform/core/SysUtils.h"

#include <algorithm>

namespace melvanta {

using morva::montagem::Cria;

// Builds the common frame of the library's windows and holds two helpers that decide how a
// dataset's fields enter generated updates. The constructor mounts the tool bar, and from then on
// key presses pass through FormKeyPress to the shared Enter navigation. The flag helpers work on a
// dataset's existing field objects and keep no state. SetFlagField replaces a field's whole flag
// set while SetFlagKey edits it bit by bit, so a later SetFlagField overrides what SetFlagKey gave
// the same field.
TCF_Global_FormXE::TCF_Global_FormXE(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetCaption("<Inserir um Título>");
    BorderStyle = rtl::bsSingle;
    Position = rtl::poScreenCenter;
    // The form gets each key before the focused control, which FormKeyPress needs to act on Enter.
    KeyPreview = true;
    // Must come before the separator: ToolBar1 has no value until this step fills it.
    morva::GuardaBarraFerramentas(morva::MontaBarraFerramentas(*this, morva::TFeitioBarra{}), *this);
    Template_Separator1 = Cria<rtl::TToolButton>(this, "Template_Separator1", ToolBar1);
    Template_Separator1->Style = rtl::tbsSeparator;
    OnKeyPress = [this](rtl::TObject* s, char& k) { FormKeyPress(s, k); };
}

void TCF_Global_FormXE::FormKeyPress(rtl::TObject*, char& Key) {
    morva::NavegacaoEnter(*this, Key, false);
}

void TCF_Global_FormXE::SetFlagField(rtl::TDataSet& DataSet, const std::vector<std::string>& Field,
                                     rtl::TProviderFlags Flags) {
    for (const std::string& nome : Field) {
        rtl::TField* f = DataSet.FindField(nome);
        // A name the dataset lacks is skipped, so one list can serve queries with different
        // columns.
        if (f == nullptr) continue;
        f->ProviderFlags = Flags;
        f->Required = false;
    }
}

void TCF_Global_FormXE::SetFlagField(rtl::TDataSet& DataSet, std::initializer_list<std::string> Field,
                                     rtl::TProviderFlags Flags) {
    // The explicit vector selects the other overload; passing Field itself would call this one
    // again without end.
    SetFlagField(DataSet, std::vector<std::string>(Field), Flags);
}

void TCF_Global_FormXE::SetFlagKey(rtl::TDataSet& DataSet, std::initializer_list<std::string> Keys) {
    for (rtl::TField* f : DataSet.Fields) {
        const bool chave = std::any_of(Keys.begin(), Keys.end(),
                                       [&](const std::string& k) { return rtl::SameText(k, f->FieldName); });
        // Keys match without regard to case. A key gains three flags and keeps its others; another
        // field loses pfInWhere alone and can still be updated.
        if (chave)
            f->ProviderFlags |= rtl::pfInUpdate | rtl::pfInWhere | rtl::pfInKey;
        else
            f->ProviderFlags &= ~static_cast<rtl::TProviderFlags>(rtl::pfInWhere);
    }
}

} // namespace melvanta
