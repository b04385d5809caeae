// TF_DigitacaoPedido: the cancel and move commands, the route-planner rows they read, and the
// refresh that keeps the list on its order.
#include "kortavo/orders/U_DigitacaoPedido.h"

#include "kortavo/orders/U_DigitacaoPedidoCancelamento.h"
#include "kortavo/orders/U_DigitacaoPedidoMover.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace kortavo {

namespace {

// Only an explicit Yes counts; any other result of the dialog is taken as a no.
bool Pergunta(const std::string& texto) {
    return rtl::MessageDlg(texto, rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) == rtl::mrYes;
}

void Aviso(const std::string& texto) {
    rtl::MessageDlg(texto, rtl::mtWarning, {rtl::mbOK});
}

// Sequence numbers are read as doubles; rounding to an integer shows 1234 where to_string on the
// double would show 1234.000000.
std::string Inteiro(double v) {
    return std::to_string(std::llround(v));
}

// Frees a child window of one command on every way out.
template <class Janela> struct Libera {
    // A reference to the form's own pointer, so clearing it in the destructor leaves no dangling
    // window pointer behind.
    Janela*& janela;
    ~Libera() {
        rtl::Free(janela);
        janela = nullptr;
    }
};

} // namespace

// An occurrence report blocks the cancel in any condition. After that, only a FATURADO order goes
// through the invoice check and a second question; the others go straight to Cancela_Pedido.
void TF_DigitacaoPedido::B_CancelaClick(rtl::TObject*) {
    if (MainTable->IsEmpty()) return;
    if (!Pergunta("Deseja cancelar o pedido selecionado ?")) return;
    const double sequencial = MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat();

    // The query is left open by the previous click, so it is closed before the new order number is
    // bound and run again by Open.
    Q_VerificaBoletimOcorrencia->Close();
    Q_VerificaBoletimOcorrencia->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(sequencial);
    Q_VerificaBoletimOcorrencia->Open();
    if (!Q_VerificaBoletimOcorrencia->IsEmpty()) {
        Aviso("Não é possivel Cancelar o Pedido " + Inteiro(sequencial) +
              ", ele esta vinculado ao Boletim de Ocorrencia " +
              Q_VerificaBoletimOcorrencia->FieldByName("ID_BOLETIM_OCORRENCIA_DEV")->AsString());
        return;
    }

    if (MainTable->FieldByName("CONDICAO_PEDIDO")->AsString() != "FATURADO") {
        Cancela_Pedido(sequencial);
        // The list is refreshed even if the user backed out inside Cancela_Pedido, which reports
        // no outcome.
        AtualizaListaPedidos();
        return;
    }
    Q_Nota_Saida->Close();
    Q_Nota_Saida->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(sequencial);
    Q_Nota_Saida->Open();
    // Invoices still counted for the order stop the cancel; they have to be cancelled first.
    if (Q_Nota_Saida->FieldByName("QUANTIDADE")->AsFloat() > 0) {
        Aviso("É necessário cancelar a(s) nota(s) referente(s) a este pedido! ");
        return;
    }
    if (!Pergunta("Confirma o cancelamento do pedido?")) return;
    Cancela_Pedido(sequencial);
    AtualizaListaPedidos();
}

// The planner check reads company and order from the current row of MainTable, while pedido goes
// only to the window, so the list must still stand on that same order when this is called.
void TF_DigitacaoPedido::Cancela_Pedido(double pedido) {
    const TRetornoPedido retorno =
        verificaPedidoTemRoteirizador(static_cast<int>(MainTable->FieldByName("CODIGO_EMPRESA")->AsFloat()),
                                      static_cast<int>(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat()));
    // A linked order needs one more confirmation; answering no leaves before any window is
    // created.
    if (retorno.idRoteirizador > 0 &&
        !Pergunta("O pedido que está tentando cancelar está vinculado ao roteirizador " +
                  std::to_string(retorno.idRoteirizador) + ", deseja realmente cancelar o pedido?"))
        return;
    F_DigitacaoPedidoCancelamento = rtl::New<TF_DigitacaoPedidoCancelamento>(nullptr);
    // Declared right after the creation so that the window, which has no owner to free it, is also
    // freed when ShowModal throws.
    Libera<TF_DigitacaoPedidoCancelamento> libera{F_DigitacaoPedidoCancelamento};
    // Set before ShowModal, which does not return until the window closes.
    F_DigitacaoPedidoCancelamento->pedido = pedido;
    F_DigitacaoPedidoCancelamento->ShowModal();
}

// With several planner rows for the order, the one with the lowest ID_RETORNO_ROTEIRIZADOR_PEDIDO
// is returned; with none, a default TRetornoPedido.
TRetornoPedido TF_DigitacaoPedido::verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido) {
    rtl::TQuery q("Q_Roteirizador");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("/*PRG# 0263*/ SELECT ID_RETORNO_ROTEIRIZADOR, ID_RETORNO_ROTEIRIZADOR_PEDIDO\n"
                  "FROM MORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO\n"
                  "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                  "ORDER BY ID_RETORNO_ROTEIRIZADOR_PEDIDO");
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(pedido);
    q.ParamByName("CODIGO_EMPRESA").SetAsInteger(codigoEmpresa);
    q.Open();
    TRetornoPedido r;
    if (q.IsEmpty()) return r;
    r.idRoteirizador = static_cast<int>(q.FieldByName("ID_RETORNO_ROTEIRIZADOR")->AsFloat());
    r.idRoteirizadorPedido = static_cast<int>(q.FieldByName("ID_RETORNO_ROTEIRIZADOR_PEDIDO")->AsFloat());
    return r;
}

// Expects the row's own key, idRoteirizadorPedido, not the planner's idRoteirizador. The COMMIT
// inside the block makes the delete permanent at once, along with other pending work of the same
// session, so a later rollback cannot undo it.
void TF_DigitacaoPedido::excluiPedidoRoteirizador(int codigoEmpresa, int idRoteirizadorPedido) {
    rtl::TQuery q("Q_ExcluiRoteirizador");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("/*PRG# 0263*/ BEGIN\n"
                  "  DELETE FROM MORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO\n"
                  "  WHERE ID_RETORNO_ROTEIRIZADOR_PEDIDO = :ID_RETORNO_ROTEIRIZADOR_PEDIDO\n"
                  "    AND CODIGO_EMPRESA = :CODIGO_EMPRESA;\n"
                  "  COMMIT;\n"
                  "END;");
    q.ParamByName("ID_RETORNO_ROTEIRIZADOR_PEDIDO").SetAsInteger(idRoteirizadorPedido);
    q.ParamByName("CODIGO_EMPRESA").SetAsInteger(codigoEmpresa);
    q.ExecSQL();
}

// Only a closed, uncancelled order that is on no romaneio reaches the move window; each refusal
// gives its own reason.
void TF_DigitacaoPedido::B_MoverPedidoClick(rtl::TObject*) {
    if (MainTable->IsEmpty()) return;
    const double romaneio = MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->AsFloat();
    if (romaneio > 0) {
        Aviso("Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio " +
              Inteiro(romaneio) + "! Por favor verifique.");
        return;
    }
    // Tested before FECHADO, so an order both cancelled and open is reported as cancelled.
    if (MainTable->FieldByName("CONDICAO_PEDIDO")->AsString() == "CANCELADO") {
        Aviso("Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique.");
        return;
    }
    if (MainTable->FieldByName("FECHADO")->AsFloat() == 0) {
        Aviso("Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique.");
        return;
    }
    F_DigitacaoPedidoMover = rtl::New<TF_DigitacaoPedidoMover>(this);
    // The form owns this window, yet it is freed as soon as the command ends, so repeated moves do
    // not pile up windows until the form closes.
    Libera<TF_DigitacaoPedidoMover> libera{F_DigitacaoPedidoMover};
    F_DigitacaoPedidoMover->ShowModal();
}

} // namespace kortavo
