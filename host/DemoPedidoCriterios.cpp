// The main job's shipping criteria, export data and pallet reservation of an order item: demo order
// 1001 opened from the list, its boxed item opened with the header's change button, and from the
// item window the criterion, export and pallet selection windows, each typed and saved; the rows the
// database then holds. The windows are reached by component names only.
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
#include "platform/vcl/Input.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <fstream>
#include <sstream>

namespace host {

namespace {

// The boxed item of order 1001: 10 units of product 2001.
constexpr double kItem = 2;

// Writes into the dataset field the named control is bound to, not into the control itself, so no
// focus change or exit event comes from here. A step that depends on the exit handler has to fire
// it itself, as Exportacao does.
void Digita(rtl::TCustomForm& janela, const std::string& nome, const std::string& texto) {
    auto* c = dynamic_cast<rtl::TDBBinding*>(janela.FindComponent(nome));
    // A dynamic_cast of a null pointer gives null, so a missing component, one that is not
    // data-bound and one without a field all end in this same exception.
    if (c == nullptr || c->Field() == nullptr)
        throw rtl::Exception("A janela não tem o campo de " + nome + ".");
    c->Field()->SetAsString(texto);
}

// One object drives the whole nest of windows. The click that opens a window is still running in
// the outer handler while Run is entered again for the inner one, so what an inner handler stores
// in a member can be read by the outer handler as soon as its click returns.
class ConduzCriterios : public ConduzDemo {
public:
    explicit ConduzCriterios(Transcricao& t) : ConduzDemo(t) {}

    // Picks the handler by the window's component name. The list, the order and the item return
    // before the general transcript line, and a name that matches no handler goes to Passa after
    // that line is written.
    void Run(rtl::TCustomForm& janela) override {
        const std::string nome = janela.Name();
        if (nome == "F_DigitacaoPedido") return Lista(janela);
        if (nome == "F_DigitacaoPedidoDetalhe") return Pedido(janela);
        if (nome == "F_DigitacaoPedidoDetalheProduto") return Item(janela);
        t_.Linha("janela: " + nome + " \"" + janela.Caption() + "\"");
        if (nome == "F_DigitacaoPedidoDetalheProdutoCriterioExpedicao") return Criterio(janela);
        if (nome == "F_DigitacaoPedidoDetalheProdutoExportacao") return Exportacao(janela);
        if (nome == "F_DigitacaoPedidoDetalheReservaPallet") return Pallets(janela);
        Passa(janela);
    }

    // The pallet question is matched by its exact text and gets Yes, because No would turn down
    // the reservation this step is meant to show. Another question gets No, and a plain message
    // gets Ok.
    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        if (pedido.Text == "Deseja incluir os Pallet's selecionados na reserva?") {
            t_.Linha("pergunta: " + pedido.Text + " -> Sim");
            return {rtl::mrYes, {}};
        }
        // A request counts as a question when it offers both Yes and No. One with an Ok button
        // alone gives false here: it is written as "mensagem: ", raises the counter by one and is
        // answered mrOk.
        const bool pergunta = pedido.Buttons.Contains(rtl::mbYes) && pedido.Buttons.Contains(rtl::mbNo);
        t_.Linha((pergunta ? "pergunta: " : "mensagem: ") + EmUmaLinha(pedido.Text) +
                 (pergunta ? " -> Não" : ""));
        if (!pergunta) ++mensagens;
        return {pergunta ? rtl::mrNo : rtl::mrOk, {}};
    }

    // Plain messages seen in the whole run, whichever window raised them. DemoPedidoCriterios
    // expects exactly 1, the refusal of quantity 11, so a new message elsewhere in this path makes
    // the step report a failure.
    int mensagens = 0;
    // Raised on entry to Criterio, Exportacao and Pallets, so it tells that the windows opened,
    // not that their saves went through.
    int janelas = 0;

private:
    void Lista(rtl::TCustomForm& janela) {
        AlteraDaLista(janela, 1001, "lista: Este Mês; pedido 1001; Altera");
    }

    void Pedido(rtl::TCustomForm& janela) {
        t_.Linha("pedido " + TextoDoCampo(janela, "DBTextNumeroPedido") +
                 " aberto; item 2 (produto 2001, 10 "
                 "unidades)");
        auto& itens = Peca<rtl::TcxCustomGridTableView>(janela, "cxGridItensDBTV");
        rtl::TDataSet* d = itens.DataController().DataSource()->DataSet();
        // Locate moves the dataset to item 2, and that current record is what the change button
        // then works on. Without a match the step throws instead of opening whichever item happens
        // to be current.
        if (!d->Locate("SEQUENCIAL_ITEM_PEDIDO", kItem))
            throw rtl::Exception("O item 2 não está no pedido 1001.");
        t_.Linha("itens: item 2; Altera");
        Tenta(t_, "o clique em B_Altera", [&] { Peca<rtl::TSpeedButton>(janela, "B_Altera").Click(); });
        // Item sets the flag while the click above is still running, so it is already final when
        // it is tested here.
        if (!abriuItem_) t_.FalhaSalvoSoLeitura("a janela do item não abriu");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        // If the exit button left the window up with no modal result, mrCancel ends it so that
        // control can get back to the list. A result already set is kept.
        if (janela.Visible() && janela.ModalResult() == rtl::mrNone) janela.SetModalResult(rtl::mrCancel);
    }

    // The item window's criterion tab and export tab: their buttons belong to the item's parts.
    void Item(rtl::TCustomForm& janela) {
        // Set before the lookups below, which may throw, so Pedido does not mistake a failure
        // inside the window for a window that never opened.
        abriuItem_ = true;
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        rtl::TComponent* partes = janela.FindComponent("ItemPedidoExpedicao");
        if (partes == nullptr) throw rtl::Exception("A janela do item não tem as partes de critérios.");
        // Finds a button among the item's parts rather than directly in the window, and throws
        // when the name is missing or belongs to another type of component.
        auto botao = [&](const std::string& nome) -> rtl::TSpeedButton& {
            auto* b = dynamic_cast<rtl::TSpeedButton*>(partes->FindComponent(nome));
            if (b == nullptr) throw rtl::Exception("A janela do item não tem " + nome + ".");
            return *b;
        };
        auto& paginas = Peca<rtl::TPageControl>(janela, "PageControl1");
        auto& criterio = Peca<rtl::TTabSheet>(janela, "TabSheet2");
        auto& exportacao = Peca<rtl::TTabSheet>(janela, "TabSheetExport");
        // The visibility of both tabs goes into the transcript and decides nothing: the steps
        // below run the same whether a tab is visible or hidden.
        auto visivel = [](rtl::TTabSheet& aba) { return aba.TabVisible() ? "visível" : "oculta"; };
        t_.Linha(std::string("abas: Critério Expedição ") + visivel(criterio) + ", Exportação " +
                 visivel(exportacao) + " (categoria do pedido sem exportação)");
        // The criterion tab is clicked as the user does; its buttons then take real clicks.
        paginas.SelectPage(&criterio);
        t_.Linha("item: Critério Expedição, Adiciona");
        if (!rtl::Input::Click(botao("B_Adiciona")))
            t_.FalhaSalvoSoLeitura("o botão Adiciona do critério não aceitou o clique");
        // The export tab is hidden for this order's category: its button is reached by name.
        t_.Linha("item: Exportação, Incluir nota");
        Tenta(t_, "o clique em btnincluiNEEXP", [&] { botao("btnincluiNEEXP").Click(); });
        t_.Linha("item: Reservas, Reservar Pallet");
        if (!rtl::Input::Click(botao("btnReservaPallet")))
            t_.FalhaSalvoSoLeitura("o botão Reservar Pallet não aceitou o clique");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        if (janela.Visible() && janela.ModalResult() == rtl::mrNone) janela.SetModalResult(rtl::mrCancel);
    }

    // Tries a quantity one above the item's 10 units, then one that fits. The 11 should be refused
    // with a message and an EAbort, which leaves the window open for the 6 to be typed and saved.
    void Criterio(rtl::TCustomForm& janela) {
        ++janelas;
        t_.Linha("critério por Data de Produção de " + TextoDoCampo(janela, "AdrockDBDateTimeEdit1") + " a " +
                 TextoDoCampo(janela, "AdrockDBDateTimeEdit2") + "; digita: Quantidade 11; Grava");
        Digita(janela, "DBEdit4", "11");
        // Just EAbort is taken as the refusal; another exception leaves the method. If the first
        // save raises nothing, the code goes on to the second one, and the missing refusal shows
        // up later in the message count.
        try {
            Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
        } catch (const rtl::EAbort&) {
            t_.Linha("gravação recusada; digita: Quantidade 6; Grava");
        }
        Digita(janela, "DBEdit4", "6");
        // This save stands outside the try block, so a second refusal leaves the method before
        // "critério gravado" can be written.
        Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
        t_.Linha("critério gravado");
    }

    void Exportacao(rtl::TCustomForm& janela) {
        ++janelas;
        Digita(janela, "DBEditnota", "9001");
        auto& nota = Peca<rtl::TDBEdit>(janela, "DBEditnota");
        // Digita changed the field without leaving the edit, so the exit handler is fired by hand.
        // It has to run before the invoice, series and supplier texts are read for the transcript
        // line below.
        rtl::Fire(nota.OnExit, &nota);
        t_.Linha("digita: Chave Nota de Entrada 9001 -> nota " + TextoDoCampo(janela, "DBTextNota") +
                 ", série " + TextoDoCampo(janela, "DBTextSerie") + ", fornecedor " +
                 TextoDoCampo(janela, "DBTextFornecedor"));
        Digita(janela, "DBEditRE", "24/1234567-001");
        Digita(janela, "DBEditqtd", "40");
        t_.Linha("digita: Número R.E. 24/1234567-001, Quantidade Exportada 40; Grava");
        Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
        t_.Linha("nota de entrada gravada");
    }

    void Pallets(rtl::TCustomForm& janela) {
        ++janelas;
        auto& grade = Peca<rtl::TcxCustomGridTableView>(janela, "cxGridSelecaoDBTV");
        const auto tabela = grade.ExportTable();
        // The loop starts at 1 and leaves row 0 out, so a table of four rows prints three pallets
        // and one with a single row or none prints nothing. Each printed row needs at least seven
        // columns, since at(6) throws on a shorter one.
        for (std::size_t i = 1; i < tabela.size(); ++i) {
            const auto& l = tabela[i];
            t_.Linha("pallet " + l.at(1) + ", " + l.at(2) + ", " + l.at(3) + ", disponível " + l.at(6));
        }
        t_.Linha("Selecionar Todos; Reservar");
        // The selection has to come before the reserve button, because the question that Answer
        // accepts is about the selected pallets.
        Peca<rtl::TSpeedButton>(janela, "b_SelecionarTodos").Click();
        Peca<rtl::TSpeedButton>(janela, "B_Grava").Click();
        if (janela.ModalResult() == rtl::mrNone) janela.SetModalResult(rtl::mrCancel);
    }

    bool abriuItem_ = false;
};

// The stock and the entry invoice the step reads, also in a demo database made before them (the
// chamber marks them).
void GaranteDadosCriterios(Demonstracao& d) {
    Preparo(d).commit();
    // A later run starts the item over: what an earlier run wrote for it would refuse the criterion.
    for (const char* t : {"MORVA_VEN.CRITERIO_EXPEDICAO", "MORVA_VEN.ITEM_PEDIDO_EXPORTACAO",
                          "MORVA_VEN.ITEM_RESERVA_PALLET", "MORVA_VEN.ITEM_RESERVA_CAIXA"})
        Preparo(d).execute(std::string("DELETE FROM ") + t + " WHERE SEQUENCIAL_ITEM_PEDIDO = 2");
    // The demo user sees the item's criterion tab; the closed order is open for the step (a closed
    // order's item window locks its criteria) and closed again after it.
    Preparo(d).execute("UPDATE MORVA_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1 WHERE USERNAME = :U",
                      {{"U", server::Value(d.opcoes.usuario)}});
    Preparo(d).execute("UPDATE MORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 1001");
    // Commits the reset before the test below, which may return early; other connections could not
    // see uncommitted changes.
    Preparo(d).commit();
    const auto r = Preparo(d).execute("SELECT COUNT(*) FROM MORVA_MAT.CAMARA WHERE ID_CAMARA = 10");
    // Chamber 10 stands for the whole script: once it is stored, the script is not run again. An
    // empty result is treated like a count of 0 and loads the data.
    if (!r.result.rows.empty() && r.result.rows[0][0].asInteger() > 0) return;
    std::ifstream in(PastaDemo() / "demo_pedido_criterios.sql", std::ios::binary);
    if (!in) throw rtl::Exception("Não foi possível ler os dados de demonstração dos critérios de itens.");
    std::stringstream s;
    s << in.rdbuf();
    d.banco->runScript(s.str());
    Preparo(d).commit();
    d.t.Linha(
        "dados de demonstração: câmara 10 com os pallets 512, 1200 e 7 do produto 2001, nota de entrada "
        "9001 para exportação");
}

// Prints what is stored for item 2 and checks nothing: a table without rows for the item adds no
// line. Sorting by each table's own key keeps the order of the lines stable, and TO_CHAR fixes how
// dates and numbers read as text.
void MostraGravados(Demonstracao& d) {
    auto linhas = [&](const std::string& sql) { return d.sessao->execute(sql).result.rows; };
    for (const auto& l :
         linhas("SELECT CRITERIO, TO_CHAR(DATA_INICIAL, 'DD/MM/YYYY'), TO_CHAR(QUANTIDADE) FROM "
                "MORVA_VEN.CRITERIO_EXPEDICAO WHERE SEQUENCIAL_ITEM_PEDIDO = 2 ORDER BY "
                "ID_CRITERIO_EXPEDICAO"))
        d.t.Linha("no banco: critério " + l[0].asText() + " desde " + l[1].asText() + ", " + l[2].asText() +
                  " unidades");
    for (const auto& l :
         linhas("SELECT TO_CHAR(SEQUENCIAL_NOTA_ENTRADA), NUMERO_RE, TO_CHAR(QUANTIDADE_EXPORTADA) FROM "
                "MORVA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 2 ORDER BY "
                "ID_ITEM_PEDIDO_EXPORTACAO"))
        d.t.Linha("no banco: exportação da nota " + l[0].asText() + ", R.E. " + l[1].asText() + ", " +
                  l[2].asText());
    for (const auto& l :
         linhas("SELECT TO_CHAR(ID_PALLET), TO_CHAR(QUANTIDADE_RESERVADA), USUARIO_RESERVA FROM "
                "MORVA_VEN.ITEM_RESERVA_PALLET WHERE SEQUENCIAL_ITEM_PEDIDO = 2 ORDER BY "
                "ID_ITEM_RESERVA_PALLET"))
        d.t.Linha("no banco: pallet " + l[0].asText() + " reservado, " + l[1].asText() + " unidades, por " +
                  l[2].asText());
}

} // namespace

void DemoPedidoCriterios(Demonstracao& d) {
    d.t.Linha("critérios de expedição, exportação e reserva de pallets de um item do pedido 1001");
    {
        // Created before GaranteDadosCriterios opens the order, so that the closing statement also
        // covers a step that fails halfway. The inner block sets how long the order stays open.
        const Emprestimo fechaDeNovo(d, [](server::Session& p) {
            p.execute("UPDATE MORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 1001");
        });
        GaranteDadosCriterios(d);
        d.t.Linha("pedido 1001 aberto durante o passo: o item de um pedido fechado tem os critérios travados");
        auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
        // The driver is not passed to the call below; it has to be alive while the exported
        // function runs, since the windows opened there are handled by its Run and Answer.
        ConduzCriterios conduz(d.t);
        TentaNaSessao(d, "Ex_F_DigitacaoPedido", [&] { exDigitacao(nullptr, 1); });
        if (conduz.janelas != 3)
            d.t.FalhaSalvoSoLeitura("as janelas de critério, exportação e pallets não abriram todas");
        // The test goes by count, not by text: 0 means quantity 11 brought no message, and 2 or
        // more means something else was reported as well.
        if (conduz.mensagens != 1)
            d.t.FalhaSalvoSoLeitura("o critério acima da quantidade do item não foi recusado uma vez");
    }
    MostraGravados(d);
}

} // namespace host
