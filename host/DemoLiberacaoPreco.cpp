// The main job's price release and credit-limit request: a demo order opened in its header
// window, the order's first item focused in the item grid and its release button clicked (the
// release detail it opens refuses a price outside the user's rights, then saves one at the table
// price), and a credit-limit request from the header's credit button.
#include "host/BancoDemo.h"
#include "host/ConduzDemo.h"
#include "host/Demonstracao.h"
#include "host/PecasJanela.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DB.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

namespace {

// Writes through the bound data field and not into the control's text, so it works for any control
// that is a TDBBinding, edits and memos alike. A missing component, one that is not data-bound and
// one without a field all end in the same exception, which names the component.
void Campo(rtl::TCustomForm& janela, const std::string& nome, const std::string& texto) {
    auto* c = dynamic_cast<rtl::TDBBinding*>(janela.FindComponent(nome));
    if (c == nullptr || c->Field() == nullptr) throw rtl::Exception("A janela não tem o campo de " + nome + ".");
    c->Field()->SetAsString(texto);
}

// Walks the price release and the credit request as nested windows: the list opens the order, and
// two clicks in Cabecalho open the release and the request, each handled by its own method while
// that click is pending. The public members carry the outcome to DemoLiberacaoPreco, which
// compares them with the database, so the object must outlive the call that opens the list.
class ConduzLiberacao : public ConduzDemo {
public:
    ConduzLiberacao(Transcricao& t, std::int64_t pedido) : ConduzDemo(t), pedido_(pedido) {}

    void Run(rtl::TCustomForm& janela) override {
        const std::string nome = janela.Name();
        if (nome == "F_DigitacaoPedido") return Lista(janela);
        if (nome == "F_DigitacaoPedidoDetalhe") return Cabecalho(janela);
        if (nome == "F_LiberacaoPrecoDetalhe") return Liberacao(janela);
        if (nome == "F_Solicita_Alteracao_Limite_Credito_Detalhe") return Solicitacao(janela);
        Passa(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        // Every dialog's text is kept before it is answered. The refusal of the price reaches the
        // caller this way, since the exception caught in Liberacao is not looked into.
        mensagens.push_back(pedido.Text);
        return MensagemNao(pedido);
    }

    std::vector<std::string> mensagens;
    // Both flags stay false when their window is never opened or its save ends in an exception,
    // and the caller reports each of them separately.
    bool liberada = false;
    bool solicitada = false;
    // Key of the release that was saved, filled once the window has accepted it. The caller uses
    // it to find that one row among releases from earlier runs.
    std::string idLiberacao;

private:
    void Lista(rtl::TCustomForm& janela) {
        // An open order: a closed one keeps the item grid's release button disabled.
        AlteraDaLista(janela, pedido_, "lista: Este Mês; pedido " + std::to_string(pedido_) + " (aberto); Altera");
    }

    void Cabecalho(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\", pedido " +
                 TextoDoCampo(janela, "DBTextNumeroPedido"));
        // The release list belongs to the order window as a component and is not shown, so it is
        // looked up here instead of arriving through Run.
        auto* lista = dynamic_cast<rtl::TCustomForm*>(janela.FindComponent("F_LiberacaoPreco"));
        if (lista == nullptr) throw rtl::Exception("A janela do pedido não tem a lista de liberações de preço.");
        t_.Linha("lista de liberações (oculta): " + lista->Name() + " \"" + lista->Caption() + "\"");
        // The item must have the focus before the release button is looked at and clicked, because
        // the release is made for the focused item. This call also fills produto_ and preco_ for
        // the transcript line below.
        FocaPrimeiroItem(Peca<rtl::TcxCustomGridTableView>(janela, "cxGridItensDBTV"));
        auto& liberar = Peca<rtl::TSpeedButton>(janela, "btnLiberarPrecoVenda");
        t_.Linha("itens: linha 1, produto " + produto_ + ", preço " + preco_ + "; botão \"" + liberar.Caption() +
                 "\" (" + (liberar.Visible() ? "visível" : "oculto") + ", " +
                 (liberar.Enabled() ? "habilitado" : "desabilitado") + ")");
        // This click goes through the input layer and reports whether it could be made, so a
        // button the user could not press stops the step. Liberacao runs inside it, and the
        // release is finished when it returns.
        if (!rtl::Input::Click(liberar)) throw rtl::Exception("O botão Liberar Preço do item não pôde ser clicado.");

        auto& credito = Peca<rtl::TSpeedButton>(janela, "B_SolicitaCredito");
        t_.Linha("botão Solicitar Crédito: " + std::string(credito.Enabled() ? "habilitado" : "desabilitado"));
        // The enabled state is written to the transcript but does not decide whether the click is
        // made. Whether the request window really came up and saved is told by solicitada.
        credito.Click();
        t_.Linha("Sair do pedido");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        // Closes the order when Sair has left it visible, so that control returns to the list.
        if (janela.Visible()) janela.SetModalResult(rtl::mrCancel);
    }

    // Focuses the grid's first item, as the user's click on it, and notes its product and price as shown.
    void FocaPrimeiroItem(rtl::TcxCustomGridTableView& itens) {
        // Without a row there is nothing to focus and no first record to read, so an empty grid is
        // refused before either is tried.
        if (itens.RecordCountShown() == 0) throw rtl::Exception("O pedido não mostra itens.");
        itens.SetFocusedRowIndex(0);
        // Takes the text as the grid displays it, with the column's formatting, and not the
        // field's value. A field without a column in the grid gives an empty text instead of an
        // error.
        auto texto = [&itens](const char* campo) {
            rtl::TcxGridColumn* c = itens.GetColumnByFieldName(campo);
            return c == nullptr ? std::string() : itens.Records(0).DisplayTexts(c->Index());
        };
        produto_ = texto("CODIGO_PRODUTO");
        preco_ = texto("VALOR_UNITARIO");
    }

    void Liberacao(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        auto* preco = dynamic_cast<rtl::TDBBinding*>(janela.FindComponent("DBEdit4"));
        if (preco == nullptr || preco->Field() == nullptr) throw rtl::Exception("A liberação não tem o preço.");
        // The price field leads to the data set of the release being edited. The same reference
        // serves below to tell a new release from a stored one and, after saving, to read its key.
        rtl::TDataSet& liberacao = *preco->Field()->DataSet();
        // The key is printed only for a release that already exists; one still being inserted is
        // described as new.
        t_.Linha(liberacao.State() == rtl::dsInsert
                     ? std::string("nova liberação, preenchida pelo pedido")
                     : "a liberação " + liberacao.FieldByName("ID_LIBERACAO_PRECO")->AsString() +
                           " do item, já gravada, em alteração");
        // The button gave the order's values: the keys stay as the order has them.
        const bool travados = !Peca<rtl::TWinControl>(janela, "DBEdit1").Enabled() &&
                              !Peca<rtl::TWinControl>(janela, "DBEdit2").Enabled();
        t_.Linha("do pedido: representante " + TextoDoCampo(janela, "DBEdit3") + " (" +
                 TextoDoCampo(janela, "DBText3") + "), cliente " + TextoDoCampo(janela, "DBEdit1") + " (" +
                 TextoDoCampo(janela, "DBText1") + "), tabela " + TextoDoCampo(janela, "DBEdit5") + " (" +
                 TextoDoCampo(janela, "DBText5") + "), produto " + TextoDoCampo(janela, "DBEdit2") + " (" +
                 TextoDoCampo(janela, "DBText2") + "), Preço Liberado " + TextoDoCampo(janela, "DBEdit4") +
                 (travados ? "; cliente e produto travados" : "; cliente e produto livres"));
        // The table price is taken twice: as text for the transcript and, through the field, as a
        // number for the calculation. Working from the number avoids parsing a formatted price.
        const std::string anterior = TextoDoCampo(janela, "DBText4");
        t_.Linha("preço de tabela (Preço Anterior): " + anterior);
        auto* campoAnterior = dynamic_cast<rtl::TDBBinding*>(janela.FindComponent("DBText4"))->Field();
        const double tabela = campoAnterior->AsFloat();
        // Ten per cent below the table: the demo user has no band and no right to go outside them.
        Campo(janela, "DBEdit4", rtl::FloatToStr(tabela * 0.9));
        t_.Linha("digita: Preço Liberado " + TextoDoCampo(janela, "DBEdit4") + "; Grava");
        // A price below the table must be refused. With a table price of 100, the attempt is 90.
        // EAbort is the refusal and leaves the window open for the second attempt; other
        // exceptions are errors and go on up.
        try {
            Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
            t_.Linha("gravou (não devia)");
        } catch (const rtl::EAbort&) {
            t_.Linha("gravação recusada; a janela segue aberta");
        }
        // The same record is corrected and saved again at the table price, which needs no special
        // right. This click is outside a try, so a refusal here ends the release step.
        Campo(janela, "DBEdit4", rtl::FloatToStr(tabela));
        t_.Linha("digita: Preço Liberado " + TextoDoCampo(janela, "DBEdit4") + " (o de tabela); Grava");
        Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
        // The window counts as saved when it has closed or has a modal result. One that is still
        // visible without a result has rejected the price, and the key is then not taken.
        liberada = !janela.Visible() || janela.ModalResult() != rtl::mrNone;
        // The release this step saved, new or changed, whoever wrote it first.
        if (liberada) idLiberacao = liberacao.FieldByName("ID_LIBERACAO_PRECO")->AsString();
        t_.Linha(liberada ? "liberação gravada" : "a liberação não foi gravada");
    }

    void Solicitacao(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        t_.Linha("cliente " + TextoDoCampo(janela, "DBE_Codigo") + " (" + TextoDoCampo(janela, "DBT_RazaoSocial") +
                 "), código " + (Peca<rtl::TWinControl>(janela, "DBE_Codigo").Enabled() ? "livre" : "travado") +
                 ", origem " + TextoDoCampo(janela, "DBT_Origem") + ", situação " +
                 TextoDoCampo(janela, "DBT_Situacao"));
        t_.Linha("situação do cliente: limite " + TextoDoCampo(janela, "DBT_LimiteCreditoC") + ", débito " +
                 TextoDoCampo(janela, "DBT_DebitoC") + ", pedidos pendentes " +
                 TextoDoCampo(janela, "DBT_PedidosPendentesC") + ", saldo " + TextoDoCampo(janela, "DBT_SaldoC"));
        // The limit and the reason are the two values typed here; the client and origin shown
        // above come from the order window.
        Campo(janela, "DBE_LimiteSolicitado", "50000");
        Campo(janela, "DBM_Motivo", "Pedido acima do limite atual");
        t_.Linha("digita: Limite Solicitado 50.000,00, Motivo \"Pedido acima do limite atual\"; Grava");
        Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
        // Reached when the save returns without an exception. The caller also looks for a row in
        // the database before it accepts the request as made.
        solicitada = true;
    }

    std::int64_t pedido_;
    // Product and price of the focused item as the grid shows them. FocaPrimeiroItem fills them,
    // and they are read after it has run.
    std::string produto_, preco_;
};

// A demo database written before a rolled-back number stayed taken across runs can hold a release
// keyed by the sequence's next number: the sequence is taken past the stored keys.
void SequenciaAlemDasLiberacoes(Demonstracao& d) {
    // NVL turns the maximum of an empty table into 0, so the limit is a number in that case too.
    const auto maior = d.sessao->execute("SELECT NVL(MAX(ID_LIBERACAO_PRECO), 0) FROM MORVA_VEN.LIBERACAO_PRECO");
    const std::int64_t limite = maior.result.rows.empty() ? 0 : maior.result.rows[0][0].asInteger();
    d.sessao->execute("COMMIT");
    // Draws numbers until one passes the highest stored key. With a highest key of 7 and a
    // sequence about to give 1, the draws are 1 to 8, which is the limite + 1 passes the loop
    // allows. A sequence already beyond the limit costs one number.
    for (std::int64_t k = 0; k <= limite; ++k) {
        const auto r = d.sessao->execute("SELECT MORVA_VEN.SQ_LIBERACAO_PRECO.NEXTVAL FROM DUAL");
        if (r.result.rows.empty() || r.result.rows[0][0].asInteger() > limite) break;
    }
    d.sessao->execute("COMMIT");
}

} // namespace

void DemoLiberacaoPreco(Demonstracao& d) {
    d.t.Linha("liberação de preço e solicitação de limite de crédito a partir do pedido");
    d.sessao->execute("COMMIT");
    SequenciaAlemDasLiberacoes(d);
    // The credit-analysis switch, the demo user's right to request and his right to the item grid's
    // release button, for this step only.
    const auto antes = d.sessao->execute(
        "SELECT NVL(ATIVAR_CONTROLE_ANALI_CREDITO, 0) FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    // The old values have to be read before Prepara overwrites them, as they are what the put-back
    // writes. A missing row counts as 0.
    const double chave = antes.result.rows.empty() ? 0 : antes.result.rows[0][0].asReal();
    const auto direito = d.sessao->execute(
        "SELECT NVL(PERMITE_LIBERAR_PRECO_VENDA, 0) FROM MORVA_RH.FUNCIONARIO WHERE USERNAME = :U",
        {{"U", d.opcoes.usuario}});
    const double liberaPreco = direito.result.rows.empty() ? 0 : direito.result.rows[0][0].asReal();
    // The company's credit control and the user's release right, lent for the step: put back however
    // it ends. The user's name goes in as a bind, never into the SQL text.
    const server::Binds usuario = {{"U", server::Value(d.opcoes.usuario)}};
    // Writes both switches together and serves both directions: 1 and 1 to lend them, the saved
    // values to put them back. The casts expect whole-number flags, since a fraction would be cut
    // off.
    const auto poe = [&](server::Session& p, double controle, double libera) {
        p.execute("UPDATE MORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = :V WHERE CODIGO_EMPRESA = 1",
                  {{"V", server::Value(static_cast<std::int64_t>(controle))}});
        p.execute("UPDATE MORVA_RH.FUNCIONARIO SET PERMITE_LIBERAR_PRECO_VENDA = :V WHERE USERNAME = :U",
                  {{"V", server::Value(static_cast<std::int64_t>(libera))}, {"U", server::Value(d.opcoes.usuario)}});
    };
    Prepara(d, [&](server::Session& p) {
        poe(p, 1, 1);
        // The user's permission row is deleted before it is inserted, so a row from an earlier run
        // does not end up duplicated.
        p.execute("DELETE FROM MORVA_VEN.PERMISSAO_ANALISE_CREDITO WHERE CODIGO_EMPRESA = 1 AND USUARIO = :U", usuario);
        p.execute("INSERT INTO MORVA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) "
                  "VALUES (1, :U, 1)",
                  usuario);
    });
    // The saved values are copied into the closure, while poe is held by reference. That works
    // because poe is declared earlier and is therefore destroyed after volta. From here on each
    // way out of the function, including the early return below, puts the switches back.
    const Emprestimo volta(d, [&, chave, liberaPreco](server::Session& p) { poe(p, chave, liberaPreco); });

    // The first open order of company 1 with items, typed here and not derived from another.
    const auto r = d.sessao->execute(
        "SELECT MIN(P.NUMERO_PEDIDO) FROM MORVA_VEN.PEDIDO P WHERE P.CODIGO_EMPRESA = 1 AND NVL(P.FECHADO, 0) = 0 "
        "AND P.SEQUENCIAL_PEDIDO_ORIGEM IS NULL AND EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_PEDIDO I "
        "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)");
    // MIN without a matching order still returns one row, holding a null, so testing for an empty
    // result alone would let a null order number through.
    if (r.result.rows.empty() || r.result.rows[0][0].isNull()) {
        d.t.Falha("a demonstração não tem pedido aberto com item da empresa 1 para a liberação de preço");
        return;
    }
    // Declared at function level, not in an inner block, because its flags, key and messages are
    // read down to the last check.
    ConduzLiberacao conduz(d.t, r.result.rows[0][0].asInteger());
    auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    TentaNaSessao(d, "Ex_F_DigitacaoPedido", [&] { exDigitacao(nullptr, 1); });

    // The release is found by the key noted in the window, compared as text on both sides because
    // idLiberacao is a string.
    const auto lib = d.sessao->execute(
        "SELECT TO_CHAR(L.ID_LIBERACAO_PRECO), P.CODIGO_PRODUTO, L.PRECO_ANTERIOR, L.PRECO_LIBERADO, L.USUARIO, "
        "L.LIBERADO_PRECO_FORA_ALCADA FROM MORVA_VEN.LIBERACAO_PRECO L "
        "JOIN MORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
        "WHERE TO_CHAR(L.ID_LIBERACAO_PRECO) = :ID ORDER BY L.ID_LIBERACAO_PRECO",
        {{"ID", server::Value(conduz.idLiberacao)}});
    for (const auto& linha : lib.result.rows)
        d.t.Linha("no banco: liberação " + TextoDoBanco(linha[0]) + ", produto " + TextoDoBanco(linha[1]) +
                  ", anterior " + TextoDoBanco(linha[2]) + ", liberado " + TextoDoBanco(linha[3]) +
                  ", usuário " + TextoDoBanco(linha[4]) + ", fora da alçada " + TextoDoBanco(linha[5]));
    // Lists all stored requests, including those of earlier runs, in key order. A row here does
    // not prove that this run made a request, which is why solicitada is tested along with it
    // below.
    const auto sol = d.sessao->execute(
        "SELECT TO_CHAR(ID_LIMITE_SOLICITACAO), TO_CHAR(CODIGO_CLIENTE), VALOR_SOLICITADO, MOTIVO, SITUACAO, ORIGEM, "
        "USUARIO FROM MORVA_FIN.LIMITE_SOLICITACAO ORDER BY ID_LIMITE_SOLICITACAO");
    for (const auto& linha : sol.result.rows)
        d.t.Linha("no banco: solicitação " + TextoDoBanco(linha[0]) + ", cliente " + TextoDoBanco(linha[1]) +
                  ", valor " + TextoDoBanco(linha[2]) + ", motivo \"" + TextoDoBanco(linha[3]) +
                  "\", situação " + TextoDoBanco(linha[4]) + ", origem " + TextoDoBanco(linha[5]) +
                  ", usuário " + TextoDoBanco(linha[6]));

    d.sessao->execute("COMMIT");
    // Each save needs two agreeing signs, the window's outcome and a row in the database. Either
    // one missing is recorded, and the three checks are independent, so one run can report more
    // than one problem.
    if (!conduz.liberada || lib.result.rows.empty()) d.t.FalhaSalvoSoLeitura("a liberação de preço do item não foi gravada");
    if (!conduz.solicitada || sol.result.rows.empty()) d.t.FalhaSalvoSoLeitura("a solicitação de limite de crédito não foi gravada");
    // At least one dialog must have appeared during the windows. The text is not compared, so a
    // change in the wording of the refusal does not affect this check.
    if (conduz.mensagens.empty()) d.t.FalhaSalvoSoLeitura("a liberação fora da alçada não foi recusada com uma mensagem");
}

} // namespace host
