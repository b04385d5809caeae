// TF_DigitacaoPedidoDetalhe: the checks and derived columns of an order item before it is posted:
// product line and register, price table and floors, credit limits, the order's state and grouping,
// the billing criterion; the item window is read only while it is open.
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/ProdutoConsulta.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProduto.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>
#include <cstdio>

namespace kortavo {

namespace {

using detalhe::Le;
using detalhe::Num;
using produto::Primeiro;

// Checks and completes one order item in numbered steps; a step passes, fills columns or refuses
// by raising, which stops the post. Values come from the item's data set, the order query of
// Pedido(), the item window when there is one, and small queries. The order of steps carries data:
// the table of step 1 and the product of step 10 lead to the quantity factor of step 11, which
// selects the price row read by steps 12 to 14. The order total changes last, so a refusal leaves
// it as it was. The rounding helpers make prices comparable at four decimals and totals at two.
double R4(double v) {
    return TF_DigitacaoPedidoDetalheProduto::ArredondaValor(4, v);
}
// Serves the change of value in step 15, where a binary remainder such as 0.0000001 would
// otherwise count as a rise and set off the credit checks.
double R2(double v) {
    return TF_DigitacaoPedidoDetalheProduto::ArredondaValor(2, v);
}
// Truncated toward zero to 4 decimals; a decimal price stored as a binary just under its value
// (8,2 as 8,19999...) keeps its last digit.
double T4(double v) {
    const double x = v * 10000;
    const double r = std::round(x);
    // A product of 81999.9999999 lies within 1e-6 of 82000 and gives 8.2, while 1.23456 gives
    // 12345.6, too far from a whole number, and is cut to 1.2345.
    return (std::fabs(x - r) < 1e-6 ? r : std::trunc(x)) / 10000;
}

// modelo must hold exactly one conversion for a double. Each dot of the finished text is replaced,
// not just the one in the number, so a template should have no other dot. With a comma locale,
// 12.5 under %.4F reads 12,5000. Text beyond 255 bytes is cut.
std::string Formata4(const char* modelo, double v) {
    char buf[256];
    std::snprintf(buf, sizeof buf, modelo, v);
    std::string s = buf;
    // The message shows the locale's decimal separator.
    for (char& c : s)
        if (c == '.') c = rtl::FormatSettings().DecimalSeparator;
    return s;
}

// Null when the item is posted without its window; the uses below test for that and fall back to
// the item's own columns or skip the step.
TF_DigitacaoPedidoDetalheProduto* JanelaItem() {
    return F_DigitacaoPedidoDetalheProduto;
}

} // namespace

// Runs as the data set's before-post event, so an exception leaves the item unposted and still in
// edit. Columns filled by the steps already passed keep their new values in the record, and the
// next attempt goes through all the steps again from the top.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforePost(rtl::TDataSet* DataSet) {
    rtl::TDataSet& i = *DataSet;
    rtl::TQuery& p = Pedido();
    TF_DigitacaoPedidoDetalheProduto* j = JanelaItem();
    const bool inserindo = i.State() == rtl::dsInsert;
    const bool alterando = i.State() == rtl::dsEdit;
    // A campaign item skips the floors of step 13; its own floor is the campaign price in step 12,
    // which step 22 applies once more. The maximum price still holds for it.
    const bool fifo = Num(i, "ID_CAMPANHA_FIFO") != 0;
    auto foca = [j]() {
        if (j != nullptr && j->Visible()) j->FocaEditAposMensagem();
    };
    auto focaEm = [j](rtl::TWinControl* c) {
        if (j == nullptr || !j->Visible() || c == nullptr) return;
        // An error while moving the focus is swallowed, so that it cannot take the place of the
        // refusal the user has just read.
        try {
            if (c->CanFocus()) c->SetFocus();
        } catch (...) {
        }
    };
    auto aviso = [](const std::string& t) { rtl::MessageDlg(t, rtl::mtWarning, {rtl::mbOK}); };
    auto erro = [](const std::string& t) { rtl::MessageDlg(t, rtl::mtError, {rtl::mbOK}); };
    auto antigo = [&i](const char* campo) -> rtl::Variant { return i.FieldByName(campo)->OldValue(); };
    auto mudou = [&i, &antigo](const char* campo) {
        // Compared as text against the value before the edit, so null and an empty string are
        // equal, while null and 0 count as a change.
        return rtl::VarToStr(antigo(campo)) != rtl::VarToStr(i.FieldByName(campo)->Value());
    };

    // 1. Table.
    rtl::Variant tabela = Le(i, "SEQUENCIAL_TABELA_PRECO");
    if (tabela.IsNullOrEmpty()) {
        tabela = Le(p, "SEQUENCIAL_TABELA_PRECO");
    } else if (tabela.AsFloat() == Num(p, "SEQUENCIAL_TABELA_PRECO")) {
        i.FieldByName("SEQUENCIAL_TABELA_PRECO")->Clear();
    } else if (j != nullptr) {
        j->validaTabelaPrecoItem();
    }
    // 2. Average label without thousands separators.
    std::string media;
    if (j != nullptr) {
        // With a comma as decimal separator, 1.234,5 becomes 1234,5, which step 11 can convert to
        // a number; the thousands separator would make that conversion fail.
        const char sep = rtl::FormatSettings().DecimalSeparator;
        for (char c : j->lbMedia->Caption())
            if (!((sep == ',' && c == '.') || (sep == '.' && c == ','))) media += c;
        j->lbMedia->SetCaption(media);
    }
    // 3.
    if (inserindo || mudou("VALOR_TOTAL")) vExecutouAtualizacaoLimiteCredCliente = false;
    // 4. Item count.
    if (limite_itens_pedido > 0 && inserindo &&
        limite_itens_pedido <= QuantidadeItensPedido(Num(p, "SEQUENCIAL_PEDIDO"))) {
        // Only a new item is counted, and a limit of 0 or less switches the test off. With a limit
        // of 20 and 20 items already there, the next one is refused.
        aviso("Quantidade de itens maior que a quantidade permitida.");
        foca();
        rtl::Abort();
    }
    // 5.
    if (old_sequencial_produto == 0) old_sequencial_produto = Num(i, "SEQUENCIAL_PRODUTO");
    // 6. Shipping mode of an expedited item.
    if (alterando && mudou("MODO_EMBARQUE") &&
        produto::Numero(Primeiro("/*PRG#270*/ SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO_LOTE WHERE "
                                 "SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                                 {{"ITEM", Le(i, "SEQUENCIAL_ITEM_PEDIDO")}})) > 0) {
        foca();
        // This refusal carries its text in the exception itself, unlike the steps that show a
        // message and then raise the silent Abort. The focus is therefore set first.
        throw rtl::Exception("Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a "
                             "\"Forma de Expedição\"!");
    }
    // 7. Quantity.
    if (Num(i, "QUANTIDADE") <= 0) {
        aviso("Valor inválido para o campo quantidade.\rValor informado: " + rtl::VarToStr(Le(i, "QUANTIDADE")));
        foca();
        rtl::Abort();
    }
    // 8. Representative's line.
    const rtl::Variant codigo = Le(i, "CODIGO_PRODUTO");
    if (produto::Numero(Primeiro("/*PRG#270*/ SELECT COUNT(*) FROM MORVA_VEN.PRODUTO PR, "
                                 "MORVA_VEN.LINHA_REPRESENTANTE LR\n"
                                 "WHERE PR.CODIGO_PRODUTO = :CODIGO AND PR.SEQUENCIAL_LINHA = LR.SEQUENCIAL_LINHA\n"
                                 " AND LR.CODIGO_REPRESENTANTE = :REPRESENTANTE",
                                 {{"CODIGO", codigo}, {"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")}})) == 0) {
        // The count comes from a join with the product table, so an unknown product code also
        // gives 0 and is refused here, before step 10 looks it up.
        aviso("Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do "
              "cadastro do agente.");
        foca();
        rtl::Abort();
    }
    // 9. Pieces and weight.
    const bool unidade = rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "U" ||
                         rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "UN";
    // QUANTIDADE holds pieces for U and UN and weight for other units; the missing measure comes
    // from the window's average or, without a window, from the stored column. For KG with quantity
    // 120 and average 40, pecas is 40 and pesoItem 120. Both wait in locals until step 34.
    double pecas, pesoItem;
    if (unidade) {
        pecas = Num(i, "QUANTIDADE");
        pesoItem = j != nullptr ? j->MediaPeso : Num(i, "PESO_ITEM");
    } else {
        pecas = j != nullptr ? j->MediaQuantidade : Num(i, "QUANTIDADE_ITEM");
        pesoItem = Num(i, "QUANTIDADE");
    }
    // 10. Product.
    auto prod = produto::Abre("/*PRG#270*/ SELECT PR.SEQUENCIAL_PRODUTO, PR.PESO_LIQUIDO, M.TIPO_MATERIAL FROM "
                              "MORVA_VEN.PRODUTO PR\n LEFT JOIN MORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = "
                              "PR.CODIGO_MATERIAL\nWHERE PR.CODIGO_PRODUTO = :CODIGO",
                              {{"CODIGO", codigo}});
    // The key is derived again from the code, so the two agree in the price, table and grouping
    // checks that follow.
    if (!prod->IsEmpty()) i.FieldByName("SEQUENCIAL_PRODUTO")->SetValue(Le(*prod, "SEQUENCIAL_PRODUTO"));
    // Type S is excused from the net weight. The left join keeps a product without a material row,
    // whose empty type then makes the weight compulsory.
    if (prod->IsEmpty() || (Num(*prod, "PESO_LIQUIDO") <= 0 && rtl::VarToStr(Le(*prod, "TIPO_MATERIAL")) != "S")) {
        aviso("Produto sem Peso Líquido Cadastrado!");
        foca();
        rtl::Abort();
    }
    const rtl::Variant seqProduto = Le(i, "SEQUENCIAL_PRODUTO");
    // 11. Quantity for the price table.
    double fator;
    const bool mix = F_DigitacaoPedido != nullptr && F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto;
    if (mix) {
        // The larger quantity decides the price row: an item of 50 in an order expecting 200 is
        // priced at 200.
        fator = std::max(Num(i, "QUANTIDADE"), Num(p, "QUANTIDADE_PREVISTA"));
    } else if (inserindo || mudou("QUANTIDADE")) {
        const std::string tipo = rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA"));
        double q = Num(i, "QUANTIDADE");
        // This is a substring search: KG and P are found, U and UN are not. The empty type is
        // excluded first because an empty string is found in any text.
        if (!tipo.empty() && std::string("KG,P").find(tipo) != std::string::npos) {
            double v = 0;
            // For these units the cleaned average stands in for the quantity. If it can't be read,
            // the stored QUANTIDADE_ITEM serves when there is no window, and 0 when there is one.
            q = rtl::TryStrToFloat(rtl::Trim(media), v) ? v : (j == nullptr ? Num(i, "QUANTIDADE_ITEM") : 0);
        }
        fator = produto::Numero(Primeiro("/*PRG#270*/ SELECT MORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(:TABELA, "
                                         ":PRODUTO, :QUANTIDADE) FROM DUAL",
                                         {{"TABELA", tabela}, {"PRODUTO", seqProduto}, {"QUANTIDADE", rtl::Variant(q)}}));
    } else {
        // An edit that leaves the quantity alone reuses the stored factor and saves the call to
        // the database function.
        fator = Num(i, "QUANTIDADE_ITEM_FATOR");
    }
    // 12. Price table row.
    AbreTabelaPrecoProduto(tabela, seqProduto, fator, rtl::Variant(sequencial_linha), Le(i, "SEQUENCIAL_ITEM_PEDIDO"),
                           Le(i, "ID_CAMPANHA_FIFO"));
    rtl::TQuery& t = *Q_PPL_TABELA_PRECO;
    // An empty result reads as 0 in every column, so a product without a price row fails the
    // VENDA_LIBERADA test that follows.
    auto col = [&t](const char* c) { return t.IsEmpty() ? 0.0 : Num(t, c); };
    if (col("VENDA_LIBERADA") != 1) {
        foca();
        aviso("Este produto não está liberado na tabela de preço ! ");
        rtl::Abort();
    }
    double precoCampanha = 0;
    const double unitario = Num(i, "VALOR_UNITARIO");
    if (produto::Numero(codigo) > 0 && fifo) {
        // Kept outside this block because step 22 raises the stored price to it. A campaign price
        // of 0 sets no floor here.
        precoCampanha = col("PRECO_FIFO");
        if (precoCampanha > 0 && R4(col("PRECO_FIFO")) > R4(unitario)) {
            aviso(Formata4("Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ %.4F ) !",
                           col("PRECO_FIFO")));
            i.FieldByName("QUANTIDADE")->Clear();
            i.FieldByName("VALOR_UNITARIO")->Clear();
            foca();
            rtl::Abort();
        }
    }
    // 13. Price floor: every floor is tested against the price as it will be stored.
    const double guardado = R4(T4(unitario));
    // Does not return: Abort leaves the whole event, so the lines after a call run only when the
    // price was accepted.
    auto recusaPiso = [&](double piso) {
        aviso(Formata4("Valor unitário não pode ser menor que %.4F !", piso));
        focaEm(j != nullptr ? j->DBEdit3 : nullptr);
        rtl::Abort();
    };
    auto poe = [&i](const char* campo, double v) {
        // FindField gives null for a column the data set lacks, where FieldByName would raise, so
        // such a column is simply passed over.
        if (rtl::TField* f = i.FindField(campo)) f->SetAsFloat(v);
    };
    const bool abaixo = F_DigitacaoPedido != nullptr && F_DigitacaoPedido->Q_Parametros != nullptr &&
                        F_DigitacaoPedido->Q_Parametros->Active() &&
                        Num(*F_DigitacaoPedido->Q_Parametros, "ITEM_PEDIDO_ABAIXO_TABELA") != 0;
    // The first matching case wins. With this parameter on, neither floors nor the maximum are
    // tested; next comes an order with CONDICAO_DESCONTO_ACRESCER at 1, and only then the table
    // rules. If no case applies, step 13 fills nothing.
    if (abaixo) {
        poe("VALOR_UNITARIO_TABELA", col("PRECO_MINIMO_TABELA"));
    } else if (Num(p, "CONDICAO_DESCONTO_ACRESCER") == 1) {
        double piso;
        // A released price above 0 replaces the agreed one even when it is lower: with 9.00
        // released and 9.50 agreed the floor is 9.00, and with 0 released it is 9.50.
        if (col("PRECO_LIBERADO") <= 0) {
            piso = R4(col("PRECO_ACORDO"));
        } else {
            poe("PESO_MINIMO_NEGOCIADO", col("PESO_MINIMO_NEGOCIADO"));
            piso = R4(col("PRECO_LIBERADO"));
        }
        if (piso > guardado && !fifo) recusaPiso(piso);
    } else if (ValidaTabelaPreco()) {
        if (col("TABELA_PRECO_BASE") != 0) {
            if (t.IsEmpty() || Le(t, "SEQUENCIAL_PRODUTO_BASE").IsNullOrEmpty()) {
                aviso("O Produto " + rtl::VarToStr(codigo) + " não está informado na Tabela Base " +
                      rtl::FloatToStr(col("NUMERO_TABELA_BASE")) + " .Verifique!");
                focaEm(j != nullptr ? j->Codigo_Produto : nullptr);
                rtl::Abort();
            }
            // Reaching the base price ends the floor tests. Below it, the price must meet both the
            // promotion, if there is one, and the table price, or the released price alone when
            // that is above 0. With base 10.00, table 9.00 and no promotion, 9.50 passes and 8.90
            // is refused.
            if (R4(col("PRECO_BASE")) > guardado) {
                if (col("PRECO_LIBERADO") <= 0) {
                    if (col("PRECO_PROMOCAO") > 0 && R4(col("PRECO_PROMOCAO")) > guardado && !fifo)
                        recusaPiso(col("PRECO_PROMOCAO"));
                    if (R4(col("PRECO_TABELA")) > guardado && !fifo) recusaPiso(col("PRECO_TABELA"));
                } else {
                    poe("PESO_MINIMO_NEGOCIADO", col("PESO_MINIMO_NEGOCIADO"));
                    // The released price is cut like the item's price. A released 9.87656 typed as
                    // such gives 9.8765 on both sides; rounding alone would make the floor 9.8766
                    // and refuse it.
                    if (R4(T4(col("PRECO_LIBERADO"))) > guardado && !fifo) recusaPiso(col("PRECO_LIBERADO"));
                }
            }
            poe("PESO_MINIMO_NEGOCIADO", col("PESO_MINIMO_NEGOCIADO"));
            poe("VALOR_UNITARIO_TABELA", col("PRECO_MINIMO_TABELA"));
            poe("VALOR_UNITARIO_MINIMO", col("PRECO_MINIMO"));
        } else {
            // Without a base table the minimum price is the single floor, and a price equal to it
            // passes.
            if (R4(col("PRECO_MINIMO")) > guardado && !fifo) recusaPiso(col("PRECO_MINIMO"));
            poe("VALOR_UNITARIO_TABELA", col("PRECO_MINIMO_TABELA"));
            poe("PESO_MINIMO_NEGOCIADO", col("PESO_MINIMO_NEGOCIADO"));
            poe("VALOR_UNITARIO_MINIMO", col("PRECO_MINIMO"));
        }
        // A maximum of 0 is no maximum.
        if (R4(col("PRECO_MAXIMO")) > 0)
            VerificaPrecoMaximo(R4(unitario), R4(col("PRECO_LIBERADO")), R4(col("PRECO_MAXIMO")));
    }
    // 14. Commission composition.
    if (rtl::VarToStr(Primeiro("/*PRG#270*/ SELECT TC.COMPOSICAO FROM MORVA_FIN.TIPO_COMISSAO TC, "
                               "MORVA_FIN.REPRESENTANTE R\nWHERE R.CODIGO_REPRESENTANTE = :REPRESENTANTE AND "
                               "TC.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO",
                               {{"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")}})) == "O") {
        // Has to follow step 13, since it overwrites the VALOR_UNITARIO_TABELA written there: from
        // the database function when the setting is T, otherwise from the price row.
        if (rtl::VarToStr(LeConfiguracao("valor_unitario_tabela_preco")) == "T")
            poe("VALOR_UNITARIO_TABELA",
                produto::Numero(Primeiro("/*PRG#270*/ SELECT valor_tabela FROM "
                                         "TABLE(MORVA_VEN.PKG_TABELA_PRECO.valor_unitario_tabela(:TABELA, :PRODUTO,\n"
                                         " :LINHA, :CONDICAO, :CLIENTE, :REGIAO))",
                                         {{"TABELA", tabela},
                                          {"PRODUTO", seqProduto},
                                          {"LINHA", rtl::Variant(sequencial_linha)},
                                          {"CONDICAO", Le(p, "SEQUENCIAL_CONDICAO_PAGAMENTO")},
                                          {"CLIENTE", Le(p, "CODIGO_CLIENTE")},
                                          {"REGIAO", Le(p, "SEQUENCIAL_REGIAO_VENDA")}})));
        else
            poe("VALOR_UNITARIO_TABELA", col("PRECO_MINIMO_TABELA"));
    }
    // 15. Value change.
    const double variacao = alterando ? R2(Num(i, "VALOR_TOTAL") - produto::Numero(antigo("VALOR_TOTAL")))
                                      : R2(Num(i, "VALOR_TOTAL"));
    // 16. Credit limits.
    if (inserindo || (alterando && variacao > 0)) {
        // Only a rise is tested against the limits. An item edited from 100.00 to 130.00 is tested
        // with 30.00, a new item with its whole total, and a reduction skips the block. The
        // customer is read again, and the query is closed first because new parameters take effect
        // at the next Open.
        Q_Credito_Cliente->Close();
        Q_Cliente->Close();
        Q_Cliente->ParamByName("CODIGO_ENTIDADE").SetValue(Le(p, "CODIGO_ENTIDADE_CLIENTE"));
        Q_Cliente->ParamByName("CODIGO_EMPRESA").SetValue(Le(p, "CODIGO_EMPRESA"));
        Q_Cliente->Open();
        // Like recusaPiso it does not return, so the first exceeded limit ends the post and the
        // later ones are not tested.
        auto advertencia = [&](const std::string& texto) {
            rtl::DialogRequest r;
            r.Kind = rtl::TDialogKind::MessageBox;
            r.Text = texto;
            r.Caption = ".:: Advertência ::.";
            r.Icon = rtl::mtWarning;
            r.Buttons = {rtl::mbOK};
            rtl::AskDialog(r);
            foca();
            rtl::Abort();
        };
        if (UltrapassouLimiteCredito(variacao, true))
            advertencia("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
        // Type D selects the daily limit. Another type, or a customer that was not found, falls to
        // the limit per order.
        const bool dia = !Q_Cliente->IsEmpty() && rtl::VarToStr(Le(*Q_Cliente, "TIPO_LIMITE_PEDIDO")) == "D";
        if (dia) {
            if (UltrapassouLimiteDia(variacao)) advertencia("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
        } else if (UltrapassouLimitePedido(variacao)) {
            advertencia("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
        }
    }
    // 17. The order total takes the change at the end, once no step refuses.
    // 18. Table membership.
    if (produto::Numero(Primeiro("/*PRG#270*/ SELECT COUNT(*) FROM MORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_PRODUTO = "
                                 ":PRODUTO AND SEQUENCIAL_TABELA_PRECO = :TABELA",
                                 {{"PRODUTO", seqProduto}, {"TABELA", tabela}})) == 0) {
        // The test uses the table resolved in step 1, so an item without its own table is looked
        // up in the order's.
        aviso("Este produto não pertence à esta tabela! ");
        foca();
        rtl::Abort();
    }
    // 19. Expedition data.
    {
        auto e = produto::Abre("/*PRG#270*/ SELECT IT.EXPEDIDO, IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE_PESO,\n"
                               " (SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_ITEM_PEDIDO = "
                               "IT.SEQUENCIAL_ITEM_PEDIDO) LOTES\n"
                               "FROM MORVA_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                               {{"ITEM", Le(i, "SEQUENCIAL_ITEM_PEDIDO")}});
        // An item with no lots, including one not saved yet, has its three expedition columns set
        // to 0, whatever they held before.
        const bool lotes = !e->IsEmpty() && Num(*e, "LOTES") >= 1;
        poe("EXPEDIDO_ITEM", lotes ? Num(*e, "EXPEDIDO") : 0);
        poe("QUANTIDADE_EXPEDIDO", lotes ? Num(*e, "QUANTIDADE_EXPEDIDO") : 0);
        poe("QUANTIDADE_PESO", lotes ? Num(*e, "QUANTIDADE_PESO") : 0);
    }
    // 20-21.
    if (j != nullptr && Num(i, "QUANTIDADE") > j->Quantidade) poe("EXPEDIDO_ITEM", 0);
    if (F_DigitacaoPedido == nullptr || !F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual) {
        const std::string modo = rtl::VarToStr(Le(i, "MODO_EMBARQUE"));
        // Mode B marks the item whatever steps 19 and 20 left. Mode L clears the mark only while
        // nothing has been expedited, and other modes keep it as it is.
        if (modo == "B")
            poe("EXPEDIDO_ITEM", 1);
        else if (modo == "L" && Num(i, "QUANTIDADE_EXPEDIDO") == 0 && Num(i, "QUANTIDADE_PESO") == 0)
            poe("EXPEDIDO_ITEM", 0);
    }
    // 22. Unit price, truncated by the database.
    if (fifo && Num(i, "VALOR_UNITARIO") < precoCampanha)
        poe("VALOR_UNITARIO", precoCampanha);
    else
        poe("VALOR_UNITARIO",
            produto::Numero(Primeiro("/*PRG#270*/ SELECT TRUNC(:VALOR, 4) FROM DUAL",
                                     {{"VALOR", rtl::Variant(T4(Num(i, "VALOR_UNITARIO")))}})));
    // 23. Zero price.
    if (Num(i, "VALOR_UNITARIO") == 0) {
        erro("O item está com o valor unitário zerado. Verifique!");
        focaEm(j != nullptr ? j->DBEdit3 : nullptr);
        rtl::Abort();
    }
    // 24. Billing product.
    const rtl::Variant faturamento = Le(i, "CODIGO_PRODUTO_FATURAMENTO");
    // An empty billing code clears the key, so no key of an earlier billing product stays behind.
    // Step 29 compares this key and needs it up to date.
    if (rtl::TField* f = i.FindField("SEQUENCIAL_PRODUTO_FATURAMENTO"))
        f->SetValue(faturamento.IsNullOrEmpty()
                        ? rtl::Variant::Null()
                        : BuscaValor("MORVA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", faturamento));
    // 25. Billing unit.
    const std::string unidadeFat = rtl::Trim(rtl::VarToStr(Le(i, "UNIDADE_MEDIDA_FATURAMENTO")));
    if (!unidadeFat.empty()) {
        std::string base = rtl::Trim(rtl::VarToStr(faturamento));
        // The unit is checked against the material of the billing product, or of the item's own
        // product when no billing product is given.
        if (base.empty()) base = rtl::Trim(rtl::VarToStr(codigo));
        if (produto::Numero(Primeiro("/*PRG#270*/ SELECT COUNT(*) FROM MORVA_MAT.CONVERSAO_UNIDADE C, "
                                     "MORVA_MAT.UNIDADE_MEDIDA U, MORVA_VEN.PRODUTO PR\n"
                                     "WHERE U.CODIGO_UNIDADE_MEDIDA = C.CODIGO_UNIDADE_MEDIDA AND C.CODIGO_MATERIAL = "
                                     "PR.CODIGO_MATERIAL\n AND PR.CODIGO_PRODUTO = :CODIGO AND "
                                     "UPPER(C.CODIGO_UNIDADE_MEDIDA) = UPPER(:UNIDADE)",
                                     {{"CODIGO", rtl::Variant(base)}, {"UNIDADE", rtl::Variant(unidadeFat)}})) == 0) {
            aviso("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de "
                  "unidade do cadastro de produto.");
            foca();
            rtl::Abort();
        }
    }
    // 26.
    if (j != nullptr && j->vVisualizaCriterioFat == 1 && rtl::VarToStr(Le(i, "UNIDADE_MEDIDA_FATURAMENTO")) == j->vUnidadeMedida) {
        erro("A unidade de medida do critério de faturamento tem que ser diferente da unidade de medida informada "
             "no folder geral opção \"Tipo de Medida\".");
        focaEm(j->DBEdit6);
        rtl::Abort();
    }
    // 27-28.
    if (j != nullptr) j->VerificaExpedicao();
    // No message is shown here before the abort. Only an edit is tested; a new item passes without
    // this check.
    if (alterando && j != nullptr && !j->ValidaPermissaoUsuario(Num(i, "COMISSAO"))) rtl::Abort();
    // 29. Grouping.
    const bool agrupamento =
        mudou("SEQUENCIAL_PRODUTO_FATURAMENTO") || mudou("UNIDADE_MEDIDA_FATURAMENTO") ||
        mudou("QUANTIDADE_FATURAMENTO") || mudou("VALOR_UNITARIO_FATURAMENTO") || mudou("SEQUENCIAL_PRODUTO") ||
        mudou("QUANTIDADE") || (mudou("VALOR_UNITARIO") && j != nullptr && j->vVisualizaCriterioFat == 1);
    // The changed keys show up only because steps 10 and 24 have already written them. A new unit
    // price alone counts just while the window shows the billing criterion.
    if (alterando && agrupamento && rtl::VarToStr(LeConfiguracao("utiliza_pedido_plataforma")) == "1") {
        const rtl::Variant pedido = Le(p, "SEQUENCIAL_PEDIDO");
        if (Num(p, "PEDIDO_PLATAFORMA") == 1) {
            const double distribuicao = produto::Numero(Primeiro(
                "/*PRG#270*/ SELECT COUNT(*) FROM MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO I JOIN "
                "MORVA_VEN.DISTRIBUICAO_PEDIDO D\n ON D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO WHERE "
                "I.SEQUENCIAL_PEDIDO = :PEDIDO",
                {{"PEDIDO", pedido}}));
            const double nota = produto::Numero(Primeiro(
                "/*PRG#270*/ SELECT COUNT(*) FROM MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO I JOIN "
                "MORVA_VEN.DISTRIBUICAO_PEDIDO D\n ON D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO\n"
                " LEFT JOIN MORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO\n"
                "WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND (N.SEQUENCIAL_NOTA_SAIDA IS NULL OR NVL(N.SITUACAO, ' ') <> "
                "'C')",
                {{"PEDIDO", pedido}}));
            // The left join also counts distributions without an invoice. One distribution with no
            // invoice gives 1 and 1 and is refused; if its invoice has situation C, nota is 0 and
            // the change may go on.
            if (distribuicao != 0 && nota == 1) {
                erro("Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!");
                rtl::Abort();
            }
        } else if (produto::Numero(Primeiro("/*PRG#270*/ SELECT COUNT(*) FROM MORVA_VEN.DISTRIBUICAO_PEDIDO WHERE "
                                            "SEQUENCIAL_PEDIDO = :PEDIDO",
                                            {{"PEDIDO", pedido}})) > 0) {
            erro("Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário Desfazer "
                 "o Agrupamento para efetuar a alteração!");
            rtl::Abort();
        }
    }
    // 30. Invoiced order.
    if (rtl::VarToStr(Primeiro("/*PRG#270*/ SELECT SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                               {{"PEDIDO", Le(p, "SEQUENCIAL_PEDIDO")}})) == "F") {
        // The situation is read from the table and not from the open order, so an invoice issued
        // since the order was opened is noticed.
        erro("Alteração não permitida! O Pedido já foi faturado!");
        rtl::Abort();
    }
    // 31. Items per invoice.
    if (v_codigo_pais_empresa == 5860 && v_total_itens_nota > 0) {
        const double outros = produto::Numero(
            Primeiro("/*PRG#270*/ SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND "
                     "SEQUENCIAL_ITEM_PEDIDO <> :ITEM",
                     {{"PEDIDO", Le(p, "SEQUENCIAL_PEDIDO")}, {"ITEM", Le(i, "SEQUENCIAL_ITEM_PEDIDO")}}));
        // The count leaves the current item out and adds it back as 1, so new and edited items
        // follow one rule. With a limit of 20, 19 others pass and 20 others are refused.
        if (outros + 1 > v_total_itens_nota) {
            erro("Este pedido excedeu o total de " + rtl::FloatToStr(v_total_itens_nota) +
                 " itens! Por favor, gere um novo pedido! ");
            foca();
            rtl::Abort();
        }
    }
    // 32. Customer references.
    if (vExigeInfPedidoCompraXML == 1) {
        // Zero and negative numbers count as missing. The two references are tested one by one, so
        // the focus goes to the field that the message names.
        if (Num(i, "CODIGO_ITEM_PEDIDO_CLIENTE") <= 0) {
            aviso("ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!");
            focaEm(j != nullptr ? j->edtItemPedidoCliente : nullptr);
            rtl::Abort();
        }
        if (rtl::Trim(rtl::VarToStr(Le(i, "CODIGO_PRODUTO_CLIENTE"))).empty()) {
            aviso("ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!");
            focaEm(j != nullptr ? j->edtCodigoProdutoCliente : nullptr);
            rtl::Abort();
        }
    }
    // 33. Auxiliary quantity.
    if (vExigeInfQtdeAuxiliar == 1 && rtl::VarToStr(Le(i, "MODO_EMBARQUE")) == "B" &&
        Num(i, "QUANTIDADE_AUXILIAR") <= 0) {
        aviso("ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!");
        focaEm(j != nullptr ? j->DBEdit10 : nullptr);
        rtl::Abort();
    }
    // 34. Derived columns.
    if (rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "P" && j != nullptr) poe("PESO_MEDIO_ESTOQUE", j->xPeso);
    poe("QUANTIDADE_ITEM", pecas);
    poe("PESO_ITEM", pesoItem);
    // The long codes are stored in their short form, KG as P and UN as U. This waits until the end
    // because the steps above work with the code as entered.
    const std::string tipo = rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA"));
    if (tipo == "KG") i.FieldByName("TIPO_UNIDADE_MEDIDA")->SetAsString("P");
    if (tipo == "UN") i.FieldByName("TIPO_UNIDADE_MEDIDA")->SetAsString("U");
    // 17, mended: the order total takes the change once, after every step passed.
    if (p.State() != rtl::dsEdit && p.State() != rtl::dsInsert) p.Edit();
    // Adding the change and not the whole total keeps edits right: in an order of 500.00, an item
    // going from 100.00 to 130.00 gives 530.00, and one going down to 80.00 gives 480.00. The
    // order stays in edit, and nothing here posts it.
    p.FieldByName("VALOR_TOTAL")->SetAsFloat(Num(p, "VALOR_TOTAL") + variacao);
}

} // namespace kortavo
