// The tendal exceptions dialog: the lookup offers the company's products not yet excepted; the
// list is read again after each change.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheExcecoes.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFamilias.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdCtrls.h"

namespace melvanta {

using morva::montagem::Cria;

TF_ParametrosVendaDetalheExcecoes::TF_ParametrosVendaDetalheExcecoes(rtl::TComponent* owner,
                                                                     bool somenteLeitura)
    : TCF_Single_FormXE(owner), somenteLeitura_(somenteLeitura) {
    SetName("F_ParametrosVendaDetalheExcecoes");
    SetCaption("Confirmação de Peso na Expedição de Tendal - Exceções");
    SetBounds(Left(), Top(), 694, Height());
    Position = rtl::poMainFormCenter;
    Q_ParametrosProdutoExpedicao = std::make_unique<rtl::TFDQuery>("Q_ParametrosProdutoExpedicao");
    Q_ParametrosProdutoExpedicao->Connection = Global_Library->DBXConnection;
    Q_ParametrosProdutoExpedicao->SQL.SetText(
        "SELECT P.CODIGO_PRODUTO, P.DESCRICAO, E.CODIGO_EMPRESA, E.SEQUENCIAL_PRODUTO,\n"
        "       E.ID_PARAMETRO_EXPEDICAO_TENDAL\n"
        "  FROM MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL E, MORVA_VEN.PRODUTO P\n"
        " WHERE P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO\n"
        "   AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        " ORDER BY P.CODIGO_PRODUTO");
    DS_ParametrosProdutoExpedicao = std::make_unique<rtl::TDataSource>("DS_ParametrosProdutoExpedicao");
    DS_ParametrosProdutoExpedicao->SetDataSet(Q_ParametrosProdutoExpedicao.get());

    auto* grupo = Cria<rtl::TGroupBox>(this, "gbProdutosConfirmacaoExpedicao", this);
    cxGridMaterialPrimaManual = Cria<rtl::TcxGrid>(this, "cxGridMaterialPrimaManual", grupo);
    cxGridMaterialPrimaManualDBTableView1 = new rtl::TcxGridDBTableView(this);
    cxGridMaterialPrimaManualDBTableView1->SetName("cxGridMaterialPrimaManualDBTableView1");
    cxGridMaterialPrimaManualDBTableView1->DataController().SetDataSource(
        DS_ParametrosProdutoExpedicao.get());
    cxGridMaterialPrimaManualDBTableView1->OptionsView.GroupByBox = false;
    for (auto [campo, titulo] :
         {std::pair{"CODIGO_PRODUTO", "Produto"}, std::pair{"DESCRICAO", "Descrição"}}) {
        rtl::TcxGridColumn* c = cxGridMaterialPrimaManualDBTableView1->CreateColumn();
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        c->Options.Editing = false;
    }
    rtl::TcxGridLevel* nivel = cxGridMaterialPrimaManual->Levels().Add();
    nivel->SetName("cxGridMaterialPrimaManualLevel1");
    nivel->SetGridView(cxGridMaterialPrimaManualDBTableView1);
    auto* adicionar = Cria<rtl::TSpeedButton>(this, "btnAdicionarProduto", grupo);
    adicionar->SetHint("Inclui Matéria-Prima");
    adicionar->OnClick = [this](rtl::TObject* s) { btnAdicionarProdutoClick(s); };
    auto* excluir = Cria<rtl::TSpeedButton>(this, "btnExcluirProduto", grupo);
    excluir->SetHint("Exclui Matéria-Prima");
    excluir->OnClick = [this](rtl::TObject* s) { btnExcluirProdutoClick(s); };
}

TF_ParametrosVendaDetalheExcecoes::~TF_ParametrosVendaDetalheExcecoes() {
    DS_ParametrosProdutoExpedicao.reset();
    Q_ParametrosProdutoExpedicao.reset();
}

double TF_ParametrosVendaDetalheExcecoes::Empresa() const {
    return Q_ParametrosProdutoExpedicao->ParamByName("CODIGO_EMPRESA").AsFloat();
}

void TF_ParametrosVendaDetalheExcecoes::Reabre() {
    Q_ParametrosProdutoExpedicao->Close();
    Q_ParametrosProdutoExpedicao->Open();
}

void TF_ParametrosVendaDetalheExcecoes::btnAdicionarProdutoClick(rtl::TObject*) {
    if (somenteLeitura_) return;
    const long long empresa = static_cast<long long>(Empresa());
    // The key is taken before the lookup, as the insert does; a cancelled choice spends it.
    const double id = ProximoSequencial("MORVA_VEN.SQ_PARAMETRO_EXPEDICAO_TENDAL");
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT PR.CODIGO_PRODUTO \"Código\", PR.DESCRICAO \"Descrição\"\n  FROM MORVA_VEN.PRODUTO PR\n"
        " WHERE PR.TIPO_CLASSIFICACAO = 'CCO'\n"
        "   AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL E\n"
        "                    WHERE E.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO\n"
        "                      AND E.CODIGO_EMPRESA = " +
            std::to_string(empresa) + ")",
        1, 2, 1, morva::pgWordSearch, "");
    if (escolhido.IsNull()) return;
    const rtl::Variant produto =
        BuscaValor("MORVA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", escolhido);
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("INSERT INTO MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL\n"
                  "  (ID_PARAMETRO_EXPEDICAO_TENDAL, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO)\n"
                  "VALUES (:ID, :CODIGO_EMPRESA, :SEQUENCIAL_PRODUTO)");
    q.ParamByName("ID").SetAsFloat(id);
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(static_cast<double>(empresa));
    if (produto.IsNull())
        q.ParamByName("SEQUENCIAL_PRODUTO").Clear();
    else
        q.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(produto.AsFloat());
    q.ExecSQL();
    Reabre();
}

void TF_ParametrosVendaDetalheExcecoes::btnExcluirProdutoClick(rtl::TObject*) {
    rtl::TFDQuery& lista = *Q_ParametrosProdutoExpedicao;
    if (somenteLeitura_ || !lista.Active() || lista.IsEmpty()) return;
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("DELETE FROM MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL\n"
                  " WHERE ID_PARAMETRO_EXPEDICAO_TENDAL = :ID");
    q.ParamByName("ID").SetAsFloat(lista.FieldByName("ID_PARAMETRO_EXPEDICAO_TENDAL")->AsFloat());
    q.ExecSQL();
    Reabre();
}

} // namespace melvanta
