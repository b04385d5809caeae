// The shipping list dialogs' shared part: the grid and its two buttons, the hidden record
// buttons, and the removal written at once.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheListaExpedicao.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "platform/vcl/StdCtrls.h"

namespace melvanta {

using morva::montagem::Cria;

// Builds the whole dialog from m but does not open the query; Reabre does that. The base
// constructor has already made the record buttons and menu items that are hidden here.
TF_ParametrosVendaDetalheListaExpedicao::TF_ParametrosVendaDetalheListaExpedicao(rtl::TComponent* owner,
                                                                                 bool somenteLeitura,
                                                                                 const TMontagem& m)
    : TCF_DetailGridXE(owner), somenteLeitura_(somenteLeitura) {
    SetName(m.nome);
    SetCaption(m.titulo);
    SetBounds(Left(), Top(), 694, Height());
    Position = rtl::poMainFormCenter;
    // Nothing of its own to save: only the exit stays.
    B_Novo->SetVisible(false);
    B_Grava->SetVisible(false);
    Novo1->Visible = false;
    Grava1->Visible = false;

    lista_ = std::make_unique<rtl::TFDQuery>(m.consulta);
    lista_->Connection = Global_Library->DBXConnection;
    lista_->SQL.SetText(m.sql);
    // The first two characters of the query's name are replaced by "DS_", so a query named Q_Itens
    // would give DS_Itens. The name therefore needs at least those two characters.
    fonte_ = std::make_unique<rtl::TDataSource>("DS_" + std::string(m.consulta).substr(2));
    fonte_->SetDataSet(lista_.get());

    auto* grupo = Cria<rtl::TGroupBox>(this, m.grupo, this);
    grade_ = Cria<rtl::TcxGrid>(this, m.grade, grupo);
    vista_ = new rtl::TcxGridDBTableView(this);
    vista_->SetName(std::string(m.grade) + "DBTableView1");
    vista_->DataController().SetDataSource(fonte_.get());
    vista_->OptionsData.Editing = false;
    vista_->OptionsData.Inserting = false;
    vista_->OptionsData.Deleting = false;
    vista_->OptionsView.GroupByBox = false;
    for (const auto& [campo, titulo] : m.colunas) {
        rtl::TcxGridColumn* c = vista_->CreateColumn();
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        c->Options.Editing = false;
    }
    rtl::TcxGridLevel* nivel = grade_->Levels().Add();
    nivel->SetName(std::string(m.grade) + "Level1");
    nivel->SetGridView(vista_);
    btnAdicionarProduto = Cria<rtl::TSpeedButton>(this, "btnAdicionarProduto", grupo);
    btnAdicionarProduto->SetHint("Inclui Matéria-Prima");
    // The two click methods are pure virtual here. Calling them from a lambda is possible because
    // it runs on a click, after the derived dialog has been constructed.
    btnAdicionarProduto->OnClick = [this](rtl::TObject* s) { btnAdicionarProdutoClick(s); };
    btnExcluirProduto = Cria<rtl::TSpeedButton>(this, "btnExcluirProduto", grupo);
    btnExcluirProduto->SetHint("Exclui Matéria-Prima");
    btnExcluirProduto->OnClick = [this](rtl::TObject* s) { btnExcluirProdutoClick(s); };
}

TF_ParametrosVendaDetalheListaExpedicao::~TF_ParametrosVendaDetalheListaExpedicao() {
    // The source points to the query, so it is released first.
    fonte_.reset();
    lista_.reset();
}

void TF_ParametrosVendaDetalheListaExpedicao::Reabre() {
    lista_->Close();
    lista_->Open();
}

// The chave column must exist under the same name in both the list and tabela, since it is read
// from one and compared in the other, and it must be numeric. Table and column names cannot be
// bound as parameters, so callers pass fixed names; only the row's value is bound. With tabela T1
// and chave ID_T1 the text is DELETE FROM T1 WHERE ID_T1 = :ID.
void TF_ParametrosVendaDetalheListaExpedicao::ExcluiAtual(const std::string& tabela,
                                                          const std::string& chave) {
    if (somenteLeitura_ || !lista_->Active() || lista_->IsEmpty()) return;
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("DELETE FROM " + tabela + "\n WHERE " + chave + " = :ID");
    q.ParamByName("ID").SetAsFloat(lista_->FieldByName(chave)->AsFloat());
    q.ExecSQL();
    Reabre();
}

} // namespace melvanta
