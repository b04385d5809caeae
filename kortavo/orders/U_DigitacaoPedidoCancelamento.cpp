// The cancel dialog: a reason other than the reserved one, the card payment undone step by step at
// the acquirer, then one server block that cancels the order and commits.
// Every checkout step must answer "OK": any other answer, like a raised error, stops the
// cancellation with that step's prefix, so an order is never cancelled while the acquirer still
// holds its charge. A void already recorded (CARTAO_SITUACAO "C") is not sent again on a retry.
#include "kortavo/orders/U_DigitacaoPedidoCancelamento.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/loading/Cielo.API.Checkout.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace kortavo {

// Runs a cancellation from the Confirmar button to the closing of the dialog. btnConfirmarClick
// takes the reason from cmbMotivo and the order from pedido, lets CancelaPagamentoCartao settle
// the checkout side, and runs the database block only when that returns true. Q_Pedido is the
// state the steps share: AbrePedido reloads it, and the choice of checkout steps depends on its
// current row. An error raised on the way skips both the remaining steps and the Close at the end.
TF_DigitacaoPedidoCancelamento* F_DigitacaoPedidoCancelamento = nullptr;

namespace {

using montagem::Cria;

using Operacao = std::string (TCieloCheckout::*)(const std::string&, std::string&);

// One checkout step: its answer when "OK", else an error with the step's prefix.
void Passo(TCieloCheckout& checkout, Operacao operacao, const char* prefixo, const std::string& idPedido,
           std::string& json) {
    // One wrapper serves all three checkout calls because operacao is a pointer to a
    // TCieloCheckout method. The json text goes back to the caller by reference.
    std::string resultado;
    try {
        resultado = (checkout.*operacao)(idPedido, json);
    } catch (const std::exception& e) {
        throw rtl::Exception(prefixo + std::string("\r") + e.what());
    }
    // Being outside the try, this throw cannot reach the catch above, so the prefix appears once
    // in the message.
    if (resultado != "OK") throw rtl::Exception(prefixo + std::string("\r") + resultado);
}

} // namespace

TF_DigitacaoPedidoCancelamento::TF_DigitacaoPedidoCancelamento(rtl::TComponent* owner) : TF_Single_Form5(owner) {
    SetName("F_DigitacaoPedidoCancelamento");
    SetCaption("Motivo Cancelamento Pedido");
    SetBounds(0, 0, 420, 140);

    Q_Motivo = std::make_unique<rtl::TQuery>("Q_Motivo");
    Q_Motivo->DatabaseName = "Data_Base";
    // Reason 1 is kept out of the list, and the UNION ALL adds a blank row with key 0, which
    // btnConfirmarClick treats as no choice.
    Q_Motivo->SQL.SetText("/*PRG# 0263*/ SELECT SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO\n"
                          "FROM MORVA_VEN.MOTIVO_CANCELAMENTO\n"
                          "WHERE SEQUENCIAL_MOTIVO_CANCELAMENTO <> 1\n"
                          "UNION ALL\n"
                          "SELECT 0, ' ' FROM DUAL\n"
                          "ORDER BY 1");
    DS_Motivo = std::make_unique<rtl::TDataSource>("DS_Motivo");
    DS_Motivo->SetDataSet(Q_Motivo.get());
    Q_Pedido = std::make_unique<rtl::TQuery>("Q_Pedido");
    Q_Pedido->DatabaseName = "Data_Base";
    // The outer join keeps the order's row even when no ESPECIE_COBRANCA matches. TIPO is then
    // null, which is not "CT", so the order is cancelled without any checkout call.
    Q_Pedido->SQL.SetText("/*PRG# 0263*/ SELECT P.ID_LINK, P.ORDER_NUMBER_LINK, P.CARTAO_SITUACAO,\n"
                          " E.TIPO_ESPECIE_COBRANCA TIPO, E.TIPO_INTEGRACAO_API\n"
                          "FROM MORVA_VEN.PEDIDO P, MORVA_FIN.ESPECIE_COBRANCA E\n"
                          "WHERE E.ID_ESPECIE_COBRANCA(+) = P.ID_ESPECIE_COBRANCA\n"
                          " AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

    lbMotivo = CriaComLegenda<rtl::TLabel>(this, this, "lbMotivo", "Motivo");
    lbMotivo->SetBounds(8, 52, 60, 16);
    cmbMotivo = Cria<rtl::TDBLookupComboBox>(this, "cmbMotivo", this);
    cmbMotivo->SetBounds(8, 70, 396, 21);
    cmbMotivo->ListSource = DS_Motivo.get();
    cmbMotivo->KeyField = "SEQUENCIAL_MOTIVO_CANCELAMENTO";
    cmbMotivo->ListField = "DESCRICAO";

    btnConfirmar = montagem::BotaoBarra(this, ToolBar1, "btnConfirmar", "&Confirmar", "Confirmar o Cancelamento", 0);
    btnConfirmar->OnClick = [this](rtl::TObject* s) { btnConfirmarClick(s); };
    B_Sair->SetHint("Fechar tela");

    CriaCheckout = [] { return std::make_unique<TCieloCheckout>(nullptr); };
}

TF_DigitacaoPedidoCancelamento::~TF_DigitacaoPedidoCancelamento() {
    // The global is cleared only if it points to this instance, so destroying another instance
    // leaves it intact.
    if (F_DigitacaoPedidoCancelamento == this) F_DigitacaoPedidoCancelamento = nullptr;
}

void TF_DigitacaoPedidoCancelamento::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    btnConfirmar->SetLeft(0);
    B_Sair->SetLeft(btnConfirmar->Width());
    // Reopening reads the reasons afresh at each showing. Key 0 is selected after the open, so a
    // reason picked in an earlier showing is not carried over.
    Q_Motivo->Close();
    Q_Motivo->Open();
    cmbMotivo->SetKeyValue(0);
}

void TF_DigitacaoPedidoCancelamento::btnConfirmarClick(rtl::TObject*) {
    const rtl::Variant motivo = cmbMotivo->KeyValue();
    if (motivo.IsNullOrEmpty() || rtl::VarToStr(motivo) == "0") {
        rtl::MessageDlg("É Necessário Informar o Motivo de Cancelamento!", rtl::mtWarning, {rtl::mbOK});
        return;
    }
    // llround gives the key as plain digits: 1234.0 becomes "1234", where std::to_string on the
    // double would give "1234.000000". A false result skips the block, but the dialog still closes
    // below.
    if (CancelaPagamentoCartao(std::to_string(std::llround(pedido)))) {
        rtl::TQuery bloco("Q_Cancelar");
        bloco.DatabaseName = "Data_Base";
        // The COMMIT is part of the block, so the cancellation is permanent once ExecSQL succeeds.
        // The checkout steps must therefore be finished before this point.
        bloco.SQL.SetText("/*PRG# 0263*/ BEGIN\n"
                          "  MORVA_VEN.PKG_PEDIDO.CANCELAR(sequencial_pedido => :sequencial_pedido,\n"
                          "    data => :data, sequencial_motivo => :sequencial_motivo);\n"
                          "  COMMIT;\n"
                          "END;");
        bloco.ParamByName("sequencial_pedido").SetAsFloat(pedido);
        bloco.ParamByName("data").SetAsDateTime(DataServidor());
        bloco.ParamByName("sequencial_motivo").SetValue(motivo);
        bloco.ExecSQL();
    }
    Close();
}

void TF_DigitacaoPedidoCancelamento::AbrePedido(const std::string& idPedido) {
    Q_Pedido->Close();
    Q_Pedido->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(std::stod(idPedido));
    Q_Pedido->Open();
}

bool TF_DigitacaoPedidoCancelamento::CancelaPagamentoCartao(const std::string& idPedido) {
    AbrePedido(idPedido);
    // True means that the cancellation may go on, not that a payment was undone; orders of another
    // type return here.
    if (Q_Pedido->FieldByName("TIPO")->AsString() != "CT") return true;
    if (Q_Pedido->FieldByName("TIPO_INTEGRACAO_API")->AsFloat() != 1) {
        rtl::MessageDlg("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.", rtl::mtWarning,
                        {rtl::mbOK});
        return false;
    }
    // Without a link there is nothing to undo at the acquirer; a value made only of blanks counts
    // as none.
    if (rtl::Trim(Q_Pedido->FieldByName("ID_LINK")->AsString()).empty()) return true;

    std::unique_ptr<TCieloCheckout> checkout = CriaCheckout();
    std::string orderNumber = rtl::Trim(Q_Pedido->FieldByName("ORDER_NUMBER_LINK")->AsString());
    if (orderNumber.empty()) {
        const char* prefixo = "Erro cancelamento Cielo (ConsultarPagamentoIDLink) ";
        std::string json;
        Passo(*checkout, &TCieloCheckout::ConsultarPagamentoIDLink, prefixo, idPedido, json);
        orderNumber = rtl::Trim(getCamposJsonString(json, "orderNumber"));
        // The query records what it found; a payment held without an order number cannot be voided.
        AbrePedido(idPedido);
        // The number comes from the json answer, the situation from the row just reloaded. No
        // number with "A" stops here; no number with another situation skips the void and goes on
        // to delete the link.
        if (orderNumber.empty() && Q_Pedido->FieldByName("CARTAO_SITUACAO")->AsString() == "A")
            throw rtl::Exception(prefixo + std::string("\r") +
                                 "Pagamento autorizado sem Order Number no retorno da Cielo, Verifique.");
    }
    // With a number, situation "A" sends the void and "C" skips it; both paths then reach the link
    // deletion.
    if (!orderNumber.empty() && Q_Pedido->FieldByName("CARTAO_SITUACAO")->AsString() != "C") {
        std::string json;
        Passo(*checkout, &TCieloCheckout::CancelarTransacao, "Erro cancelamento Cielo (CancelarTransacao) ", idPedido,
              json);
    }
    // The link is deleted last, so a refused void stops the method while the link still exists.
    // The json of this step is not read.
    std::string json;
    Passo(*checkout, &TCieloCheckout::ExcluirLinkPagamento, "Erro cancelamento Cielo(ExcluirLinkPagamento) ", idPedido,
          json);
    return true;
}

} // namespace kortavo
