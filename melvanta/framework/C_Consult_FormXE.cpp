// The consultation base's layout.
#include "melvanta/framework/C_Consult_FormXE.h"

#include "components/Montagem.h"

namespace melvanta {

TCF_Consult_FormXE::TCF_Consult_FormXE(rtl::TComponent* owner) : TCF_Single_FormXE(owner) {
    b_imprime = morva::montagem::BotaoBarra(this, ToolBar1, "b_imprime", "&Imprime",
                                            "Imprimir os dados da consulta", 70);
    // The inherited constructor has already run, so ToolBar1 exists here; the window is passed as
    // owner to both controls, which this class therefore never deletes itself.
    ToolButton1 = morva::montagem::Cria<rtl::TToolButton>(this, "ToolButton1", ToolBar1);
    ToolButton1->Style = rtl::tbsSeparator;
}

} // namespace melvanta
