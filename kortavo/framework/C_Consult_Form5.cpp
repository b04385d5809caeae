// TF_Consult_Form5: its tool bar, Localizar and the title-click re-sort.
#include "kortavo/framework/C_Consult_Form5.h"

#include "platform/data/DB.h"
#include "platform/data/SqlDataSet.h"

namespace kortavo {

TF_Consult_Form5* F_Consult_Form5 = nullptr;

namespace {

rtl::TSpeedButton* Botao(rtl::TForm& form, rtl::TToolBar* barra, const char* nome, const char* titulo,
                         const char* dica, int esquerda) {
    auto* b = new rtl::TSpeedButton(&form);
    b->SetName(nome);
    b->SetParent(barra);
    b->SetCaption(titulo);
    b->SetHint(dica);
    b->SetShowHint(true);
    b->Layout = rtl::blGlyphTop;
    b->SetBounds(esquerda, 0, barra->ButtonWidth, barra->ButtonHeight);
    return b;
}

// The field name as a quoted identifier: an inner double quote doubled.
std::string Identificador(const std::string& nome) {
    std::string r = "\"";
    for (char c : nome) {
        r += c;
        if (c == '"') r += '"';
    }
    return r + "\"";
}

} // namespace

TF_Consult_Form5::TF_Consult_Form5(rtl::TComponent* owner) : TF_Single_Form5(owner) {
    const int largura = ToolBar1->ButtonWidth;
    ToolButton1 = new rtl::TToolButton(this);
    ToolButton1->SetName("ToolButton1");
    ToolButton1->SetParent(ToolBar1);
    ToolButton1->Style = rtl::tbsDivider;
    ToolButton1->SetBounds(largura, 0, 8, ToolBar1->ButtonHeight);
    B_Localiza = Botao(*this, ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro", largura + 8);
    b_detalhe = Botao(*this, ToolBar1, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado", 2 * largura + 8);
    b_imprime = Botao(*this, ToolBar1, "b_imprime", "&Imprime", "Imprimir os dados da consulta", 3 * largura + 8);
    b_grafico = Botao(*this, ToolBar1, "b_grafico", "&Gráfico", "Exibir o gráfico da consulta", 4 * largura + 8);
    b_grafico->SetVisible(false);
    PrintDialog1 = new rtl::TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");

    B_Localiza->OnClick = [this](rtl::TObject* s) { B_LocalizaClick(s); };
}

void TF_Consult_Form5::B_LocalizaClick(rtl::TObject*) { SetActiveControl(nullptr); }

// The record windows' rule: the filter marker is added only when there was no order marker.
void TF_Consult_Form5::CliqueTitulo(rtl::TColumn* Column) {
    rtl::TCursorGuard ampulheta(rtl::crHourGlass);
    if (Column == nullptr) return;
    rtl::TDataSource* fonte = Column->Grid().DataSource();
    auto* query = dynamic_cast<rtl::TCustomQuery*>(fonte != nullptr ? fonte->DataSet() : nullptr);
    if (query == nullptr) return;
    const std::string campo = Column->FieldName;

    rtl::TSQLLines& sql = query->SQL;
    sql.BeginUpdate();
    int marcador = -1;
    for (int i = 0; i < sql.Count(); ++i) {
        if (sql[i].find("/* Clausula ORDER BY */") != std::string::npos) marcador = i;
    }
    if (marcador >= 0) {
        while (sql.Count() > marcador) sql.Delete(sql.Count() - 1);
    } else {
        sql.Add("/* Clausula WHERE */");
    }
    sql.Add("/* Clausula ORDER BY */");
    sql.Add("ORDER BY " + Identificador(campo));
    sql.EndUpdate();
    query->Open();
}

} // namespace kortavo
