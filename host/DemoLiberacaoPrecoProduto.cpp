// The main job's release sheet: a demo order opened in its header window, the header's hidden
// price-release list asked for its sheet ("Planilha de Liberação"), a customer chosen there, one
// product row added at a released price, and the stored release read back.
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
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <string>

namespace host {

namespace {

// Each window it drives is opened by a click made in the one before, so the calls to Run nest:
// list, then order header, then release sheet. Code after such a click runs once the inner window
// has closed. What the sheet achieved comes out through gravou, which the caller reads after the
// export returns.
class ConduzPlanilha : public ConduzDemo {
public:
    explicit ConduzPlanilha(Transcricao& t) : ConduzDemo(t) {}

    void Run(rtl::TCustomForm& janela) override {
        const std::string nome = janela.Name();
        if (nome == "F_DigitacaoPedido") return Lista(janela);
        if (nome == "F_DigitacaoPedidoDetalhe") return Cabecalho(janela);
        if (nome == "F_LiberacaoPrecoProduto") return Planilha(janela);
        Passa(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        return MensagemNao(pedido);
    }

    // Set only once the second Execute click has returned, so it stays false when the sheet never
    // opened or a step in it raised. It does not show that a row was stored; the caller's query
    // covers that.
    bool gravou = false;

private:
    void Lista(rtl::TCustomForm& janela) {
        Peca<rtl::TComboBox>(janela, "ComboPeriodo").SetItemIndex(4);
        Peca<rtl::TSpeedButton>(janela, "B_Localiza").Click();
        // No order is located first, so the change button acts on whichever row the search left
        // current.
        Peca<rtl::TSpeedButton>(janela, "B_Altera").Click();
        janela.SetModalResult(rtl::mrOk);
    }

    void Cabecalho(rtl::TCustomForm& janela) {
        // The release list is a component of the header and is driven from here, without a Run of
        // its own. A missing component and one of another type both give null from the cast, and
        // both stop the step.
        auto* lista = dynamic_cast<rtl::TCustomForm*>(janela.FindComponent("F_LiberacaoPreco"));
        if (lista == nullptr)
            throw rtl::Exception("A janela do pedido não tem a lista de liberações de preço.");
        Peca<rtl::TDBLookupComboBox>(*lista, "DBLookupComboBox1").Pick(1);
        Peca<rtl::TSpeedButton>(*lista, "B_Localiza").Click();
        auto& botao = Peca<rtl::TSpeedButton>(*lista, "SpeedButton1");
        t_.Linha("lista de liberações (oculta): botão \"" + botao.Caption() + "\"");
        botao.Click();
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        // When the exit button leaves the window visible, the modal result is what ends it.
        if (janela.Visible()) janela.SetModalResult(rtl::mrCancel);
    }

    static std::string Rotulo(rtl::TCustomForm& janela, const std::string& nome) {
        return Peca<rtl::TLabel>(janela, nome).Caption();
    }

    void Planilha(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\", empresa " +
                 Peca<rtl::TDBLookupComboBox>(janela, "dblEmpresa").Text());
        auto& cliente = Peca<rtl::TCustomEdit>(janela, "NumEdit2");
        cliente.SetText("101");
        // The exit event is fired by hand after the text is set, before the labels, representative
        // and price table are read for the transcript.
        cliente.DoExit();
        t_.Linha("digita: cliente 101 (" + Rotulo(janela, "Label5") + "); representante " +
                 Peca<rtl::TCustomEdit>(janela, "NumEdit1").Text() + " (" + Rotulo(janela, "Label2") +
                 "), tabela " + Peca<rtl::TCustomEdit>(janela, "NumEdit3").Text() + " (" +
                 Rotulo(janela, "Label6") + ")");
        Peca<rtl::TSpeedButton>(janela, "b_execute").Click();
        auto& grade = Peca<rtl::TcxGridDBTableView>(janela, "DTVProduto");
        // This is the grid's own dataset, so edits made through the grid are read back here from
        // its current row.
        rtl::TDataSet& linhas = *grade.DataController().DataSource()->DataSet();
        // Walks the dataset to its end and so moves the current row; the new row's values must be
        // read before the next call.
        auto mostra = [&](const std::string& titulo) {
            for (linhas.First(); !linhas.Eof(); linhas.Next())
                t_.Linha(titulo + linhas.FieldByName("CODIGO_PRODUTO")->AsString() + " " +
                         linhas.FieldByName("DESCRICAO")->AsString() + ", Preço Tabela " +
                         linhas.FieldByName("PRECO_ANTERIOR")->DisplayText() + ", Preço Liberado " +
                         linhas.FieldByName("PRECO_LIBERADO")->DisplayText() +
                         (linhas.FieldByName("PADRAO")->AsInteger() == 1 ? " (padrão)" : ""));
        };
        mostra("linha: ");
        Peca<rtl::TSpeedButton>(janela, "B_Adiciona").Click();
        grade.EditCell(&Peca<rtl::TcxGridColumn>(janela, "DTVProdutoCODIGO_PRODUTO"), rtl::Variant("3001"));
        // Read after the product code is entered and before the released price is, since that
        // price is derived from it: a table price of 20 gives 25.
        const double tabela = linhas.FieldByName("PRECO_ANTERIOR")->AsFloat();
        // Above the table price: no discount, so no band is asked for.
        grade.EditCell(&Peca<rtl::TcxGridColumn>(janela, "DTVProdutoPRECO_LIBERADO"),
                       rtl::Variant(tabela + 5));
        t_.Linha("nova linha: produto 3001 (" + linhas.FieldByName("DESCRICAO")->AsString() +
                 "), Preço Tabela " + linhas.FieldByName("PRECO_ANTERIOR")->DisplayText() +
                 ", Preço Liberado " + linhas.FieldByName("PRECO_LIBERADO")->DisplayText() + "; Execute");
        Peca<rtl::TSpeedButton>(janela, "b_execute").Click();
        gravou = true;
        mostra("linha: ");
        t_.Linha("Sair da planilha");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        if (janela.Visible()) janela.SetModalResult(rtl::mrOk);
    }

};

} // namespace

void DemoLiberacaoPrecoProduto(Demonstracao& d) {
    d.t.Linha("planilha de liberação a partir da lista de liberações do pedido");
    d.sessao->execute("COMMIT");
    // Must exist before the export is called, because its constructor installs it as modal driver
    // and dialog responder; it stays installed until this function ends.
    ConduzPlanilha conduz(d.t);
    auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    TentaNaSessao(d, "Ex_F_DigitacaoPedido", [&] { exDigitacao(nullptr, 1); });
    // Keeps releases in force today. A null final date falls back to the start date, so one
    // starting on the 5th at midnight with no end matches only on the 5th.
    const auto lib = d.sessao->execute(
        "SELECT TO_CHAR(L.ID_LIBERACAO_PRECO), P.CODIGO_PRODUTO, L.PRECO_ANTERIOR, L.PRECO_LIBERADO, "
        "TO_CHAR(L.DATA_VENCIMENTO, 'DD/MM/YYYY'), TO_CHAR(L.DATA_VENCIMENTO_FINAL, 'DD/MM/YYYY') "
        "FROM MORVA_VEN.LIBERACAO_PRECO L JOIN MORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
        "L.SEQUENCIAL_PRODUTO "
        "WHERE L.CODIGO_EMPRESA = 1 AND L.CODIGO_CLIENTE = 101 AND P.CODIGO_PRODUTO = '3001' "
        "AND TRUNC(SYSDATE) BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO) "
        "ORDER BY L.ID_LIBERACAO_PRECO");
    // A release without a final date ends its line with nothing after "a", as null reads back as
    // empty text.
    for (const auto& linha : lib.result.rows)
        d.t.Linha("no banco: liberação " + TextoDoBanco(linha[0]) + ", produto " + TextoDoBanco(linha[1]) +
                  ", anterior " + TextoDoBanco(linha[2]) + ", liberado " + TextoDoBanco(linha[3]) + ", de " +
                  TextoDoBanco(linha[4]) + " a " + TextoDoBanco(linha[5]));
    // Both conditions are needed: the first catches a sheet that was not driven through, the
    // second one that was but left no matching release.
    if (!conduz.gravou || lib.result.rows.empty())
        d.t.FalhaSalvoSoLeitura("a linha da planilha de liberação não foi gravada");
}

} // namespace host
