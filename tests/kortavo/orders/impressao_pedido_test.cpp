// The order print options and the list's print command: what the list hands over under key 2, the
// layout and page-format rules, the band reports' page breaks, the text layout by line and column,
// and which runs mark orders printed.
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/U_DigitacaoPedidoParametroRelatorio.h"
#include "platform/core/Settings.h"
#include "tests/kortavo/orders/digitacao_fixture.h"
#include "tests/support/PaginaImpressa.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace kortavo::testing {
namespace {

using testsupport::TextoNaPosicao;
using Relatorio = TF_DigitacaoPedidoParametroRelatorio;

// Each test starts with the order list open and searched, then goes through the list's print
// command or builds the print dialog itself with Dialogo. At most one dialog is held at a time, in
// dialogo.
class ImpressaoPedido : public DigitacaoFixture {
protected:
    void SetUp() override {
        DigitacaoFixture::SetUp();
        Abre();
        Busca();
    }
    void TearDown() override {
        // The dialog goes while the base fixture is still set up, because it was created with that
        // fixture's application as its owner. A test that has already freed it leaves null here,
        // so it is not freed twice.
        if (dialogo != nullptr) rtl::Free(dialogo);
        dialogo = nullptr;
        DigitacaoFixture::TearDown();
    }

    // The dialog over the given orders, as the list's print command leaves it, shown.
    Relatorio& Dialogo(const std::vector<int>& pedidos) {
        // Key 2 is emptied first because one test may open several dialogs. Without this, a dialog
        // for 1002 opened after one for 1001 would select both orders.
        LimpaClausulaIn(2);
        for (int p : pedidos)
            InsereClausulaIn(2, rtl::Variant(static_cast<double>(p)));
        // The old pointer is overwritten, not freed, so a test that wants a second dialog must
        // free the first one before calling again.
        dialogo = rtl::New<Relatorio>(&app.App());
        // The placeholder is replaced before Show, with the same clause that the test of the
        // list's print command looks for in the real query. If the list's clause changes, this
        // copy has to change with it.
        SubstituiNoSQL(*dialogo->Q_Pedidos, "/*FILTRO*/",
                       " AND EXISTS (SELECT 1 FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                       "PEDIDO.SEQUENCIAL_PEDIDO) ");
        dialogo->Show();
        return *dialogo;
    }

    // The answer to the printer dialog is queued before the click, because the dialog comes up
    // during it. Nothing pending afterwards proves that the printer was asked for. The streamed
    // message is evaluated only on failure, so front() is not reached with an empty list.
    void Imprime(Relatorio& d) {
        dialogs.ExpectKind(rtl::TDialogKind::Print, rtl::mrOk);
        testsupport::Click(*d.B_Imprime);
        EXPECT_EQ(dialogs.Pending(), 0);
        const auto erros = app.TakeErrors();
        EXPECT_TRUE(erros.empty()) << erros.front();
    }

    // Items 1..n of one product, each priced at its number plus a half.
    void Itens(int pedido, int n, int primeiraChave = 9000) {
        // The order's own items are removed first, so it ends up with exactly n. Keys run from
        // primeiraChave + 1, so by default item 2 has key 9002 and price 2.5. The differing prices
        // let a test tell one printed line from another.
        sessao->execute("DELETE FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", {{"P", pedido}});
        for (int i = 1; i <= n; ++i)
            sessao->execute(
                "INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                "SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (:K, :P, 1, 2, :V, 0)",
                {{"K", primeiraChave + i}, {"P", pedido}, {"V", i + 0.5}});
    }

    // A null mark reads as 0, the same as an order that was not printed.
    int Impresso(int pedido) {
        return static_cast<int>(
            Valor("SELECT NVL(IMPRESSO, 0) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                  {{"P", pedido}})
                .asInteger());
    }

    // The page (from 1) whose group header shows the order number; 0 when none does.
    static int PaginaDoPedido(const rtl::TReport& r, int numero) {
        // The text must equal the whole number and also stand at the header's x position, so the
        // same digits elsewhere on a page do not count. The first match wins, which gives the page
        // where the order starts.
        for (const rtl::ReportPage& p : r.Pages())
            for (const rtl::ReportDraw& d : p.items)
                if (d.kind == rtl::ReportDraw::Text && d.text == std::to_string(numero) &&
                    std::abs(d.x - (r.MarginLeft + 28)) < 0.01)
                    return p.number;
        return 0;
    }

    // Called inside the modal callbacks, so it sees the table as it stands when the dialog opens.
    // Being a set, it compares which orders were handed over, not their sequence.
    std::set<int> ChaveDois() {
        std::set<int> out;
        auto r = sessao->execute("SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2");
        for (const auto& linha : r.result.rows)
            out.insert(static_cast<int>(linha[0].asInteger()));
        return out;
    }

    // Null whenever no dialog is open. Tests that free it midway must reset it, or TearDown would
    // free it again.
    Relatorio* dialogo = nullptr;
};

// ---- The list's print command -------------------------------------------------------------------

TEST_F(ImpressaoPedido, PrintWithoutMarksHandsOverTheCurrentOrderAndReleasesTheDialog) {
    Vai(1005);
    std::set<int> entregues;
    std::string sql;
    // The callback stands in for the user while the dialog is up. It copies the orders and the SQL
    // text out, because the dialog is already released when the expectations below run.
    modals.Expect("F_DigitacaoPedidoParametroRelatorio", [&](rtl::TCustomForm& f) {
        entregues = ChaveDois();
        sql = static_cast<Relatorio&>(f).Q_Pedidos->SQL.Text();
        f.SetModalResult(rtl::mrCancel);
    });
    testsupport::Click(*janela->B_Print);
    EXPECT_EQ(entregues, (std::set<int>{1005}));
    EXPECT_NE(sql.find(" AND EXISTS (SELECT 1 FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                       "PEDIDO.SEQUENCIAL_PEDIDO) "),
              std::string::npos);
    // The placeholder must be gone as well, which shows that the clause took its place and was not
    // merely added to the query.
    EXPECT_EQ(sql.find("/*FILTRO*/"), std::string::npos);
    EXPECT_EQ(F_DigitacaoPedidoParametroRelatorio, nullptr);
    EXPECT_FALSE(janela->MainTable->ControlsDisabled());
}

TEST_F(ImpressaoPedido, PrintHandsOverExactlyTheMarkedRowsTheGridFilterShows) {
    auto& dados = janela->view_Pedido->DataController();
    // An empty set lets every row through. The filter holds the set by reference, so assigning to
    // it changes what the grid shows in the following steps.
    std::set<int> mostrados;
    dados.OnFilterRecord = [&](rtl::TcxDataController* c, int registro, bool& aceita) {
        aceita =
            mostrados.empty() || mostrados.count(c->FieldValue(registro, "NUMERO_PEDIDO").AsInteger()) > 0;
    };
    testsupport::Click(*janela->B_SelecionarTodos); // every order marked
    mostrados = {1003};
    testsupport::Click(*janela->B_InverterSelecao); // 1003 unmarked
    mostrados = {1001, 1002, 1003};                 // shown: two marked and one not; the rest hidden
    // The current row is the unmarked one. Had the command fallen back to the current order, as it
    // does without marks, 1003 would turn up in the result.
    Vai(1003);
    std::set<int> entregues;
    modals.Expect("F_DigitacaoPedidoParametroRelatorio", [&](rtl::TCustomForm& f) {
        entregues = ChaveDois();
        f.SetModalResult(rtl::mrCancel);
    });
    testsupport::Click(*janela->B_Print);
    // 1001 and 1002 are marked and shown. 1003 is shown but unmarked, and the other orders are
    // marked but hidden, so both conditions are needed to be handed over.
    EXPECT_EQ(entregues, (std::set<int>{1001, 1002}));
    EXPECT_FALSE(janela->MainTable->ControlsDisabled());
}

// The exception must pass through the click handler to the caller, and the handler must still
// release the dialog and enable the table's controls again on the way out.
TEST_F(ImpressaoPedido, TheDialogIsReleasedWhenItsShowFails) {
    modals.Expect("F_DigitacaoPedidoParametroRelatorio",
                  [](rtl::TCustomForm&) { throw rtl::Exception("falha no diálogo"); });
    EXPECT_THROW(janela->B_PrintClick(janela->B_Print), rtl::Exception);
    EXPECT_EQ(F_DigitacaoPedidoParametroRelatorio, nullptr);
    EXPECT_FALSE(janela->MainTable->ControlsDisabled());
}

// ---- Options ------------------------------------------------------------------------------------

TEST_F(ImpressaoPedido, ModelBForcesLayoutAndFormatAndAlwaysPrintsItsReport) {
    // The parameter is set before the dialog is built, since the forced choices and the disabled
    // groups are checked as soon as it is shown.
    sessao->execute("UPDATE MORVA_VEN.PARAMETROS SET MODELO_IMPRESSAO_PEDIDO = 'B' WHERE CODIGO_EMPRESA = 1");
    Busca();
    Vai(1001);
    Relatorio& d = Dialogo({1001});
    EXPECT_EQ(d.RadioGroup1->ItemIndex(), Relatorio::rlVenda);
    EXPECT_EQ(d.RadioGroup2->ItemIndex(), Relatorio::fpUmPorPagina);
    EXPECT_FALSE(d.RadioGroup1->Enabled());
    EXPECT_FALSE(d.RadioGroup2->Enabled());
    d.RadioGroup1->SetItemIndex(Relatorio::rlDistribuicao); // what was chosen before does not count
    Imprime(d);
    // The layout set above would otherwise lead to Report2. Pages in RepModeloB alone show that
    // the model overrides it.
    EXPECT_GT(d.RepModeloB.PageCount(), 0);
    EXPECT_EQ(d.Report1.PageCount(), 0);
    EXPECT_EQ(d.Report2.PageCount(), 0);
    EXPECT_EQ(PaginaDoPedido(d.RepModeloB, 1001), 1);
}

TEST_F(ImpressaoPedido, ContinuousIsRefusedForTheMatrixLayout) {
    Relatorio& d = Dialogo({1001});
    EXPECT_EQ(d.Label2->Caption(), janela->Q_Empresa->FieldByName("RAZAO_SOCIAL")->AsString());
    EXPECT_FALSE(d.CheckBox2->Enabled());
    // Picking this layout also moves the format to two per page, which is the value the refused
    // choice has to fall back to.
    d.RadioGroup1->Pick(Relatorio::rlVendaMatricial);
    EXPECT_EQ(d.RadioGroup2->ItemIndex(), Relatorio::fpDoisPorPagina);
    // The message is queued before the pick because it is raised while the pick is handled.
    dialogs.Expect("Opção não permitida para \"Venda (Matricial)\"");
    d.RadioGroup2->Pick(Relatorio::fpContinuo);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(d.RadioGroup2->ItemIndex(), Relatorio::fpDoisPorPagina);
    // An assertion that stops the test, since back() on an empty list is undefined.
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().Request.Icon, rtl::mtInformation);
    d.RadioGroup1->Pick(Relatorio::rlDistribuicao);
    EXPECT_TRUE(d.CheckBox2->Enabled());
    d.RadioGroup2->Pick(Relatorio::fpContinuo); // allowed for the other layouts
    EXPECT_EQ(d.RadioGroup2->ItemIndex(), Relatorio::fpContinuo);
}

// Cancelling has to stop the run before the report is built and before the order is marked, so
// both the page count and the mark are checked.
TEST_F(ImpressaoPedido, CancellingThePrinterDialogPrintsNothing) {
    Relatorio& d = Dialogo({1001});
    dialogs.ExpectKind(rtl::TDialogKind::Print, rtl::mrCancel);
    testsupport::Click(*d.B_Imprime);
    EXPECT_EQ(d.Report1.PageCount(), 0);
    EXPECT_EQ(Impresso(1001), 0);
}

// ---- Page breaks --------------------------------------------------------------------------------

TEST_F(ImpressaoPedido, TwoPerPageStartsTheThirdOrderOnANewPageInEveryReport) {
    struct Caso {
        const char* nome;
        int layout;
        // A pointer to member, so that one loop can read a different report from each new dialog.
        rtl::TReport Relatorio::*relatorio;
    };
    for (const Caso& c : {Caso{"Venda", Relatorio::rlVenda, &Relatorio::Report1},
                          Caso{"Distribuição", Relatorio::rlDistribuicao, &Relatorio::Report2}}) {
        SCOPED_TRACE(c.nome);
        Relatorio& d = Dialogo({1001, 1002, 1003});
        d.RadioGroup1->Pick(c.layout);
        d.RadioGroup2->Pick(Relatorio::fpDoisPorPagina);
        Imprime(d);
        // The .* operator binds more loosely than the dot, so this reads as d.*(c.relatorio).
        const rtl::TReport& r = d.*c.relatorio;
        EXPECT_EQ(PaginaDoPedido(r, 1001), 1);
        EXPECT_EQ(PaginaDoPedido(r, 1002), 1);
        EXPECT_EQ(PaginaDoPedido(r, 1003), 2);
        rtl::Free(dialogo);
        dialogo = nullptr;
    }
}

// With one order per page, 1002 and 1003 land on pages 2 and 3. Run together, the three orders fit
// on page 1. No layout is picked, so this also relies on the sales layout being the initial one.
TEST_F(ImpressaoPedido, OnePerPageAndContinuousInTheSalesReport) {
    for (int formato : {Relatorio::fpUmPorPagina, Relatorio::fpContinuo}) {
        Relatorio& d = Dialogo({1001, 1002, 1003});
        d.RadioGroup2->Pick(formato);
        Imprime(d);
        const bool umPorPagina = formato == Relatorio::fpUmPorPagina;
        EXPECT_EQ(PaginaDoPedido(d.Report1, 1002), umPorPagina ? 2 : 1);
        EXPECT_EQ(PaginaDoPedido(d.Report1, 1003), umPorPagina ? 3 : 1);
        rtl::Free(dialogo);
        dialogo = nullptr;
    }
}

TEST_F(ImpressaoPedido, TwoPerPageStartsTheThirdOrderOnANewPageInTheTextLayout) {
    Relatorio& d = Dialogo({1001, 1002, 1003});
    // No format is picked here: the layout itself brings two per page.
    d.RadioGroup1->Pick(Relatorio::rlVendaMatricial);
    Imprime(d);
    const rtl::PrintJob& job = d.RDprint1.Job();
    EXPECT_EQ(job.title, "Impressão de Pedidos");
    // Stops the test on a wrong count, because the pages are indexed below.
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[0].Setup().lines, 66);
    EXPECT_TRUE(TextoNaPosicao(job, 1, 2, 2, "PEDIDO 1001"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 36, 2, "PEDIDO 1002"));
    EXPECT_TRUE(TextoNaPosicao(job, 2, 2, 2, "PEDIDO 1003"));
    EXPECT_FALSE(job.HasOutOfPage());
}

// ---- The text layout ----------------------------------------------------------------------------

struct CasoTexto {
    // Becomes the suffix of the test's name, so it may hold only ASCII letters, digits and
    // underscores and must be unique in the suite.
    const char* nome;
    int itens;
    int inicio; // start line r of the order's block
};

// Takes everything from the print fixture and adds the parameter, so one test body runs once for
// each case in the list below.
class LayoutTexto : public ImpressaoPedido, public ::testing::WithParamInterface<CasoTexto> {};

// Page (counted from the block's page) and line of item i of a block at r.
std::pair<int, int> PosicaoItem(int i, int r) {
    if (i <= 19) return {0, r + 9 + i};
    // Continuation pages hold 18 items, on lines r + 11 to r + 28, and keep the block's r. Item 20
    // gives k = 0, so it is the first on the next page. Item 40 gives k = 20, so it is two pages
    // on, at line r + 13.
    const int k = i - 20;
    return {1 + k / 18, r + 11 + k % 18};
}

TEST_P(LayoutTexto, ItemsContinuationAndClosingLinesByLineAndColumn) {
    const CasoTexto c = GetParam();
    Itens(1009, c.itens);
    // A block at line 35 is the second of its page: order 1001 (two items) goes first.
    Relatorio& d = Dialogo(c.inicio == 1 ? std::vector<int>{1009} : std::vector<int>{1001, 1009});
    // The layout is picked before the format, because picking it sets two per page and would undo
    // the choice made on the next line.
    d.RadioGroup1->Pick(Relatorio::rlVendaMatricial);
    if (c.inicio == 1) d.RadioGroup2->Pick(Relatorio::fpUmPorPagina);
    Imprime(d);
    const rtl::PrintJob& job = d.RDprint1.Job();
    const int r = c.inicio;
    const int p0 = 1;
    EXPECT_FALSE(job.HasOutOfPage());

    EXPECT_TRUE(TextoNaPosicao(job, p0, r + 1, 2, "PEDIDO 1009"));
    EXPECT_TRUE(TextoNaPosicao(job, p0, r + 1, 66, "DATA 01/03/2024"));
    EXPECT_TRUE(TextoNaPosicao(job, p0, r + 2, 1, std::string(80, '-')));
    EXPECT_TRUE(TextoNaPosicao(job, p0, r + 8, 2, "PRODUTO"));
    EXPECT_TRUE(TextoNaPosicao(job, p0, r + 8, 10, "DESCRIÇÃO"));
    EXPECT_TRUE(TextoNaPosicao(job, p0, r + 8, 52, "UNID."));
    EXPECT_TRUE(TextoNaPosicao(job, p0, r + 8, 60, "QTDE"));
    EXPECT_TRUE(TextoNaPosicao(job, p0, r + 8, 73, "UNITÁRIO"));

    for (int i = 1; i <= c.itens; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const auto [pagina, linha] = PosicaoItem(i, r);
        // The mask shows two decimals and a third only when there is one. The price is
        // right-aligned to column 80, so its start depends on its length: "1,50" starts at 77 and
        // "40,50" at 76.
        const std::string preco = rtl::FormatFloat(",0.00#", i + 0.5);
        EXPECT_TRUE(TextoNaPosicao(job, p0 + pagina, linha, 2, "1001"));
        EXPECT_TRUE(TextoNaPosicao(job, p0 + pagina, linha, 10, "Picanha bovina resfriada"));
        EXPECT_TRUE(TextoNaPosicao(job, p0 + pagina, linha, 52, "KG"));
        EXPECT_TRUE(TextoNaPosicao(job, p0 + pagina, linha, 60, "2,00"));
        EXPECT_TRUE(TextoNaPosicao(job, p0 + pagina, linha, 81 - static_cast<int>(preco.size()), preco));
    }
    const auto [ultimaPagina, ultimaLinha] = PosicaoItem(c.itens, r);
    // Each page of the block except its last carries the continuation mark. With 40 items that is
    // pages 1 and 2, and with 19 or fewer the loop does not run.
    for (int pagina = 0; pagina < ultimaPagina; ++pagina)
        EXPECT_TRUE(TextoNaPosicao(job, p0 + pagina, r + 29, 69, "**Continua**")) << "page " << p0 + pagina;
    EXPECT_NE(testsupport::TextoEm(job, p0 + ultimaPagina, r + 29, 69, 12), "**Continua**");
    // The closing lines sit at r + 28 unless the items reach that far. With 19 items the last one
    // is on r + 28, so they move to r + 29. With 18, 20 or 40 they stay at r + 28.
    const int fecho = std::max(ultimaLinha + 1, r + 28);
    EXPECT_TRUE(
        TextoNaPosicao(job, p0 + ultimaPagina, fecho, 3, "FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA"));
    EXPECT_TRUE(
        TextoNaPosicao(job, p0 + ultimaPagina, fecho + 1, 3, "NAO ACEITAREMOS RECLAMACOES POSTERIORES"));
    // No page may follow the one with the closing lines, so 40 items give exactly 3 pages.
    EXPECT_EQ(static_cast<int>(job.pages.size()), p0 + ultimaPagina);
}

// The counts surround the first page's limit of 19: one below, exactly full and one over, plus 40
// to reach a second continuation page. Each runs with the block at the top of the page and in its
// lower half.
INSTANTIATE_TEST_SUITE_P(Casos, LayoutTexto,
                         ::testing::Values(CasoTexto{"i18_l1", 18, 1}, CasoTexto{"i19_l1", 19, 1},
                                           CasoTexto{"i20_l1", 20, 1}, CasoTexto{"i40_l1", 40, 1},
                                           CasoTexto{"i18_l35", 18, 35}, CasoTexto{"i19_l35", 19, 35},
                                           CasoTexto{"i20_l35", 20, 35}, CasoTexto{"i40_l35", 40, 35}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ImpressaoPedido, ThreeDecimalsInOnePriceSwitchTheWholeOrderToFour) {
    Itens(1009, 2);
    sessao->execute(
        "UPDATE MORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 2.125 WHERE SEQUENCIAL_ITEM_PEDIDO = 9002");
    Relatorio& d = Dialogo({1001, 1009});
    d.RadioGroup1->Pick(Relatorio::rlVendaMatricial);
    Imprime(d);
    const rtl::PrintJob& job = d.RDprint1.Job();
    // Order 1009 is second on the page, so its items start at 35 + 10. Its 1.5 needs just one
    // decimal but follows its neighbour to four, which makes it six characters wide and starts it
    // at column 75.
    EXPECT_TRUE(TextoNaPosicao(job, 1, 35 + 10, 75, "1,5000"));
    EXPECT_TRUE(TextoNaPosicao(job, 1, 35 + 11, 75, "2,1250"));
    // Order 1001 keeps two decimals.
    EXPECT_TRUE(TextoNaPosicao(job, 1, 11, 76, "57,50"));

    rtl::Free(dialogo);
    dialogo = nullptr;
    Relatorio& venda = Dialogo({1001, 1009});
    Imprime(venda);
    // The lambda is called on the spot and gathers the text of all pages. For the band report only
    // the presence of each price is checked, not its position.
    const auto textos = [&] {
        std::vector<std::string> out;
        for (const auto& p : venda.Report1.Pages())
            for (const auto& t : p.Texts())
                out.push_back(t);
        return out;
    }();
    for (const char* t : {"1,5000", "2,1250", "57,50", "17,90"})
        EXPECT_NE(std::find(textos.begin(), textos.end(), t), textos.end()) << t;
}

TEST_F(ImpressaoPedido, EveryPrintLandsAsTextAndPdfInThePrintFolder) {
    std::string modelo = (std::filesystem::temp_directory_path() / "morva-pedidos-XXXXXX").string();
    // mkdtemp replaces the X's inside the string's own buffer, so modelo holds the real folder
    // name only after this call.
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    const std::filesystem::path pasta = modelo;
    rtl::Settings& settings = rtl::Settings::Instance();
    const std::string anterior = settings.Find("print.output_dir").value_or("");
    settings.Set("print.output_dir", pasta.string());
    // The settings object is shared by the whole process. Restoring in a destructor puts the
    // folder back even when the test ends early through an exception.
    struct Restaura {
        rtl::Settings& settings;
        std::string valor;
        ~Restaura() { settings.Set("print.output_dir", valor); }
    } restaura{settings, anterior};
    Relatorio& d = Dialogo({1001});
    Imprime(d);
    d.RadioGroup1->Pick(Relatorio::rlVendaMatricial);
    Imprime(d);
    // Both names end in -1 although two prints were made, so the number is not shared between the
    // two titles.
    for (const char* nome : {"Pedidos de Venda-1", "Impressão de Pedidos-1"})
        for (const char* ext : {".txt", ".pdf"})
            EXPECT_TRUE(std::filesystem::exists(pasta / (std::string(nome) + ext))) << nome << ext;
    std::ifstream texto(pasta / "Impressão de Pedidos-1.txt");
    std::string linha;
    std::getline(texto, linha);
    std::getline(texto, linha);
    EXPECT_EQ(linha.substr(0, 12), " PEDIDO 1001");
    std::filesystem::remove_all(pasta);
}

// ---- Printed marks ------------------------------------------------------------------------------

TEST_F(ImpressaoPedido, OnlyPrintedOrdersAreHiddenByTheNotPrintedFilter) {
    Relatorio& venda = Dialogo({1001});
    Imprime(venda); // to the printer: marked
    EXPECT_EQ(Impresso(1001), 1);
    rtl::Free(dialogo);
    dialogo = nullptr;

    Relatorio& previa = Dialogo({1002});
    modals.Expect("F_Preview", [](rtl::TCustomForm& f) { f.SetModalResult(rtl::mrCancel); });
    testsupport::Click(*previa.B_Visualiza); // a preview: not marked
    // Shows that the preview window did open. Otherwise the missing mark below would prove
    // nothing.
    EXPECT_EQ(modals.Pending(), 0);
    EXPECT_EQ(Impresso(1002), 0);
    rtl::Free(dialogo);
    dialogo = nullptr;

    Relatorio& d = Dialogo({1001, 1002});
    d.RadioGroup1->Pick(Relatorio::rlDistribuicao);
    d.CheckBox2->SetChecked(true);
    Imprime(d);
    // 1001 was marked by the first print and drops out, which leaves 1002 on page 1. Had the
    // preview marked 1002, it would be missing here too.
    EXPECT_EQ(PaginaDoPedido(d.Report2, 1001), 0);
    EXPECT_EQ(PaginaDoPedido(d.Report2, 1002), 1);
    EXPECT_EQ(Impresso(1002), 1);

    // Unticked, the next run of the same dialog shows both again.
    d.CheckBox2->SetChecked(false);
    Imprime(d);
    EXPECT_EQ(PaginaDoPedido(d.Report2, 1001), 1);
}

TEST_F(ImpressaoPedido, TheTextLayoutMarksWhatItPrintedNotWhatItPreviewed) {
    Relatorio& d = Dialogo({1001, 1002});
    d.RadioGroup1->Pick(Relatorio::rlVendaMatricial);
    testsupport::Click(*d.B_Visualiza);
    EXPECT_EQ(Impresso(1001), 0);
    // The preview must have produced a real job, so that the 0 above means "previewed but not
    // marked" and not "nothing ran".
    EXPECT_TRUE(TextoNaPosicao(d.RDprint1.Job(), 1, 2, 2, "PEDIDO 1001"));
    Imprime(d);
    EXPECT_EQ(Impresso(1001), 1);
    EXPECT_EQ(Impresso(1002), 1);
    // 1003 was not among the orders given to the dialog, so the marking must not reach beyond
    // them.
    EXPECT_EQ(Impresso(1003), 0);
}

} // namespace
} // namespace kortavo::testing
