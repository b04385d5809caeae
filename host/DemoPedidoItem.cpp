// The main job's order item window: a stored demo order opened from the list, the item window
// opened with the header's add button, a product and quantity typed with the price the table gives,
// saved with the save button, which closes the window. The windows are reached by component names.
#include "host/BancoDemo.h"
#include "host/ConduzDemo.h"
#include "host/DemoPedidos.h"
#include "host/Demonstracao.h"
#include "host/PecasJanela.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/data/DB.h"
#include "platform/vcl/cxGrid.h"

#include <fstream>
#include <sstream>

namespace host {

namespace {

// Drives the list, the header window and the item window inside it; writes every message and
// question into the transcript.
class ConduzItem : public ConduzDemo {
public:
    explicit ConduzItem(Transcricao& t) : ConduzDemo(t) {}

    void Run(rtl::TCustomForm& janela) override {
        if (janela.Name() == "F_DigitacaoPedido") return Lista(janela);
        if (janela.Name() == "F_DigitacaoPedidoDetalhe") return Detalhe(janela);
        if (janela.Name() == "F_DigitacaoPedidoDetalheProduto") return Item(janela);
        Passa(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        if (!pedido.Buttons.Contains(rtl::mbYes)) ++mensagens;
        return PerguntaNao(pedido);
    }

    int mensagens = 0;
    int itensAntes = -1, itensDepois = -1;

private:
    void Lista(rtl::TCustomForm& janela) {
        // An open order: a closed one opens its items locked.
        AlteraDaLista(janela, 1003, "lista: Este Mês; pedido 1003 (aberto); Altera");
    }

    void Detalhe(rtl::TCustomForm& janela) {
        auto& itens = Peca<rtl::TcxCustomGridTableView>(janela, "cxGridItensDBTV");
        itensAntes = itens.RecordCountShown();
        t_.Linha("janela: " + janela.Name() + ", pedido " + TextoDoCampo(janela, "DBTextNumeroPedido") +
                 ", itens: " + std::to_string(itensAntes));
        t_.Linha("itens: Adiciona");
        Peca<rtl::TSpeedButton>(janela, "B_Adiciona").Click();
        itensDepois = itens.RecordCountShown();
        t_.Linha("de volta ao pedido: itens " + std::to_string(itensDepois));
        t_.Linha("Sair");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        if (janela.Visible()) janela.SetModalResult(rtl::mrCancel);
    }

    void Item(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        Digita(janela, "Codigo_Produto", "1001");
        rtl::Input::Focus(Peca<rtl::TWinControl>(janela, "DBEdit2"));
        t_.Linha("produto 1001: " + TextoDoCampo(janela, "DBText1") + ", preço " + TextoDoCampo(janela, "DBEdit3") +
                 " " + Peca<rtl::TControl>(janela, "lb_descricao_preco").Caption());
        Digita(janela, "DBEdit2", "12");
        if (TextoDoCampo(janela, "DBEdit3").empty()) Digita(janela, "DBEdit3", "60");
        // Back to the product edit (leaving the price would save and start the next item).
        rtl::Input::Focus(Peca<rtl::TWinControl>(janela, "Codigo_Produto"));
        t_.Linha("quantidade 12, preço " + TextoDoCampo(janela, "DBEdit3") + ", total " +
                 TextoDoCampo(janela, "DBText3") + ", " + Peca<rtl::TControl>(janela, "lbDescMedia").Caption() + " " +
                 Peca<rtl::TControl>(janela, "lbMedia").Caption());
        t_.Linha("Grava: o item é gravado e a janela fecha");
        Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
        if (janela.Visible() && janela.ModalResult() == rtl::mrNone) janela.SetModalResult(rtl::mrCancel);
    }

    static void Digita(rtl::TCustomForm& janela, const std::string& nome, const std::string& texto) {
        auto& c = Peca<rtl::TWinControl>(janela, nome);
        rtl::Input::Focus(c);
        rtl::Input::Type(c, texto);
    }

};

// The product lines, materials and units the item window reads, also in a demo database made by an
// earlier version (no granted line marks it).
void GaranteDadosItem(Demonstracao& d) {
    // The demo items took their keys by hand: the sequence is moved on while the number it gives
    // next is a stored key, so the library's item finds its key free. A later run finds it past them
    // already; a key taken by hand far ahead (another step's item) is never walked up to.
    const auto numero = [](const server::ExecResult& r) {
        return r.result.rows.empty() ? std::int64_t{0} : r.result.rows[0][0].asInteger();
    };
    const auto proximo = [&] {
        const auto v = numero(d.sessao->execute("SELECT MORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL FROM DUAL"));
        // Nothing stays open for the library's connection to wait on.
        d.sessao->execute("COMMIT");
        return v;
    };
    const auto guardado = [&](std::int64_t k) {
        return numero(d.sessao->execute("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :K",
                                        {{"K", server::Value(k)}})) > 0;
    };
    d.sessao->execute("COMMIT");
    for (std::int64_t v = proximo(); guardado(v + 1);)
        v = proximo();
    d.sessao->execute("COMMIT");
    const auto r = d.sessao->execute("SELECT COUNT(*) FROM MORVA_VEN.LINHA_REPRESENTANTE");
    if (!r.result.rows.empty() && r.result.rows[0][0].asInteger() > 0) return;
    std::ifstream in(PastaDemo() / "demo_pedido_item.sql", std::ios::binary);
    if (!in) throw rtl::Exception("Não foi possível ler os dados de demonstração dos itens de pedido.");
    std::stringstream s;
    s << in.rdbuf();
    d.banco->runScript(s.str());
    d.sessao->execute("COMMIT");
    d.t.Linha("dados de demonstração: linhas dos representantes, materiais e unidades");
}

} // namespace

void DemoPedidoItem(Demonstracao& d) {
    // Part of the order-entry step: the transcript's step numbers stay as they were.
    d.t.Linha("item do pedido: um item digitado na janela de itens de um pedido da lista");
    GaranteDadosItem(d);
    const auto antes = d.sessao->execute("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO");
    // The library's connection writes the item: this session holds nothing open meanwhile.
    d.sessao->execute("COMMIT");
    auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    ConduzItem conduz(d.t);
    TentaNaSessao(d, "Ex_F_DigitacaoPedido", [&] { exDigitacao(nullptr, 1); });
    const auto depois = d.sessao->execute("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO");
    const auto n = [](const server::ExecResult& r) { return r.result.rows.empty() ? 0 : r.result.rows[0][0].asInteger(); };
    d.t.Linha("no banco: itens de pedido " + std::to_string(n(antes)) + " -> " + std::to_string(n(depois)));
    if (n(depois) != n(antes) + 1) d.t.FalhaSalvoSoLeitura("o item digitado na janela de itens não foi gravado");
}

} // namespace host
