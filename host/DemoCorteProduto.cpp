// The main job's product cut: an item of demo order 1003 cut by one unit of its measure in the cut
// dialog, with a justification, then the customer's cuts list read. The company cuts only while
// the step runs. The windows are reached by component names.
#include "host/BancoDemo.h"
#include "host/ConduzDemo.h"
#include "host/DemoPedidos.h"
#include "host/Demonstracao.h"
#include "host/PecasJanela.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DB.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <cstdint>

namespace host {

namespace {

// Cuts one unit from an item through the real windows and then checks the result in the database.
// DemoCorteProduto picks the item, notes its cut quantity, turns the company setting on, and calls
// the library's order entry with ConduzCorte installed. The driver goes from the list to the
// order, from there to the cut dialog and the cuts list, and reports through cortou whether the
// dialog closed by itself. The setting is put back before the cut quantity is read again and
// compared.
std::int64_t Numero(const server::ExecResult& r) {
    return r.result.rows.empty() || r.result.rows[0][0].isNull() ? 0 : r.result.rows[0][0].asInteger();
}

// Drives the list, the header window, the cut dialog and the cuts list; writes every message and
// question into the transcript.
class ConduzCorte : public ConduzDemo {
public:
    ConduzCorte(Transcricao& t, std::int64_t item) : ConduzDemo(t), item_(item) {}

    // Chooses the handler by the window's component name. The cut dialog and the cuts list open
    // from buttons of the order window, so Run is entered again while Detalhe is still waiting for
    // its click to return.
    void Run(rtl::TCustomForm& janela) override {
        if (janela.Name() == "F_DigitacaoPedido") return Lista(janela);
        if (janela.Name() == "F_DigitacaoPedidoDetalhe") return Detalhe(janela);
        if (janela.Name() == "F_DigitacaoPedidoCorteProduto") return Corte(janela);
        if (janela.Name() == "F_DigitacaoPedidoListaCortesProdutos") return Cortes(janela);
        Passa(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        return PerguntaNao(pedido);
    }

    // Set by Corte and read by DemoCorteProduto once the order entry has returned; it stays false
    // if the dialog never appeared.
    bool cortou = false;

private:
    void Lista(rtl::TCustomForm& janela) {
        AlteraDaLista(janela, 1003, "lista: Este Mês; pedido 1003; Altera");
    }

    void Detalhe(rtl::TCustomForm& janela) {
        auto& itens = Peca<rtl::TcxCustomGridTableView>(janela, "cxGridItensDBTV");
        rtl::TDataSource* fonte = itens.DataController().DataSource();
        // Locate also makes the item the current row, and the field values written below come from
        // that row. The null tests must stand before it.
        if (fonte == nullptr || fonte->DataSet() == nullptr ||
            !fonte->DataSet()->Locate("SEQUENCIAL_ITEM_PEDIDO", static_cast<double>(item_)))
            throw rtl::Exception("O pedido 1003 não mostra o item a cortar.");
        rtl::TDataSet& item = *fonte->DataSet();
        t_.Linha("item " + item.FieldByName("CODIGO_PRODUTO")->AsString() + " " + item.FieldByName("NOME")->AsString() +
                 ": quantidade " + item.FieldByName("QUANTIDADE")->AsString() + "; Cortar Produto");
        Clica(janela, "btnCortarProdutoPedido");
        // Searches for the item again, since the current row may have changed while the dialog was
        // open. If the row is not found, just this transcript line is left out; the final check
        // reads the database.
        if (fonte->DataSet()->Locate("SEQUENCIAL_ITEM_PEDIDO", static_cast<double>(item_)))
            t_.Linha("de volta ao pedido: quantidade " + fonte->DataSet()->FieldByName("QUANTIDADE")->AsString() +
                     ", cortado " + fonte->DataSet()->FieldByName("QUANTIDADE_CORTE")->AsString());
        t_.Linha("Lista de Cortes de Produtos");
        Clica(janela, "btnListaCortesProdutos");
        t_.Linha("Sair");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        // If the exit button left the window showing, this result ends its modal loop; otherwise
        // the step would wait here.
        if (janela.Visible()) janela.SetModalResult(rtl::mrCancel);
    }

    void Corte(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        t_.Linha("produto " + TextoDoCampo(janela, "txtCodigoProduto") + ", quantidade " +
                 TextoDoCampo(janela, "txtQuantidade") + " " + TextoDoCampo(janela, "txtUnidadeQuantidade") +
                 ", original " + TextoDoCampo(janela, "txtQuantidadeOriginal") + ", já cortada " +
                 TextoDoCampo(janela, "txtQuantidadeCortada"));
        // The final check expects the cut quantity to grow by exactly this 1, so the two must
        // change together.
        Digita(janela, "nedtQtdeCortar", "1");
        Digita(janela, "mmJustificativa", "Demonstração: falta na câmara");
        t_.Linha("digita: Quantidade à Cortar 1, Justificativa \"Demonstração: falta na câmara\"; Cortar Produto");
        Clica(janela, "btnCortarProduto");
        // A result still at mrNone means the button did not close the dialog, which is taken as no
        // cut; the dialog is then dismissed so the order window can go on.
        cortou = janela.ModalResult() != rtl::mrNone;
        if (!cortou) janela.SetModalResult(rtl::mrCancel);
    }

    void Cortes(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        auto& pendentes = Peca<rtl::TcxCustomGridTableView>(janela, "cxGridPendentesDBBTV");
        rtl::TDataSource* fonte = pendentes.DataController().DataSource();
        int linhas = 0;
        if (fonte != nullptr && fonte->DataSet() != nullptr) {
            rtl::TDataSet& q = *fonte->DataSet();
            for (q.First(); !q.Eof(); q.Next()) {
                // Counts before testing, so with five pending cuts three are written out and the
                // closing line still says 5.
                if (++linhas > 3) continue;
                t_.Linha("pendente: produto " + q.FieldByName("CODIGO_PRODUTO")->AsString() + ", pedido " +
                         q.FieldByName("NUMERO_PEDIDO")->AsString() + ", corte " +
                         q.FieldByName("QTDE_CORTE")->AsString() + " un / " + q.FieldByName("PESO_CORTE")->DisplayText() +
                         " kg (vendido em " + q.FieldByName("CODIGO_UNIDADE_MEDIDO")->AsString() + "), estoque " +
                         q.FieldByName("DISPONIVEL_CAIXA")->AsString() + " un");
            }
        }
        t_.Linha("cortes pendentes do cliente: " + std::to_string(linhas) + "; Sair");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        if (janela.Visible()) janela.SetModalResult(rtl::mrCancel);
    }

    // Raises an error naming the button when it is hidden or disabled, so the step stops there
    // instead of going on as if the click had worked.
    static void Clica(rtl::TCustomForm& janela, const std::string& nome) {
        auto& b = Peca<rtl::TSpeedButton>(janela, nome);
        if (!b.Visible() || !b.Enabled()) throw rtl::Exception("O botão " + nome + " não está disponível.");
        b.Click();
    }

    static void Digita(rtl::TCustomForm& janela, const std::string& nome, const std::string& texto) {
        auto& c = Peca<rtl::TWinControl>(janela, nome);
        // Focus comes first, so the text is typed into a field that was entered as a user would
        // enter it.
        rtl::Input::Focus(c);
        rtl::Input::Type(c, texto);
    }

    std::int64_t item_;
};

} // namespace

void DemoCorteProduto(Demonstracao& d) {
    // Part of the order-entry step: the transcript's step numbers stay as they were.
    d.t.Linha("corte de produto: um item do pedido 1003 cortado e a lista de cortes do cliente");
    server::Session& s = *d.sessao;
    s.execute("COMMIT");
    // The newest item with something left to cut and not in shipment; the item step adds one per run.
    const std::int64_t item = Numero(
        s.execute("SELECT MAX(IT.SEQUENCIAL_ITEM_PEDIDO) FROM MORVA_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_PEDIDO = 1003 "
                  "AND NVL(IT.QUANTIDADE, 0) >= 1 AND NVL(IT.QUANTIDADE_ORIGINAL, 0) - NVL(IT.QUANTIDADE_CORTE, 0) >= 1 "
                  "AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_ITEM_PEDIDO = "
                  "IT.SEQUENCIAL_ITEM_PEDIDO)"));
    // MAX over no rows gives NULL, which Numero turns into 0. An item with original quantity 5 and
    // 4 already cut still has one unit to give; with 5 cut it is passed over. Leaving here is
    // harmless to the setting, which has not been touched yet.
    if (item == 0) {
        d.t.Linha("o pedido 1003 não tem item com quantidade a cortar");
        return;
    }
    // Run once before and once after the cut, so both readings come from the same query.
    const auto corte = [&] {
        return s.execute("SELECT NVL(QUANTIDADE_CORTE, 0) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :K",
                         {{"K", server::Value(item)}});
    };
    const double antes = corte().result.rows[0][0].asReal();
    // The company cuts while the step runs; the setting is put back however it ends.
    const std::int64_t cortava =
        Numero(s.execute("SELECT NVL(CORTE_AUTOMATICO_PEDIDO, 0) FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
    // Writes the company's setting; used to turn cutting on and later to restore the value held in
    // cortava.
    const auto poe = [&](std::int64_t v) {
        Prepara(d, [&](server::Session& p) {
            p.execute("UPDATE MORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = :V WHERE CODIGO_EMPRESA = 1",
                      {{"V", server::Value(v)}});
        });
    };
    poe(1);
    bool cortou = false;
    try {
        auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
        // Must exist before the order entry is called, since it drives the windows that call
        // opens. It is destroyed at the end of the try block, also on an exception, so the earlier
        // drivers are back before the setting is restored.
        ConduzCorte conduz(d.t, item);
        TentaNaSessao(d, "Ex_F_DigitacaoPedido", [&] { exDigitacao(nullptr, 1); });
        // Copied out because conduz does not live past this block.
        cortou = conduz.cortou;
    } catch (...) {
        // Restores the setting on the failing path and passes the exception on; the same call
        // after the block serves the normal path.
        poe(cortava);
        throw;
    }
    poe(cortava);
    const double depois = corte().result.rows[0][0].asReal();
    d.t.Linha("no banco: item " + std::to_string(item) + ", quantidade cortada " + rtl::FloatToStr(antes) + " -> " +
              rtl::FloatToStr(depois));
    // Both signs are required: the dialog closed on its own and the stored quantity rose by one,
    // for example from 2 to 3.
    if (!cortou || depois != antes + 1) d.t.FalhaSalvoSoLeitura("o corte do item do pedido 1003 não foi gravado");
}

} // namespace host
