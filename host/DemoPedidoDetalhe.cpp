// The main job's order header window: a stored demo order opened from the list, its header, items
// and credit printed, a save refused by a check with its message, then an observation typed and
// saved; and a new order started and left. The windows are reached by component names only.
#include "host/BancoDemo.h"
#include "host/ConduzDemo.h"
#include "host/DemoPedidos.h"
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
#include "platform/vcl/cxGrid.h"

#include <fstream>
#include <sstream>

namespace host {

namespace {

// Types into the field an edit or memo of the window is bound to, as leaving the control would.
void Digita(rtl::TCustomForm& janela, const std::string& nome, const std::string& texto) {
    auto* c = dynamic_cast<rtl::TDBBinding*>(janela.FindComponent(nome));
    if (c == nullptr || c->Field() == nullptr)
        throw rtl::Exception("A janela não tem o campo de " + nome + ".");
    if (texto.empty())
        c->Field()->Clear();
    else
        c->Field()->SetAsString(texto);
}

// Drives the list and, inside it, the header window; answers the questions the save asks and
// writes every other message into the transcript.
class ConduzDetalhe : public ConduzDemo {
public:
    explicit ConduzDetalhe(Transcricao& t) : ConduzDemo(t) {}

    void Run(rtl::TCustomForm& janela) override {
        if (janela.Name() == "F_DigitacaoPedido") return Lista(janela);
        if (janela.Name() == "F_DigitacaoPedidoDetalhe") return novo_ ? Novo(janela) : Alteracao(janela);
        Passa(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        if (pedido.Text == "Fechar o pedido?") {
            t_.Linha("pergunta: " + pedido.Text + " -> Não");
            return {rtl::mrNo, {}};
        }
        mensagens_.push_back(pedido.Text);
        return MensagemNao(pedido);
    }

    bool ok = true;

private:
    void Lista(rtl::TCustomForm& janela) {
        Peca<rtl::TComboBox>(janela, "ComboPeriodo").SetItemIndex(4);
        Peca<rtl::TSpeedButton>(janela, "B_Localiza").Click();
        t_.Linha("lista: Este Mês; Altera no pedido corrente");
        Peca<rtl::TSpeedButton>(janela, "B_Altera").Click();
        novo_ = true;
        t_.Linha("lista: Novo");
        Peca<rtl::TSpeedButton>(janela, "B_Novo").Click();
        janela.SetModalResult(rtl::mrOk);
    }

    void Alteracao(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        t_.Linha("pedido " + TextoDoCampo(janela, "DBTextNumeroPedido") + ", cliente " +
                 TextoDoCampo(janela, "DBEdit4") + ", representante " + TextoDoCampo(janela, "DBEdit1") +
                 ", categoria " + TextoDoCampo(janela, "DBEdit3") + ", tabela " +
                 TextoDoCampo(janela, "DBEdit5") + ", condição " + TextoDoCampo(janela, "DBEdit6"));
        auto& itens = Peca<rtl::TcxCustomGridTableView>(janela, "cxGridItensDBTV");
        t_.Linha("itens: " + std::to_string(itens.RecordCountShown()));
        t_.Linha("crédito: limite " + TextoDoCampo(janela, "dbLimiteCreditoC") + ", saldo " +
                 TextoDoCampo(janela, "dbSaldoC") + ", pedidos pendentes " +
                 TextoDoCampo(janela, "dbPedPendenteC"));
        // A reserved invoice number without its series: the save refuses it and keeps the window.
        Peca<rtl::TPanel>(janela, "pnlNumeroReservado").SetVisible(true);
        Digita(janela, "DBEditNumeroReservado", "55");
        Digita(janela, "DBEditSerieReservado", "");
        t_.Linha("digita: Número Nota Fiscal Reservado 55, sem série; Grava");
        const std::size_t antes = mensagens_.size();
        try {
            Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
            t_.Linha("gravou (não devia)");
            ok = false;
        } catch (const rtl::EAbort&) {
            t_.Linha(std::string("gravação recusada; a janela segue aberta: ") +
                     (janela.Visible() ? "sim" : "não"));
        }
        if (mensagens_.size() != antes + 1) ok = false;
        Digita(janela, "DBEditNumeroReservado", "");
        Digita(janela, "DBMemo5", "Entregar na doca 2 até as 9h");
        t_.Linha("digita: número reservado apagado, Observações do Pedido \"Entregar na doca 2 até as 9h\"; "
                 "Grava");
        Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
        t_.Linha("gravado");
    }

    void Novo(rtl::TCustomForm& janela) {
        t_.Linha("janela nova: pedido " + TextoDoCampo(janela, "DBTextNumeroPedido") + ", situação " +
                 TextoDoCampo(janela, "txtSituacaoPedido"));
        t_.Linha("Sair sem gravar");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        if (janela.Visible()) janela.SetModalResult(rtl::mrCancel);
    }

    bool novo_ = false;
    std::vector<std::string> mensagens_;
};

// The demo data the save checks read, also in a demo database made by an earlier version (the
// instalments mark it: the demo had none before).
void GaranteDadosGravacao(Demonstracao& d) {
    d.sessao->execute("COMMIT");
    const auto r = d.sessao->execute("SELECT COUNT(*) FROM MORVA_VEN.PARCELA_CONDICAO");
    if (!r.result.rows.empty() && r.result.rows[0][0].asInteger() > 0) return;
    std::ifstream in(PastaDemo() / "demo_pedido_detalhe.sql", std::ios::binary);
    if (!in) throw rtl::Exception("Não foi possível ler os dados de demonstração da gravação de pedidos.");
    std::stringstream s;
    s << in.rdbuf();
    d.banco->runScript(s.str());
    // The library's connection sees the new rows from its next transaction on.
    d.sessao->execute("COMMIT");
    d.t.Linha("dados de demonstração: CEPs, parcelas e condições por situação, tabelas dos representantes");
}

} // namespace

void DemoPedidoDetalhe(Demonstracao& d) {
    // Part of the order-entry step: the transcript's step numbers stay as they were.
    d.t.Linha("detalhe do pedido: alterar um pedido da lista, uma gravação recusada, gravar; um pedido novo");
    GaranteDadosGravacao(d);
    auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    ConduzDetalhe conduz(d.t);
    TentaNaSessao(d, "Ex_F_DigitacaoPedido", [&] { exDigitacao(nullptr, 1); });
    const auto r = d.sessao->execute("SELECT TO_CHAR(NUMERO_PEDIDO), OBSERVACAO_PEDIDO FROM MORVA_VEN.PEDIDO "
                                     "WHERE OBSERVACAO_PEDIDO IS NOT NULL "
                                     "ORDER BY NUMERO_PEDIDO");
    for (const auto& linha : r.result.rows)
        d.t.Linha("no banco: pedido " + linha[0].asText() + ", observação \"" + linha[1].asText() + "\"");
    if (!conduz.ok) d.t.FalhaSalvoSoLeitura("a gravação com número reservado sem série não foi recusada com uma mensagem");
}

} // namespace host
