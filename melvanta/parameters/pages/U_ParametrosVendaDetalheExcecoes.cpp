// The tendal exceptions dialog: the lookup offers the company's products not yet excepted; the
// list is read again after each change.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheExcecoes.h"

#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFamilias.h"

namespace melvanta {

// Shows the products of one company held in the tendal exceptions table and adds or removes them
// one at a time. The company is kept in the list query's CODIGO_EMPRESA parameter, so the opener
// must set it and open the query before showing the window; the add button reads it back from
// there. Adding goes from the chosen product code to the product's SEQUENCIAL_PRODUTO, then to the
// insert and a fresh read of the list.
TF_ParametrosVendaDetalheExcecoes::TF_ParametrosVendaDetalheExcecoes(rtl::TComponent* owner,
                                                                     bool somenteLeitura)
    : TF_ParametrosVendaDetalheListaExpedicao(
          owner, somenteLeitura,
          {"F_ParametrosVendaDetalheExcecoes",
           "Confirmação de Peso na Expedição de Tendal - Exceções",
           "gbProdutosConfirmacaoExpedicao",
           "cxGridMaterialPrimaManual",
           "Q_ParametrosProdutoExpedicao",
           "SELECT P.CODIGO_PRODUTO, P.DESCRICAO, E.CODIGO_EMPRESA, E.SEQUENCIAL_PRODUTO,\n"
           "       E.ID_PARAMETRO_EXPEDICAO_TENDAL\n"
           "  FROM MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL E, MORVA_VEN.PRODUTO P\n"
           " WHERE P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO\n"
           "   AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           " ORDER BY P.CODIGO_PRODUTO",
           {{"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO", "Descrição"}}}),
      Q_ParametrosProdutoExpedicao(lista_.get()), DS_ParametrosProdutoExpedicao(fonte_.get()),
      cxGridMaterialPrimaManual(grade_), cxGridMaterialPrimaManualDBTableView1(vista_) {}

// Taken from the list's own parameter, so an added row belongs to the company whose rows are on
// screen.
double TF_ParametrosVendaDetalheExcecoes::Empresa() const {
    return Q_ParametrosProdutoExpedicao->ParamByName("CODIGO_EMPRESA").AsFloat();
}

void TF_ParametrosVendaDetalheExcecoes::btnAdicionarProdutoClick(rtl::TObject*) {
    if (somenteLeitura_) return;
    const long long empresa = static_cast<long long>(Empresa());
    // The key is taken before the lookup, as the insert does; a cancelled choice spends it.
    const double id = ProximoSequencial("MORVA_VEN.SQ_PARAMETRO_EXPEDICAO_TENDAL");
    // Offers products whose TIPO_CLASSIFICACAO is 'CCO'. NOT EXISTS looks at this company's rows
    // alone, so a product excepted for another company can still be chosen.
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT PR.CODIGO_PRODUTO \"Código\", PR.DESCRICAO \"Descrição\"\n  FROM MORVA_VEN.PRODUTO PR\n"
        " WHERE PR.TIPO_CLASSIFICACAO = 'CCO'\n"
        "   AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL E\n"
        "                    WHERE E.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO\n"
        "                      AND E.CODIGO_EMPRESA = " +
            std::to_string(empresa) + ")",
        1, 2, 1, morva::pgWordSearch, "");
    if (escolhido.IsNull()) return;
    // The lookup gives back the product code, but the exceptions table refers to products by
    // SEQUENCIAL_PRODUTO, so the code is translated here.
    const rtl::Variant produto =
        BuscaValor("MORVA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", escolhido);
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("INSERT INTO MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL\n"
                  "  (ID_PARAMETRO_EXPEDICAO_TENDAL, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO)\n"
                  "VALUES (:ID, :CODIGO_EMPRESA, :SEQUENCIAL_PRODUTO)");
    q.ParamByName("ID").SetAsFloat(id);
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(static_cast<double>(empresa));
    // A code with no match gives null, and the parameter then sends NULL instead of a number made
    // from an empty value.
    if (produto.IsNull())
        q.ParamByName("SEQUENCIAL_PRODUTO").Clear();
    else
        q.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(produto.AsFloat());
    q.ExecSQL();
    // The insert went through a separate query, so the open list lacks the new row until it is
    // read again.
    Reabre();
}

void TF_ParametrosVendaDetalheExcecoes::btnExcluirProdutoClick(rtl::TObject*) {
    ExcluiAtual("MORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL", "ID_PARAMETRO_EXPEDICAO_TENDAL");
}

} // namespace melvanta
