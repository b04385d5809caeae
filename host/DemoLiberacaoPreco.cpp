// The main job's price release and credit-limit request: a demo order opened in its header
// window, the header's hidden price-release list driven for the order's first item as the item
// grid's release button will drive it (a release refused outside the user's rights, then one at
// the table price saved), and a credit-limit request from the header's credit button.
#include "host/BancoDemo.h"
#include "host/Demonstracao.h"
#include "host/PecasJanela.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DB.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

namespace {

void Campo(rtl::TCustomForm& janela, const std::string& nome, const std::string& texto) {
    auto* c = dynamic_cast<rtl::TDBBinding*>(janela.FindComponent(nome));
    if (c == nullptr || c->Field() == nullptr) throw rtl::Exception("A janela não tem o campo de " + nome + ".");
    c->Field()->SetAsString(texto);
}

// Types a code and leaves the edit, as the user does.
void DigitaESai(rtl::TCustomForm& janela, const std::string& nome, const std::string& texto) {
    Campo(janela, nome, texto);
    Peca<rtl::TWinControl>(janela, nome).DoExit();
}

struct Item {
    std::string numeroPedido, produto, preco;
};

class ConduzLiberacao : public rtl::ModalDriver, public rtl::DialogResponder {
public:
    ConduzLiberacao(Transcricao& t, Item item) : t_(t), item_(std::move(item)) {
        modalAnterior_ = rtl::InstallModalDriver(this);
        dialogoAnterior_ = rtl::InstallDialogResponder(this);
    }
    ~ConduzLiberacao() override {
        rtl::InstallModalDriver(modalAnterior_);
        rtl::InstallDialogResponder(dialogoAnterior_);
    }
    ConduzLiberacao(const ConduzLiberacao&) = delete;
    ConduzLiberacao& operator=(const ConduzLiberacao&) = delete;

    void Run(rtl::TCustomForm& janela) override {
        const std::string nome = janela.Name();
        if (nome == "F_DigitacaoPedido") return Lista(janela);
        if (nome == "F_DigitacaoPedidoDetalhe") return Cabecalho(janela);
        if (nome == "F_LiberacaoPrecoDetalhe") return Liberacao(janela);
        if (nome == "F_Solicita_Alteracao_Limite_Credito_Detalhe") return Solicitacao(janela);
        if (modalAnterior_ != nullptr) modalAnterior_->Run(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        std::string texto = pedido.Text;
        for (char& c : texto)
            if (c == '\r' || c == '\n') c = ' ';
        t_.Linha("mensagem: " + texto);
        mensagens.push_back(pedido.Text);
        return {pedido.Buttons.Contains(rtl::mbYes) ? rtl::mrNo : rtl::mrOk, {}};
    }

    std::vector<std::string> mensagens;
    bool liberada = false;
    bool solicitada = false;

private:
    void Lista(rtl::TCustomForm& janela) {
        Peca<rtl::TComboBox>(janela, "ComboPeriodo").SetItemIndex(4);
        Peca<rtl::TSpeedButton>(janela, "B_Localiza").Click();
        t_.Linha("lista: Este Mês; Altera no pedido corrente");
        Peca<rtl::TSpeedButton>(janela, "B_Altera").Click();
        janela.SetModalResult(rtl::mrOk);
    }

    void Cabecalho(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\", pedido " +
                 TextoDoCampo(janela, "DBTextNumeroPedido"));
        auto* lista = dynamic_cast<rtl::TCustomForm*>(janela.FindComponent("F_LiberacaoPreco"));
        if (lista == nullptr) throw rtl::Exception("A janela do pedido não tem a lista de liberações de preço.");
        t_.Linha("lista de liberações (oculta): " + lista->Name() + " \"" + lista->Caption() + "\"");
        auto& empresa = Peca<rtl::TDBLookupComboBox>(*lista, "DBLookupComboBox1");
        empresa.Pick(1);
        Peca<rtl::TSpeedButton>(*lista, "B_Localiza").Click();
        t_.Linha("empresa: " + empresa.Text() + "; Localiza; Novo (botão de liberação do item " + item_.produto +
                 ", preço " + item_.preco + ")");
        Peca<rtl::TSpeedButton>(*lista, "B_Novo").Click();

        auto& credito = Peca<rtl::TSpeedButton>(janela, "B_SolicitaCredito");
        t_.Linha("botão Solicitar Crédito: " + std::string(credito.Enabled() ? "habilitado" : "desabilitado"));
        credito.Click();
        t_.Linha("Sair do pedido");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        if (janela.Visible()) janela.SetModalResult(rtl::mrCancel);
    }

    void Liberacao(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        DigitaESai(janela, "DBEdit3", cabecalho.representante);
        DigitaESai(janela, "DBEdit1", cabecalho.cliente);
        DigitaESai(janela, "DBEdit5", cabecalho.tabela);
        DigitaESai(janela, "DBEdit2", item_.produto);
        t_.Linha("digita: representante " + cabecalho.representante + " (" + TextoDoCampo(janela, "DBText3") +
                 "), cliente " + cabecalho.cliente + " (" + TextoDoCampo(janela, "DBText1") + "), tabela " +
                 cabecalho.tabela + " (" + TextoDoCampo(janela, "DBText5") + "), produto " + item_.produto + " (" +
                 TextoDoCampo(janela, "DBText2") + ")");
        const std::string anterior = TextoDoCampo(janela, "DBText4");
        t_.Linha("preço de tabela (Preço Anterior): " + anterior);
        auto* campoAnterior = dynamic_cast<rtl::TDBBinding*>(janela.FindComponent("DBText4"))->Field();
        const double tabela = campoAnterior->AsFloat();
        // Ten per cent below the table: the demo user has no band and no right to go outside them.
        Campo(janela, "DBEdit4", rtl::FloatToStr(tabela * 0.9));
        t_.Linha("digita: Preço Liberado " + TextoDoCampo(janela, "DBEdit4") + "; Grava");
        try {
            Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
            t_.Linha("gravou (não devia)");
        } catch (const rtl::EAbort&) {
            t_.Linha("gravação recusada; a janela segue aberta");
        }
        Campo(janela, "DBEdit4", rtl::FloatToStr(tabela));
        t_.Linha("digita: Preço Liberado " + TextoDoCampo(janela, "DBEdit4") + " (o de tabela); Grava");
        Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
        liberada = !janela.Visible() || janela.ModalResult() != rtl::mrNone;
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
        Campo(janela, "DBE_LimiteSolicitado", "50000");
        Campo(janela, "DBM_Motivo", "Pedido acima do limite atual");
        t_.Linha("digita: Limite Solicitado 50.000,00, Motivo \"Pedido acima do limite atual\"; Grava");
        Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
        solicitada = true;
    }

public:
    struct {
        std::string representante, cliente, tabela;
    } cabecalho;

private:
    Transcricao& t_;
    Item item_;
    rtl::ModalDriver* modalAnterior_ = nullptr;
    rtl::DialogResponder* dialogoAnterior_ = nullptr;
};

std::string Texto(const server::Value& v) {
    if (v.kind() == server::Value::Kind::Null) return "";
    if (v.kind() == server::Value::Kind::Text) return v.asText();
    return rtl::FloatToStr(v.asReal());
}

// A demo database written before a rolled-back number stayed taken across runs can hold a release
// keyed by the sequence's next number: the sequence is taken past the stored keys.
void SequenciaAlemDasLiberacoes(Demonstracao& d) {
    const auto maior = d.sessao->execute("SELECT NVL(MAX(ID_LIBERACAO_PRECO), 0) FROM MORVA_VEN.LIBERACAO_PRECO");
    const std::int64_t limite = maior.result.rows.empty() ? 0 : maior.result.rows[0][0].asInteger();
    d.sessao->execute("COMMIT");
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
    // The credit-analysis switch and the demo user's right to request, for this step only.
    const auto antes = d.sessao->execute(
        "SELECT NVL(ATIVAR_CONTROLE_ANALI_CREDITO, 0) FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    const double chave = antes.result.rows.empty() ? 0 : antes.result.rows[0][0].asReal();
    d.banco->runScript("UPDATE MORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1 WHERE CODIGO_EMPRESA = 1;\n"
                       "DELETE FROM MORVA_VEN.PERMISSAO_ANALISE_CREDITO WHERE CODIGO_EMPRESA = 1 AND USUARIO = '" +
                       d.opcoes.usuario + "';\n"
                       "INSERT INTO MORVA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) "
                       "VALUES (1, '" + d.opcoes.usuario + "', 1);\n");
    d.sessao->execute("COMMIT");

    // The order the list opens first, and its first item.
    const auto r = d.sessao->execute(
        "SELECT TO_CHAR(P.NUMERO_PEDIDO), PR.CODIGO_PRODUTO, I.VALOR_UNITARIO, TO_CHAR(ER.CODIGO_ENTIDADE), "
        "TO_CHAR(EC.CODIGO_ENTIDADE), TO_CHAR(T.NUMERO_TABELA) "
        "FROM MORVA_VEN.PEDIDO P JOIN MORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
        "JOIN MORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
        "JOIN MORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
        "JOIN MORVA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE "
        "JOIN MORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
        "JOIN MORVA_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE "
        "JOIN MORVA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO "
        "WHERE P.CODIGO_EMPRESA = 1 AND T.CODIGO_EMPRESA = 1 ORDER BY P.NUMERO_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO");
    if (r.result.rows.empty()) {
        d.t.Falha("a demonstração não tem pedido com item da empresa 1 para a liberação de preço");
        return;
    }
    const auto& l = r.result.rows[0];
    ConduzLiberacao conduz(d.t, {Texto(l[0]), Texto(l[1]), Texto(l[2])});
    conduz.cabecalho = {Texto(l[3]), Texto(l[4]), Texto(l[5])};
    auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    Tenta(d.t, [&] { exDigitacao(nullptr, 1); });

    const auto lib = d.sessao->execute(
        "SELECT TO_CHAR(L.ID_LIBERACAO_PRECO), P.CODIGO_PRODUTO, L.PRECO_ANTERIOR, L.PRECO_LIBERADO, L.USUARIO, "
        "L.LIBERADO_PRECO_FORA_ALCADA FROM MORVA_VEN.LIBERACAO_PRECO L "
        "JOIN MORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
        "WHERE L.USUARIO = USER ORDER BY L.ID_LIBERACAO_PRECO");
    for (const auto& linha : lib.result.rows)
        d.t.Linha("no banco: liberação " + Texto(linha[0]) + ", produto " + Texto(linha[1]) + ", anterior " +
                  Texto(linha[2]) + ", liberado " + Texto(linha[3]) + ", usuário " + Texto(linha[4]) +
                  ", fora da alçada " + Texto(linha[5]));
    const auto sol = d.sessao->execute(
        "SELECT TO_CHAR(ID_LIMITE_SOLICITACAO), TO_CHAR(CODIGO_CLIENTE), VALOR_SOLICITADO, MOTIVO, SITUACAO, ORIGEM, "
        "USUARIO FROM MORVA_FIN.LIMITE_SOLICITACAO ORDER BY ID_LIMITE_SOLICITACAO");
    for (const auto& linha : sol.result.rows)
        d.t.Linha("no banco: solicitação " + Texto(linha[0]) + ", cliente " + Texto(linha[1]) + ", valor " +
                  Texto(linha[2]) + ", motivo \"" + Texto(linha[3]) + "\", situação " + Texto(linha[4]) +
                  ", origem " + Texto(linha[5]) + ", usuário " + Texto(linha[6]));

    d.banco->runScript("UPDATE MORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = " +
                       std::to_string(static_cast<int>(chave)) + " WHERE CODIGO_EMPRESA = 1;\n");
    d.sessao->execute("COMMIT");
    if (!conduz.liberada || lib.result.rows.empty()) d.t.Falha("a liberação de preço do item não foi gravada");
    if (!conduz.solicitada || sol.result.rows.empty()) d.t.Falha("a solicitação de limite de crédito não foi gravada");
    if (conduz.mensagens.empty()) d.t.Falha("a liberação fora da alçada não foi recusada com uma mensagem");
}

} // namespace host
