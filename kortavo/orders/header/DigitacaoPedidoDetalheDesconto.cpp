// TF_DigitacaoPedidoDetalhe: the discounts page, the negotiated quantity of a mix order with its
// re-pricing, and the minimum order value of the representative's charging species.
#include "kortavo/framework/Montagem.h"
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

// Fills the discounts page from one condition query, re-prices the items of a mix order, and holds
// an order to the minimum value of its charging species. CriaDescontos builds the controls and two
// queries, so it must run before the methods that use them. The order row from Pedido() and the
// items in Q_Item_Pedido are shared: the order is put into edit before its fields are written, and
// AbreItens reloads the items after direct SQL. ValidaPedidoMinimo steers saving and closing
// through GravandoPedido, FechandoPedido, sair and permiteFechar.
bool Mix() {
    return F_DigitacaoPedido != nullptr && F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto;
}

bool Editando(rtl::TDataSet& d) {
    return d.State() == rtl::dsEdit || d.State() == rtl::dsInsert;
}

rtl::TLabel* Rotulo(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                    const std::string& legenda) {
    auto* l = montagem::Cria<rtl::TLabel>(dono, nome, pai);
    l->SetCaption(legenda);
    return l;
}

} // namespace

// Leaves what depends on the order hidden: Label34 waits for Visualiza_Descontos, the mix group
// for ConfiguraQuantidadePrevista. The edit boxes that go with these labels, DBEdit2, DBEdit7 and
// DBEdit8, are not created here.
void TF_DigitacaoPedidoDetalhe::CriaDescontos() {
    Label14 = Rotulo(this, TabSheet1, "Label14", "Desconto Promocional");
    Label19 = Rotulo(this, TabSheet1, "Label19", "%");
    Label34 = Rotulo(this, TabSheet1, "Label34", "* Desconto referênte ao Suframa");
    Label34->SetVisible(false);
    Label16 = Rotulo(this, TabSheet1, "Label16", "Desconto Financeiro");
    Label22 = Rotulo(this, TabSheet1, "Label22", "%");
    Label15 = Rotulo(this, TabSheet1, "Label15", "Desconto Especial");
    Label21 = Rotulo(this, TabSheet1, "Label21", "%");

    rtl::TDataSource* pedido = F_DigitacaoPedido != nullptr ? F_DigitacaoPedido->DS_MainTable.get() : nullptr;
    gbQtdeNegociadaMixProduto =
        montagem::Cria<rtl::TGroupBox>(this, "gbQtdeNegociadaMixProduto", Tab_Produto);
    gbQtdeNegociadaMixProduto->SetCaption("Quantidade Negociada Por Pedido (Mix de Produtos)");
    gbQtdeNegociadaMixProduto->SetVisible(false);
    edtQuantidadePrevista =
        montagem::Cria<rtl::TDBEdit>(this, "edtQuantidadePrevista", gbQtdeNegociadaMixProduto);
    edtQuantidadePrevista->SetDataSource(pedido);
    edtQuantidadePrevista->SetDataField("QUANTIDADE_PREVISTA");
    edtQuantidadePrevista->OnExit = [this](rtl::TObject* s) { edtQuantidadePrevistaExit(s); };
    DBText9 = montagem::Cria<rtl::TDBText>(this, "DBText9", gbQtdeNegociadaMixProduto);
    DBText9->SetDataSource(pedido);
    DBText9->SetDataField("RESTANTE_MIX_PRODUTO");
    btnCalcular = montagem::Cria<rtl::TSpeedButton>(this, "btnCalcular", gbQtdeNegociadaMixProduto);
    btnCalcular->SetCaption("&Calcular");
    btnCalcular->SetHint("Calcula Preço Mínimo para os itens do pedido");
    btnCalcular->OnClick = [this](rtl::TObject* s) { btnCalcularClick(s); };

    // If the representative or the customer is not found the result is empty, which
    // Visualiza_Descontos reads as zeros. The outer join on ESTADO keeps the row of a customer
    // whose UF matches no state. NVL turns an unset right into 0, so the later tests against 1
    // need no null case.
    Q_CondicaoDesconto = std::make_unique<rtl::TQuery>("Q_CondicaoDesconto");
    Q_CondicaoDesconto->DatabaseName = "Data_Base";
    Q_CondicaoDesconto->SQL.SetText(
        "/*PRG#270*/ SELECT NVL(R.DESCONTO_PROMOCIONAL, 0) DESCONTO_PROMOCIONAL,\n"
        " NVL(R.DESCONTO_CONCEDIDO, 0) DESCONTO_CONCEDIDO, NVL(R.DESCONTO_ESPECIAL, 0) DESCONTO_ESPECIAL,\n"
        " NVL(C.PERMITIR_DESCONTO_ESPECIAL, 0) CLIENTE_PERMITE_ESPECIAL,\n"
        " MORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_PROMOCIONAL(:CODIGO_EMPRESA, :CODIGO_REPRESENTANTE,\n"
        "   :CODIGO_CLIENTE, :ESPECIE_COBRANCA, :CONDICAO_PAGAMENTO) VALOR_DESCONTO_PROMOCIONAL,\n"
        " MORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_PROMOCIONAL_ATE(:CODIGO_EMPRESA, :CODIGO_REPRESENTANTE,\n"
        "   :CODIGO_CLIENTE, :ESPECIE_COBRANCA, :CONDICAO_PAGAMENTO) DESCONTO_PROMOCIONAL_ATE,\n"
        " MORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_ESPECIAL(:CODIGO_EMPRESA, :CODIGO_REPRESENTANTE,\n"
        "   :CODIGO_CLIENTE, :ESPECIE_COBRANCA, :CONDICAO_PAGAMENTO) VALOR_DESCONTO_ESPECIAL,\n"
        " MORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_ESPECIAL_ATE(:CODIGO_EMPRESA, :CODIGO_REPRESENTANTE,\n"
        "   :CODIGO_CLIENTE, :ESPECIE_COBRANCA, :CONDICAO_PAGAMENTO) DESCONTO_ESPECIAL_ATE,\n"
        " MORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_FINANCEIRO(:CODIGO_EMPRESA, :CODIGO_REPRESENTANTE,\n"
        "   :CODIGO_CLIENTE, :ESPECIE_COBRANCA, :CONDICAO_PAGAMENTO) DESCONTO_FINANCEIRO,\n"
        " MORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_FINANCEIRO_ATE(:CODIGO_EMPRESA, :CODIGO_REPRESENTANTE,\n"
        "   :CODIGO_CLIENTE, :ESPECIE_COBRANCA, :CONDICAO_PAGAMENTO) DESCONTO_FINANCEIRO_ATE,\n"
        " C.SUFRAMA, C.DATA_VALIDADE_SUFRAMA,\n"
        " (SELECT MAX(G.DESCONTO_SUFRAMA) FROM MORVA_VEN.ITEM_GRUPO_ICMS G\n"
        "   WHERE G.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO AND G.DESTINO = "
        "E.CODIGO_REGIAO_UF)\n"
        "   ALIQUOTA_SUFRAMA\n"
        "FROM MORVA_FIN.REPRESENTANTE R, MORVA_FIN.CLIENTE C, MORVA_MAT.ESTADO E\n"
        "WHERE R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        " AND E.UF(+) = C.UF");
    // A null minimum becomes 0, which no total of zero or more falls below; a pair of species and
    // representative without a row leaves the query empty instead.
    Q_PedidoMinimo = std::make_unique<rtl::TQuery>("Q_PedidoMinimo");
    Q_PedidoMinimo->DatabaseName = "Data_Base";
    Q_PedidoMinimo->SQL.SetText(
        "/*PRG# 0263*/ SELECT NVL(VALOR_PEDIDO_MINIMO, 0) PEDIDO_MINIMO FROM "
        "MORVA_FIN.ESPECIE_COBRANCA_REPRES\n"
        "WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE");
}

// ---- discounts -----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Visualiza_Descontos() {
    // Works in two layers. The rights of representative and customer decide which discounts are
    // shown or reset to 0; then a value above 0 from the commercial condition overwrites the field
    // and disables its box. The order matters because the later layer must win: a condition of 3
    // stays 3 even if 0 was written just before for lack of the right.
    rtl::TQuery& p = Pedido();
    rtl::TQuery& c = *Q_CondicaoDesconto;
    c.Close();
    for (const char* n : {"CODIGO_EMPRESA", "CODIGO_REPRESENTANTE", "CODIGO_CLIENTE"}) {
        c.ParamByName(n).DataType = rtl::ftFloat;
        c.ParamByName(n).SetValue(Le(p, n));
    }
    c.ParamByName("ESPECIE_COBRANCA").DataType = rtl::ftFloat;
    c.ParamByName("ESPECIE_COBRANCA").SetValue(Le(p, "ID_ESPECIE_COBRANCA"));
    c.ParamByName("CONDICAO_PAGAMENTO").DataType = rtl::ftFloat;
    c.ParamByName("CONDICAO_PAGAMENTO").SetValue(Le(p, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
    c.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").DataType = rtl::ftFloat;
    c.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Le(p, "SEQUENCIAL_CATEGORIA_PEDIDO"));
    c.Open();
    // Without representative or customer no right and no condition applies.
    auto v = [&c](const char* n) { return c.IsEmpty() ? 0.0 : Num(c, n); };
    // Stored before the early return below, so these members follow the current order even when
    // the page is hidden.
    promocional_ate = v("DESCONTO_PROMOCIONAL_ATE");
    especial_ate = v("DESCONTO_ESPECIAL_ATE");
    financeiro_ate = v("DESCONTO_FINANCEIRO_ATE");

    // Suframa needs a registration, an expiry date and an issue date not after it. Dates compare
    // as numbers, and equal ones still pass.
    const bool suframa = !c.IsEmpty() && !Le(c, "SUFRAMA").IsNullOrEmpty() &&
                         !Le(c, "DATA_VALIDADE_SUFRAMA").IsNullOrEmpty() &&
                         Num(p, "DATA_EMISSAO") <= Num(c, "DATA_VALIDADE_SUFRAMA");
    const bool especialPermitido = v("CLIENTE_PERMITE_ESPECIAL") == 1 && v("DESCONTO_ESPECIAL") == 1;
    if (v("DESCONTO_PROMOCIONAL") != 1 && v("VALOR_DESCONTO_PROMOCIONAL") <= 0 &&
        v("DESCONTO_CONCEDIDO") != 1 && v("DESCONTO_FINANCEIRO") <= 0 && !suframa && !especialPermitido) {
        TabSheet1->SetTabVisible(false);
        return;
    }
    TabSheet1->SetTabVisible(true);

    // An order in situation F keeps its stored discounts: escreve returns before Edit, so the
    // dataset does not change state either. Labels and boxes still follow the current rights.
    const bool faturado = rtl::VarToStr(Le(p, "SITUACAO")) == "F";
    auto escreve = [&](const char* campo, double valor) {
        if (faturado) return;
        if (!Editando(p)) p.Edit();
        p.FieldByName(campo)->SetAsFloat(valor);
    };
    auto mostra = [](std::initializer_list<rtl::TControl*> cs, bool visivel) {
        for (rtl::TControl* x : cs)
            x->SetVisible(visivel);
    };

    // A valid Suframa comes first and fixes the rate even when the representative has no
    // promotional right. After that, the right lets the user type a value, and its absence hides
    // the field and sets it to 0.
    if (suframa) {
        mostra({Label14, DBEdit2}, true);
        DBEdit2->SetEnabled(false);
        Label34->SetVisible(true);
        escreve("DESCONTO_PROMOCIONAL", v("ALIQUOTA_SUFRAMA"));
    } else if (v("DESCONTO_PROMOCIONAL") != 1) {
        mostra({Label14, DBEdit2, Label19}, false);
        escreve("DESCONTO_PROMOCIONAL", 0);
    } else {
        mostra({Label14, DBEdit2, Label19}, true);
        DBEdit2->SetEnabled(true);
    }
    // A commercial condition overrides the Suframa rate.
    if (v("VALOR_DESCONTO_PROMOCIONAL") > 0) {
        // With an ALIQUOTA_SUFRAMA of 7 and a condition of 5, the field gets 7 above and 5 here.
        escreve("DESCONTO_PROMOCIONAL", v("VALOR_DESCONTO_PROMOCIONAL"));
        mostra({Label14, DBEdit2, Label19}, true);
        DBEdit2->SetEnabled(false);
    }

    if (v("DESCONTO_CONCEDIDO") != 1) {
        mostra({Label16, DBEdit8, Label22}, false);
        escreve("DESCONTO_DUPLICATA", 0);
    } else {
        mostra({Label16, DBEdit8, Label22}, true);
    }
    if (v("DESCONTO_FINANCEIRO") > 0) {
        escreve("DESCONTO_DUPLICATA", v("DESCONTO_FINANCEIRO"));
        mostra({Label16, DBEdit8, Label22}, true);
        DBEdit8->SetEnabled(false);
    }

    // Same two layers as above, but this right needs a 1 from both customer and representative.
    if (!especialPermitido) {
        mostra({Label15, DBEdit7, Label21}, false);
        escreve("DESCONTO_ESPECIAL", 0);
    } else {
        mostra({Label15, DBEdit7, Label21}, true);
    }
    if (v("VALOR_DESCONTO_ESPECIAL") > 0) {
        escreve("DESCONTO_ESPECIAL", v("VALOR_DESCONTO_ESPECIAL"));
        mostra({Label15, DBEdit7, Label21}, true);
        DBEdit7->SetEnabled(false);
    }
}

// ---- negotiated quantity -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::ConfiguraQuantidadePrevista() {
    // The group is for an order without an origin order while the mix option is on. Elsewhere
    // QuantidadePrevista_OK becomes true, so a quantity the user cannot see does not count as
    // missing.
    rtl::TQuery& p = Pedido();
    const bool visivel = Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty() && Mix();
    gbQtdeNegociadaMixProduto->SetVisible(visivel);
    const bool fechado = Num(p, "FECHADO") == 1;
    if (visivel) {
        QuantidadePrevista_OK = Num(p, "QUANTIDADE_PREVISTA") > 0;
        const bool itens = Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty();
        // btnCalcularClick loops over the items, so the button stays off without them, and also
        // for a closed order, whose quantity is read-only.
        btnCalcular->SetEnabled(!fechado && itens);
        edtQuantidadePrevista->SetReadOnly(fechado);
        edtQuantidadePrevista->SetColor(fechado ? rtl::clBtnFace : rtl::clWindow);
    } else {
        QuantidadePrevista_OK = true;
    }
    B_FecharPedido->SetCaption(fechado ? "&Reabrir" : "&Fechar");
}

// Recomputes the remainder when the user leaves the negotiated quantity: with 100 negotiated and
// 60.4 in the items, nearbyint gives 60 and 40 remain. Items of 120 against 100 give 0, not -20.
void TF_DigitacaoPedidoDetalhe::edtQuantidadePrevistaExit(rtl::TObject*) {
    if (!Mix()) return;
    rtl::TQuery& p = Pedido();
    if (p.State() == rtl::dsBrowse) p.Edit();
    const double total = Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty()
                             ? Num(*Q_Item_Pedido, "TOTAL_QUANTIDADE_ITEM")
                             : 0;
    const double resto = Num(p, "QUANTIDADE_PREVISTA") - std::nearbyint(total);
    if (rtl::TField* f = p.FindField("RESTANTE_MIX_PRODUTO")) f->SetAsFloat(resto < 0 ? 0 : resto);
    QuantidadePrevista_OK = Num(p, "QUANTIDADE_PREVISTA") > 0;
    // QuantidadePrevista_OK is set before this click, so whatever the click runs already sees the
    // new state.
    if (Inserindo() && CabecalhoPronto(false)) B_Adiciona->Click();
    AtualizaPrecoMinimoGrade();
}

// Settles pending header edits: alterarPedido decides between saving and cancelling. Both ways end
// in edit state, so btnCalcularClick can write fields right after it.
void TF_DigitacaoPedidoDetalhe::GravaOuDescarta() {
    rtl::TQuery& p = Pedido();
    if (alterarPedido())
        Grava();
    else
        p.Cancel();
    p.Edit();
}

// Re-prices the items at the minimum for the whole order's quantity, not for each item's own: with
// items of 30 and 70, both are looked up at 100. The prices go straight to the database, and
// AbreItens at the end brings them into the grid.
void TF_DigitacaoPedidoDetalhe::btnCalcularClick(rtl::TObject*) {
    if (!btnCalcular->Enabled()) return;
    rtl::TQuery& p = Pedido();
    rtl::TQuery& i = *Q_Item_Pedido;
    const double total = i.Active() && !i.IsEmpty() ? Num(i, "TOTAL_QUANTIDADE_ITEM") : 0;
    if (Num(p, "RESTANTE_MIX_PRODUTO") > 0) {
        if (rtl::MessageDlg(
                "ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a "
                "quantidade prevista e prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado "
                "com base na nova quantidade prevista).",
                rtl::mtConfirmation, rtl::mbYesNo) != rtl::mrYes)
            return;
        if (Editando(p)) {
            modifica_item = true;
            GravaOuDescarta();
            // Written after GravaOuDescarta, whose Cancel branch would throw away a value set
            // before it. With 100 negotiated and 60 in the items, the order now stands at 60 with
            // nothing remaining.
            p.FieldByName("QUANTIDADE_PREVISTA")->SetAsFloat(std::nearbyint(total));
            if (rtl::TField* f = p.FindField("RESTANTE_MIX_PRODUTO")) f->SetAsFloat(0);
        }
    }
    if (Editando(p)) {
        modifica_item = false;
        GravaOuDescarta();
    }
    if (cxGridItens->CanFocus()) cxGridItens->SetFocus();
    // Unsaved item edits are dropped: the loop writes prices with its own UPDATE, and an old price
    // still in the cache could overwrite them later.
    i.CancelUpdates();
    rtl::TQuery atualiza("Q_AtualizaPrecoMinimo");
    atualiza.SQL.SetText("/*PRG#270*/ UPDATE MORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = :PRECO_MINIMO,\n"
                         " PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_TABELA = "
                         ":PRECO_MINIMO_TABELA,\n"
                         " VALOR_UNITARIO_MINIMO = :PRECO_MINIMO\n"
                         "WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO");
    {
        i.DisableControls();
        // Enables the controls again when the scope ends, also when a lookup or an update throws.
        // The scope closes before AbreItens, so the bound controls follow the reload.
        struct Volta {
            rtl::TQuery& i;
            ~Volta() { i.EnableControls(); }
        } volta{i};
        for (i.First(); !i.Eof(); i.Next()) {
            // The order's table always, unlike the grid's minimum which prefers the item's own.
            AbreTabelaPrecoProduto(Le(p, "SEQUENCIAL_TABELA_PRECO"), Le(i, "SEQUENCIAL_PRODUTO"), total,
                                   Le(i, "SEQUENCIAL_LINHA"), Le(i, "SEQUENCIAL_ITEM_PEDIDO"),
                                   Le(i, "ID_CAMPANHA_FIFO"));
            rtl::TQuery& t = *Q_PPL_TABELA_PRECO;
            // An item without a table row, or with a minimum of 0, keeps its prices.
            if (!t.IsEmpty() && Num(t, "PRECO_MINIMO") > 0) {
                auto poe = [&atualiza](const char* n, const rtl::Variant& x) {
                    atualiza.ParamByName(n).DataType = rtl::ftFloat;
                    atualiza.ParamByName(n).SetValue(x);
                };
                // This parameter feeds both VALOR_UNITARIO and VALOR_UNITARIO_MINIMO, so a minimum
                // of 12.50 makes 12.50 the item's selling price too.
                poe("PRECO_MINIMO", Le(t, "PRECO_MINIMO"));
                poe("PESO_MINIMO_NEGOCIADO", Le(t, "PESO_MINIMO_NEGOCIADO"));
                poe("PRECO_MINIMO_TABELA", Le(t, "PRECO_MINIMO_TABELA"));
                poe("SEQUENCIAL_ITEM_PEDIDO", Le(i, "SEQUENCIAL_ITEM_PEDIDO"));
                atualiza.ExecSQL();
            }
            i.CancelUpdates();
        }
    }
    AbreItens();
}

// ---- minimum order value -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::ValidaPedidoMinimo() {
    // The outcome is left in flags. The early returns keep permiteFechar as it was, a refusal
    // leaves through Abort, and exibeMensagem turns false only when the check runs to its end.
    qtd_item_expedido = 0;
    exibeMensagem = true;
    if (especie_pagamento_cliente != 0) return;
    rtl::TQuery& p = Pedido();
    {
        rtl::TQuery q("Q_ItensExpedidos");
        // Counts items marked EXPEDIDO whose shipped quantity is 0. One of them is enough to lift
        // the minimum.
        q.SQL.SetText(
            "/*PRG#270*/ SELECT COUNT(*) QTD_ITEM_EXPEDIDO FROM MORVA_VEN.ITEM_PEDIDO\n"
            "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND EXPEDIDO = 1 AND QUANTIDADE_EXPEDIDO = 0");
        q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Num(p, "SEQUENCIAL_PEDIDO"));
        q.Open();
        qtd_item_expedido = Num(q, "QTD_ITEM_EXPEDIDO");
    }
    rtl::TQuery& m = *Q_PedidoMinimo;
    m.Close();
    m.ParamByName("ID_ESPECIE_COBRANCA").SetAsFloat(Num(p, "ID_ESPECIE_COBRANCA"));
    m.ParamByName("CODIGO_REPRESENTANTE").SetAsFloat(Num(p, "CODIGO_REPRESENTANTE"));
    m.Open();
    const bool semItens = !Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty();
    // With such an item the check goes on even without a minimum row or loaded items, and ends in
    // the else branch, which allows closing.
    if ((m.IsEmpty() || semItens) && qtd_item_expedido == 0) return;
    const double total = semItens ? 0 : Num(*Q_Item_Pedido, "VALOR_TOTAL_GERAL_PEDIDO");
    const double minimo = m.IsEmpty() ? 0 : Num(m, "PEDIDO_MINIMO");
    // Strictly greater: with a minimum of 500, a total of 480 is refused and 500 passes. A refusal
    // also needs a save or a close under way.
    if (minimo > total && qtd_item_expedido == 0 && (GravandoPedido || FechandoPedido)) {
        const std::string texto =
            "O Valor do pedido está abaixo do valor mínimo ( " + rtl::FormatFloat("##,###,##0.00", minimo) +
            " ) para a Espécie Pagamento ( " + rtl::VarToStr(Le(p, "ID_ESPECIE_COBRANCA")) + " )!";
        // Resets the flags of the save, close and exit under way, then raises Abort's silent
        // exception. It does not return, so the code after each call runs only for the other
        // answer.
        auto continuaDigitando = [this] {
            GravandoPedido = false;
            sair = false;
            permiteFechar = false;
            FechandoPedido = false;
            rtl::Abort();
        };
        // Outside an exit there is no choice: message, flags reset, back to the order. While
        // leaving, the questions below offer deleting the items as the way out.
        if (!sair) {
            rtl::MessageDlg(texto, rtl::mtError, {rtl::mbOK});
            GravandoPedido = false;
            permiteFechar = false;
            FechandoPedido = false;
            rtl::Abort();
        }
        if (rtl::MessageDlg(texto + "\rDeseja continuar digitando o pedido?", rtl::mtError,
                            rtl::mbOKCancel) == rtl::mrOk)
            continuaDigitando();
        // Deleting every item is asked once more; No goes back to typing.
        if (rtl::MessageDlg("Confirma a exclusão de todos os itens do pedido?", rtl::mtConfirmation,
                            rtl::mbYesNo) != rtl::mrYes)
            continuaDigitando();
        ExcluiItensPedido();
        permiteFechar = true;
        FechandoPedido = false;
    } else {
        // Pending header changes are saved unless the user is leaving; Edit then lets typing go
        // on.
        if (Editando(p) && !sair) {
            Grava();
            p.Edit();
        }
        permiteFechar = true;
    }
    exibeMensagem = false;
}

// Cached edits belong to rows loaded before the delete, so they are dropped before the reload.
void TF_DigitacaoPedidoDetalhe::ExcluiItensPedido() {
    rtl::TQuery& q = *Q_ExcluirPedido;
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Num(Pedido(), "SEQUENCIAL_PEDIDO"));
    q.ExecSQL();
    Q_Item_Pedido->CancelUpdates();
    AbreItens();
}

} // namespace kortavo
