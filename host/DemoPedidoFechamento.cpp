// The main job's enabling, closing and reopening of an order: open demo order 1003, whose registry
// consultation could not be made, enabled with a second user's login and a reason, saved and closed
// on the save's question, then opened again from the list and reopened. The windows are reached by
// component names only; the second user's password comes from the demo settings and is never shown.
#include "host/BancoDemo.h"
#include "host/ConduzDemo.h"
#include "host/DemoPedidos.h"
#include "host/Demonstracao.h"
#include "host/PecasJanela.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DB.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <string>

namespace host {

namespace {

// Used both as NUMERO_PEDIDO in the list and as SEQUENCIAL_PEDIDO in the SQL, so it works while
// this order has the same value in both columns. Another order could be put here only if that
// holds for it too.
constexpr int kPedido = 1003;

// The second user who confirms: another demo user than the one connected.
std::string SegundoUsuario(const std::string& conectado) {
    // GERENTE connected gives VENDAS, and any other name gives GERENTE, so the result differs from
    // the connected user in every case.
    return conectado == "GERENTE" ? "VENDAS" : "GERENTE";
}
constexpr const char* kMotivo = "Sintegra fora do ar; cadastro do cliente conferido por telefone";

// Reads the caption through the common control type, so it serves labels and buttons alike. The
// text keeps the ampersand of the shortcut key, which is why the final checks compare with
// "&Reabrir" and "&Fechar".
std::string Legenda(rtl::TCustomForm& janela, const std::string& nome) {
    return Peca<rtl::TControl>(janela, nome).Caption();
}

class ConduzFechamento : public ConduzDemo {
public:
    ConduzFechamento(Transcricao& t, std::string segundoUsuario)
        : ConduzDemo(t), segundoUsuario_(std::move(segundoUsuario)) {}

    void Run(rtl::TCustomForm& janela) override {
        const std::string nome = janela.Name();
        if (nome == "F_DigitacaoPedido") return Lista(janela);
        // The same window opens twice in a run: the first time vez_ is 0 and Habilita runs, after
        // that Reabre does. The counter moves on before the handler starts, so an exception in
        // Habilita does not make the second opening repeat it.
        if (nome == "F_DigitacaoPedidoDetalhe") return vez_++ == 0 ? Habilita(janela) : Reabre(janela);
        if (nome == "F_Login_Confirmacao") return Login(janela);
        if (nome == "F_MotivoSintegra") return Motivo(janela);
        Passa(janela);
    }

    // "Fechar o pedido?" is answered Yes; any other question No.
    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        // The Yes depends on the exact text and on both buttons being offered. The same text in a
        // box without Yes and No would be logged as a message and answered Ok.
        const bool pergunta = pedido.Buttons.Contains(rtl::mbYes) && pedido.Buttons.Contains(rtl::mbNo);
        const bool sim = pedido.Text == "Fechar o pedido?";
        t_.Linha((pergunta ? "pergunta: " : "mensagem: ") + EmUmaLinha(pedido.Text) +
                 (pergunta ? (sim ? " -> Sim" : " -> Não") : ""));
        if (!pergunta) return {rtl::mrOk, {}};
        return {sim ? rtl::mrYes : rtl::mrNo, {}};
    }

    // This flag and the next are set on entry to Login and Motivo, so they prove that the windows
    // appeared, not that they were confirmed.
    bool logou = false;
    bool motivou = false;
    // Captions of the close button, kept for the checks made after the windows are gone. They stay
    // empty if a handler never gets that far, and an empty text fails the comparison just as a
    // wrong caption does.
    std::string botaoAposGravar, botaoAposReabrir;

private:
    void Lista(rtl::TCustomForm& janela) {
        Peca<rtl::TComboBox>(janela, "ComboPeriodo").SetItemIndex(4);
        Peca<rtl::TSpeedButton>(janela, "B_Localiza").Click();
        auto& pedidos = Peca<rtl::TcxCustomGridTableView>(janela, "view_Pedido");
        rtl::TDataSet* d = pedidos.DataController().DataSource()->DataSet();
        // The order is located again on the second pass, since the first visit to the order window
        // may have moved the list's current record. A failed Locate throws rather than letting
        // B_Altera open another order.
        for (int vez = 0; vez < 2; ++vez) {
            if (!d->Locate("NUMERO_PEDIDO", kPedido))
                throw rtl::Exception("O pedido 1003 não está na lista.");
            t_.Linha(std::string("lista: Este Mês; pedido 1003; Altera") + (vez == 0 ? "" : " de novo"));
            Tenta(t_, "o clique em B_Altera", [&] { Peca<rtl::TSpeedButton>(janela, "B_Altera").Click(); });
        }
        janela.SetModalResult(rtl::mrOk);
    }

    void Habilita(rtl::TCustomForm& janela) {
        t_.Linha("pedido " + TextoDoCampo(janela, "DBTextNumeroPedido") + " aberto: Sintegra \"" +
                 Legenda(janela, "txtSituacaoConsultaSefaz") + "\", botão " +
                 Legenda(janela, "B_FecharPedido"));
        t_.Linha("Habilitar Pedido");
        // The login and reason windows are handled by Login and Motivo while this click is still
        // running, so the Sintegra caption read on the next line is the one left after both.
        Tenta(t_, "o clique em btnHabilitaPedido", [&] { Peca<rtl::TButton>(janela, "btnHabilitaPedido").Click(); });
        t_.Linha("Sintegra \"" + Legenda(janela, "txtSituacaoConsultaSefaz") + "\"; Grava");
        Tenta(t_, "o clique em B_Grava", [&] { Peca<rtl::TSpeedButton>(janela, "B_Grava").Click(); });
        // The button offers the opposite of the order's state: "&Reabrir" here means that the save
        // has closed the order, after Answer said Yes to "Fechar o pedido?".
        botaoAposGravar = Legenda(janela, "B_FecharPedido");
        t_.Linha("gravado; botão " + botaoAposGravar);
        if (janela.Visible() && janela.ModalResult() == rtl::mrNone) janela.SetModalResult(rtl::mrCancel);
    }

    // Relies on Habilita having left the order closed, because the same button closes an open
    // order and reopens a closed one. The caption is written before the click and read again after
    // it to show which of the two happened.
    void Reabre(rtl::TCustomForm& janela) {
        t_.Linha("pedido " + TextoDoCampo(janela, "DBTextNumeroPedido") + ": botão " +
                 Legenda(janela, "B_FecharPedido") + "; clica");
        Tenta(t_, "o clique em B_FecharPedido", [&] { Peca<rtl::TSpeedButton>(janela, "B_FecharPedido").Click(); });
        botaoAposReabrir = Legenda(janela, "B_FecharPedido");
        t_.Linha("botão " + botaoAposReabrir + "; Sair");
        Tenta(t_, "o clique em B_Sair", [&] { Peca<rtl::TSpeedButton>(janela, "B_Sair").Click(); });
        if (janela.Visible() && janela.ModalResult() == rtl::mrNone) janela.SetModalResult(rtl::mrCancel);
    }

    // First the connected user, refused; then the second user with the demo password.
    void Login(rtl::TCustomForm& janela) {
        logou = true;
        auto& usuario = Peca<rtl::TEdit>(janela, "Usuario");
        auto& senha = Peca<rtl::TEdit>(janela, "Senha");
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\", usuário " + usuario.Text() +
                 "; OK");
        // Sent with the user name the window came up with. The window must survive this attempt,
        // as the same two edits are filled in again below.
        Tenta(t_, "o clique em B_OK", [&] { Peca<rtl::TSpeedButton>(janela, "B_OK").Click(); });
        t_.Linha("digita: usuário " + segundoUsuario_ + " e a sua senha (não mostrada); OK");
        usuario.SetText(segundoUsuario_);
        senha.SetText(SenhaDemo());
        Tenta(t_, "o clique em B_OK", [&] { Peca<rtl::TSpeedButton>(janela, "B_OK").Click(); });
        // The password is taken out of the edit as soon as the second OK returns. The transcript
        // line above names the user and leaves the password out.
        senha.SetText("");
        // A window still visible with no modal result means the second login was not accepted. It
        // is reported and then cancelled, so that the click waiting in Habilita can return.
        if (janela.Visible() && janela.ModalResult() == rtl::mrNone) {
            t_.FalhaSalvoSoLeitura("a confirmação do segundo usuário não fechou a janela de login");
            janela.SetModalResult(rtl::mrCancel);
        }
    }

    // First Ok with no reason, refused; then the reason typed.
    void Motivo(rtl::TCustomForm& janela) {
        motivou = true;
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"; Ok sem motivo");
        // Clicked as the user does: the window's close runs right after the click.
        rtl::Input::Click(Peca<rtl::TSpeedButton>(janela, "B_Sair"));
        t_.Linha(std::string("digita: motivo \"") + kMotivo + "\"; Ok");
        Peca<rtl::TMemo>(janela, "Memo1").SetText(kMotivo);
        // The second Ok uses the same button as the refused one; what differs is the text now in
        // the memo. The cancel below applies just when the window is still open with no result
        // after it.
        rtl::Input::Click(Peca<rtl::TSpeedButton>(janela, "B_Sair"));
        if (janela.Visible() && janela.ModalResult() == rtl::mrNone) janela.SetModalResult(rtl::mrCancel);
    }

    int vez_ = 0;
    std::string segundoUsuario_;
};

// Order 1003 open and not consulted at the registry, the connected user allowed to enable and
// reopen orders; also in a demo database made before them and on every later run.
void GaranteDadosFechamento(Demonstracao& d) {
    Preparo(d).commit();
    Preparo(d).execute(
        "UPDATE MORVA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1, PERMITE_REABRIR_PEDIDO = 1 "
        "WHERE USERNAME = :U",
        {{"U", server::Value(d.opcoes.usuario)}});
    // Run every time, because the step itself changes both columns: enabling alters the Sintegra
    // state, and saving closes the order. Without the reset a later run would not start Habilita
    // from an open order that still needs enabling.
    Preparo(d).execute(
        "UPDATE MORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'N', FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = :P",
        {{"P", server::Value(std::int64_t{kPedido})}});
    // The windows work through the library's own connection, which can see these changes only once
    // they are committed.
    Preparo(d).commit();
    d.t.Linha("dados de demonstração: pedido 1003 aberto e sem consulta ao Sintegra; " + d.opcoes.usuario +
              " pode habilitar e reabrir pedidos");
}

void MostraGravados(Demonstracao& d) {
    // NVL turns a null REVALIDAR_PEDIDO into 0, so the line shows a number in either case. If the
    // order is missing, nothing is printed and no failure is raised.
    const auto p = d.sessao->execute(
        "SELECT SITUACAO_SINTEGRA, TO_CHAR(FECHADO), TO_CHAR(NVL(REVALIDAR_PEDIDO, 0)) FROM MORVA_VEN.PEDIDO "
        "WHERE SEQUENCIAL_PEDIDO = :P",
        {{"P", server::Value(std::int64_t{kPedido})}});
    if (!p.result.rows.empty())
        d.t.Linha("no banco: pedido 1003, Sintegra " + p.result.rows[0][0].asText() + ", fechado " +
                  p.result.rows[0][1].asText() + ", revalidar " + p.result.rows[0][2].asText());
    // Sorted with the highest sequence first and only the first row printed, so occurrences that
    // earlier runs left for client 101 do not appear. The query does not tie the row to this run.
    const auto o = d.sessao->execute("SELECT TIPO_CONSULTA, HISTORICO, USUARIO FROM "
                                     "MORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 101 "
                                     "ORDER BY SEQUENCIAL_OCORRENCIA_CLIENTE DESC");
    if (!o.result.rows.empty())
        d.t.Linha("no banco: ocorrência " + o.result.rows[0][0].asText() + " do cliente 101, \"" +
                  o.result.rows[0][1].asText() + "\", por " + o.result.rows[0][2].asText());
}

} // namespace

void DemoPedidoFechamento(Demonstracao& d) {
    d.t.Linha("habilitação sem Sintegra, fechamento na gravação e reabertura do pedido 1003");
    GaranteDadosFechamento(d);
    auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    {
        // The driver has to exist before the call and outlive it, as the checks below read what
        // its handlers stored. The block ends it before the database is read.
        ConduzFechamento conduz(d.t, SegundoUsuario(d.opcoes.usuario));
        TentaNaSessao(d, "Ex_F_DigitacaoPedido", [&] { exDigitacao(nullptr, 1); });
        if (!conduz.logou || !conduz.motivou) d.t.FalhaSalvoSoLeitura("as janelas de login e de motivo não abriram");
        // The caption is compared whole, ampersand included, so a change to the button's text in
        // the window would be reported here as an order that did not close.
        if (conduz.botaoAposGravar != "&Reabrir") d.t.FalhaSalvoSoLeitura("o pedido não fechou na gravação");
        if (conduz.botaoAposReabrir != "&Fechar") d.t.FalhaSalvoSoLeitura("o pedido não reabriu");
    }
    // Ends whatever transaction this session still has open, so MostraGravados reads in a new one,
    // after the library's connection has done its writing.
    d.sessao->execute("COMMIT");
    MostraGravados(d);
}

} // namespace host
