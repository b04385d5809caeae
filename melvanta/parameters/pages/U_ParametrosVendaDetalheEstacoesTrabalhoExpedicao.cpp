// The shipping workstations dialog: one list per kind of goods over the company's scale rows; a
// workstation in both lists has a row for each.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheEstacoesTrabalhoExpedicao.h"

#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFamilias.h"

namespace melvanta {

// Keeps the workstations of one company that carry one of two permission flags, and adds or
// removes them. The constructor hands the shared list base its names, SELECT and column titles,
// then keeps typed pointers to the query, source, grid and view held by that base. The caller sets
// v_caixaria before showing the window: FormShow turns it into the caption and the filter
// parameters, and the add button turns it into the flag it writes. Adding runs from lookup to
// sequence number to insert, then reads the list again.
TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao(
    rtl::TComponent* owner, bool somenteLeitura)
    : TF_ParametrosVendaDetalheListaExpedicao(
          owner, somenteLeitura,
          {"F_ParametrosVendaDetalheEstacoesTrabalhoExpedicao",
           "Estações de Trabalho - Expedição",
           "gbEstacoesTrabalho",
           "cxGridEstacoes",
           "Q_ParametrosEstacao",
           "SELECT pexped.id_parametro_estacao_expedicao, pexped.id_parametro_balanca, "
           "pexped.codigo_empresa,\n"
           "       pexped.permite_carne_com_osso, pexped.permite_caixaria, pb.estacao, pb.nome_alias\n"
           "  FROM morva_ven.parametros_estacao_expedicao pexped, MORVA_PCP.PARAMETRO_BALANCA pb\n"
           " WHERE pb.id_parametro_balanca = pexped.id_parametro_balanca\n"
           "   AND pexped.codigo_empresa = :codigo_empresa\n"
           "   AND ((:filtra_carne_osso = 0) or ((:filtra_carne_osso = 1) and (pexped.permite_carne_com_osso "
           "= "
           ":permite_carne_com_osso)))\n"
           "   AND ((:filtra_caixaria = 0) or ((:filtra_caixaria = 1) and (pexped.permite_caixaria = "
           ":permite_caixaria)))\n"
           " ORDER BY pb.estacao",
           {{"ESTACAO", "Nome Computador"}, {"NOME_ALIAS", "Estação de Trabalho"}}}),
      Q_ParametrosEstacao(lista_.get()), DS_ParametrosEstacao(fonte_.get()), cxGridEstacoes(grade_),
      cxGridEstacoesDBTableView1(vista_) {}

// Read from the detail window at each call. Without that window the result is 0, and the list and
// the lookup then ask for company 0.
double TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::Empresa() const {
    return F_ParametrosVendaDetalhe != nullptr ? F_ParametrosVendaDetalhe->Numero("CODIGO_EMPRESA") : 0.0;
}

void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::FormShow(rtl::TObject* Sender) {
    TF_ParametrosVendaDetalheListaExpedicao::FormShow(Sender);
    const bool caixaria = v_caixaria == 1;
    SetCaption(caixaria ? "Estações de Trabalho Permitidas - Caixaria"
                        : "Estações de Trabalho Permitidas - Carne com Osso");
    rtl::TFDQuery& q = *Q_ParametrosEstacao;
    // Closed first so that Open runs the SELECT with the new parameters instead of keeping an
    // earlier result.
    q.Close();
    q.ParamByName("codigo_empresa").SetAsFloat(Empresa());
    // The filtra_ parameters switch a condition on and the permite_ ones give its value. With
    // v_caixaria = 1, filtra_carne_osso = 0 lets every row through the meat condition, while
    // filtra_caixaria = 1 and permite_caixaria = 1 keep the boxed-goods rows.
    q.ParamByName("filtra_carne_osso").SetAsFloat(caixaria ? 0 : 1);
    q.ParamByName("filtra_caixaria").SetAsFloat(caixaria ? 1 : 0);
    q.ParamByName("permite_caixaria").SetAsFloat(caixaria ? 1 : 0);
    q.ParamByName("permite_carne_com_osso").SetAsFloat(caixaria ? 0 : 1);
    q.Open();
}

void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnAdicionarProdutoClick(rtl::TObject*) {
    if (somenteLeitura_) return;
    const bool caixaria = v_caixaria == 1;
    // A column name cannot be a bound parameter, so one of these two literals is joined into the
    // lookup's text.
    const char* flag = caixaria ? "permite_caixaria" : "permite_carne_com_osso";
    // The integer step writes company 12 as 12; to_string on the double would give 12.000000.
    const std::string empresa = std::to_string(static_cast<long long>(Empresa()));
    // NOT EXISTS tests the flag of this list alone, so a workstation already allowed for the other
    // kind is still offered, and choosing it adds a second row.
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
    // Leaves before the sequence is used, so a cancelled choice spends no number.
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
    // The two flags are written as opposites, which puts the new row in exactly one of the two
    // lists.
    q.ParamByName("CAIXARIA").SetAsInteger(caixaria ? 1 : 0);
    q.ParamByName("CARNE_OSSO").SetAsInteger(caixaria ? 0 : 1);
    q.ExecSQL();
    Reabre();
}

void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnExcluirProdutoClick(rtl::TObject*) {
    ExcluiAtual("morva_ven.parametros_estacao_expedicao", "ID_PARAMETRO_ESTACAO_EXPEDICAO");
}

} // namespace melvanta
