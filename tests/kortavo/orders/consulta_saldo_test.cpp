// The stock balance the order list's stock button opens: the allocation by region or by team on
// the list's date, what is left out, and the shading of the printed lines.
#include "kortavo/orders/U_DigitacaoPedidoConsultaSaldo.h"
#include "tests/kortavo/orders/digitacao_fixture.h"

#include <algorithm>
#include <functional>

namespace kortavo::testing {
namespace {

using Saldo = TF_DigitacaoPedidoConsultaSaldo;

// The allocations are written straight into the tables and the list is opened on top of them.
// Tests then go through Consulta, whose callback does the checking while the balance window is
// still open; after it returns the window is gone.
class ConsultaSaldo : public DigitacaoFixture {
protected:
    void SetUp() override {
        DigitacaoFixture::SetUp();
        // Products 1 and 2 allocated to region 1 and team 1 today; product 3 only reallocated.
        sessao->execute(
            "INSERT INTO MORVA_VEN.DISPONIBILIDADE_VENDA (ID_DISPONIBILIDADE_VENDA, CODIGO_EMPRESA, "
            "DATA) VALUES (1, 1, TRUNC(SYSDATE))");
        // The row id is made equal to the product number. The allocations below rely on this, as
        // they bind the product number where the row id is expected.
        for (int p : {1, 2, 3})
            sessao->execute("INSERT INTO MORVA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, "
                            "ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO) VALUES (:P, 1, :P)",
                            {{"P", p}});
        // The table text carries the table name and the start of its column list, which the loop
        // completes. The fixed 1 in the values is therefore the region in three rows and the team
        // in the last. Product 1 in region 1 gets 100 + 30 = 130 in stock with 5 sold, which
        // leaves 125.
        const struct {
            const char* tabela;
            int produto, inicial, realocada, vendida;
        } alocacoes[] = {
            {"DISPONIBILIDADE_REGIAO (ID_DISPONIBILIDADE_PRODUTO, SEQUENCIAL_REGIAO_VENDA", 1, 100, 30, 5},
            {"DISPONIBILIDADE_REGIAO (ID_DISPONIBILIDADE_PRODUTO, SEQUENCIAL_REGIAO_VENDA", 2, 40, 40, 0},
            {"DISPONIBILIDADE_REGIAO (ID_DISPONIBILIDADE_PRODUTO, SEQUENCIAL_REGIAO_VENDA", 3, 0, 25, 0},
            {"DISPONIBILIDADE_EQUIPE_VENDA (ID_DISPONIBILIDADE_PRODUTO, ID_EQUIPE_VENDA", 1, 12, 2, 0}};
        for (const auto& a : alocacoes)
            sessao->execute(std::string("INSERT INTO MORVA_VEN.") + a.tabela +
                                ", QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, QUANTIDADE_VENDIDA) VALUES (:P, "
                                "1, :I, :R, :V)",
                            {{"P", a.produto}, {"I", a.inicial}, {"R", a.realocada}, {"V", a.vendida}});
        Abre();
        Busca();
    }

    // Opens the stock balance from the list with a region or team search typed, and reads it.
    void Consulta(int campo, const std::string& texto, const std::function<void(Saldo&)>& ver) {
        // The field and the text must be set before the click, because the balance takes its
        // region or team from the list's search.
        janela->ComboCampo->SetItemIndex(campo);
        janela->Word_Search->SetText(texto);
        modals.Expect("F_DigitacaoPedidoConsultaSaldo", [&](rtl::TCustomForm& f) {
            // An unchecked cast: it relies on the queued window name being the one of this class.
            ver(static_cast<Saldo&>(f));
            f.SetModalResult(rtl::mrCancel);
        });
        testsupport::Click(*janela->B_Pesquisa_Principal);
        EXPECT_EQ(modals.Pending(), 0);
        EXPECT_EQ(F_DigitacaoPedidoConsultaSaldo, nullptr);
    }

    // Returns description, stock, sold and available as text, in the query's own order, so the
    // sorting can be checked too. It moves the cursor and leaves the query at its end.
    static std::vector<std::vector<std::string>> Linhas(rtl::TDataSet& q) {
        std::vector<std::vector<std::string>> out;
        for (q.First(); !q.Eof(); q.Next())
            out.push_back({q.FieldByName("DESCRICAO_PRODUTO")->AsString(),
                           q.FieldByName("ESTOQUE")->AsString(), q.FieldByName("VENDIDOS")->AsString(),
                           q.FieldByName("DISPONIVEL")->AsString()});
        return out;
    }

    // Positions in the search field combo, not region or team codes. If the combo's entries are
    // reordered, both must change with them.
    static constexpr int kRegiao = 6;
    static constexpr int kEquipe = 5;
};

// "Costela" comes before "Picanha" although its code 002001 is the higher one, so the order
// follows the description and not the printed code in front of it.
TEST_F(ConsultaSaldo, ByRegionListsProductsWithAnInitialQuantityByDescription) {
    Consulta(kRegiao, "1", [](Saldo& s) {
        EXPECT_EQ(s.Caption(), "Consulta Saldo Estoque");
        EXPECT_EQ(s.FiltroDigitacaoPedido(), "R");
        EXPECT_EQ(s.DBGrid1->DataSource()->DataSet(), s.Q_ConsultaEstoqueR.get());
        const auto linhas = Linhas(*s.Q_ConsultaEstoqueR);
        ASSERT_EQ(linhas.size(), 2u); // product 3 has reallocated quantity only
        EXPECT_EQ(linhas[0][0], "002001-Costela suína em caixa");
        // Product 2 has 40 + 40 = 80 in stock and none sold, so 80 are available. The reallocated
        // quantity is added to the initial one.
        EXPECT_EQ((std::vector<std::string>{linhas[0][1], linhas[0][2], linhas[0][3]}),
                  (std::vector<std::string>{"80", "0", "80"}));
        EXPECT_EQ(linhas[1][0], "001001-Picanha bovina resfriada");
        EXPECT_EQ((std::vector<std::string>{linhas[1][1], linhas[1][2], linhas[1][3]}),
                  (std::vector<std::string>{"130", "5", "125"}));
        EXPECT_EQ(s.Q_ConsultaEstoqueR->FieldByName("REGIAO_VENDA")->AsString().rfind("001 - ", 0), 0u);
    });
}

// Two ways to end with no region: a typed zero, and a search on another field with empty text. The
// window still opens in both, with an empty query.
TEST_F(ConsultaSaldo, RegionZeroListsNothing) {
    Consulta(kRegiao, "0", [](Saldo& s) { EXPECT_TRUE(s.Q_ConsultaEstoqueR->IsEmpty()); });
    Consulta(0, "", [](Saldo& s) { EXPECT_TRUE(s.Q_ConsultaEstoqueR->IsEmpty()); });
}

TEST_F(ConsultaSaldo, ByTeamWhenTheCompanyFiltersByTeam) {
    // Changed after SetUp has already opened the list, so the test counts on the window seeing the
    // new value when it is opened.
    sessao->execute("UPDATE MORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'E' WHERE CODIGO_EMPRESA = 1");
    // The search takes the team's code while the allocation row is keyed by its id. The code is
    // looked up so that the test does not assume the two are equal.
    const std::string codigo = std::to_string(
        Valor("SELECT CODIGO_EQUIPE_VENDA FROM MORVA_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = 1")
            .asInteger());
    Consulta(kEquipe, codigo, [](Saldo& s) {
        EXPECT_EQ(s.DBGrid1->DataSource()->DataSet(), s.Q_ConsultaEstoqueE.get());
        const auto linhas = Linhas(*s.Q_ConsultaEstoqueE);
        // Product 1 is the one product with a team allocation, so one row is left. Its stock is 12
        // + 2 = 14, not the 130 of the region.
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0][0], "001001-Picanha bovina resfriada");
        EXPECT_EQ(linhas[0][1], "14");
    });
}

TEST_F(ConsultaSaldo, AnyOtherModeOpensNothingAndPrintsNothing) {
    sessao->execute("UPDATE MORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'X' WHERE CODIGO_EMPRESA = 1");
    // A region is typed although the mode is unknown, which shows that the mode decides and that
    // the search text alone opens neither query.
    Consulta(kRegiao, "1", [](Saldo& s) {
        EXPECT_FALSE(s.Q_ConsultaEstoqueR->Active());
        EXPECT_FALSE(s.Q_ConsultaEstoqueE->Active());
        testsupport::Click(*s.SpeedButton1); // no preview is expected
    });
}

TEST_F(ConsultaSaldo, PrintedLinesAreShadedGreyFirstThenWhite) {
    Consulta(kRegiao, "1", [&](Saldo& s) {
        // Queued from inside the balance window's script, because the preview opens on top of that
        // window while it is still showing.
        modals.Expect("F_Preview", [](rtl::TCustomForm& f) { f.SetModalResult(rtl::mrCancel); });
        testsupport::Click(*s.SpeedButton1);
        s.RB_RelatorioR.PrintToPages();
        for (int vez = 0; vez < 2; ++vez) { // a second run starts grey again
            std::vector<std::int32_t> cores;
            for (const rtl::ReportPage& p : s.RB_RelatorioR.Pages())
                for (const rtl::ReportDraw& d : p.items)
                    if (d.kind == rtl::ReportDraw::Rectangle && d.filled) cores.push_back(d.fillColour);
            EXPECT_EQ(cores, (std::vector<std::int32_t>{Saldo::kCinzaClaro, Saldo::kBranco}));
            // Builds the pages again for the next pass. After the second pass the pages of the
            // last run remain, and the texts below are read from those.
            s.RB_RelatorioR.PrintToPages();
        }
        const auto textos = s.RB_RelatorioR.Pages().front().Texts();
        for (const char* t :
             {"Saldo Estoque", "Região de Venda:", "Morva - Sistemas Corporativos - RB", "GERENTE"})
            EXPECT_NE(std::find(textos.begin(), textos.end(), t), textos.end()) << t;
    });
}

} // namespace
} // namespace kortavo::testing
