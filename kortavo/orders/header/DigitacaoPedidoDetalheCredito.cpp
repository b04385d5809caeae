// TF_DigitacaoPedidoDetalhe: the customer's credit position (local or replicated), its display,
// and the three limit tests the item checks, the list's save checks and the cuts window ask.
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

namespace {

using detalhe::Le;

using detalhe::Num;

// The value of the items of one order, by the item rule with the product's own unit and net weight.
const char* const kValorItens =
    "NVL((SELECT SUM(ROUND(CASE WHEN IT.EXPEDIDO = 1 AND PR.TIPO_UNIDADE_MEDIDA = 'U'\n"
    "   AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'\n"
    "   THEN DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, IT.QUANTIDADE * PR.PESO_LIQUIDO, IT.QUANTIDADE_PESO)\n"
    "  WHEN IT.EXPEDIDO = 1 AND PR.TIPO_UNIDADE_MEDIDA = 'U'\n"
    "   THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_EXPEDIDO)\n"
    "  WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_PESO)\n"
    "  WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'\n"
    "   THEN IT.QUANTIDADE * PR.PESO_LIQUIDO\n"
    "  ELSE NVL(IT.QUANTIDADE, 0) END * IT.VALOR_UNITARIO, 2))\n"
    " FROM MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.PRODUTO PR, MORVA_VEN.PEDIDO PE\n"
    " WHERE PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO AND PE.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO\n";

// Columns both positions share, before the figures.
const char* const kCabecalho =
    "/*PRG#270*/ SELECT REPLACE(REPLACE(REPLACE(UPPER(TRIM(C.INSCRICAO_ESTADUAL)), '.', ''), '-', ''), '/', "
    "'')\n"
    " INSCRICAO_ESTADUAL, C.UF, C.TIPO_PESSOA, S.DESCRICAO DESCRICAO_SITUACAO,\n"
    " NVL(C.BLOQUEIO_LIMITE, 0) BLOQUEIO_LIMITE_CLIENTE, NVL(C.FORMA_ANALISE_CREDITO, 0) "
    "FORMA_ANALISE_CREDITO,\n"
    " C.CODIGO_CLIENTE, NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,\n"
    " NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM MORVA_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0) "
    "VALOR_LIMITE_PEDIDO_REDE,\n"
    " NVL((SELECT CP.TOLERANCIA FROM MORVA_VEN.CATEGORIA_PEDIDO CP\n"
    "   WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :sequencial_categoria_pedido), 0) TOLERANCIA_CTG,\n"
    " SUBSTR(MORVA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(:data_entrega, :sequencial_condicao_pagamento,\n"
    "   :codigo_empresa), 1, 100) VENCIMENTOS,\n";

// Builds the query that computes the position live, through the PKG_CLIENTE functions. The inner
// select names the figures and the outer one combines them, so each is worked out under one alias.
// With credit 10000, tolerance 5 percent, financial debt 4000 and pending orders 3000, the
// tolerance is worth 500, the total debt is 7000 and the available value is 10000 + 500 - 7000 =
// 3500. The update note is blank and its status is fixed at 1, which the display paints black.
std::string TextoCreditoLocal() {
    return std::string("SELECT X.*, X.VALOR_CREDITO_TOTAL * X.TOLERANCIA_CTG / 100 VALOR_TOLERANCIA_CTG,\n"
                       " X.VALOR_DEBITO_FINANCEIRO + X.VALOR_DEBITO_PEDIDOS_PENDENTES VALOR_DEBITO_TOTAL,\n"
                       " X.VALOR_CREDITO_TOTAL + X.VALOR_CREDITO_TOTAL * X.TOLERANCIA_CTG / 100 - "
                       "X.VALOR_DEBITO_FINANCEIRO\n"
                       "  - X.VALOR_DEBITO_PEDIDOS_PENDENTES VALOR_DISPONIVEL,\n"
                       " X.VALOR_CREDITO_TOTAL + X.VALOR_CREDITO_TOTAL * X.TOLERANCIA_CTG / 100 - "
                       "X.VALOR_DEBITO_FINANCEIRO\n"
                       "  - X.VALOR_DEBITO_PED_EXIBICAO VALOR_DISPONIVEL_EXIBICAO\n"
                       "FROM (") +
           kCabecalho +
           " NVL(MORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0) VALOR_CREDITO_TOTAL,\n"
           " NVL(MORVA_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE), 0) VALOR_DEBITO_FINANCEIRO,\n"
           " NVL(MORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0), 0) "
           "VALOR_DEBITO_PEDIDOS_PENDENTES,\n"
           " NVL(MORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0), 0) VALOR_DEBITO_PED_EXIBICAO,\n"
           " ' ' OBSERVACAO_ATUALIZACAO, 1 SITUACAO_ATUALIZACAO\n"
           "FROM MORVA_FIN.CLIENTE C, MORVA_FIN.SITUACAO_CLIENTE S\n"
           "WHERE S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE AND C.CODIGO_CLIENTE = "
           ":CODIGO_CLIENTE) X";
}

// Builds the same result columns from the replicated history, so the display and the limit tests
// can read either query. The available value is the one stored in the history row plus the
// tolerance, not credit minus debt. The total debt is the stored one less the items of the order
// being edited, when that order belongs to this customer.
std::string TextoCreditoReplicado() {
    // The history row used is the one with the highest ID among those of the customer's latest
    // DATA_ATUALIZACAO. A customer without history still yields one row: the outer join leaves L
    // null, both sides of the ID comparison become 0, the stored amounts read as 0, and the note
    // says the limit is out of date with status 0.
    const std::string ultimo = "MORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL L";
    return std::string(
               "SELECT X.*, X.VALOR_CREDITO_TOTAL * X.TOLERANCIA_CTG / 100 VALOR_TOLERANCIA_CTG,\n"
               " X.DISPONIVEL_RPL + X.VALOR_CREDITO_TOTAL * X.TOLERANCIA_CTG / 100 VALOR_DISPONIVEL,\n"
               " X.DISPONIVEL_RPL + X.VALOR_CREDITO_TOTAL * X.TOLERANCIA_CTG / 100 "
               "VALOR_DISPONIVEL_EXIBICAO\n"
               "FROM (") +
           kCabecalho +
           " NVL(L.VALOR_CREDITO_TOTAL, 0) VALOR_CREDITO_TOTAL, NVL(L.VALOR_DEBITO_FINANCEIRO, 0) "
           "VALOR_DEBITO_FINANCEIRO,\n"
           " NVL(L.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PEDIDOS_PENDENTES,\n"
           " NVL(L.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PED_EXIBICAO,\n"
           " NVL(L.VALOR_DISPONIVEL, 0) DISPONIVEL_RPL,\n"
           " NVL(L.VALOR_DEBITO_TOTAL, 0) - " +
           kValorItens +
           "   AND IT.SEQUENCIAL_PEDIDO = :sequencial_pedido AND PE.CODIGO_CLIENTE = :CODIGO_CLIENTE), 0) "
           "VALOR_DEBITO_TOTAL,\n"
           " CASE WHEN L.ID_HISTORICO_LIMITE_CREDITO IS NULL THEN 'LIMITE DESATUALIZADO!!!'\n"
           "  ELSE L.OBSERVACAO_ATUALIZACAO END OBSERVACAO_ATUALIZACAO,\n"
           " NVL(L.SITUACAO_ATUALIZACAO, 0) SITUACAO_ATUALIZACAO\n"
           "FROM MORVA_FIN.CLIENTE C, MORVA_FIN.SITUACAO_CLIENTE S,\n " +
           ultimo +
           "\nWHERE S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE AND C.CODIGO_CLIENTE = "
           ":CODIGO_CLIENTE\n"
           " AND L.CODIGO_CLIENTE(+) = C.CODIGO_CLIENTE\n"
           " AND NVL(L.ID_HISTORICO_LIMITE_CREDITO, 0) = NVL((SELECT MAX(H2.ID_HISTORICO_LIMITE_CREDITO)\n"
           "   FROM MORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL H2 WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
           "   AND H2.DATA_ATUALIZACAO = (SELECT MAX(H3.DATA_ATUALIZACAO) FROM "
           "MORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL H3\n"
           "   WHERE H3.CODIGO_CLIENTE = C.CODIGO_CLIENTE)), 0)) X";
}

} // namespace

// Creates the credit datasets and the refresh procedure without opening or running anything. It
// has to run before the credit methods below, which dereference these pointers without testing
// them.
void TF_DigitacaoPedidoDetalhe::CriaCredito() {
    auto consulta = [](std::unique_ptr<rtl::TQuery>& q, const char* nome, const std::string& sql) {
        q = std::make_unique<rtl::TQuery>(nome);
        q->DatabaseName = "Data_Base";
        q->SQL.SetText(sql);
    };
    // These two queries serve as holders of the SQL text: AtualizaCreditoCliente copies one of
    // them into Q_Credito_Cliente, the query that is actually opened. A column added to one text
    // and read by the form must be added to the other as well.
    consulta(Q_CreditoCliente, "Q_CreditoCliente", TextoCreditoLocal());
    consulta(Q_CreditoClienteRPL, "Q_CreditoClienteRPL", TextoCreditoReplicado());
    consulta(Q_Credito_Cliente, "Q_Credito_Cliente", TextoCreditoLocal());
    // Hooked to the opening of the query, so every refresh repaints the panel whichever method
    // asked for it.
    Q_Credito_Cliente->AfterOpen = [this](rtl::TDataSet* d) { Q_Credito_ClienteAfterOpen(d); };
    DsQ_Credito_Cliente = std::make_unique<rtl::TDataSource>("DsQ_Credito_Cliente");
    DsQ_Credito_Cliente->SetDataSet(Q_Credito_Cliente.get());
    consulta(Q_LogoAnaliseCredito, "Q_LogoAnaliseCredito",
             "/*PRG#270*/ SELECT T.LOGO FROM MORVA_FIN.TIPO_ANALISE_CREDITO T, MORVA_FIN.CLIENTE C\n"
             "WHERE T.ID_TIPO_ANALISE_CREDITO = C.ID_TIPO_ANALISE_CREDITO AND C.CODIGO_CLIENTE = "
             ":codigo_cliente");
    DsLogoAnaliseCredito = std::make_unique<rtl::TDataSource>("DsLogoAnaliseCredito");
    DsLogoAnaliseCredito->SetDataSet(Q_LogoAnaliseCredito.get());
    // Sums the items of the other orders issued on the given day, leaving out those with SITUACAO
    // 'C'. With LIMITE_REDE at 0 or below only the customer's own orders count. Above 0 the sum
    // covers the head office and every customer whose CGC_MATRIZ points to it, whether the order's
    // customer is a branch or the head office itself. A day without such orders gives 0.
    consulta(Q_Pedidos_Dia, "Q_Pedidos_Dia",
             std::string("/*PRG#270*/ SELECT ") + kValorItens +
                 "   AND PE.SEQUENCIAL_PEDIDO <> :P_SEQUENCIAL_PEDIDO AND PE.DATA_EMISSAO = "
                 "TRUNC(:P_DATA_EMISSAO)\n"
                 "   AND PE.SITUACAO <> 'C'\n"
                 "   AND (PE.CODIGO_CLIENTE = :P_CODIGO_CLIENTE AND NVL(:LIMITE_REDE, 0) <= 0\n"
                 "    OR NVL(:LIMITE_REDE, 0) > 0 AND PE.CODIGO_CLIENTE IN (SELECT R.CODIGO_CLIENTE FROM "
                 "MORVA_FIN.CLIENTE R,\n"
                 "      MORVA_FIN.CLIENTE E WHERE E.CODIGO_CLIENTE = :P_CODIGO_CLIENTE\n"
                 "      AND (R.CGC_MATRIZ = NVL(E.CGC_MATRIZ, E.CGC) AND R.CGC <> R.CGC_MATRIZ OR R.CGC = "
                 "NVL(E.CGC_MATRIZ, E.CGC))))), 0)\n"
                 " VALOR_TOTAL FROM DUAL");
    prcAtualizaHistCreditoCliente = std::make_unique<rtl::TStoredProc>("prcAtualizaHistCreditoCliente");
    prcAtualizaHistCreditoCliente->StoredProcName = "MORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE";
    prcAtualizaHistCreditoCliente->Params.CreateParam(rtl::ftFloat, "P_CODIGO_CLIENTE", rtl::ptInput);
    // Declared as input and output because each attempt sends 0 and then reads back whether the
    // procedure did the update.
    prcAtualizaHistCreditoCliente->Params.CreateParam(rtl::ftFloat, "P_ATUALIZOU", rtl::ptInputOutput);
    prcAtualizaHistCreditoCliente->Params.CreateParam(rtl::ftFloat, "P_EMPRESA_LOCAL", rtl::ptInput);
}

// Reloads the customer and then the credit position from the current order. Q_Credito_Cliente is
// closed first and reopened on the last line, so an early return or an exception leaves it closed.
// Callers therefore test Active before reading its fields.
void TF_DigitacaoPedidoDetalhe::AtualizaCreditoCliente() {
    rtl::TQuery& p = Pedido();
    AjustaPainelSituacaoCliente();
    Q_Credito_Cliente->Close();
    Q_Cliente->Close();
    Q_Cliente->ParamByName("CODIGO_ENTIDADE").SetValue(Le(p, "CODIGO_ENTIDADE_CLIENTE"));
    Q_Cliente->ParamByName("CODIGO_EMPRESA").SetValue(Le(p, "CODIGO_EMPRESA"));
    Q_Cliente->Open();
    // Without a customer there is nothing to look up, and the credit query stays closed.
    if (Q_Cliente->IsEmpty()) return;
    // A parameter that is null, empty or other than 1 selects the live position.
    const bool replicado =
        !vUtilizaLimiteCreditoRpl.IsNullOrEmpty() && vUtilizaLimiteCreditoRpl.AsFloat() == 1;
    if (!replicado) {
        Q_Credito_Cliente->SQL.SetText(Q_CreditoCliente->SQL.Text());
    } else {
        Q_Credito_Cliente->SQL.SetText(Q_CreditoClienteRPL->SQL.Text());
        // The procedure runs once per cleared flag, so later refreshes only read the history
        // again. btnAtualizaLimiteCreditoClick clears the flag to force another run.
        if (!vExecutouAtualizacaoLimiteCredCliente &&
            !rtl::Trim(rtl::VarToStr(Le(p, "CODIGO_ENTIDADE_CLIENTE"))).empty()) {
            rtl::TStoredProc& prc = *prcAtualizaHistCreditoCliente;
            prc.Prepare();
            prc.ParamByName("P_CODIGO_CLIENTE").SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE")->Value());
            prc.ParamByName("P_EMPRESA_LOCAL").SetValue(Le(p, "CODIGO_EMPRESA"));
            rtl::TDatabase& banco = BancoDaQuery(*Q_Cliente);
            // Inside a save the refresh belongs to the save's transaction: it never ends it.
            const bool propria = !banco.InTransaction();
            // Makes up to three attempts and stops at the first that returns P_ATUALIZOU = 1. An
            // exception leaves atualizou at 0 and waits, if Pausa is set, before the next attempt,
            // while a plain 0 is retried at once. When no transaction was open beforehand, each
            // attempt starts and commits its own, so none stays open across the loop.
            for (int tentativa = 0; tentativa < 3; ++tentativa) {
                double atualizou = 0;
                if (propria && !banco.InTransaction()) banco.StartTransaction();
                try {
                    prc.ParamByName("P_ATUALIZOU").SetAsFloat(0);
                    prc.ExecProc();
                    atualizou = prc.ParamByName("P_ATUALIZOU").AsFloat();
                } catch (const std::exception&) {
                    if (Pausa) Pausa(1000);
                }
                if (propria && banco.InTransaction()) banco.Commit();
                if (atualizou == 1) break;
            }
            // Set even when all three attempts failed: the position is then read from the history
            // as it stands, and later calls do not repeat the waits.
            vExecutouAtualizacaoLimiteCredCliente = true;
        }
    }
    rtl::TParams& par = Q_Credito_Cliente->Params;
    par.ParamByName("CODIGO_CLIENTE").SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE")->Value());
    // Only the replicated text has this parameter, so it is looked up with FindParam and skipped
    // for the live one.
    if (rtl::TParam* s = par.FindParam("sequencial_pedido")) s->SetAsFloat(Num(p, "SEQUENCIAL_PEDIDO"));
    // A null value carries no type of its own, so the type is declared for each order field that
    // may be blank.
    par.ParamByName("data_entrega").DataType = rtl::ftDateTime;
    par.ParamByName("data_entrega").SetValue(Le(p, "DATA_ENTREGA"));
    par.ParamByName("sequencial_condicao_pagamento").DataType = rtl::ftFloat;
    par.ParamByName("sequencial_condicao_pagamento").SetValue(Le(p, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
    par.ParamByName("codigo_empresa").DataType = rtl::ftFloat;
    par.ParamByName("codigo_empresa").SetValue(Le(p, "CODIGO_EMPRESA"));
    par.ParamByName("sequencial_categoria_pedido").DataType = rtl::ftFloat;
    par.ParamByName("sequencial_categoria_pedido").SetValue(Le(p, "SEQUENCIAL_CATEGORIA_PEDIDO"));
    // Opening fires Q_Credito_ClienteAfterOpen, so colours and buttons are already up to date when
    // this method returns.
    Q_Credito_Cliente->Open();
}

// Switches between the R and C sets of credit fields. The R set shows when the loaded customer has
// a CGC_MATRIZ and is not flagged to ignore the head office's limit. It reads Q_Cliente, so that
// query must already hold the order's customer; closed or empty, it counts as no network.
void TF_DigitacaoPedidoDetalhe::ConfiguraPainelCreditoRede() {
    const bool rede = Q_Cliente->Active() && !Q_Cliente->IsEmpty() &&
                      !Q_Cliente->FieldByName("CGC_MATRIZ")->IsNull() &&
                      Q_Cliente->FieldByName("IGNORAR_LIMITE_CREDITO_MATRIZ")->AsFloat() != 1;
    for (rtl::TDBText* t :
         {dbLimitePedidoR, dbLimiteCreditoR, dbTolLimiteCreditoR, dbDebitoR, dbSaldoR, dbPedPendenteR})
        t->SetVisible(rede);
    for (rtl::TDBText* t : {dbLimiteCreditoC, dbTolLimiteCreditoC, dbSaldoC, dbLimitePedidoC, dbPedPendenteC})
        t->SetVisible(!rede);
    if (rede) {
        // The tick itself is left as it was; only an order without an originating order lets the
        // user change it.
        ckbDistribuicaoRede->SetEnabled(Le(Pedido(), "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty());
    } else {
        // Cleared as well as disabled, so a tick made for a network customer does not remain on an
        // order whose customer has none.
        ckbDistribuicaoRede->SetChecked(false);
        ckbDistribuicaoRede->SetEnabled(false);
    }
}

// Formats the amounts, then sets colours and visibility from the row just read. The formats come
// before the empty test, so they apply even when no row came back; the rest of the panel then
// keeps its previous look.
void TF_DigitacaoPedidoDetalhe::Q_Credito_ClienteAfterOpen(rtl::TDataSet*) {
    rtl::TQuery& c = *Q_Credito_Cliente;
    for (const char* f :
         {"VALOR_LIMITE_PEDIDO_REDE", "VALOR_LIMITE_PEDIDO", "VALOR_DEBITO_TOTAL", "VALOR_CREDITO_TOTAL",
          "VALOR_DISPONIVEL", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DEBITO_FINANCEIRO", "VALOR_TOLERANCIA_CTG",
          "VALOR_DEBITO_PEDIDOS_PENDENTES", "VALOR_DEBITO_PED_EXIBICAO"})
        c.FieldByName(f)->DisplayFormat = "#,###,###,##0.00";
    if (c.IsEmpty()) return;
    dbObsAtualizacaoLimiteCredito->Font().Color =
        c.FieldByName("SITUACAO_ATUALIZACAO")->AsFloat() != 0 ? rtl::clBlack : rtl::clRed;
    // An available value of exactly 0 already shows in red. Both balance fields are coloured,
    // since ConfiguraPainelCreditoRede decides separately which one is visible.
    const rtl::TColor saldo = c.FieldByName("VALOR_DISPONIVEL")->AsFloat() <= 0 ? rtl::clRed : rtl::clNavy;
    dbSaldoC->Font().Color = saldo;
    dbSaldoR->Font().Color = saldo;
    // Form 2 replaces the update note and both buttons with the logo of the customer's analysis
    // type. It returns here because the code below would show those controls again.
    if (c.FieldByName("FORMA_ANALISE_CREDITO")->AsFloat() == 2) {
        pnlLogoAnaliseCredito->SetVisible(true);
        Q_LogoAnaliseCredito->Close();
        Q_LogoAnaliseCredito->ParamByName("codigo_cliente")
            .SetValue(c.FieldByName("CODIGO_CLIENTE")->Value());
        Q_LogoAnaliseCredito->Open();
        dbObsAtualizacaoLimiteCredito->SetVisible(false);
        btnAtualizaLimiteCredito->SetVisible(false);
        B_SolicitaCredito->SetVisible(false);
        return;
    }
    pnlLogoAnaliseCredito->SetVisible(false);
    Q_LogoAnaliseCredito->Close();
    const bool replicado =
        !vUtilizaLimiteCreditoRpl.IsNullOrEmpty() && vUtilizaLimiteCreditoRpl.AsFloat() == 1;
    // Only the replicated mode turns these two on; in the live mode their visibility is left
    // untouched.
    if (replicado) {
        dbObsAtualizacaoLimiteCredito->SetVisible(true);
        btnAtualizaLimiteCredito->SetVisible(true);
    }
    // The request button depends on the current company: one column decides whether it appears,
    // another whether it can be pressed.
    Q_ValidaBotaoSolicitaCredito->Close();
    Q_ValidaBotaoSolicitaCredito->ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
    Q_ValidaBotaoSolicitaCredito->Open();
    B_SolicitaCredito->SetVisible(
        Q_ValidaBotaoSolicitaCredito->FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO")->AsFloat() == 1);
    B_SolicitaCredito->SetEnabled(Q_ValidaBotaoSolicitaCredito->FieldByName("SOLICITAR_CREDITO")->AsFloat() ==
                                  1);
}

// Tests a pending value against the available credit. The order's own total is not added here,
// unlike in the two tests below. With atualizaItem true it also writes the available value to the
// current item, whatever the outcome of the test. Orders with charge type "CT" are exempt and
// leave before any query or write.
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) {
    rtl::TQuery& p = Pedido();
    if (rtl::VarToStr(Le(p, "TIPO_ESPECIE_COBRANCA")) == "CT") return false;
    const bool replicado =
        !vUtilizaLimiteCreditoRpl.IsNullOrEmpty() && vUtilizaLimiteCreditoRpl.AsFloat() == 1;
    // The live position is recomputed on every call, while an open replicated one is reused, which
    // spares the procedure and its retries.
    if (!Q_Credito_Cliente->Active() || !replicado) AtualizaCreditoCliente();
    if (!Q_Credito_Cliente->Active() || Q_Credito_Cliente->IsEmpty()) return false;
    const double disponivel = Q_Credito_Cliente->FieldByName("VALOR_DISPONIVEL")->AsFloat();
    if (atualizaItem) {
        // A field can only be assigned in edit or insert state. The item is left in that state, so
        // posting it is up to the caller.
        if (Q_Item_Pedido->State() != rtl::dsEdit && Q_Item_Pedido->State() != rtl::dsInsert)
            Q_Item_Pedido->Edit();
        Q_Item_Pedido->FieldByName("LIMITE_CREDITO_CLIENTE")->SetAsFloat(disponivel);
    }
    Q_Categoria->Close();
    Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Le(p, "SEQUENCIAL_CATEGORIA_PEDIDO"));
    Q_Categoria->Open();
    // Blocking needs both the order's category and the customer to be flagged for it, as well as
    // the excess. With 3500 available, a pending 3500 passes and 3500.01 does not.
    const bool bloqueia =
        !Q_Categoria->IsEmpty() && Q_Categoria->FieldByName("BLOQUEIO_POR_LIMITE")->AsFloat() == 1;
    return bloqueia && Q_Credito_Cliente->FieldByName("BLOQUEIO_LIMITE_CLIENTE")->AsFloat() == 1 &&
           valorPendente > disponivel;
}

namespace {

// The limit per order: the customer's own, or its network's when the customer's is exactly 0.
double LimitePorPedido(rtl::TQuery& credito) {
    // A result of 0 means no limit applies, and both callers treat it so. A closed or empty query
    // and a failed field read give 0 too, so they never block an order.
    try {
        if (!credito.Active() || credito.IsEmpty()) return 0;
        const double proprio = credito.FieldByName("VALOR_LIMITE_PEDIDO")->AsFloat();
        if (proprio > 0) return proprio;
        // Only an exact 0 falls back to the network: own 0 and network 50000 give 50000, while a
        // negative own limit gives 0 without looking at the network. The result is never negative.
        if (proprio == 0) {
            const double rede = credito.FieldByName("VALOR_LIMITE_PEDIDO_REDE")->AsFloat();
            return rede > 0 ? rede : 0;
        }
        return 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// Tests this order alone against the limit per order. An open credit query is reused in either
// mode, and a failed refresh counts as not exceeded.
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(double valorPendente) {
    rtl::TQuery& p = Pedido();
    if (rtl::VarToStr(Le(p, "TIPO_ESPECIE_COBRANCA")) == "CT") return false;
    try {
        if (!Q_Credito_Cliente->Active()) AtualizaCreditoCliente();
    } catch (const std::exception&) {
        return false;
    }
    const double limite = LimitePorPedido(*Q_Credito_Cliente);
    // Reaching the limit is still allowed: with a limit of 10000 and an order total of 8000, a
    // pending 2000 passes and 2000.01 does not.
    return limite > 0 && limite < Num(*F_DigitacaoPedido->MainTable, "VALOR_TOTAL") + valorPendente;
}

// Tests the order together with the others issued on the same day. Charge type "CT" is not exempt
// here, unlike in the other two tests.
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(double valorPendente) {
    rtl::TQuery& p = Pedido();
    try {
        if (!Q_Credito_Cliente->Active()) AtualizaCreditoCliente();
    } catch (const std::exception&) {
        return false;
    }
    if (!Q_Cliente->Active() || Q_Cliente->IsEmpty()) return false;
    // This value sets the scope of the day's sum: above 0 the orders of the whole network are
    // counted, otherwise only the customer's.
    const double rede = Q_Credito_Cliente->Active() && !Q_Credito_Cliente->IsEmpty()
                            ? Q_Credito_Cliente->FieldByName("VALOR_LIMITE_PEDIDO_REDE")->AsFloat()
                            : 0;
    Q_Pedidos_Dia->Close();
    Q_Pedidos_Dia->ParamByName("P_CODIGO_CLIENTE")
        .SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE")->Value());
    // The current order is left out of the sum because its total is added in the final comparison;
    // otherwise it would count twice.
    Q_Pedidos_Dia->ParamByName("P_SEQUENCIAL_PEDIDO").SetAsFloat(Num(p, "SEQUENCIAL_PEDIDO"));
    Q_Pedidos_Dia->ParamByName("P_DATA_EMISSAO").DataType = rtl::ftDate;
    Q_Pedidos_Dia->ParamByName("P_DATA_EMISSAO").SetValue(Le(p, "DATA_EMISSAO"));
    Q_Pedidos_Dia->ParamByName("LIMITE_REDE").SetAsFloat(rede);
    Q_Pedidos_Dia->Open();
    const double limite = LimitePorPedido(*Q_Credito_Cliente);
    if (limite == 0) return false;
    // With a limit of 10000 and 6000 in other orders, 4000 remains. An order total of 3000 plus a
    // pending 1000 fits exactly and passes; a pending 1500 makes 4500 and exceeds it.
    return limite - Q_Pedidos_Dia->FieldByName("VALOR_TOTAL")->AsFloat() <
           Num(*F_DigitacaoPedido->MainTable, "VALOR_TOTAL") + valorPendente;
}

// Asks for confirmation, requires a customer on the order, and then refreshes the position.
void TF_DigitacaoPedidoDetalhe::btnAtualizaLimiteCreditoClick(rtl::TObject*) {
    rtl::DialogRequest pergunta;
    pergunta.Kind = rtl::TDialogKind::MessageBox;
    pergunta.Caption = ".:: Atenção ::.";
    pergunta.Icon = rtl::mtWarning;
    pergunta.Buttons = rtl::mbYesNo;
    pergunta.Text = "Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?";
    if (rtl::AskDialog(pergunta).Result != rtl::mrYes) return;
    if (rtl::Trim(rtl::VarToStr(Le(Pedido(), "CODIGO_CLIENTE"))).empty()) {
        rtl::DialogRequest aviso;
        aviso.Kind = rtl::TDialogKind::MessageBox;
        aviso.Caption = ".:: Advertência ::.";
        aviso.Icon = rtl::mtWarning;
        aviso.Buttons = {rtl::mbOK};
        aviso.Text = "É necessário informar o cliente para poder atualizar a Situação !!";
        rtl::AskDialog(aviso);
        // Moving the focus is only a convenience after the warning, so a failure to do so is
        // ignored.
        try {
            if (DBEdit4->CanFocus())
                DBEdit4->SetFocus();
            else
                Panel_AgenteCliente->SetFocus();
        } catch (const std::exception&) {
        }
        return;
    }
    // Answering no here does not cancel the refresh. The flag stays set, so AtualizaCreditoCliente
    // skips the procedure and just reads the position again; answering yes clears it and lets the
    // procedure run in replicated mode.
    if (vExecutouAtualizacaoLimiteCredCliente) {
        rtl::DialogRequest de_novo = pergunta;
        de_novo.Icon = rtl::mtConfirmation;
        de_novo.Text =
            "O cliente deste pedido já atualizou os dados recentemente. Deseja realmente atualizar "
            "os dados novamente?";
        if (rtl::AskDialog(de_novo).Result == rtl::mrYes) vExecutouAtualizacaoLimiteCredCliente = false;
    }
    AtualizaCreditoCliente();
}

} // namespace kortavo
