// The shipping workstations dialog: one list per kind of goods over the company's scale rows; a
// workstation in both lists has a row for each.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheEstacoesTrabalhoExpedicao.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFamilias.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdCtrls.h"

namespace melvanta {

using morva::montagem::Cria;

TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao(
    rtl::TComponent* owner, bool somenteLeitura)
    : TCF_Single_FormXE(owner), somenteLeitura_(somenteLeitura) {
    SetName("F_ParametrosVendaDetalheEstacoesTrabalhoExpedicao");
    SetCaption("Estações de Trabalho - Expedição");
    SetBounds(Left(), Top(), 694, Height());
    Position = rtl::poMainFormCenter;
    Q_ParametrosEstacao = std::make_unique<rtl::TFDQuery>("Q_ParametrosEstacao");
    Q_ParametrosEstacao->Connection = Global_Library->DBXConnection;
    Q_ParametrosEstacao->SQL.SetText(
        "SELECT pexped.id_parametro_estacao_expedicao, pexped.id_parametro_balanca, pexped.codigo_empresa,\n"
        "       pexped.permite_carne_com_osso, pexped.permite_caixaria, pb.estacao, pb.nome_alias\n"
        "  FROM morva_ven.parametros_estacao_expedicao pexped, MORVA_PCP.PARAMETRO_BALANCA pb\n"
        " WHERE pb.id_parametro_balanca = pexped.id_parametro_balanca\n"
        "   AND pexped.codigo_empresa = :codigo_empresa\n"
        "   AND ((:filtra_carne_osso = 0) or ((:filtra_carne_osso = 1) and (pexped.permite_carne_com_osso = "
        ":permite_carne_com_osso)))\n"
        "   AND ((:filtra_caixaria = 0) or ((:filtra_caixaria = 1) and (pexped.permite_caixaria = "
        ":permite_caixaria)))\n"
        " ORDER BY pb.estacao");
    DS_ParametrosEstacao = std::make_unique<rtl::TDataSource>("DS_ParametrosEstacao");
    DS_ParametrosEstacao->SetDataSet(Q_ParametrosEstacao.get());

    auto* grupo = Cria<rtl::TGroupBox>(this, "gbEstacoesTrabalho", this);
    cxGridEstacoes = Cria<rtl::TcxGrid>(this, "cxGridEstacoes", grupo);
    cxGridEstacoesDBTableView1 = new rtl::TcxGridDBTableView(this);
    cxGridEstacoesDBTableView1->SetName("cxGridEstacoesDBTableView1");
    cxGridEstacoesDBTableView1->DataController().SetDataSource(DS_ParametrosEstacao.get());
    cxGridEstacoesDBTableView1->OptionsView.GroupByBox = false;
    for (auto [campo, titulo] :
         {std::pair{"ESTACAO", "Nome Computador"}, std::pair{"NOME_ALIAS", "Estação de Trabalho"}}) {
        rtl::TcxGridColumn* c = cxGridEstacoesDBTableView1->CreateColumn();
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        c->Options.Editing = false;
    }
    rtl::TcxGridLevel* nivel = cxGridEstacoes->Levels().Add();
    nivel->SetName("cxGridEstacoesLevel1");
    nivel->SetGridView(cxGridEstacoesDBTableView1);
    auto* adicionar = Cria<rtl::TSpeedButton>(this, "btnAdicionarProduto", grupo);
    adicionar->SetHint("Inclui Matéria-Prima");
    adicionar->OnClick = [this](rtl::TObject* s) { btnAdicionarProdutoClick(s); };
    auto* excluir = Cria<rtl::TSpeedButton>(this, "btnExcluirProduto", grupo);
    excluir->SetHint("Exclui Matéria-Prima");
    excluir->OnClick = [this](rtl::TObject* s) { btnExcluirProdutoClick(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
}

TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::~TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao() {
    DS_ParametrosEstacao.reset();
    Q_ParametrosEstacao.reset();
}

double TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::Empresa() const {
    return F_ParametrosVendaDetalhe != nullptr ? F_ParametrosVendaDetalhe->Numero("CODIGO_EMPRESA") : 0.0;
}

void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::Reabre() {
    Q_ParametrosEstacao->Close();
    Q_ParametrosEstacao->Open();
}

void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::FormShow(rtl::TObject*) {
    const bool caixaria = v_caixaria == 1;
    SetCaption(caixaria ? "Estações de Trabalho Permitidas - Caixaria"
                        : "Estações de Trabalho Permitidas - Carne com Osso");
    rtl::TFDQuery& q = *Q_ParametrosEstacao;
    q.Close();
    q.ParamByName("codigo_empresa").SetAsFloat(Empresa());
    q.ParamByName("filtra_carne_osso").SetAsFloat(caixaria ? 0 : 1);
    q.ParamByName("filtra_caixaria").SetAsFloat(caixaria ? 1 : 0);
    q.ParamByName("permite_caixaria").SetAsFloat(caixaria ? 1 : 0);
    q.ParamByName("permite_carne_com_osso").SetAsFloat(caixaria ? 0 : 1);
    q.Open();
}

void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnAdicionarProdutoClick(rtl::TObject*) {
    if (somenteLeitura_) return;
    const bool caixaria = v_caixaria == 1;
    const char* flag = caixaria ? "permite_caixaria" : "permite_carne_com_osso";
    const std::string empresa = std::to_string(static_cast<long long>(Empresa()));
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT p.estacao \"Nome Computador\", p.nome_alias \"Estação de Trabalho\",\n"
        "       p.id_parametro_balanca \"Id\"\n  FROM MORVA_PCP.PARAMETRO_BALANCA p\n"
        " WHERE p.codigo_empresa = " +
            empresa +
            "\n   AND NOT EXISTS (SELECT 1 FROM morva_ven.parametros_estacao_expedicao pe\n"
            "                    WHERE pe.id_parametro_balanca = p.id_parametro_balanca\n"
            "                      AND pe." +
            flag + " = 1)\n ORDER BY p.nome_alias",
        3, 2, 1, morva::pgWordSearch, "");
    if (escolhido.IsNull()) return;
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText(
        "INSERT INTO morva_ven.parametros_estacao_expedicao\n"
        "  (id_parametro_estacao_expedicao, id_parametro_balanca, codigo_empresa, permite_caixaria,\n"
        "   permite_carne_com_osso)\n"
        "VALUES (:ID, :ID_PARAMETRO_BALANCA, :CODIGO_EMPRESA, :CAIXARIA, :CARNE_OSSO)");
    q.ParamByName("ID").SetAsFloat(ProximoSequencial("MORVA_VEN.SQ_parametro_estacao_expedicao"));
    q.ParamByName("ID_PARAMETRO_BALANCA").SetAsFloat(escolhido.AsFloat());
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa());
    q.ParamByName("CAIXARIA").SetAsInteger(caixaria ? 1 : 0);
    q.ParamByName("CARNE_OSSO").SetAsInteger(caixaria ? 0 : 1);
    q.ExecSQL();
    Reabre();
}

void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnExcluirProdutoClick(rtl::TObject*) {
    rtl::TFDQuery& lista = *Q_ParametrosEstacao;
    if (somenteLeitura_ || !lista.Active() || lista.IsEmpty()) return;
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("DELETE FROM morva_ven.parametros_estacao_expedicao\n"
                  " WHERE id_parametro_estacao_expedicao = :ID");
    q.ParamByName("ID").SetAsFloat(lista.FieldByName("ID_PARAMETRO_ESTACAO_EXPEDICAO")->AsFloat());
    q.ExecSQL();
    Reabre();
}

} // namespace melvanta
