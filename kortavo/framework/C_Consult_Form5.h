// The base of the consultation windows: a single window with Localizar, Detalhes, Imprime and
// Gráfico on its tool bar, and the re-sort of a grid's query by a clicked column title.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

class TF_Consult_Form5 : public TF_Single_Form5 {
public:
    explicit TF_Consult_Form5(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_Consult_Form5"; }

    rtl::TToolButton* ToolButton1;
    rtl::TSpeedButton* B_Localiza;
    rtl::TSpeedButton* b_detalhe;
    rtl::TSpeedButton* b_imprime;
    rtl::TSpeedButton* b_grafico;
    rtl::TPrintDialog* PrintDialog1;

    // Finishes the edit in the active control (its exit handler runs); descendants search after it.
    virtual void B_LocalizaClick(rtl::TObject* Sender);
    // Orders the query behind the column's grid by the column's field and opens it again.
    void CliqueTitulo(rtl::TColumn* Column);
};

extern TF_Consult_Form5* F_Consult_Form5;

} // namespace kortavo
