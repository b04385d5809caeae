// TF_DigitacaoPedidoDetalheProduto: the price table of an item, its unit price, the commission and
// the user's right to change it, the table check, the FIFO campaign and the billing criterion.
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/ProdutoConsulta.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProduto.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace kortavo {

namespace {

using detalhe::Le;
using detalhe::Num;
using produto::Primeiro;

// Guards the writes to the item: exits return when this is false, while lookups and table changes
// call Edit first.
bool EmEdicao(rtl::TDataSet& d) {
    return d.State() == rtl::dsInsert || d.State() == rtl::dsEdit;
}

void Aviso(const std::string& texto) {
    rtl::MessageDlg(texto, rtl::mtWarning, {rtl::mbOK});
}

} // namespace

// Rounds half to even, to 4 places when casas is 4 and to 2 for any other value. With 4 places
// 12.34565 scales to 123456.5 and gives 12.3456, since 123456 is even, while 12.34575 scales to
// 123457.5 and gives 12.3458.
double TF_DigitacaoPedidoDetalheProduto::ArredondaValor(int casas, double valor) {
    const double escala = casas == 4 ? 10000 : 100;
    // Scaled values of a decimal price carry binary noise; a tie is only a tie to 1e-7.
    const double x = valor * escala;
    // floor also serves negative values: -2.5 gives -3 with a rest of 0.5, and the odd -3 moves up
    // to the even -2.
    const double baixo = std::floor(x);
    const double resto = x - baixo;
    double r;
    if (std::fabs(resto - 0.5) < 1e-7)
        r = std::fmod(baixo, 2) == 0 ? baixo : baixo + 1;
    else
        r = std::round(x);
    return r / escala;
}

// The change is refused only when the table's type holds a value other than 1. A table without a
// type, a null flag and an unknown table all allow it, through the LEFT JOIN, the NVL and the
// IsEmpty test in that order.
bool TF_DigitacaoPedidoDetalheProduto::PermiteAlterarPreco(double tabela) {
    auto q = produto::Abre("/*PRG#271*/ SELECT NVL(TT.PERMITIR_ALTERAR_PRECO, 1) PERMITIR_ALTERAR_PRECO\n"
                           "FROM MORVA_VEN.TABELA_PRECO T LEFT JOIN MORVA_VEN.TIPO_TABELA TT ON TT.ID_TIPO_TABELA = "
                           "T.ID_TIPO_TABELA\nWHERE T.SEQUENCIAL_TABELA_PRECO = :TABELA",
                           {{"TABELA", rtl::Variant(tabela)}});
    return q->IsEmpty() || Num(*q, "PERMITIR_ALTERAR_PRECO") == 1;
}

// Settles vSequencialTabelaPreco, the table that CalculaPrecoUnitario binds. The order's table is
// the starting value; with the multi-table setting on, the item's own table replaces it if the
// query offers it. A new item also gets a table written to it here, so it must already be in
// insert state.
void TF_DigitacaoPedidoDetalheProduto::CarregaTabelaPrecoItem() {
    rtl::TQuery& i = Item();
    rtl::TQuery& p = Pedido();
    vMultiTabelaAppPedido = produto::Numero(LeConfiguracao("MULTI_TABELA_APP_PEDIDO")) == 1;
    pnlTabelaPreco->SetVisible(vMultiTabelaAppPedido);
    vSequencialTabelaPreco = Num(p, "SEQUENCIAL_TABELA_PRECO");
    if (vMultiTabelaAppPedido) {
        const bool variacao = Num(p, "VARIACAO_UNIDADE_VENDIDA") == 1;
        Q_TabelaPreco->Close();
        // The TIPO_QTDE_NEGOCIADA condition is in the text only when the order's
        // VARIACAO_UNIDADE_VENDIDA is 1. The binding below follows the same flag, so text and
        // parameters must be changed together.
        Q_TabelaPreco->SQL.SetText("SELECT TMP.* FROM (" + Detalhe().alimentaSqlTabelaPreco("P") +
                                   ") TMP WHERE TMP.VARIACAO_UNIDADE_VENDIDA = :VARIACAO_UNIDADE_VENDIDA" +
                                   (variacao ? " AND TMP.TIPO_QTDE_NEGOCIADA = :TIPO_QTDE_NEGOCIADA" : ""));
        produto::Liga(*Q_TabelaPreco, {{"VARIACAO_UNIDADE_VENDIDA", rtl::Variant(Num(p, "VARIACAO_UNIDADE_VENDIDA"))}});
        if (variacao) produto::Liga(*Q_TabelaPreco, {{"TIPO_QTDE_NEGOCIADA", Le(p, "TIPO_QTDE_NEGOCIADA")}});
        Q_TabelaPreco->Open();
        if (Inserindo()) {
            cmbTabelaPreco->SetEnabled(true);
            // A new item starts with the order's table; if the filter has left that one out, the
            // first row offered is taken instead.
            if (!Q_TabelaPreco->Locate("SEQUENCIAL_TABELA_PRECO", Le(p, "SEQUENCIAL_TABELA_PRECO")))
                Q_TabelaPreco->First();
            if (!Q_TabelaPreco->IsEmpty())
                i.FieldByName("SEQUENCIAL_TABELA_PRECO")->SetValue(Le(*Q_TabelaPreco, "SEQUENCIAL_TABELA_PRECO"));
        } else {
            // The table can be chosen only while the item is being inserted; an existing item just
            // shows its own.
            cmbTabelaPreco->SetEnabled(false);
        }
        const rtl::Variant propria = Le(i, "SEQUENCIAL_TABELA_PRECO");
        if (!propria.IsNullOrEmpty()) {
            // Say the order has table 10 and the item 12: 12 is used when the query lists it,
            // otherwise 10 stays in force.
            if (Q_TabelaPreco->Locate("SEQUENCIAL_TABELA_PRECO", propria)) vSequencialTabelaPreco = propria.AsFloat();
        }
        cmbTabelaPreco->SetKeyValue(rtl::Variant(vSequencialTabelaPreco));
    }
}

// The item takes the table picked in the combo, its product cleared; the pick from the open list
// runs the product's exit again, leaving the combo does not.
void TF_DigitacaoPedidoDetalheProduto::TrocaTabelaPreco(bool saidaProduto) {
    // Without an open query holding rows there is no table to change to, which also covers the
    // single-table setting.
    if (!Q_TabelaPreco->Active() || Q_TabelaPreco->IsEmpty()) return;
    const rtl::Variant chave = cmbTabelaPreco->KeyValue();
    if (!chave.IsNullOrEmpty()) Q_TabelaPreco->Locate("SEQUENCIAL_TABELA_PRECO", chave);
    const double atual = Num(*Q_TabelaPreco, "SEQUENCIAL_TABELA_PRECO");
    // Picking from the list and then leaving the combo both come here. The second call finds the
    // table already taken and returns, so the product is not cleared again.
    if (atual == vSequencialTabelaPreco) return;
    // Set before the product's exit runs, because a price calculated from then on is looked up
    // with this member and not with the item's field.
    vSequencialTabelaPreco = atual;
    rtl::TQuery& i = Item();
    if (!EmEdicao(i)) i.Edit();
    i.FieldByName("SEQUENCIAL_TABELA_PRECO")->SetAsFloat(atual);
    i.FieldByName("CODIGO_PRODUTO")->Clear();
    i.FieldByName("NOME")->Clear();
    if (saidaProduto) Codigo_ProdutoExit(Codigo_Produto);
    // Runs on both paths, after the item has taken the table; it stops a refused table with Abort,
    // so its result is not tested.
    validaTabelaPrecoItem();
}

void TF_DigitacaoPedidoDetalheProduto::cmbTabelaPrecoCloseUp(rtl::TObject*) {
    TrocaTabelaPreco(true);
}

void TF_DigitacaoPedidoDetalheProduto::cmbTabelaPrecoExit(rtl::TObject*) {
    TrocaTabelaPreco(false);
}

// Returns the unit price for the current item, product and table, or 0 when the price query has no
// row. It also sets the price caption and v_preco_tabela, so a call is more than a read.
// vSequencialTabelaPreco and sequencial_produto must be current beforehand, as both are bound from
// the members.
double TF_DigitacaoPedidoDetalheProduto::CalculaPrecoUnitario() {
    rtl::TQuery& i = Item();
    rtl::TQuery& p = Pedido();
    TF_DigitacaoPedidoDetalhe& d = Detalhe();
    // 1-2.
    lb_descricao_preco->SetCaption("");
    double fator = LeMedia();
    // The average is calculated only when none is held yet. If it is still not positive the factor
    // becomes 1, so the weight below equals the quantity instead of dropping to zero.
    if (fator <= 0) {
        CalculaMedia();
        fator = LeMedia();
    }
    if (fator <= 0) fator = 1;
    // 3-4.
    rtl::TQuery& q = *d.Q_PPL_TABELA_PRECO;
    q.Close();
    // A quantity in unit "P" is used as the weight unchanged; any other is multiplied by the
    // factor, so 10 units at an average of 12.5 give 125.
    const bool quilo = rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "P";
    double peso = 0, prevista = 0;
    if (F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto) {
        // In this mode the weight stays 0 and the quantity goes in its own parameter. The larger
        // figure counts: an item total of 80 against 100 foreseen on the order binds 100.
        prevista = std::max(Num(i, "TOTAL_QUANTIDADE_ITEM"), Num(p, "QUANTIDADE_PREVISTA"));
    } else {
        peso = quilo ? Num(i, "QUANTIDADE") : Num(i, "QUANTIDADE") * fator;
    }
    produto::Liga(q, {{"SEQ_TABELA_PRECO", rtl::Variant(vSequencialTabelaPreco)},
                      {"SEQ_PRODUTO", rtl::Variant(sequencial_produto)},
                      {"CODIGO_EMPRESA", Le(*F_DigitacaoPedido->Q_Empresa, "CODIGO_EMPRESA")},
                      {"CODIGO_CLIENTE", Le(p, "CODIGO_CLIENTE")},
                      {"SEQ_CONDICAO_PAGAMENTO", Le(p, "SEQUENCIAL_CONDICAO_PAGAMENTO")},
                      {"DATA", Le(p, "DATA_EMISSAO")},
                      {"SEQUENCIAL_LINHA", rtl::Variant(d.sequencial_linha)},
                      {"SEQUENCIAL_REGIAO_VENDA", Le(p, "SEQUENCIAL_REGIAO_VENDA")},
                      {"CODIGO_REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")},
                      {"SEQ_ESPECIE_COBRANCA", Le(p, "ID_ESPECIE_COBRANCA")},
                      {"ID_SECAO_COMERCIAL", Le(p, "ID_SECAO_COMERCIAL")},
                      {"PESO", rtl::Variant(peso)},
                      {"QUANTIDADE_PREVISTA", rtl::Variant(prevista)},
                      {"SEQUENCIAL_ITEM_PEDIDO", Le(i, "SEQUENCIAL_ITEM_PEDIDO")},
                      {"ID_CAMPANHA_FIFO", Le(i, "ID_CAMPANHA_FIFO")}});
    // A null value carries no type of its own, so a missing issue date is bound as an explicitly
    // typed date-time null before the query opens.
    if (Le(p, "DATA_EMISSAO").IsNullOrEmpty()) {
        q.ParamByName("DATA").DataType = rtl::ftDateTime;
        q.ParamByName("DATA").Clear();
    }
    q.Open();
    if (q.IsEmpty()) return 0;
    // 5.
    auto r4 = [&q](const char* c) { return ArredondaValor(4, Num(q, c)); };
    // The minimum price, when there is one, stands in for the table price, both in the caption and
    // as the fallback below.
    v_preco_tabela = r4("PRECO_MINIMO") > 0 ? r4("PRECO_MINIMO") : r4("PRECO_TABELA");
    const std::string tabela = rtl::FormatFloat("###,###,##0.0000", v_preco_tabela);
    // 6. Released price, agreement, promotion, minimum, table.
    if (r4("PRECO_LIBERADO") > 0) {
        lb_descricao_preco->SetCaption("(*Preço Liberado*) - Valor Tabela: " + tabela);
        // A released price ends the search at once, so neither a promotion nor an agreement can
        // replace it.
        return r4("PRECO_LIBERADO");
    }
    double preco = 0;
    if (r4("PRECO_PROMOCAO") > 0) {
        lb_descricao_preco->SetCaption("(*Preço Promocional*) - Valor Tabela: " + tabela);
        preco = r4("PRECO_PROMOCAO");
    }
    if (preco == 0) {
        lb_descricao_preco->SetCaption("");
        preco = v_preco_tabela;
    }
    // Tested after the promotion and overwriting it, whichever is lower. With table 10, promotion
    // 9 and agreement 9.5 the result is 9.5, and the caption names the agreement.
    if (r4("PRECO_ACORDO") > 0) {
        lb_descricao_preco->SetCaption("(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: " + tabela);
        preco = r4("PRECO_ACORDO");
    }
    return preco;
}

// Shows or hides the commission controls and, when aposProduto is true, works out the product's
// commission as well. OldComissao set here is the limit that ValidaPermissaoUsuario compares
// against, so this has to run before a typed commission is judged.
void TF_DigitacaoPedidoDetalheProduto::Comissao(bool aposProduto) {
    rtl::TQuery& i = Item();
    rtl::TQuery& p = Pedido();
    Q_Comissao->Close();
    produto::Liga(*Q_Comissao, {{"sequencial_pedido", Le(p, "SEQUENCIAL_PEDIDO")}});
    Q_Comissao->Open();
    // Both the row read for the order and the user's permission must allow it; an empty result
    // hides the controls.
    const bool mostra = !Q_Comissao->IsEmpty() && Num(*Q_Comissao, "ALTERA_COMISSAO_ITEM_PEDIDO") == 1 &&
                        permiteVisualizarComissao_ == 1;
    if (mostra) {
        // The row of controls sits lower, at 199 instead of 174, when DBEdit5 is visible; the
        // labels are set 4 below the edit's top.
        const int topo = DBEdit5->Visible() ? 199 : 174;
        DBEdit1->SetTop(topo);
        Label9->SetTop(topo + 4);
        Label12->SetTop(topo + 4);
    }
    DBEdit1->SetVisible(mostra);
    Label9->SetVisible(mostra);
    Label12->SetVisible(mostra);
    // Hidden controls also mean that no commission is calculated or written to the item.
    if (!aposProduto || !mostra) return;
    const rtl::Variant v = Primeiro(
        "/*PRG#271*/ SELECT MORVA_VEN.PKG_PEDIDO.COMISSAO(:PEDIDO, (SELECT SEQUENCIAL_PRODUTO FROM MORVA_VEN.PRODUTO\n"
        " WHERE CODIGO_PRODUTO = :CODIGO), :TABELA) FROM DUAL",
        {{"PEDIDO", Le(p, "SEQUENCIAL_PEDIDO")},
         {"CODIGO", Le(i, "CODIGO_PRODUTO")},
         {"TABELA", Le(i, "SEQUENCIAL_TABELA_PRECO")}});
    // A null commission stops the entry only when all three conditions hold:
    // UTILIZA_COMISSAO_PEDIDO is 0, a commission type is set, and its COMPOSICAO is not "R".
    // Otherwise the null goes on as a number.
    if (v.IsNullOrEmpty() && Num(*Q_Comissao, "UTILIZA_COMISSAO_PEDIDO") == 0 &&
        !Le(*Q_Comissao, "ID_TIPO_COMISSAO").IsNullOrEmpty() && rtl::VarToStr(Le(*Q_Comissao, "COMPOSICAO")) != "R") {
        Aviso("Verifique a configuração do Tipo de Comissão do Agente: !");
        rtl::Abort();
    }
    const double valor = produto::Numero(v);
    if (!EmEdicao(i)) i.Edit();
    // An existing item keeps the commission it has. The limit still becomes the calculated one:
    // with 2.5 stored and 3 calculated, the item stays at 2.5 and later changes are measured
    // against 3.
    if (Inserindo() || Le(i, "COMISSAO").IsNullOrEmpty()) {
        i.FieldByName("COMISSAO")->SetAsFloat(valor);
        OldComissao = valor;
    } else {
        OldComissao = valor;
    }
}

// Judges a commission against OldComissao and shows the message itself when it returns false. With
// a limit of 3, mode 0 refuses 2.5 and accepts 3.5, mode 1 does the reverse, and any other mode
// accepts both. The limit itself passes in every mode.
bool TF_DigitacaoPedidoDetalheProduto::ValidaPermissaoUsuario(double Value) {
    // Without this permission Comissao keeps the commission controls hidden, so there is no typed
    // value to judge.
    if (permiteVisualizarComissao_ != 1) return true;
    if (modoAlteracaoComissao_ == 0) {
        if (Value < OldComissao) {
            rtl::MessageDlg("Usuário não possui permissão para reduzir o percentual de comissão!",
                            rtl::mtInformation, {rtl::mbOK});
            return false;
        }
        return true;
    }
    if (modoAlteracaoComissao_ == 1) {
        if (Value > OldComissao) {
            rtl::MessageDlg("Usuário não possui permissão para aumentar o percentual de comissão!",
                            rtl::mtInformation, {rtl::mbOK});
            return false;
        }
        return true;
    }
    return true;
}

// Runs three checks in turn and leaves through Abort at the first that fails, so callers see true
// or an exception, never false. The checks go by the table's number and not by its sequential key.
bool TF_DigitacaoPedidoDetalheProduto::validaTabelaPrecoItem() {
    rtl::TQuery& p = Pedido();
    // The row selected in the combo's query is preferred; the item's own key is looked up when
    // that query is closed, empty or has no number there.
    rtl::Variant numero = Q_TabelaPreco->Active() && !Q_TabelaPreco->IsEmpty() ? Le(*Q_TabelaPreco, "NUMERO_TABELA")
                                                                                 : rtl::Variant::Null();
    if (numero.IsNullOrEmpty())
        numero = Primeiro("SELECT NUMERO_TABELA FROM MORVA_VEN.TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :T",
                          {{"T", Le(Item(), "SEQUENCIAL_TABELA_PRECO")}});
    // 1. The order's payment condition.
    const double condicao = produto::Numero(Primeiro(
        "/*PRG#271*/ SELECT COUNT(*) FROM MORVA_VEN.TABELA_PRECO T WHERE T.NUMERO_TABELA = :NUMERO AND (\n"
        " (T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM MORVA_VEN.TABELA_PRECO_CONDICAO C WHERE\n"
        "  C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND C.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO))\n"
        " OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_PRECO I WHERE\n"
        "  I.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO))\n"
        " OR T.TIPO_PRECO IN ('UN', 'U'))",
        {{"NUMERO", numero}, {"CONDICAO", Le(p, "SEQUENCIAL_CONDICAO_PAGAMENTO")}}));
    if (condicao == 0) {
        Aviso("Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço informada "
              "neste Item !");
        rtl::Abort();
    }
    // 2. The latest occurrence of the table.
    const std::string situacao = rtl::VarToStr(Primeiro(
        "/*PRG#271*/ SELECT O.SITUACAO FROM MORVA_VEN.OCORRENCIA_TABELA_PRECO O, MORVA_VEN.TABELA_PRECO T\n"
        "WHERE T.SEQUENCIAL_TABELA_PRECO = O.SEQUENCIAL_TABELA_PRECO AND T.NUMERO_TABELA = :NUMERO\n"
        "ORDER BY O.DATA DESC",
        {{"NUMERO", numero}}));
    if (situacao == "B") {
        Aviso("Não é possível realizar esta operação com uma Tabela Bloqueada!");
        rtl::Abort();
    }
    // 3. The representative's table while the customer has none, or one of the customer's own.
    const bool descentralizada = F_DigitacaoPedido->Q_Parametros != nullptr && F_DigitacaoPedido->Q_Parametros->Active() &&
                                 Num(*F_DigitacaoPedido->Q_Parametros, "TABELA_PRECO_DESCENTRALIZADA") == 1;
    const std::string empresa = descentralizada ? " AND T.CODIGO_EMPRESA = :EMPRESA" : "";
    // A customer with tables of their own can use only those, even if the representative holds
    // others. If the customer has table 5 and the representative 5 and 7, then 7 is refused; with
    // no customer tables both pass.
    const double pertence = produto::Numero(Primeiro(
        "/*PRG#271*/ SELECT COUNT(*) FROM MORVA_VEN.TABELA_PRECO T WHERE T.NUMERO_TABELA = :NUMERO" + empresa +
            " AND (\n"
            " (EXISTS (SELECT 1 FROM MORVA_VEN.TABELA_PRECO_REPRESENTANTE R WHERE R.SEQUENCIAL_TABELA_PRECO =\n"
            "   T.SEQUENCIAL_TABELA_PRECO AND R.CODIGO_REPRESENTANTE = :REPRESENTANTE)\n"
            "  AND NOT EXISTS (SELECT 1 FROM MORVA_FIN.CLIENTE_TABELA_PRECO C WHERE C.CODIGO_CLIENTE = :CLIENTE))\n"
            " OR EXISTS (SELECT 1 FROM MORVA_FIN.CLIENTE_TABELA_PRECO C WHERE C.CODIGO_CLIENTE = :CLIENTE\n"
            "   AND C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO))",
        {{"NUMERO", numero},
         {"EMPRESA", Le(p, "CODIGO_EMPRESA")},
         {"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")},
         {"CLIENTE", Le(p, "CODIGO_CLIENTE")}}));
    if (pertence == 0) {
        Aviso("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
        rtl::Abort();
    }
    return true;
}

// Shows the campaign panel when at least one campaign fits the order's company, issue date,
// representative and table number together with the item's product. It only offers the field; the
// campaign entered there is checked by edtI_CamanhaFIFOExit.
void TF_DigitacaoPedidoDetalheProduto::OfereceCampanha() {
    rtl::TQuery& i = Item();
    rtl::TQuery& p = Pedido();
    if (Le(i, "CODIGO_PRODUTO").IsNullOrEmpty()) {
        PnlItemPedidoCampanhaFIFO->SetVisible(false);
        return;
    }
    const double aplica = produto::Numero(Primeiro(
        "/*PRG#271*/ SELECT COUNT(*) FROM MORVA_VEN.CAMPANHA_FIFO C\n"
        "WHERE C.CODIGO_EMPRESA = :EMPRESA AND TRUNC(:EMISSAO) BETWEEN TRUNC(C.DATA_VIGENCIA_INICIAL) AND "
        "TRUNC(C.DATA_VIGENCIA_FINAL)\n"
        " AND EXISTS (SELECT 1 FROM MORVA_VEN.CAMPANHA_FIFO_REPRESENTANTE CR, MORVA_FIN.REPRESENTANTE R, "
        "MORVA_VEN.ENTIDADE E\n"
        "  WHERE CR.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE\n"
        "  AND E.ID_ENTIDADE = R.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :ENTIDADE)\n"
        " AND EXISTS (SELECT 1 FROM MORVA_VEN.CAMPANHA_FIFO_TABELA_PRECO CT, MORVA_VEN.TABELA_PRECO T\n"
        "  WHERE CT.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND T.SEQUENCIAL_TABELA_PRECO = "
        "CT.SEQUENCIAL_TABELA_PRECO\n"
        "  AND T.NUMERO_TABELA = :NUMERO)\n"
        " AND EXISTS (SELECT 1 FROM MORVA_VEN.CAMPANHA_FIFO_ITEM CI, MORVA_VEN.PRODUTO PR WHERE CI.ID_CAMPANHA_FIFO "
        "= C.ID_CAMPANHA_FIFO\n"
        "  AND PR.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO AND PR.CODIGO_PRODUTO = :CODIGO)",
        {{"EMPRESA", Le(p, "CODIGO_EMPRESA")},
         {"EMISSAO", Le(p, "DATA_EMISSAO")},
         {"ENTIDADE", Le(p, "CODIGO_ENTIDADE_REPRESENTANTE")},
         {"NUMERO", Le(p, "NUMERO_TABELA")},
         {"CODIGO", Le(i, "CODIGO_PRODUTO")}}));
    if (aplica > 0) {
        PnlItemPedidoCampanhaFIFO->SetVisible(true);
        PoeFoco(edtI_CamanhaFIFO);
    } else {
        PnlItemPedidoCampanhaFIFO->SetVisible(false);
        // The campaign key is a parameter of the price query, so a key left from an earlier
        // product would still take part in the price. Edit is called only when there is something
        // to clear.
        if (!Le(i, "ID_CAMPANHA_FIFO").IsNullOrEmpty()) {
            if (!EmEdicao(i)) i.Edit();
            i.FieldByName("ID_CAMPANHA_FIFO")->Clear();
        }
    }
}

// Checks the item's campaign for the order's company, the given product and the issue date. TRUNC
// drops the time, so both the first and the last day count in full. A null campaign or date
// matches nothing and gives false.
bool TF_DigitacaoPedidoDetalheProduto::CampanhaVigente(const std::string& codigo) {
    rtl::TQuery& p = Pedido();
    return produto::Numero(Primeiro(
               "/*PRG#271*/ SELECT COUNT(*) FROM MORVA_VEN.CAMPANHA_FIFO C, MORVA_VEN.CAMPANHA_FIFO_ITEM CI, "
               "MORVA_VEN.PRODUTO PR\n"
               "WHERE C.ID_CAMPANHA_FIFO = :CAMPANHA AND C.CODIGO_EMPRESA = :EMPRESA AND CI.ID_CAMPANHA_FIFO = "
               "C.ID_CAMPANHA_FIFO\n"
               " AND PR.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO AND PR.CODIGO_PRODUTO = :CODIGO\n"
               " AND TRUNC(:EMISSAO) BETWEEN TRUNC(C.DATA_VIGENCIA_INICIAL) AND TRUNC(C.DATA_VIGENCIA_FINAL)",
               {{"CAMPANHA", Le(Item(), "ID_CAMPANHA_FIFO")},
                {"EMPRESA", Le(p, "CODIGO_EMPRESA")},
                {"CODIGO", rtl::Variant(codigo)},
                {"EMISSAO", Le(p, "DATA_EMISSAO")}})) > 0;
}

void TF_DigitacaoPedidoDetalheProduto::B_CampanhaClick(rtl::TObject*) {
    PoeFoco(edtI_CamanhaFIFO);
    rtl::TQuery& p = Pedido();
    // Dates are day numbers with the time as the fraction, so 45000.75 becomes 45000 and the
    // literal below holds a whole day.
    const double dia = std::floor(produto::Numero(Le(p, "DATA_EMISSAO")));
    // Numbers from numeric columns and a date literal of a whole day number only.
    const std::string sql =
        "SELECT C.ID_CAMPANHA_FIFO \"Código\", C.DESCRICAO \"Descrição\", C.DATA_VIGENCIA_INICIAL \"Vigência "
        "Inicial\",\n C.DATA_VIGENCIA_FINAL \"Vigência Final\" FROM MORVA_VEN.CAMPANHA_FIFO C\n"
        "WHERE C.CODIGO_EMPRESA = " +
        rtl::FloatToStr(Num(p, "CODIGO_EMPRESA")) +
        "\n AND EXISTS (SELECT 1 FROM MORVA_VEN.CAMPANHA_FIFO_ITEM CI WHERE CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO "
        "AND CI.SEQUENCIAL_PRODUTO = " +
        rtl::FloatToStr(sequencial_produto) + ")\n AND TO_DATE(" + rtl::QuotedStr(rtl::FormatDateTime("dd/mm/yyyy", rtl::TDateTime(dia))) +
        ", 'DD/MM/YYYY') BETWEEN TRUNC(C.DATA_VIGENCIA_INICIAL) AND TRUNC(C.DATA_VIGENCIA_FINAL)\n"
        "ORDER BY C.DATA_VIGENCIA_INICIAL DESC";
    const std::string antes = F_PesquisaGlobal5->Caption();
    F_PesquisaGlobal5->SetCaption("Pesquisa Campanha FIFO");
    rtl::Variant v;
    // The search window is shared with the other lookups, so its caption is put back on both ways
    // out, and the exception then travels on to the caller.
    try {
        v = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch);
    } catch (...) {
        F_PesquisaGlobal5->SetCaption("Pesquisa");
        throw;
    }
    F_PesquisaGlobal5->SetCaption("Pesquisa");
    (void)antes;
    if (v.IsNullOrEmpty()) return;
    rtl::TQuery& i = Item();
    if (!EmEdicao(i)) i.Edit();
    i.FieldByName("ID_CAMPANHA_FIFO")->SetValue(v);
    // The pick goes through the same checks as a typed campaign, and the exit also recalculates
    // the price.
    edtI_CamanhaFIFOExit(edtI_CamanhaFIFO);
}

// Checks the campaign, fills its description and prices the item again. Zero or blank means no
// campaign and only empties the description. The item must be in insert or edit state, otherwise
// nothing happens.
void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOExit(rtl::TObject*) {
    rtl::TQuery& i = Item();
    if (!EmEdicao(i)) return;
    const double campanha = Num(i, "ID_CAMPANHA_FIFO");
    rtl::TField* descricao = i.FindField("DESCRICAO_CAMPANHA");
    if (campanha != 0) {
        const rtl::Variant d = Primeiro("/*PRG#271*/ SELECT DESCRICAO FROM MORVA_VEN.CAMPANHA_FIFO WHERE "
                                        "ID_CAMPANHA_FIFO = :C",
                                        {{"C", rtl::Variant(campanha)}});
        // A campaign may exist without a description, so a blank result is followed by a count.
        // That second query runs only in this case.
        if (!d.IsNullOrEmpty() || produto::Numero(Primeiro("SELECT COUNT(*) FROM MORVA_VEN.CAMPANHA_FIFO WHERE "
                                                           "ID_CAMPANHA_FIFO = :C",
                                                           {{"C", rtl::Variant(campanha)}})) > 0) {
            // Tested before the price is touched: a campaign that fails ends in Abort with the
            // focus back on its edit and the unit price unchanged.
            if (!CampanhaVigente(rtl::VarToStr(Le(i, "CODIGO_PRODUTO")))) {
                Aviso("Data de vigência da campanha " + rtl::FloatToStr(campanha) +
                      " está fora da data de emissão deste pedido!");
                PoeFoco(edtI_CamanhaFIFO);
                rtl::Abort();
            }
            if (descricao != nullptr) descricao->SetValue(d);
            // CalculaPrecoUnitario reads the campaign from the item, where it already stands, so
            // the new price takes it into account.
            i.FieldByName("VALOR_UNITARIO")->SetAsFloat(CalculaPrecoUnitario());
        } else if (edtI_CamanhaFIFO->CanFocus()) {
            Aviso("Não foi localizado Campanha. Por favor verifique.");
            if (descricao != nullptr) descricao->Clear();
            PoeFoco(edtI_CamanhaFIFO);
            rtl::Abort();
        }
    } else if (descricao != nullptr) {
        descricao->SetAsString("");
    }
    // Reached with or without a campaign, but not after an Abort, and only once the product is
    // known by both its code and its key.
    if (!Le(i, "CODIGO_PRODUTO").IsNullOrEmpty() && sequencial_produto != 0) AbreDisponibilidade();
}

void TF_DigitacaoPedidoDetalheProduto::b_DescFaturamentoClick(rtl::TObject*) {
    PoeFoco(DBEdit4);
    // The description comes first in this list, so the code is column 2 and the first number
    // passed is 2, where lookups with the code in front pass 1.
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT PR.DESCRICAO \"Descrição\", PR.CODIGO_PRODUTO \"Cod. Produto\" FROM MORVA_VEN.PRODUTO PR ORDER BY "
        "PR.DESCRICAO",
        2, 2, 3, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    rtl::TQuery& i = Item();
    if (!EmEdicao(i)) i.Edit();
    i.FieldByName("CODIGO_PRODUTO_FATURAMENTO")->SetValue(v);
    DBEdit4Exit(DBEdit4);
}

// Fills only the name of the billing product, and only if the item's query has that field.
void TF_DigitacaoPedidoDetalheProduto::DBEdit4Exit(rtl::TObject*) {
    rtl::TQuery& i = Item();
    if (!EmEdicao(i)) return;
    if (rtl::TField* f = i.FindField("NOME_PRODUTO_FATURAMENTO"))
        f->SetValue(Primeiro("SELECT DESCRICAO FROM MORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :C",
                             {{"C", Le(i, "CODIGO_PRODUTO_FATURAMENTO")}}));
}

void TF_DigitacaoPedidoDetalheProduto::btnUnidadeClick(rtl::TObject*) {
    PoeFoco(DBEdit6);
    rtl::TQuery& i = Item();
    rtl::Variant codigo = Le(i, "CODIGO_PRODUTO_FATURAMENTO");
    // Without a billing product the item's own product decides which units are offered.
    // DBEdit6Exit makes the same choice, so both work on the same product.
    if (codigo.IsNullOrEmpty()) codigo = Le(i, "CODIGO_PRODUTO");
    // The product code is a number of a numeric column; it enters the text as a quoted literal.
    const std::string sql =
        "SELECT U.DESCRICAO \"Descrição\", U.CODIGO_UNIDADE_MEDIDA \"Código\" FROM MORVA_MAT.UNIDADE_MEDIDA U,\n"
        " MORVA_MAT.CONVERSAO_UNIDADE C, MORVA_VEN.PRODUTO PR WHERE C.CODIGO_UNIDADE_MEDIDA = "
        "U.CODIGO_UNIDADE_MEDIDA\n AND C.CODIGO_MATERIAL = PR.CODIGO_MATERIAL AND PR.CODIGO_PRODUTO = " +
        rtl::QuotedStr(rtl::FloatToStr(produto::Numero(codigo)));
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 2, 2, 1, pgSingle);
    if (v.IsNullOrEmpty()) return;
    if (!EmEdicao(i)) i.Edit();
    i.FieldByName("UNIDADE_MEDIDA_FATURAMENTO")->SetValue(v);
    DBEdit6Exit(DBEdit6);
}

// Accepts a blank unit, clearing its description, and otherwise requires a conversion for the
// product's material. Blanks around the code are trimmed and case is ignored, so " kg" finds "KG".
void TF_DigitacaoPedidoDetalheProduto::DBEdit6Exit(rtl::TObject*) {
    rtl::TQuery& i = Item();
    if (!EmEdicao(i)) return;
    rtl::TField* desc = i.FindField("DESC_UNIDADE_MEDIDA_FAT");
    const std::string unidade = rtl::Trim(rtl::VarToStr(Le(i, "UNIDADE_MEDIDA_FATURAMENTO")));
    if (unidade.empty()) {
        if (desc != nullptr) desc->Clear();
        return;
    }
    rtl::Variant codigo = Le(i, "CODIGO_PRODUTO_FATURAMENTO");
    if (codigo.IsNullOrEmpty()) codigo = Le(i, "CODIGO_PRODUTO");
    const rtl::Variant d = Primeiro(
        "/*PRG#271*/ SELECT U.DESCRICAO FROM MORVA_MAT.UNIDADE_MEDIDA U, MORVA_MAT.CONVERSAO_UNIDADE C, "
        "MORVA_VEN.PRODUTO PR\n"
        "WHERE C.CODIGO_UNIDADE_MEDIDA = U.CODIGO_UNIDADE_MEDIDA AND C.CODIGO_MATERIAL = PR.CODIGO_MATERIAL\n"
        " AND PR.CODIGO_PRODUTO = :CODIGO AND UPPER(U.CODIGO_UNIDADE_MEDIDA) = UPPER(:UNIDADE)",
        {{"CODIGO", codigo}, {"UNIDADE", rtl::Variant(unidade)}});
    if (d.IsNullOrEmpty()) {
        Aviso("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de "
              "unidade do cadastro de produto.");
        // The description is cleared before Abort, so a refused unit does not keep the text of the
        // one before it.
        if (desc != nullptr) desc->Clear();
        rtl::Abort();
    }
    if (desc != nullptr) desc->SetValue(d);
}

// The total is quantity times unit value, stored without rounding: 3 at 2.35 gives 7.05. Outside
// insert and edit it returns, since the field could not be written.
void TF_DigitacaoPedidoDetalheProduto::CalculaValorFaturamento() {
    rtl::TQuery& i = Item();
    if (!EmEdicao(i)) return;
    i.FieldByName("VALOR_TOTAL_FATURAMENTO")
        ->SetAsFloat(Num(i, "QUANTIDADE_FATURAMENTO") * Num(i, "VALOR_UNITARIO_FATURAMENTO"));
}

} // namespace kortavo
