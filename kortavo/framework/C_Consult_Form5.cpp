// TF_Consult_Form5: its tool bar, Localizar and the title-click re-sort.
#include "kortavo/framework/C_Consult_Form5.h"

#include "kortavo/framework/ClausulaSQL.h"
#include "kortavo/framework/Montagem.h"

namespace kortavo {

TF_Consult_Form5* F_Consult_Form5 = nullptr;

using montagem::BotaoBarra;

// Positions follow the bar's own ButtonWidth: with a width of 70 the divider covers 70 to 78 and
// the four buttons start at 78, 148, 218 and 288. The slot before the divider, from 0 to 70, is
// not filled here.
TF_Consult_Form5::TF_Consult_Form5(rtl::TComponent* owner) : TF_Single_Form5(owner) {
    const int largura = ToolBar1->ButtonWidth;
    ToolButton1 = montagem::Cria<rtl::TToolButton>(this, "ToolButton1", ToolBar1);
    ToolButton1->Style = rtl::tbsDivider;
    ToolButton1->SetBounds(largura, 0, 8, ToolBar1->ButtonHeight);
    B_Localiza = BotaoBarra(this, ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro", largura + 8);
    b_detalhe = BotaoBarra(this, ToolBar1, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado",
                           2 * largura + 8);
    b_imprime =
        BotaoBarra(this, ToolBar1, "b_imprime", "&Imprime", "Imprimir os dados da consulta", 3 * largura + 8);
    b_grafico =
        BotaoBarra(this, ToolBar1, "b_grafico", "&Gráfico", "Exibir o gráfico da consulta", 4 * largura + 8);
    // Being the last button, it leaves no gap in the bar while hidden.
    b_grafico->SetVisible(false);
    PrintDialog1 = new rtl::TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");

    // The lambda calls a virtual method, so a descendant's override runs without wiring the button
    // again. Localizar is the only button given a handler here.
    B_Localiza->OnClick = [this](rtl::TObject* s) { B_LocalizaClick(s); };
}

void TF_Consult_Form5::B_LocalizaClick(rtl::TObject*) {
    SetActiveControl(nullptr);
}

// The record windows' rule: the filter marker is added only when there was no order marker.
void TF_Consult_Form5::CliqueTitulo(rtl::TColumn* Column) {
    ReordenaPorTitulo(Column, true);
}

} // namespace kortavo
