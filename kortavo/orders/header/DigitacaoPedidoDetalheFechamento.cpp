// TF_DigitacaoPedidoDetalhe: closing an order through the server's validation, reopening it, the
// automatic close of an order on a load list, the close query, and the displayed situation with
// the controls it enables.
#include "components/Sinalizador.h"
#include "kortavo/framework/U_MORVA.h"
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

// Closes and reopens an order in the database, then brings the record and the window into line.
// CriaFechamento must run first, since it creates the situation query and attaches the handlers.
// The button's caption chooses the direction: "&Fechar" leads to FechaPedido and anything else to
// ReabrePedido, so caption and FECHADO must change together. Both run server blocks that commit by
// themselves and then copy the result into the open record. Afterwards atualizaSituacao recomputes
// the displayed situation, and AplicaSituacaoEdicao locks or frees the controls from it.
constexpr rtl::TColor clMenu = static_cast<rtl::TColor>(0xFF000004);

bool Editando(rtl::TDataSet& d) {
    return d.State() == rtl::dsEdit || d.State() == rtl::dsInsert;
}

// Without the order list window there is no setting to read, and the planned quantity rules do not
// apply.
bool Mix() {
    return F_DigitacaoPedido != nullptr && F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto;
}

double NumVarOuZero(const rtl::Variant& v) {
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

std::string Texto(rtl::TDataSet& d, const std::string& campo) {
    return rtl::VarToStr(Le(d, campo));
}

// Runs a block for one order. A server error comes out as an exception, so what a caller writes
// after this call happens only when the block succeeded.
void Executa(const std::string& sql, double pedido) {
    rtl::TQuery q("Q_BlocoPedido");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    q.ExecSQL();
}

// Gives the first column of the first row, or Null when there is no row. Callers use it with
// SELECT 1 as an existence test; with a real column, a null value and a missing row look the same.
rtl::Variant Primeiro(const std::string& sql, double pedido) {
    rtl::TQuery q("Q_ConsultaPedido");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    q.Open();
    return q.IsEmpty() ? rtl::Variant::Null() : q.Fields[0]->Value();
}

// The value of one item for the displayed situation, by the six cases of unit and expedition.
const std::string kKg = "NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'";
// The item's average stock weight comes first, then the product's net weight, then 0, so an item
// with neither gets no value from the cases that multiply by weight.
const std::string kPeso = "NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))";

std::string TextoBuscaSituacao() {
    // Expedited items use the expedited figure, or fall back on the ordered quantity when it is
    // zero or null. An expedited item of type U in KG with quantity 10, average weight 2.5 and
    // price 4 gives 10 * 2.5 * 4 = 100 without a recorded weight, and 24 * 4 = 96 with a weight of
    // 24. Each item is rounded to two decimals before the sum.
    const std::string valor =
        "ROUND(CASE WHEN IT.EXPEDIDO = 1 AND PR.TIPO_UNIDADE_MEDIDA = 'U' AND " + kKg +
        " THEN DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, IT.QUANTIDADE * " + kPeso +
        ", IT.QUANTIDADE_PESO) * IT.VALOR_UNITARIO"
        " WHEN IT.EXPEDIDO = 1 AND PR.TIPO_UNIDADE_MEDIDA = 'U'"
        " THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_EXPEDIDO) * "
        "IT.VALOR_UNITARIO"
        " WHEN IT.EXPEDIDO = 1"
        " THEN DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_PESO) * IT.VALOR_UNITARIO"
        " WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' AND " +
        kKg + " THEN IT.QUANTIDADE * " + kPeso +
        " * IT.VALOR_UNITARIO"
        " WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * IT.VALOR_UNITARIO"
        " ELSE NVL(IT.QUANTIDADE, 0) * IT.VALOR_UNITARIO END, 2)";
    // The order of the cases decides the text. A closed order in situation E with items, total 80
    // and minimum 100 is "Incompleto" while automatic cutting is 0; with cutting at 1 and
    // PEDIDO_MIX 0 or 1 it is "Pendente". In situation A, fully expedited but below the minimum,
    // it stays "Aprovado" if cutting is 1. Sequence 0 gives no row, nor does an order without a
    // price table, while a company without parameters still gives one through the outer join.
    return "/*PRG#270*/ SELECT B.*,\n"
           " CASE WHEN B.FECHADO = 1 AND B.SITUACAO = 'E' AND B.QUANTIA_ITENS > 0 AND B.PEDIDO_MIX IN (0, "
           "1)\n"
           "   AND (B.VALOR_TOTAL >= B.PEDIDO_MINIMO OR B.CORTE_AUTOMATICO_PEDIDO = 1) THEN 'Pendente'\n"
           "  WHEN B.SITUACAO <> 'C' AND (B.FECHADO = 0 OR B.QUANTIA_ITENS = 0\n"
           "   OR (B.VALOR_TOTAL < B.PEDIDO_MINIMO AND B.CORTE_AUTOMATICO_PEDIDO = 0)\n"
           "   OR NVL(B.SITUACAO_SINTEGRA, ' ') = 'N') THEN 'Incompleto'\n"
           "  WHEN B.SITUACAO = 'A' AND (B.QUANTIDADE_EXPEDIDO <> 0 OR B.QUANTIDADE_PESO <> 0)\n"
           "   AND B.QUANTIA_ITENS <> B.COUNT_EXPEDIDO AND B.VALOR_TOTAL >= B.PEDIDO_MINIMO THEN 'Em "
           "Expedição'\n"
           "  WHEN B.SITUACAO = 'A' AND B.QUANTIA_ITENS = B.COUNT_EXPEDIDO AND B.VALOR_TOTAL >= "
           "B.PEDIDO_MINIMO\n"
           "   THEN 'Expedido'\n"
           "  WHEN B.SITUACAO = 'A' THEN 'Aprovado' WHEN B.SITUACAO = 'C' THEN 'Cancelado'\n"
           "  WHEN B.SITUACAO = 'F' THEN 'Faturado' WHEN B.SITUACAO = 'R' THEN 'Reprovado' END "
           "SITUACAO_PED,\n"
           " CASE WHEN B.SITUACAO = 'C' THEN 'CA' WHEN B.QUANTIA_ITENS > 0 AND B.VALOR_TOTAL >= "
           "B.PEDIDO_MINIMO\n"
           "   THEN 'C' ELSE 'E' END SITUACAO_PEDIDO,\n"
           " CASE WHEN B.SITUACAO = 'C' THEN 'CANCELADO'\n"
           "  WHEN B.NOTA_SAIDA > 0 OR B.V_PEDIDO_PLATAFORMA = 1 OR (B.DESCONTO_ESPECIAL = 100 AND "
           "B.SITUACAO = 'F')\n"
           "   THEN 'FATURADO'\n"
           "  WHEN B.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO' ELSE 'EXPEDIDO' END CONDICAO_PEDIDO\n"
           "FROM (SELECT NVL(P.FECHADO, 0) FECHADO, NVL(PA.CORTE_AUTOMATICO_PEDIDO, 0) "
           "CORTE_AUTOMATICO_PEDIDO,\n"
           " P.SITUACAO, P.SITUACAO_SINTEGRA, P.SEQUENCIAL_ROMANEIO, P.DESCONTO_ESPECIAL,\n"
           " (SELECT COUNT(*) FROM MORVA_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) "
           "NOTA_SAIDA,\n"
           " CASE WHEN NVL(P.PEDIDO_PLATAFORMA, 0) = 1 AND EXISTS (SELECT 1 FROM "
           "MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO D\n"
           "   WHERE D.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) THEN 1 ELSE 0 END V_PEDIDO_PLATAFORMA,\n"
           " NVL((SELECT SUM(" +
           valor +
           ") FROM MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.PRODUTO PR\n"
           "   WHERE PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO AND IT.SEQUENCIAL_PEDIDO = "
           "P.SEQUENCIAL_PEDIDO), 0) "
           "VALOR_TOTAL,\n"
           " NVL((SELECT MAX(ECR.VALOR_PEDIDO_MINIMO) FROM MORVA_FIN.ESPECIE_COBRANCA_REPRES ECR\n"
           "   WHERE ECR.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE AND ECR.ID_ESPECIE_COBRANCA = "
           "P.ID_ESPECIE_COBRANCA), 0)\n"
           "   PEDIDO_MINIMO,\n"
           " (SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_PEDIDO = "
           "P.SEQUENCIAL_PEDIDO) "
           "QUANTIA_ITENS,\n"
           " (SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_PEDIDO = "
           "P.SEQUENCIAL_PEDIDO\n"
           "   AND IT.EXPEDIDO = 1) COUNT_EXPEDIDO,\n"
           " NVL((SELECT SUM(NVL(IT.QUANTIDADE_PESO, 0)) FROM MORVA_VEN.ITEM_PEDIDO IT\n"
           "   WHERE IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) QUANTIDADE_PESO,\n"
           " NVL((SELECT SUM(NVL(IT.QUANTIDADE_EXPEDIDO, 0)) FROM MORVA_VEN.ITEM_PEDIDO IT\n"
           "   WHERE IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) QUANTIDADE_EXPEDIDO,\n"
           " CASE WHEN T.VARIACAO_UNIDADE_VENDIDA = 0 THEN 0\n"
           "  WHEN T.VARIACAO_UNIDADE_VENDIDA = 1 AND NVL(T.TIPO_QTDE_NEGOCIADA, ' ') <> 'P' THEN 0\n"
           "  WHEN T.VARIACAO_UNIDADE_VENDIDA = 1 THEN 1 END PEDIDO_MIX\n"
           " FROM MORVA_VEN.PEDIDO P, MORVA_VEN.TABELA_PRECO T, MORVA_VEN.PARAMETROS PA\n"
           " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND :SEQUENCIAL_PEDIDO > 0\n"
           "  AND T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO AND PA.CODIGO_EMPRESA(+) = "
           "P.CODIGO_EMPRESA) B";
}

} // namespace

// Run it before anything that uses the situation query or the button: atualizaSituacao
// dereferences Q_BuscaSituacao without a test.
void TF_DigitacaoPedidoDetalhe::CriaFechamento() {
    Q_BuscaSituacao = std::make_unique<rtl::TQuery>("Q_BuscaSituacao");
    Q_BuscaSituacao->DatabaseName = "Data_Base";
    Q_BuscaSituacao->SQL.SetText(TextoBuscaSituacao());
    // The items go with everything that hangs on them, in one block.
    Q_ExcluirPedido = std::make_unique<rtl::TQuery>("Q_ExcluirPedido");
    Q_ExcluirPedido->DatabaseName = "Data_Base";
    // The tail shared by the child deletes; it ends in a semicolon, so each use completes a
    // statement of the block.
    const std::string itens =
        " WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT SEQUENCIAL_ITEM_PEDIDO FROM MORVA_VEN.ITEM_PEDIDO\n"
        "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);\n";
    // ITEM_PEDIDO goes last because the other deletes find their rows through it. The order's own
    // row is not deleted here, and the block commits by itself.
    Q_ExcluirPedido->SQL.SetText(
        "/*PRG#270*/ BEGIN\n"
        " DELETE FROM MORVA_VEN.ITEM_PEDIDO_EXPORTACAO" +
        itens + " DELETE FROM MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO" + itens +
        " DELETE FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE" + itens +
        " DELETE FROM MORVA_VEN.CRITERIO_EXPEDICAO" + itens + " DELETE FROM MORVA_VEN.ITEM_RESERVA_CAIXA" +
        itens + " DELETE FROM MORVA_VEN.ITEM_RESERVA_PALLET" + itens +
        " DELETE FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
        " COMMIT;\n"
        "END;");
    B_FecharPedido->OnClick = [this](rtl::TObject* s) { B_FecharPedidoClick(s); };
    OnCloseQuery = [this](rtl::TObject* s, bool& podeFechar) { FormCloseQuery(s, podeFechar); };
}

// ---- close and reopen ----------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_FecharPedidoClick(rtl::TObject*) {
    rtl::TQuery& p = Pedido();
    // The comparison includes the ampersand, so changing the caption's text or shortcut letter
    // also means changing the tests in this file.
    if (B_FecharPedido->Caption() != "&Fechar") {
        ReabrePedido();
    } else {
        PostaDistribuicaoPendente();
        // A local object rather than a plain assignment, so its lifetime ends with this branch
        // even when a validation aborts.
        const morva::Sinalizador fechando(FechandoPedido);
        ValidaPedidoMinimo();
        // The closing step is handed over as a callback, so this method cannot assume that it ran;
        // the test of FECHADO below finds out.
        FechaComLinkCartao([this] { FechaPedido(); });
        if (Num(p, "FECHADO") == 1 && Num(p, "DISTRIBUICAO_REDE") == 1) {
            // The situation is queried here because the record still holds the text from before
            // the closing; atualizaSituacao runs only further down.
            rtl::TQuery& s = *Q_BuscaSituacao;
            s.Close();
            s.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Num(p, "SEQUENCIAL_PEDIDO"));
            s.Open();
            const std::string situacao = s.IsEmpty() ? "" : Texto(s, "SITUACAO_PED");
            if (situacao == "Pendente")
                rtl::MessageDlg(
                    "Atenção! Para gerar a Distribuição o pedido precisa primeiro ser Aprovado, sendo "
                    "que no momento da aprovação a distribuição será gerada automativamente!",
                    rtl::mtWarning, {rtl::mbOK});
            else if (situacao == "Cancelado")
                rtl::MessageDlg(
                    "Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.",
                    rtl::mtInformation, {rtl::mbOK});
            // The close query still applies: with FECHADO at 1 it skips the validations and
            // answers with permiteFechar.
            Close();
        }
    }
    // From here on both directions are served, since closing and reopening alike change what the
    // items, prices and freight allow.
    ConfiguraQuantidadePrevista();
    Q_Item_PedidoAfterScroll(Q_Item_Pedido.get());
    btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == "&Fechar" &&
                                     Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty());
    atualizaSituacao();
    // Whether the charge box is enabled depends on FECHADO, which has just changed.
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
    if (FEdicaoDoRomaneio) B_Novo->SetEnabled(false);
}

void TF_DigitacaoPedidoDetalhe::FechaPedido() {
    rtl::TQuery& p = Pedido();
    PostaDistribuicaoPendente();
    // Outside edit or insert nothing is closed; only the minimum prices and the message flag at
    // the end are updated.
    if (Editando(p)) {
        if (!CheckBox1->Checked()) p.FieldByName("DATA_ENTREGA")->Clear();
        // Saved before the checks because VALIDAR_PEDIDO runs on the server and receives only the
        // order's sequence, so typed values have to be stored first.
        Grava();
        p.Edit();
        if (tabRemessaContaOrdem->TabVisible() && Num(p, "CODIGO_CLIENTE_REMESSA") <= 0) {
            rtl::MessageDlg(
                "Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor "
                "verifique.",
                rtl::mtWarning, {rtl::mbOK});
            rtl::Abort();
        }
        // The items are opened only if they are not there already; if the list is still empty
        // after that, the order really has none.
        if (!Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty()) AbreItens();
        if (Q_Item_Pedido->IsEmpty()) {
            rtl::MessageDlg("Atenção! É Necessário informar os itens do pedido.", rtl::mtWarning,
                            {rtl::mbOK});
            rtl::Abort();
        }
        if (Mix()) {
            // Runs the exit handler by hand, since the focus may still be in the planned quantity
            // when the button is used.
            edtQuantidadePrevistaExit(edtQuantidadePrevista);
            // Only a shortfall stops the closing: planned 120 with 100 in the items is refused,
            // while planned 100 with 120 passes and is raised to 120 further down.
            if (Num(p, "QUANTIDADE_PREVISTA") > Num(*Q_Item_Pedido, "TOTAL_QUANTIDADE_ITEM")) {
                rtl::MessageDlg(
                    "Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a "
                    "Quantidade Prevista para realizar o Fechamento do Pedido!",
                    rtl::mtError, {rtl::mbOK});
                rtl::Abort();
            }
        }
        // The function returns a text when something is wrong and null when the order may close.
        // The text is raised as an error, so the update is not reached and the exception also
        // skips the rest of this method. The closing and the chain distribution share one commit:
        // neither is stored without the other.
        Executa("/*PRG#270*/ DECLARE\n"
                " v_erro VARCHAR2(250);\n"
                "BEGIN\n"
                " v_erro := SUBSTR(MORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO), 1, 250);\n"
                " IF v_erro IS NOT NULL THEN\n"
                "  RAISE_APPLICATION_ERROR(-20001, v_erro);\n"
                " END IF;\n"
                " UPDATE MORVA_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0\n"
                "  WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                " MORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO);\n"
                " COMMIT;\n"
                "END;",
                Num(p, "SEQUENCIAL_PEDIDO"));
        // The planned quantity takes the real total, rounded to a whole number. In the default
        // rounding mode halves go to the even side: 12.5 gives 12 and 13.5 gives 14.
        if (Mix())
            p.FieldByName("QUANTIDADE_PREVISTA")
                ->SetAsFloat(std::nearbyint(Num(*Q_Item_Pedido, "TOTAL_QUANTIDADE_ITEM")));
        Grava();
        p.Edit();
        // The block has already stored the 1; this brings the open record level with it, and
        // B_FecharPedidoClick tests this copy on return.
        p.FieldByName("FECHADO")->SetAsFloat(1);
        btnCalcular->SetEnabled(false);
        B_FecharPedido->SetCaption("&Reabrir");
    }
    AtualizaPrecoMinimoGrade();
    exibeMensagem = false;
}

// True only for a chain order that is itself the origin and already has orders generated from it.
// An order with an origin answers false before any query.
bool TF_DigitacaoPedidoDetalhe::PossuiPedidosDistribuidos() {
    rtl::TQuery& p = Pedido();
    if (!Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty() || Num(p, "DISTRIBUICAO_REDE") != 1) return false;
    return !Primeiro("/*PRG#270*/ SELECT 1 FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = "
                     ":SEQUENCIAL_PEDIDO",
                     Num(p, "SEQUENCIAL_PEDIDO"))
                .IsNullOrEmpty();
}

// All refusals come before the first write, so an aborted reopening leaves the order, the caption
// and the controls as they were.
void TF_DigitacaoPedidoDetalhe::ReabrePedido() {
    rtl::TQuery& p = Pedido();
    if (Editando(p)) {
        const double pedido = Num(p, "SEQUENCIAL_PEDIDO");
        // A user with no employee row, or with a null permission, counts as 0 and is refused.
        if (NumVarOuZero(BuscaValor("MORVA_RH.FUNCIONARIO", "NVL(PERMITE_REABRIR_PEDIDO, 0)", "USERNAME", "",
                                    UsuarioBanco())) != 1) {
            rtl::MessageDlg("Atenção! Usuário sem permissão para Reabrir pedido. Verifique!", rtl::mtWarning,
                            {rtl::mbOK});
            rtl::Abort();
        }
        const rtl::Variant tipo =
            Primeiro("/*PRG#270*/ SELECT E.TIPO_ESPECIE_COBRANCA FROM MORVA_FIN.ESPECIE_COBRANCA E, "
                     "MORVA_VEN.PEDIDO P\n"
                     "WHERE E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA AND "
                     "P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                     pedido);
        // Both parts are needed: an order of this payment type can still be reopened while no card
        // situation is recorded.
        if (rtl::VarToStr(tipo) == "CT" && !Le(p, "CARTAO_SITUACAO").IsNullOrEmpty()) {
            rtl::MessageDlg(
                "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui "
                "Pagamento por meio de Cartão de Crédito, porque já foi enviado Requisição de "
                "Pré-Autorização para a Operadora do Cartão!",
                rtl::mtError, {rtl::mbOK});
            rtl::Abort();
        }
        const std::string numero = Texto(p, "NUMERO_PEDIDO");
        // Asks the database again instead of relying on v_gerado_automatico_ordem_transferencia,
        // which holds the answer of an earlier check.
        if (!Primeiro(
                 "/*PRG#270*/ SELECT 1 FROM MORVA_PCP.ORDEM_TRANSFERENCIA WHERE TRANSF_SEQUENCIAL_PEDIDO = "
                 ":SEQUENCIAL_PEDIDO",
                 pedido)
                 .IsNullOrEmpty()) {
            rtl::MessageDlg("Operação não permitida! O Pedido " + numero +
                                " é proveniente de uma transferência e não pode ser alterado nesta tela.",
                            rtl::mtError, {rtl::mbOK});
            rtl::Abort();
        }
        // The load list blocks reopening only when both the vehicle plate and the seal are filled;
        // with just one of them the order can still be reopened.
        if (!Primeiro("/*PRG#270*/ SELECT 1 FROM MORVA_VEN.ROMANEIO R, MORVA_VEN.PEDIDO P\n"
                      "WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND P.SEQUENCIAL_PEDIDO = "
                      ":SEQUENCIAL_PEDIDO\n"
                      " AND R.PLACA_VEICULO IS NOT NULL AND R.NUMERO_LACRE IS NOT NULL",
                      pedido)
                 .IsNullOrEmpty()) {
            rtl::MessageDlg("Operação não permitida! O Pedido " + numero +
                                " já teve seu romaneio encerrado ao receber o lacre.",
                            rtl::mtError, {rtl::mbOK});
            rtl::Abort();
        }
        // The revalidation mark commits with the reopening, chain orders included.
        if (PossuiPedidosDistribuidos()) {
            // A distributed chain order may have been cancelled, so its situation returns to A and
            // the cancellation data is cleared. The distribution is undone in the same block, so a
            // failure there also prevents the reopening from being committed.
            Executa("/*PRG#270*/ BEGIN\n"
                    " UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'A', DATA_CANCELAMENTO = NULL,\n"
                    "  SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL, FECHADO = 0, REVALIDAR_PEDIDO = 1\n"
                    "  WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                    " MORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(:SEQUENCIAL_PEDIDO);\n"
                    " COMMIT;\n"
                    "END;",
                    pedido);
            p.FieldByName("FECHADO")->SetAsFloat(0);
        } else {
            Executa("/*PRG#270*/ BEGIN\n"
                    " UPDATE MORVA_VEN.PEDIDO SET FECHADO = 0, REVALIDAR_PEDIDO = 1\n"
                    "  WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                    " COMMIT;\n"
                    "END;",
                    pedido);
            p.FieldByName("FECHADO")->SetAsFloat(0);
            // An order without an origin gets all its entry controls back; a generated one gets
            // only the delivery date panel.
            if (Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty()) {
                for (rtl::TWinControl* c : ControlesDigitacao())
                    HabilitaControles(c, true);
                cxGridItens->SetEnabled(true);
                HabilitaControles(Panel2, true);
            } else {
                HabilitaControles(pnlDataEntrega, true);
            }
            if (!Editando(p)) p.Edit();
        }
        btnCalcular->SetEnabled(false);
    }
    B_FecharPedido->SetCaption("&Fechar");
    exibeMensagem = true;
}

// Closes an order that is on a load list by pressing the button itself, so it passes the same
// validations as a manual closing. The list number is read from the table, and a null counts as 0,
// which means not on a list.
void TF_DigitacaoPedidoDetalhe::ValidaFecharAutomatico() {
    rtl::TQuery& p = Pedido();
    const double romaneio =
        NumVarOuZero(Primeiro("/*PRG#270*/ SELECT SEQUENCIAL_ROMANEIO FROM MORVA_VEN.PEDIDO WHERE "
                              "SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                              Num(p, "SEQUENCIAL_PEDIDO")));
    if (B_FecharPedido->Caption() != "&Fechar" || romaneio <= 0) return;
    // FechaPedido closes only a record in edit or insert, so without this line the click would
    // close nothing.
    if (!Editando(p)) p.Edit();
    B_FecharPedido->Click();
}

void TF_DigitacaoPedidoDetalhe::FormCloseQuery(rtl::TObject*, bool& CanClose) {
    // Closed while a save waits inside itself: the window stays until the save is over.
    if (salvando_) {
        CanClose = false;
        return;
    }
    // Set before the validations, because ValidaPedidoCliente may turn these flags back when it
    // refuses.
    sair = true;
    GravandoPedido = true;
    // A closed order skips both validations, and the answer is whatever permiteFechar holds.
    if (Num(Pedido(), "FECHADO") == 1) {
        CanClose = permiteFechar;
        return;
    }
    try {
        ValidaPedidoMinimo();
        // The customer's order number is checked before the close is allowed.
        ValidaPedidoCliente();
    } catch (const rtl::EAbort&) {
        CanClose = false;
        return;
    }
    CanClose = permiteFechar;
}

// ---- displayed situation -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::atualizaSituacao() {
    rtl::TQuery& p = Pedido();
    rtl::TQuery& s = *Q_BuscaSituacao;
    s.Close();
    s.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Num(p, "SEQUENCIAL_PEDIDO"));
    s.Open();
    // Fields can be set only while editing, and with no row the previous texts stay. A field
    // absent from the order's query is skipped.
    if (Editando(p) && !s.IsEmpty())
        for (const char* c : {"SITUACAO_PED", "CONDICAO_PEDIDO"})
            if (rtl::TField* f = p.FindField(c)) f->SetValue(s.FieldByName(c)->Value());
    // Colour and locks both read the fields just copied, so they must come after the copy.
    atualizaCorSituacaoPedido();
    AplicaSituacaoEdicao();
}

rtl::TColor TF_DigitacaoPedidoDetalhe::CorSituacao(const std::string& situacao, rtl::TColor atual) {
    // The values are in blue, green, red order: 0x0000FF is red and 0xFF0000 is blue.
    static const std::pair<const char*, unsigned> cores[] = {
        {"Pendente", 0xFF901E}, {"Incompleto", 0x0000FF}, {"Em Expedição", 0x71B33C},
        {"Expedido", 0x008000}, {"Aprovado", 0xFF0000},   {"Cancelado", 0x8C008C},
        {"Faturado", 0x808080}, {"Reprovado", 0x286FFF}};
    for (const auto& [texto, cor] : cores)
        if (situacao == texto) return static_cast<rtl::TColor>(cor);
    // A text outside the table, the empty one included, keeps the present colour.
    return atual;
}

void TF_DigitacaoPedidoDetalhe::atualizaCorSituacaoPedido() {
    txtSituacaoPedido->Font().Color =
        CorSituacao(Texto(Pedido(), "SITUACAO_PED"), txtSituacaoPedido->Font().Color);
}

// One list for both locking and freeing, used by ReabrePedido and AplicaSituacaoEdicao. A panel
// added here follows both; one handled elsewhere could stay locked after a reopening.
std::vector<rtl::TWinControl*> TF_DigitacaoPedidoDetalhe::ControlesDigitacao() const {
    return {Panel_Secao,
            Panel_Categoria_Tabela_Condi_Esp,
            Panel_EquipeVenda,
            Tab_LocalEntrega,
            TabFretes,
            Tab_Exp,
            tabRemessaContaOrdem,
            pnObervacao};
}

void TF_DigitacaoPedidoDetalhe::AplicaSituacaoEdicao() {
    try {
        rtl::TQuery& p = Pedido();
        const std::string condicao = Texto(p, "CONDICAO_PEDIDO");
        const bool origem = !Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty();
        const bool chain = Num(p, "DISTRIBUICAO_REDE") == 1;
        // FECHADO alone is not enough: an order with FECHADO 0 that is invoiced, cancelled or
        // re-invoiced is still treated as locked.
        const bool aberto = Num(p, "FECHADO") != 1 && condicao != "FATURADO" && condicao != "CANCELADO" &&
                            Num(p, "PEDIDO_REFATURADO") != 1;
        if (aberto) {
            B_FecharPedido->SetCaption("&Fechar");
            // A new order's fields follow its typing; the situation governs a stored one, except an
            // order a transfer generated, which is only viewed.
            if (!Inserindo() && !v_gerado_automatico_ordem_transferencia) {
                // A generated order does not get its panels freed here; its delivery date is
                // handled at the end.
                if (!origem)
                    for (rtl::TWinControl* c : ControlesDigitacao())
                        HabilitaControles(c, true);
                if (origem)
                    ckbDistribuicaoRede->SetEnabled(false);
                else
                    ckbDistribuicaoRede->SetEnabled(!Q_Cliente->Active() || Q_Cliente->IsEmpty() ||
                                                    !Le(*Q_Cliente, "CGC_MATRIZ").IsNullOrEmpty());
                // Inserindo() is already false in this branch, so the section of a stored order
                // ends up disabled and grey.
                DBEdit9->SetEnabled(Inserindo());
                DBEdit9->SetColor(Inserindo() ? rtl::clWindow : clMenu);
                b_secao->SetEnabled(Inserindo());
                HabilitaCondicaoPagamento();
                // The price table can be changed only while the order has no items, since the
                // items are priced from it.
                const bool semItens = QuantidadeItensPedido(Num(p, "SEQUENCIAL_PEDIDO")) <= 0;
                DBEdit5->SetEnabled(semItens);
                DBEdit5->SetColor(semItens ? rtl::clWindow : clMenu);
                B_TabelaPreco->SetEnabled(semItens);
            }
        } else {
            // An order locked for another reason, such as being invoiced without FECHADO at 1,
            // keeps its caption.
            if (Num(p, "FECHADO") == 1) B_FecharPedido->SetCaption("&Reabrir");
            for (rtl::TWinControl* c : ControlesDigitacao())
                HabilitaControles(c, false);
            HabilitaControles(Panel_AgenteCliente, false);
            HabilitaControles(Panel2, false);
            // These come after the general lock, so the user can still browse the items, see the
            // payment situation and leave.
            cxGridItens->SetEnabled(true);
            btnSituacaoPagamento->SetEnabled(true);
            B_Sair->SetEnabled(true);
            // A cancelled order can be reopened only if it is a chain order, the case for which
            // ReabrePedido restores the situation. An invoiced one cannot be, chain or not.
            B_FecharPedido->SetEnabled(!((Texto(p, "SITUACAO") == "C" && !chain) || condicao == "FATURADO"));
            exibeMensagem = false;
            // With an invoice in situation D, the observations and the save button are freed again
            // even though the rest of the order stays locked.
            if (!Primeiro("/*PRG#270*/ SELECT 1 FROM MORVA_MAT.NOTA_SAIDA NS, MORVA_NFE.NOTA_FISCAL NF\n"
                          "WHERE NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA AND NS.SEQUENCIAL_PEDIDO = "
                          ":SEQUENCIAL_PEDIDO\n"
                          " AND NF.SITUACAO = 'D'",
                          Num(p, "SEQUENCIAL_PEDIDO"))
                     .IsNullOrEmpty()) {
                DBMemo5->SetEnabled(true);
                HabilitaControles(gbObservacaoPedido, true);
                B_Grava->SetEnabled(true);
                exibeMensagem = true;
            }
            Q_Item_PedidoAfterScroll(Q_Item_Pedido.get());
        }
        if (!Le(p, "ID_ESPECIE_COBRANCA").IsNullOrEmpty() && Num(p, "FECHADO") == 0) {
            rtl::TQuery esp("Q_EspeciesPermitidas");
            esp.DatabaseName = "Data_Base";
            esp.SQL.SetText(
                "/*PRG#270*/ SELECT COUNT(*) QTDE FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE E\n"
                "WHERE E.CODIGO_CLIENTE = :CODIGO_CLIENTE AND\n"
                " MORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, "
                ":CONDICAO) = 1");
            esp.ParamByName("CODIGO_CLIENTE").SetAsFloat(Num(p, "CODIGO_CLIENTE"));
            esp.ParamByName("CONDICAO").SetAsFloat(Num(p, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
            esp.Open();
            especie_pagamento_cliente = static_cast<int>(Num(esp, "QTDE"));
            // The payment type is locked when the customer has exactly one permitted type for this
            // payment condition, or when the order has an origin. With 0 or with 2 or more types
            // it is free, unless BUSCA_ESPECIE_COBRANCA_VENDA is set.
            bool livre = false;
            if (especie_pagamento_cliente != 1 && !origem)
                livre = F_DigitacaoPedido == nullptr ||
                        Num(*F_DigitacaoPedido->Q_Parametros, "BUSCA_ESPECIE_COBRANCA_VENDA") == 0;
            DBEdit11->SetEnabled(livre);
            DBEdit11->SetColor(livre ? rtl::clWindow : clMenu);
            B_EspeciePagamento->SetEnabled(livre);
        }
        // Comes last so that it overrides the branches above: an order with an origin cannot be
        // closed or reopened by its own button, but until it is invoiced its delivery date stays
        // editable. AdrockDBDateTimeEdit1PropertiesChange depends on this combination.
        if (origem) {
            B_FecharPedido->SetEnabled(false);
            if (condicao != "FATURADO") {
                CheckBox1->SetChecked(!Le(p, "DATA_ENTREGA").IsNullOrEmpty());
                pnlDataEntrega->SetEnabled(true);
                AdrockDBDateTimeEdit1->SetEnabled(true);
            }
        }
    } catch (const std::exception&) {
        // The situation only changes what is shown; a failure here must not stop the window.
    }
}

} // namespace kortavo
