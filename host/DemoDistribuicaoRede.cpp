// The main job's store distribution: the demo order 1003 switched to a chain order, its
// "Distribuição Rede" page opened, two stores of the customer's chain chosen in the stores dialog
// (a blocked one refused), a quantity refused for passing the item's and one accepted; the order is
// then put back as it was. The windows are reached by component names only.
#include "host/BancoDemo.h"
#include "host/ConduzDemo.h"
#include "host/DemoPedidos.h"
#include "host/Demonstracao.h"
#include "host/PecasJanela.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DB.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace host {

namespace {

std::string Texto(const rtl::Variant& v) {
    return rtl::VarToStr(v);
}

// Drives the list, the header window and the stores dialog inside it; writes every message and
// question into the transcript.
class ConduzDistribuicao : public ConduzDemo {
public:
    explicit ConduzDistribuicao(Transcricao& t) : ConduzDemo(t) {}

    // The windows nest: the list opens the order's window, whose Destinos button opens the stores
    // dialog. Run is therefore entered again for the inner window while the click in the outer
    // handler has not returned. A form with another name goes to Passa.
    void Run(rtl::TCustomForm& janela) override {
        if (janela.Name() == "F_DigitacaoPedido") return Lista(janela);
        if (janela.Name() == "F_DigitacaoPedidoDetalhe") return Detalhe(janela);
        if (janela.Name() == "F_DigitacaoPedidoDetalhesRedeLojas") return Lojas(janela);
        Passa(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        return PerguntaNao(pedido);
    }

    // Each flag is set in the catch branch of its refusal and read by DemoDistribuicaoRede after
    // the windows have closed. They start false, so a step that never reaches the refusal counts
    // as a refusal that did not happen.
    bool bloqueadaRecusada = false, excessoRecusado = false;

private:
    void Lista(rtl::TCustomForm& janela) {
        AlteraDaLista(janela, 1003, "lista: Este Mês; pedido 1003 (da rede do cliente 101); Altera");
    }

    void Detalhe(rtl::TCustomForm& janela) {
        auto& caixa = Peca<rtl::TCheckBox>(janela, "ckbDistribuicaoRede");
        auto& aba = Peca<rtl::TTabSheet>(janela, "tabDistribuicaoRede");
        t_.Linha("janela: " + janela.Name() + ", pedido " + TextoDoCampo(janela, "DBTextNumeroPedido") +
                 "; \"" + caixa.Caption() + "\" marcada: " + (caixa.Checked() ? "sim" : "não") + "; aba \"" +
                 aba.Caption() + "\" visível: " + (aba.TabVisible() ? "sim" : "não"));
        // The page is activated before its button is clicked, as a user would have to do.
        Peca<rtl::TPageControl>(janela, "PageControl1").SetActivePage(&aba);
        t_.Linha("aba Distribuição Rede: Destinos");
        // Lojas runs inside this click. The columns are looked at after it returns because their
        // visibility depends on the stores chosen there.
        Peca<rtl::TSpeedButton>(janela, "btnDestinos").Click();
        auto& grade = Peca<rtl::TcxGridDBBandedTableView>(janela, "cxGridDistribuicaoRedeDBBTV");
        std::vector<rtl::TcxGridColumn*> lojas;
        // The grid has a fixed set of fifty store columns, numbered like the QUANTIDADE_n columns
        // of the table. The visible ones are collected in number order, so lojas[0] is the
        // lowest-numbered column in use.
        for (int i = 1; i <= 50; ++i) {
            auto& c = Peca<rtl::TcxGridColumn>(janela,
                                               "cxGridDistribuicaoRedeDBBTVQUANTIDADE_" + std::to_string(i));
            if (c.Visible) lojas.push_back(&c);
        }
        std::string titulos;
        for (rtl::TcxGridColumn* c : lojas)
            titulos += (titulos.empty() ? "" : ", ") + ("\"" + EmUmaLinha(c->Caption) + "\"");
        t_.Linha("grade: " + std::to_string(grade.RecordCountShown()) +
                 " itens; colunas das lojas: " + titulos);
        // The quantity test needs one item and two stores. Leaving here keeps excessoRecusado
        // false, so the caller still records the failure.
        if (lojas.size() < 2 || grade.RecordCountShown() == 0) {
            Sai(janela);
            return;
        }
        // The first shown row gets the focus, and the reads below go through FocusedRecordIndex
        // because a shown row and its record in the data controller are numbered separately.
        grade.SetFocusedRowIndex(0);
        const rtl::Variant lida = grade.DataController().FieldValue(grade.FocusedRecordIndex(), "QUANTIDADE");
        // A null or empty quantity is taken as 0 so that the halving below has a number to work
        // on.
        const double quantidade = lida.IsNullOrEmpty() ? 0 : lida.AsFloat();
        // Half is what makes the two later entries tell apart. For an item of 10, the first store
        // gets 5; 10 in the second would make 15 and pass the item, while 5 makes exactly 10.
        const double metade = quantidade / 2;
        t_.Linha("item " +
                 Texto(grade.DataController().FieldValue(grade.FocusedRecordIndex(), "CODIGO_PRODUTO")) +
                 ", quantidade " + rtl::FloatToStr(quantidade) + ": digita " + rtl::FloatToStr(metade) +
                 " na primeira loja");
        grade.SetFocusedColumn(lojas[0]);
        grade.EditCell(lojas[0], rtl::Variant(metade));
        t_.Linha("digita " + rtl::FloatToStr(quantidade) + " na segunda loja");
        // The refusal arrives as an exception out of EditCell. When the grid takes the value
        // instead, the transcript says so and the flag stays false, which the caller turns into a
        // failure.
        try {
            grade.SetFocusedColumn(lojas[1]);
            grade.EditCell(lojas[1], rtl::Variant(quantidade));
            t_.Linha("aceito (não devia)");
        } catch (const rtl::Exception& e) {
            excessoRecusado = true;
            t_.Linha("recusado: " + std::string(e.what()));
        }
        t_.Linha("digita " + rtl::FloatToStr(metade) + " na segunda loja");
        // This entry is outside the try on purpose of the test: it has to be accepted, and an
        // exception here leaves the window's handler. The second store's column still has the
        // focus from the refused entry.
        grade.EditCell(lojas[1], rtl::Variant(metade));
        // The total is read back from the data, not added up here, so the transcript shows what
        // the window itself calculated. With the item of 10 from above, two halves give 10.
        t_.Linha("total distribuído do item: " +
                 Texto(grade.DataController().FieldValue(grade.FocusedRecordIndex(), "TOTAL_DISTRIBUIDO")));
        Sai(janela);
    }

    void Lojas(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        auto& v = Peca<rtl::TcxGridDBTableView>(janela, "cxGridRedesLojasDBTV");
        auto& marca = Peca<rtl::TcxGridColumn>(janela, "cxGridRedesLojasDBTVSELECIONADO");
        // Turns a shown row into its record index before reading the field, so the text belongs to
        // the row as displayed even when the grid's order differs from the data's.
        auto valor = [&](int linha, const char* campo) {
            return Texto(v.DataController().FieldValue(v.Records(linha).RecordIndex, campo));
        };
        for (int i = 0; i < v.RecordCountShown(); ++i)
            t_.Linha("  loja " + valor(i, "CODIGO_CLIENTE") + " " + valor(i, "NOME_FANTAZIA") + " (" +
                     valor(i, "DESCRICAO_SIT_CLIENTE") + ")" +
                     (valor(i, "SELECIONADO") == "1" ? " marcada" : ""));
        // The three demo stores are tried in this order, each looked up by its code among the
        // shown rows. A store the dialog does not list is skipped without a message, and the later
        // count of stores in the database shows the effect.
        for (const char* loja : {"151", "152", "153"}) {
            int linha = -1;
            for (int i = 0; i < v.RecordCountShown() && linha < 0; ++i)
                if (valor(i, "CODIGO_CLIENTE") == loja) linha = i;
            if (linha < 0) continue;
            v.SetFocusedRowIndex(linha);
            t_.Linha(std::string("marca a loja ") + loja);
            // A refused store raises EAbort, which is caught here so that the loop goes on to the
            // next store. Another kind of exception is not taken for a refusal and leaves the
            // handler.
            try {
                v.EditCell(&marca, rtl::Variant(1.0));
            } catch (const rtl::EAbort&) {
                bloqueadaRecusada = true;
                t_.Linha(std::string("loja ") + loja + " desmarcada de novo");
            }
        }
        t_.Linha("Confirmar");
        Peca<rtl::TSpeedButton>(janela, "B_Adicionar").Click();
        // Closes the dialog when the button has left it open without a result; otherwise its modal
        // loop would go on waiting. A result already set by the button is kept.
        if (janela.Visible() && janela.ModalResult() == rtl::mrNone) janela.SetModalResult(rtl::mrOk);
    }

    void Sai(rtl::TCustomForm& janela) {
        t_.Linha("Sair");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        // A window still visible after the button is closed with mrCancel, so the modal call that
        // opened it can return. Both exits of Detalhe come through here.
        if (janela.Visible()) janela.SetModalResult(rtl::mrCancel);
    }

};

// The stores of the demo customer's chain, also in a demo database made by an earlier version.
void GaranteLojasRede(Demonstracao& d) {
    // Ends the transaction the session may have open, so the check below starts a new one.
    d.sessao->execute("COMMIT");
    // Store 151 stands for the whole script: when it is present nothing is loaded, so a second run
    // does not insert the same stores again.
    const auto r = d.sessao->execute("SELECT COUNT(*) FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 151");
    if (!r.result.rows.empty() && r.result.rows[0][0].asInteger() > 0) return;
    // Read in binary, so the script reaches the database with its bytes and line ends as stored. A
    // file that cannot be opened stops the step with an exception before anything is run.
    std::ifstream in(PastaDemo() / "demo_distribuicao_rede.sql", std::ios::binary);
    if (!in) throw rtl::Exception("Não foi possível ler as lojas de demonstração da rede.");
    std::stringstream s;
    s << in.rdbuf();
    d.banco->runScript(s.str());
    d.sessao->execute("COMMIT");
    d.t.Linha("dados de demonstração: três lojas da rede do cliente 101, uma bloqueada");
}

// The distribution rows are keyed by item, not by order, so the order's rows are found through its
// items. The delete, the put-back and the final query share this condition and so cover the same
// rows.
const char* const kLinhasDoPedido =
    "SEQUENCIAL_ITEM_PEDIDO IN (SELECT SEQUENCIAL_ITEM_PEDIDO FROM MORVA_VEN.ITEM_PEDIDO WHERE "
    "SEQUENCIAL_PEDIDO = 1003)";

// The order as the other steps know it: not distributed, without distribution rows.
void RestauraPedido(Demonstracao& d) {
    // Can be run on an order that is already clean: the delete then finds no rows and the update
    // writes the same 0. It runs before the step, so rows left by an interrupted run do not enter
    // the count of stores.
    Preparo(d).commit();
    Preparo(d).execute(std::string("DELETE FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE ") + kLinhasDoPedido);
    Preparo(d).execute("UPDATE MORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 0 WHERE SEQUENCIAL_PEDIDO = 1003");
    Preparo(d).commit();
}

} // namespace

void DemoDistribuicaoRede(Demonstracao& d) {
    d.t.Linha("distribuição rede: o pedido 1003 repartido entre lojas da rede do cliente");
    GaranteLojasRede(d);
    RestauraPedido(d);
    // Declared outside the block because they are judged after it ends. The block's end is where
    // the order is put back, so the distribution rows have to be read from the database inside it.
    bool bloqueada = false, excesso = false;
    int lojasNoBanco = 0;
    {
        // Committed before the order window opens, since another session would not see the chain
        // flag until then.
        Preparo(d).execute("UPDATE MORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 1003");
        Preparo(d).commit();
        // The order goes back undistributed however the step ends.
        const Emprestimo volta(d, [](server::Session& p) {
            p.execute(std::string("DELETE FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE ") + kLinhasDoPedido);
            p.execute("UPDATE MORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 0 WHERE SEQUENCIAL_PEDIDO = 1003");
        });
        auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
        {
            // The flags are copied out before the driver's scope ends, as they go with it.
            ConduzDistribuicao conduz(d.t);
            TentaNaSessao(d, "Ex_F_DigitacaoPedido", [&] { exDigitacao(nullptr, 1); });
            bloqueada = conduz.bloqueadaRecusada;
            excesso = conduz.excessoRecusado;
        }
        d.sessao->execute("COMMIT");
        // After the item key the columns alternate store and quantity, fifty pairs in all, so each
        // result row has 1 + 2 * 50 = 101 values. The reading loop below depends on this order.
        std::string colunas;
        for (int i = 1; i <= 50; ++i)
            colunas += std::string(i > 1 ? ", " : "") + "CODIGO_CLIENTE_" + std::to_string(i) + ", QUANTIDADE_" +
                       std::to_string(i);
        const auto r = d.sessao->execute("SELECT SEQUENCIAL_ITEM_PEDIDO, " + colunas +
                                         " FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE " + kLinhasDoPedido +
                                         " ORDER BY SEQUENCIAL_ITEM_PEDIDO");
        for (const auto& linha : r.result.rows) {
            std::string texto = "no banco: item " + TextoDoBanco(linha[0]) + ":";
            int nesta = 0;
            for (int i = 1; i <= 50; ++i) {
                // Pair i sits at positions 2i - 1 and 2i: column 1 at 1 and 2, column 2 at 3 and
                // 4, column 50 at 99 and 100.
                const server::Value& loja = linha[static_cast<std::size_t>(2 * i - 1)];
                // A null store marks an unused pair. A store without a quantity is still counted
                // and is printed with a dash.
                if (loja.isNull()) continue;
                const server::Value& q = linha[static_cast<std::size_t>(2 * i)];
                texto += " coluna " + std::to_string(i) + " loja " + TextoDoBanco(loja) + " quantidade " +
                         (q.isNull() ? std::string("-") : TextoDoBanco(q)) + ";";
                ++nesta;
            }
            // Keeps the highest number of stores found on one item, not the sum over the items:
            // two items with two stores each give 2, not 4. Without rows it stays 0 and fails the
            // check below.
            lojasNoBanco = std::max(lojasNoBanco, nesta);
            d.t.Linha(texto);
        }
    }
    d.t.Linha("pedido 1003 de volta sem distribuição");
    if (lojasNoBanco != 2 || !bloqueada || !excesso)
        d.t.FalhaSalvoSoLeitura("a distribuição não ficou com duas lojas, ou uma recusa não aconteceu");
}

} // namespace host
