// TF_DigitacaoPedidoDetalhe: the order's item dataset: opening, the display-only minimum prices,
// insert defaults, each post and delete applied at once with the rows that hang on the item.
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProduto.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>
#include <utility>
#include <vector>

namespace kortavo {

namespace {

using detalhe::Le;

using detalhe::Num;

// Null or empty counts as 0, so a setting that is missing fails the comparisons with 5860 below
// instead of raising a conversion error.
double NumVar(const rtl::Variant& v) {
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

// Each value is bound as a float, so this fits numeric keys only, not text or dates. The type is
// set before the value so that a null still reaches the database as a typed number. Errors go up
// to the caller, which is how the delete handler knows to roll back.
void Executa(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds) {
    rtl::TQuery q("Q_Executa");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    for (const auto& [nome, valor] : binds) {
        q.ParamByName(nome).DataType = rtl::ftFloat;
        q.ParamByName(nome).SetValue(valor);
    }
    q.ExecSQL();
}

// The distribution row of an item: kept when it exists, else a new one with the stores of any
// other item of the order (none when the order has no distribution row yet).
std::string BlocoDistribuicao() {
    // Both lists grow in the same pass, so column number i in the INSERT lines up with the i-th
    // subselect in VALUES. Adding to one list without the other would shift stores into the wrong
    // columns or break the statement.
    std::string colunas, valores;
    for (int i = 1; i <= 50; ++i) {
        const std::string c = "CODIGO_CLIENTE_" + std::to_string(i);
        colunas += ", " + c;
        valores +=
            ",\n   (SELECT D." + c +
            " FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D WHERE D.ID_PEDIDO_DISTRIBUICAO_REDE = V_MODELO)";
    }
    // The UPDATE changes nothing: it sets a column to itself so that SQL%ROWCOUNT tells whether
    // the item already has a row, and only a count of 0 leads to the INSERT. MIN without a GROUP
    // BY returns one row even when nothing matches, so V_MODELO becomes null instead of raising
    // NO_DATA_FOUND. The subselects then match nothing and every store column is inserted as null.
    return "/*PRG#270*/ DECLARE\n V_MODELO NUMBER;\nBEGIN\n"
           " UPDATE MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET SEQUENCIAL_ITEM_PEDIDO = SEQUENCIAL_ITEM_PEDIDO\n"
           "  WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
           " IF SQL%ROWCOUNT = 0 THEN\n"
           "  SELECT MIN(D.ID_PEDIDO_DISTRIBUICAO_REDE) INTO V_MODELO FROM "
           "MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D,\n"
           "   MORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO\n"
           "   AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
           "  INSERT INTO MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
           "SEQUENCIAL_PEDIDO,\n"
           "   SEQUENCIAL_ITEM_PEDIDO" +
           colunas +
           ")\n"
           "  VALUES (MORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :SEQUENCIAL_PEDIDO, "
           ":SEQUENCIAL_ITEM_PEDIDO" +
           valores +
           ");\n"
           " END IF;\nEND;";
}

} // namespace

// The count comes from the table, not from the open dataset, so a row still being typed and not
// yet applied is not included.
double TF_DigitacaoPedidoDetalhe::QuantidadeItensPedido(double seqPedido) {
    rtl::TQuery q("Q_QuantidadeItens");
    q.SQL.SetText(
        "/*PRG#4189*/ SELECT COUNT(*) QTD_ITENS FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = "
        ":SEQUENCIAL_PEDIDO");
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(seqPedido);
    q.Open();
    return q.IsEmpty() ? 0 : q.FieldByName("QTD_ITENS")->AsFloat();
}

// Tells whether the order may still be changed. The tests run from cheap header reads to the one
// query, and the first that fails decides. The status texts are compared exactly, including case:
// "Faturado" in one field, "FATURADO" in the other.
bool TF_DigitacaoPedidoDetalhe::alterarPedido() {
    rtl::TQuery& p = Pedido();
    if (!Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty()) return false;
    if (Num(p, "FECHADO") == 1) return false;
    if (rtl::VarToStr(Le(p, "SITUACAO_PED")) == "Faturado") return false;
    if (Num(p, "PEDIDO_REFATURADO") == 1) return false;
    const std::string condicao = rtl::VarToStr(Le(p, "CONDICAO_PEDIDO"));
    if (condicao == "FATURADO") return false;
    if (condicao == "CANCELADO") {
        // A cancelled order stays changeable only when it is a distribution order with at least
        // one order derived from it. With DISTRIBUICAO_REDE = 1 and 2 derived orders it goes on to
        // the NUMERO_LACRE test; with 0 derived orders, or without the flag, the answer is false.
        bool mestre = Num(p, "DISTRIBUICAO_REDE") == 1;
        if (mestre) {
            rtl::TQuery q("Q_PedidosDerivados");
            q.SQL.SetText(
                "/*PRG#270*/ SELECT COUNT(*) QTDE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = "
                ":SEQUENCIAL_PEDIDO");
            q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Num(p, "SEQUENCIAL_PEDIDO"));
            q.Open();
            mestre = q.FieldByName("QTDE")->AsFloat() > 0;
        }
        if (!mestre) return false;
    }
    return Le(p, "NUMERO_LACRE").IsNullOrEmpty();
}

void TF_DigitacaoPedidoDetalhe::AbreItens() {
    // Read once so that the items and the weights are opened for the same order. Only the order
    // key is bound here; V_INDICE_DOLAR is filled by the before-open handler, so that parameter
    // follows the settings at each opening.
    const rtl::Variant pedido = Pedido().FieldByName("SEQUENCIAL_PEDIDO")->Value();
    Q_Item_Pedido->Close();
    Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO").DataType = rtl::ftFloat;
    Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
    Q_Item_Pedido->Open();
    Q_Peso->Close();
    Q_Peso->ParamByName("sequencial_pedido").DataType = rtl::ftFloat;
    Q_Peso->ParamByName("sequencial_pedido").SetValue(pedido);
    Q_Peso->Open();
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeOpen(rtl::TDataSet*) {
    rtl::TParam& indice = Q_Item_Pedido->ParamByName("V_INDICE_DOLAR");
    indice.DataType = rtl::ftFloat;
    if (NumVar(LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860) {
        indice.SetAsFloat(vIndiceDolar);
    } else {
        // Outside country 5860 the member is reset too, not just the parameter, so an index left
        // from an earlier opening cannot linger in the form.
        vIndiceDolar = 0;
        indice.Clear();
    }
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterOpen(rtl::TDataSet*) {
    rtl::TQuery& i = *Q_Item_Pedido;
    auto formato = [&i](std::initializer_list<const char*> campos, const char* f) {
        for (const char* c : campos)
            i.FieldByName(c)->DisplayFormat = f;
    };
    formato({"DESCONTO"}, "#,###,###,##0.00");
    formato({"VALOR_UNITARIO", "VALOR_UNITARIO_FATURAMENTO"}, "###,##0.0000");
    formato({"PRECO_CUSTO", "PESO_MINIMO_EXPEDICAO", "VALOR_TOTAL_FATURAMENTO"}, "###,##0.00");
    formato({"QUANTIDADE_FATURAMENTO", "QUANTIDADE_AUXILIAR", "QUANTIDADE_EXPEDIDO", "PESO_ITEM"},
            "###,###0.000");
    formato({"QUANTIDADE_ITEM"}, "###,##0.#");
    // The country test comes first, so the 0 put in vIndiceDolar for other countries never counts
    // as a match with an unset MOEDA_ESTRANGEIRA1. When both tests hold, totals show three
    // decimals: 1234.5 appears with .500 instead of .50.
    const bool moeda = NumVar(LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 &&
                       NumVar(LeConfiguracao("MOEDA_ESTRANGEIRA1")) == vIndiceDolar;
    formato({"VALOR_TOTAL"}, moeda ? "###,###0.000" : "#,###,###,##0.00");
    formato({"VALOR_TOTAL_GERAL_PEDIDO"}, moeda ? "###,##0.000" : "###,##0.00");
    if (F_DigitacaoPedido != nullptr && F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto) {
        rtl::TQuery& p = Pedido();
        // The total is taken from the current row, not summed here. With 10 planned and 7.5 in the
        // items, the remaining 2.5 is rounded to 2; with 12 in the items, the -2 is shown as 0.
        const double total = i.IsEmpty() ? 0 : Num(i, "TOTAL_QUANTIDADE_ITEM");
        // Half to even, and never below zero.
        const double resto = std::nearbyint(Num(p, "QUANTIDADE_PREVISTA") - total);
        if (rtl::TField* f = p.FindField("RESTANTE_MIX_PRODUTO")) f->SetAsFloat(resto < 0 ? 0 : resto);
    }
    // Comes last because it walks the rows just opened. Each reopening therefore rebuilds the
    // minimum prices.
    AtualizaPrecoMinimoGrade();
}

void TF_DigitacaoPedidoDetalhe::AbreTabelaPrecoProduto(const rtl::Variant& tabela,
                                                       const rtl::Variant& produto, double quantidade,
                                                       const rtl::Variant& linha, const rtl::Variant& item,
                                                       const rtl::Variant& campanha) {
    // The price query is shared: each call closes the previous result and leaves the new one open
    // for the caller to read. Customer, payment terms, date and region come from the order header,
    // while the arguments carry what differs per item.
    rtl::TQuery& p = Pedido();
    rtl::TQuery& q = *Q_PPL_TABELA_PRECO;
    q.Close();
    // A null argument, such as an item without a campaign, has no type of its own, so the float
    // type is given explicitly before the value.
    auto numero = [&q](const char* nome, const rtl::Variant& v) {
        q.ParamByName(nome).DataType = rtl::ftFloat;
        q.ParamByName(nome).SetValue(v);
    };
    numero("SEQ_TABELA_PRECO", tabela);
    numero("SEQ_PRODUTO", produto);
    numero("CODIGO_EMPRESA", Le(p, "CODIGO_EMPRESA"));
    numero("CODIGO_CLIENTE", Le(p, "CODIGO_CLIENTE"));
    numero("SEQ_CONDICAO_PAGAMENTO", Le(p, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
    q.ParamByName("DATA").DataType = rtl::ftDate;
    q.ParamByName("DATA").SetValue(Le(p, "DATA_EMISSAO"));
    numero("SEQUENCIAL_LINHA", linha);
    numero("SEQUENCIAL_REGIAO_VENDA", Le(p, "SEQUENCIAL_REGIAO_VENDA"));
    numero("CODIGO_REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE"));
    numero("SEQ_ESPECIE_COBRANCA", Le(p, "ID_ESPECIE_COBRANCA"));
    numero("ID_SECAO_COMERCIAL", Le(p, "ID_SECAO_COMERCIAL"));
    numero("PESO", rtl::Variant(0.0));
    numero("QUANTIDADE_PREVISTA", rtl::Variant(quantidade));
    numero("SEQUENCIAL_ITEM_PEDIDO", item);
    numero("ID_CAMPANHA_FIFO", campanha);
    q.Open();
}

void TF_DigitacaoPedidoDetalhe::AtualizaPrecoMinimoGrade() {
    // Cleared before any early return, so a closed order or an empty item list leaves no prices
    // from an earlier one behind.
    precoMinimoGrade_.clear();
    rtl::TQuery& p = Pedido();
    if (Num(p, "FECHADO") > 0 || !Q_Item_Pedido->Active()) return;
    // Placed before the empty check so that the message panel is also hidden for an order that has
    // no items yet.
    if (Num(p, "VARIACAO_UNIDADE_VENDIDA") > 0) pnlMensagemGrid->SetVisible(false);
    rtl::TQuery& i = *Q_Item_Pedido;
    if (i.IsEmpty()) return;
    const bool mix = F_DigitacaoPedido != nullptr && F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto;
    // Display data only: the rows are read, never edited, so nothing is posted.
    const int linha = i.RecNo();
    // The walk moves the dataset's cursor; with the controls disabled the grid does not scroll
    // along with it.
    i.DisableControls();
    // The destructor also runs when a price query throws, so the user's row comes back and the
    // grid is never left frozen. The row is restored before the controls are enabled, which keeps
    // the jump out of sight.
    struct Volta {
        rtl::TQuery& i;
        int linha;
        ~Volta() {
            i.SetRecNo(linha);
            i.EnableControls();
        }
    } volta{i, linha};
    // Runs one price query per item, so the cost of opening an order grows with its number of
    // rows.
    for (i.First(); !i.Eof(); i.Next()) {
        double quantidade;
        if (mix) {
            // In mix mode each item is priced on the quantity of the whole order, the larger of
            // planned and typed: planned 100 with 80 typed gives 100, with 120 typed gives 120.
            // Otherwise the item's own quantity is used.
            const double prevista = Num(p, "QUANTIDADE_PREVISTA"), total = Num(i, "TOTAL_QUANTIDADE_ITEM");
            quantidade = prevista >= total ? prevista : total;
        } else {
            quantidade = Num(i, "QUANTIDADE_ITEM_FATOR");
        }
        rtl::Variant tabela = Le(i, "SEQUENCIAL_TABELA_PRECO");
        // A price table set on the item wins; the order's table is only the fallback.
        if (tabela.IsNullOrEmpty()) tabela = Le(p, "SEQUENCIAL_TABELA_PRECO");
        AbreTabelaPrecoProduto(tabela, Le(i, "SEQUENCIAL_PRODUTO"), quantidade, Le(i, "SEQUENCIAL_LINHA"),
                               Le(i, "SEQUENCIAL_ITEM_PEDIDO"), Le(i, "ID_CAMPANHA_FIFO"));
        // An item with no price row is stored as a formatted zero, which differs from an item that
        // is not in the map at all and shows as blank.
        const double minimo = Q_PPL_TABELA_PRECO->IsEmpty() ? 0 : Num(*Q_PPL_TABELA_PRECO, "PRECO_MINIMO");
        precoMinimoGrade_[Num(i, "SEQUENCIAL_ITEM_PEDIDO")] = rtl::FormatFloat("###,##0.0000", minimo);
    }
}

std::string TF_DigitacaoPedidoDetalhe::PrecoMinimoExibido(double item) const {
    // Uses find and not the index operator, so asking for an unknown item adds no entry. An item
    // added since the last rebuild gives an empty text.
    auto it = precoMinimoGrade_.find(item);
    return it == precoMinimoGrade_.end() ? "" : it->second;
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeInsert(rtl::TDataSet*) {
    rtl::TQuery& p = Pedido();
    // Both checks run before the row exists. Abort raises a silent exception that cancels the
    // insert, so the dialog shown first is the only explanation the user gets.
    if (rtl::VarToStr(Le(p, "SITUACAO_SINTEGRA")) == "B") {
        rtl::MessageDlg("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz",
                        rtl::mtError, {rtl::mbOK});
        rtl::Abort();
    }
    if (F_DigitacaoPedido != nullptr && F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto &&
        Num(p, "QUANTIDADE_PREVISTA") <= 0) {
        rtl::MessageDlg(
            "Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade Negociada por "
            "Pedido (Mix de Produtos) e não foi informado a Quantidade Prevista!",
            rtl::mtError, {rtl::mbOK});
        rtl::Abort();
    }
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterInsert(rtl::TDataSet*) {
    rtl::TQuery& i = *Q_Item_Pedido;
    // The key is assigned at insert time, not at post, so it is already there when the after-post
    // handler binds it for the distribution row.
    i.FieldByName("SEQUENCIAL_ITEM_PEDIDO")->SetAsFloat(ProximoSequencial("morva_ven.SQ_ITEM_PEDIDO"));
    i.FieldByName("SEQUENCIAL_PEDIDO")->SetValue(Pedido().FieldByName("SEQUENCIAL_PEDIDO")->Value());
    i.FieldByName("TIPO_UNIDADE_MEDIDA")->SetAsString("U");
    i.FieldByName("DESCONTO")->SetAsFloat(0);
    const bool simplificado =
        F_DigitacaoPedido != nullptr && F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual;
    // Either condition is enough for "B", since || binds tighter than the ?: operator. The choice
    // matters later: the stock warning after a post looks only at items with "L".
    i.FieldByName("MODO_EMBARQUE")->SetAsString(simplificado || pnlNotaDevolucao->Visible() ? "B" : "L");
    i.FieldByName("PRECO_CUSTO")->SetAsFloat(0);
    i.FieldByName("DESATIVAR_CONTRATO")->SetAsFloat(0);
    i.FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")
        ->SetAsFloat(rtl::VarToStr(LeConfiguracao("CALCULO_FATURAMENTO")) == "METODO_J" ? 1 : 0);
    // Closing and opening reads the credit again. It is done only if the query was already open,
    // so inserting an item never opens it by itself.
    if (Q_Credito_Cliente->Active()) {
        Q_Credito_Cliente->Close();
        Q_Credito_Cliente->Open();
    }
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterPost(rtl::TDataSet*) {
    rtl::TQuery& i = *Q_Item_Pedido;
    // The quantity the item had before this change; applying the update forgets it.
    const rtl::Variant quantidadeAntiga = i.FieldByName("QUANTIDADE")->OldValue();
    // ApplyUpdates sends the cached row to the database and CommitUpdates then clears the cache.
    // If the first throws, the cache keeps the change and none of the steps below run.
    if (i.UpdatesPending()) {
        i.ApplyUpdates();
        i.CommitUpdates();
    }
    // Reopened only after the item has been applied; earlier, the weights would be read without
    // this change.
    Q_Peso->Close();
    Q_Peso->Open();
    // Cleared before the credit update below, so that call starts with the flag down even if an
    // earlier one had raised it.
    vExecutouAtualizacaoLimiteCredCliente = false;
    HabilitaCondicaoPagamento();
    AtualizaCreditoCliente();
    AvisaEstoqueInsuficiente(quantidadeAntiga);
    // Done after the item itself was sent, so the distribution row refers to an item the database
    // already has. Repeating it on later posts is harmless to the stores, because an existing row
    // is kept as it is.
    if (Num(Pedido(), "DISTRIBUICAO_REDE") == 1)
        Executa(BlocoDistribuicao(), {{"SEQUENCIAL_ITEM_PEDIDO", Le(i, "SEQUENCIAL_ITEM_PEDIDO")},
                                      {"SEQUENCIAL_PEDIDO", Le(i, "SEQUENCIAL_PEDIDO")}});
}

// With automatic cuts, a loader item typed beyond the stock the item window showed goes on to the cuts.
void TF_DigitacaoPedidoDetalhe::AvisaEstoqueInsuficiente(const rtl::Variant& quantidadeAntiga) {
    rtl::TQuery& i = *Q_Item_Pedido;
    TF_DigitacaoPedidoDetalheProduto* janela = F_DigitacaoPedidoDetalheProduto;
    rtl::TQuery& par = *F_DigitacaoPedido->Q_Parametros;
    if (!par.Active()) par.Open();
    if (janela == nullptr || Num(par, "CORTE_AUTOMATICO_PEDIDO") != 1 || rtl::VarToStr(Le(i, "MODO_EMBARQUE")) != "L")
        return;
    // Stays 0 when the stock query is closed or empty, so any positive quantity then brings up the
    // message.
    double disponivel = 0;
    rtl::TQuery& estoque = *janela->Q_Estoque_venda;
    if (estoque.Active() && !estoque.IsEmpty()) {
        const std::string tipo = rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA"));
        // Quantity and stock must be in the same unit: "U" and "UN" compare with boxes, every
        // other unit with weight.
        disponivel = Num(estoque, tipo == "U" || tipo == "UN" ? "DISPONIVEL_CAIXA" : "DISPONIVEL_PESO");
    }
    // When an existing item is edited, its former quantity is added back to the stock shown. With
    // 5 available and 10 before the change, up to 15 passes in silence and 16 warns. The message
    // only informs; the item has already been applied and its quantity is not changed here.
    if (modifica_item) disponivel += quantidadeAntiga.IsNullOrEmpty() ? 0 : quantidadeAntiga.AsFloat();
    if (Num(i, "QUANTIDADE") > disponivel)
        rtl::MessageDlg("Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!",
                        rtl::mtInformation, {rtl::mbOK});
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeDelete(rtl::TDataSet*) {
    rtl::TQuery& i = *Q_Item_Pedido;
    rtl::TQuery& p = Pedido();
    // Kept in a member because the row can no longer be read once it is deleted.
    old_sequencial_produto = Num(i, "SEQUENCIAL_PRODUTO");
    if (p.State() != rtl::dsEdit && p.State() != rtl::dsInsert) p.Edit();
    // The item's value must be taken off while the row is still current. An order of 500 that
    // loses an item of 120 goes to 380. The header is put in edit mode first, unless it is already
    // being edited or inserted.
    p.FieldByName("VALOR_TOTAL")->SetAsFloat(Num(p, "VALOR_TOTAL") - Num(i, "VALOR_TOTAL"));
    Grava();
    Altera();
    // The rows that hang on the item go with it, in one transaction with the item's own delete.
    rtl::TDatabase& banco = BancoDaQuery(i);
    // Starts a transaction only if none is open, and remembers that for the after-delete handler,
    // which ends it. If one was already open, commit and rollback stay with whoever started it.
    exclusaoPropria_ = !banco.InTransaction();
    if (exclusaoPropria_) banco.StartTransaction();
    try {
        const rtl::Variant item = Le(i, "SEQUENCIAL_ITEM_PEDIDO");
        // The table names come from this fixed list, as a name cannot be a bind parameter; the
        // item key is bound. A table without rows for the item is no error, the DELETE just
        // affects none.
        for (const char* tabela : {"MORVA_VEN.ITEM_PEDIDO_EXPORTACAO", "MORVA_VEN.ITEM_RESERVA_CAIXA",
                                   "MORVA_VEN.ITEM_RESERVA_PALLET", "MORVA_VEN.CRITERIO_EXPEDICAO"})
            Executa(std::string("/*PRG#270*/ DELETE FROM ") + tabela +
                        " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
                    {{"SEQUENCIAL_ITEM_PEDIDO", item}});
        Executa("/*PRG#270*/ BEGIN\n DELETE FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE "
                "SEQUENCIAL_ITEM_PEDIDO = "
                ":SEQUENCIAL_ITEM_PEDIDO;\nEND;",
                {{"SEQUENCIAL_ITEM_PEDIDO", item}});
    } catch (...) {
        // Undoes the deletes already made, but only in a transaction started here. The flag is
        // reset so it cannot affect the next delete, and rethrowing stops the item itself from
        // being deleted.
        if (exclusaoPropria_ && banco.InTransaction()) banco.Rollback();
        exclusaoPropria_ = false;
        throw;
    }
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterDelete(rtl::TDataSet*) {
    rtl::TQuery& i = *Q_Item_Pedido;
    rtl::TDatabase& banco = BancoDaQuery(i);
    // Copied and reset at once, so that a failure below does not leave the flag set for a later
    // delete.
    const bool propria = exclusaoPropria_;
    exclusaoPropria_ = false;
    try {
        // The item's own delete is sent here, before the commit, so it and the dependent rows
        // become permanent together. If sending fails, the rollback brings the dependent rows back
        // as well.
        if (i.UpdatesPending()) {
            i.ApplyUpdates();
            i.CommitUpdates();
        }
        if (propria && banco.InTransaction()) banco.Commit();
    } catch (...) {
        if (propria && banco.InTransaction()) banco.Rollback();
        throw;
    }
    // These run after the transaction has ended, so an error in them can no longer undo the
    // delete.
    HabilitaCondicaoPagamento();
    vExecutouAtualizacaoLimiteCredCliente = false;
    AtualizaCreditoCliente();
}

} // namespace kortavo
