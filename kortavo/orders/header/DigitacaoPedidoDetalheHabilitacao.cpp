// TF_DigitacaoPedidoDetalhe: the customer-situation and registry boxes. An order whose registry
// consultation failed is enabled by a user with the right, a second user's login and a reason; the
// reason becomes an occurrence of the customer, saved in one transaction with the order. Also the
// credit-request button and the layout of the boxes and header panels.
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/U_Solicita_Alteracao_Limite_Credito.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_Login_Confirmacao.h"
#include "kortavo/orders/U_MotivoSintegra.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

namespace {

using detalhe::Le;
using detalhe::Num;

// Takes an order held by its registry situation through a chain of gates: btnHabilitaPedidoClick
// tests the situation and the user's right, the login window reports conectou, and
// HabilitaComMotivo asks for the reason and writes order and occurrence together. The handlers
// share the order query from Pedido(), and a refusal leaves most of them by Abort.
// CriaSituacaoCliente has to run before AjustaPainelSituacaoCliente, which uses its panels
// unguarded. The layout methods add up heights through Altura, where a null or hidden control
// counts as 0.
int Altura(const rtl::TControl* c) {
    return c != nullptr && c->Visible() ? c->Height() : 0;
}

} // namespace

void TF_DigitacaoPedidoDetalhe::CriaSituacaoCliente() {
    pnlSituacao = montagem::Cria<rtl::TPanel>(this, "pnlSituacao", gbSituacaoCliente);
    pnlVencimentos = montagem::Cria<rtl::TPanel>(this, "pnlVencimentos", gbSituacaoCliente);
    pnlVencimentos->SetHeight(35);
    Panel7 = montagem::Cria<rtl::TPanel>(this, "Panel7", Panel_Abaixo_DbEdits);
    Panel_Agente_Cliente = montagem::Cria<rtl::TPanel>(this, "Panel_Agente_Cliente", Panel_Abaixo_DbEdits);
    // Hidden from the start, so it adds nothing to the height summed in AjustaAlturaCabecalho
    // until it is shown.
    Panel_Agente_Cliente->SetVisible(false);
}

bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ(double categoriaPedido) {
    // Category 0 means no category to look up, and the consultation counts as active.
    if (categoriaPedido == 0) return true;
    const rtl::Variant consulta = BuscaValor("MORVA_VEN.CATEGORIA_PEDIDO", "NVL(CONSULTA_SIT_CLIENTE_SEFAZ, 1)",
                                             "SEQUENCIAL_CATEGORIA_PEDIDO", "", rtl::Variant(categoriaPedido));
    // A row with a null column arrives as 1 through NVL and gives true; a stored 0 gives false,
    // and so does a lookup that comes back empty.
    return !consulta.IsNullOrEmpty() && consulta.AsFloat() == 1;
}

void TF_DigitacaoPedidoDetalhe::btnHabilitaPedidoClick(rtl::TObject*) {
    const std::string situacao = rtl::VarToStr(Le(Pedido(), "SITUACAO_SINTEGRA"));
    // F is the value HabilitaComMotivo writes, so an order enabled once is turned away here,
    // before any window opens.
    if (situacao == "B" || situacao == "H" || situacao == "F") {
        rtl::MessageDlg("Não é possivel Habilitar o pedido por que o pedido esta com a situação: " +
                            txtSituacaoConsultaSefaz->Caption(),
                        rtl::mtWarning, {rtl::mbOK});
        return;
    }
    const rtl::Variant direito = BuscaValor("MORVA_RH.FUNCIONARIO", "NVL(LIBERA_PEDIDO_SEM_SINTEGRA, 0)", "USERNAME",
                                            "", rtl::Variant(rtl::Trim(UsuarioBanco())));
    if (direito.IsNullOrEmpty() || direito.AsFloat() != 1) {
        rtl::MessageDlg("Usuário sem permissão para Habilitar o Pedido", rtl::mtWarning, {rtl::mbOK});
        rtl::Abort();
    }
    F_Login_Confirmacao = rtl::New<TF_Login_Confirmacao>(this);
    // The flag carries a failure past the catch, so that the login window is freed and its pointer
    // cleared on both paths before the Abort goes on.
    bool falhou = false;
    try {
        F_Login_Confirmacao->ShowModal();
        if (F_Login_Confirmacao->conectou) HabilitaComMotivo();
    } catch (...) {
        falhou = true;
    }
    rtl::Free(F_Login_Confirmacao);
    F_Login_Confirmacao = nullptr;
    if (falhou) rtl::Abort();
}

void TF_DigitacaoPedidoDetalhe::HabilitaComMotivo() {
    rtl::TQuery& p = Pedido();
    // What comes back when the enabling is not saved.
    const rtl::Variant situacaoAntes = Le(p, "SITUACAO_SINTEGRA");
    const std::string textoAntes = txtSituacaoConsultaSefaz->Caption();
    const bool botaoAntes = btnHabilitaPedido->Enabled();
    rtl::TDatabase* banco = rtl::Session().FindDatabase("Data_Base");
    rtl::FindApplication(this)->CreateForm(F_MotivoSintegra);
    try {
        F_MotivoSintegra->ShowModal();
        const bool confirmado = F_MotivoSintegra->ok;
        // ok and the text are copied out first, because the next line destroys the window that
        // holds them.
        const std::string motivo = F_MotivoSintegra->Memo1->Text();
        rtl::FreeAndNil(F_MotivoSintegra);
        if (confirmado) {
            // The occurrence waits in the transaction the save reuses and commits.
            if (banco != nullptr && !banco->InTransaction()) banco->StartTransaction();
            txtSituacaoConsultaSefaz->SetCaption("HABILITADO PELO USUÁRIO");
            // A field takes a value only in edit or insert state.
            if (p.State() != rtl::dsEdit && p.State() != rtl::dsInsert) p.Edit();
            p.FieldByName("SITUACAO_SINTEGRA")->SetAsString("F");
            // Inserted before Grava, so a failed save rolls the occurrence back together with the
            // order.
            GravaOcorrenciaCliente(motivo, Num(p, "CODIGO_CLIENTE"));
            btnHabilitaPedido->SetEnabled(false);
        }
        // Runs for a cancelled reason too; cancelling only skips the change of situation and the
        // occurrence.
        Grava();
        Altera();
    } catch (...) {
        rtl::FreeAndNil(F_MotivoSintegra);
        if (banco != nullptr && banco->InTransaction()) banco->Rollback();
        try {
            // The rollback restores the database but not the record in memory, so the situation is
            // put back by hand.
            if (p.State() != rtl::dsEdit && p.State() != rtl::dsInsert) p.Edit();
            p.FieldByName("SITUACAO_SINTEGRA")->SetValue(situacaoAntes);
        } catch (...) {
            // The save's own error is the one the user must see.
        }
        txtSituacaoConsultaSefaz->SetCaption(textoAntes);
        btnHabilitaPedido->SetEnabled(botaoAntes);
        // A refusal has spoken already; a failure of the database is shown before the abort.
        rtl::HandleEventException(this);
        rtl::Abort();
    }
}

// Commits nothing itself: it runs on Data_Base, inside the transaction HabilitaComMotivo opened or
// found. Key, dates and user name come from the database, and an error in ExecSQL reaches the
// caller's catch.
void TF_DigitacaoPedidoDetalhe::GravaOcorrenciaCliente(const std::string& historico, double codigoCliente) {
    rtl::TQuery q("Q_OcorrenciaCliente");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("/*PRG#270*/ INSERT INTO MORVA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
                  "CODIGO_CLIENTE, DATA,\n"
                  " TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO)\n"
                  "VALUES (MORVA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'O', 0, "
                  ":HISTORICO, SYSDATE, USER)");
    q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
    q.ParamByName("HISTORICO").SetAsString(historico);
    q.ExecSQL();
}

void TF_DigitacaoPedidoDetalhe::B_SolicitaCreditoClick(rtl::TObject*) {
    if (Le(Pedido(), "CODIGO_ENTIDADE_CLIENTE").IsNullOrEmpty()) {
        rtl::MessageDlg("É Necessário Selecionar um Cliente Para Solicitar Crédito", rtl::mtInformation,
                        {rtl::mbOK});
        if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
        rtl::Abort();
    }
    SolicitaLimiteCreditoPedido(rtl::FindApplication(this), Num(Pedido(), "CODIGO_CLIENTE"));
}

void TF_DigitacaoPedidoDetalhe::AjustaPainelSituacaoCliente() {
    // Without the button the panel shrinks by the button's height: with a button of 25 it goes
    // from 35 to 10.
    pnlVencimentos->SetHeight(B_SolicitaCredito->Visible() ? 35 : 35 - B_SolicitaCredito->Height());
    pnlSituacao->SetHeight(116);
    // Needs the height set two lines above. With the payment panel hidden and the due-date panel
    // at 35, the box gets 168 + 0 + 35 = 203, and the registry box then starts right under it.
    gbSituacaoCliente->SetHeight(168 + Altura(pnlSituacaoPagamento) + Altura(pnlVencimentos));
    gbConsultaSefaz->SetTop(gbSituacaoCliente->Top() + gbSituacaoCliente->Height());
}

void TF_DigitacaoPedidoDetalhe::AjustaAlturaCabecalho() {
    int categoria = Altura(Panel4) + Altura(pnlNotaDevolucao) + Altura(pnlDataEntrega);
    // The visible registry box needs 170: panels of 60 and 40 add up to 100 and are raised to 170.
    if (gbConsultaSefaz->Visible() && categoria < 170) categoria = 170;
    Panel_Categoria_Tabela_Condi_Esp->SetHeight(categoria);
    // Comes after the category panel has its new height, since that panel is part of this sum.
    Panel_Abaixo_DbEdits->SetHeight(Altura(Panel7) + Altura(Panel_Agente_Cliente) + Altura(Panel_EquipeVenda) +
                                    Altura(Panel_AgenteCliente) + Altura(Panel_Secao) +
                                    Altura(Panel_Categoria_Tabela_Condi_Esp));
    if (rtl::TApplication* app = rtl::FindApplication(this)) app->ProcessMessages();
}

} // namespace kortavo
