// The order category: the candidates by the company's category filter, the company permission of
// the lookup, the exit's validation and consequences, and the maximum-price check.
#include "tests/kortavo/orders/cabecalho_fixture.h"

#include <gtest/gtest.h>

namespace kortavo::testing {
namespace {

// Drives the category edit of an order through its lookup and its exit handler, and calls the
// price check directly. Rows are changed with Exec before the list opens; a script then runs
// inside the modal header window, where it reads and writes the order through the list's
// MainTable. The lookup path queues an answer with Pesquisa, clicks the button and compares the
// rows that were offered, while the typed path sets the field and calls the exit itself. Results
// are read from the readiness flags, from the count of add-item clicks and from the dialogs, whose
// expected texts are queued before the step that shows them.
class CabecalhoCategoriaTest : public CabecalhoFixture {
protected:
    // A new order of representative 201 and customer 101 with category 2 linked to both.
    void NovoComCategorias(const std::function<void(CabecalhoEspiao&)>& script) {
        // The link has to be in the table before the script opens a lookup; without it category 2
        // would lack its representative's row under filters 2 and 3.
        Exec("INSERT INTO MORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, "
             "CODIGO_REPRESENTANTE, \"DEFAULT\") VALUES (2, 201, 0)");
        // The list comes first because F and Novo both work on its MainTable.
        Lista();
        Novo([&](CabecalhoEspiao& d) {
            F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
            F("CODIGO_REPRESENTANTE").SetAsFloat(201);
            F("CODIGO_CLIENTE").SetAsFloat(101);
            script(d);
        });
    }
};

// One filter value with the exact rows it must offer. Under filters 0 and 1 a row is just the
// code, under 2 and 3 it is the code and the source.
struct CasoFiltro {
    int filtro;
    std::vector<std::string> linhas; // code|type
};

class CabecalhoCategoriaFiltroTest : public CabecalhoCategoriaTest,
                                     public ::testing::WithParamInterface<CasoFiltro> {};

// The rows are compared as vectors, so a wrong order fails as well as a missing or doubled row.
TEST_P(CabecalhoCategoriaFiltroTest, LookupOffersTheCandidatesOfTheFilterInItsOrder) {
    const CasoFiltro c = GetParam();
    NovoComCategorias([&](CabecalhoEspiao& d) {
        d.vFiltroCategoriaVenda = c.filtro;
        // Row 0 cancels the lookup once its rows are kept, so no category is chosen and no exit
        // follows. Filters 2 and 3 need five columns because the source stands in the last one.
        Pesquisa(0, c.filtro >= 2 ? 5 : 1);
        d.B_CategoriaClick(d.B_Categoria);
    });
    std::vector<std::string> linhas;
    for (const auto& l : linhasPesquisa) {
        if (c.filtro < 2) {
            linhas.push_back(l);
            continue;
        }
        // Code and source of each row.
        const auto p1 = l.find('|');
        // Cuts at the first and the last separator, so the columns between them don't matter: a
        // row "2|a|b|c|R" becomes "2|R".
        linhas.push_back(l.substr(0, p1) + "|" + l.substr(l.rfind('|') + 1));
    }
    EXPECT_EQ(linhas, c.linhas);
}

// Filters 0 and 1 give each category once. Filters 2 and 3 give it once per source, so two
// categories make four rows, and the two filters differ in which source comes first.
INSTANTIATE_TEST_SUITE_P(Filtros, CabecalhoCategoriaFiltroTest,
                         ::testing::Values(CasoFiltro{0, {"1", "2"}}, CasoFiltro{1, {"1", "2"}},
                                           CasoFiltro{2, {"1|R", "2|R", "1|C", "2|C"}},
                                           CasoFiltro{3, {"1|C", "2|C", "1|R", "2|R"}}));

// A filter outside 0 to 3 must fail closed on both paths: the button opens no lookup, and even
// category 1, which filters 0 to 3 offer, is refused when typed.
TEST_F(CabecalhoCategoriaTest, OutsideTheFourFiltersNothingIsOfferedAndATypedCategoryIsRefused) {
    NovoComCategorias([&](CabecalhoEspiao& d) {
        d.vFiltroCategoriaVenda = 5;
        d.B_CategoriaClick(d.B_Categoria);
        EXPECT_EQ(modals.Pending(), 0);
        F("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(1);
        dialogs.Expect("Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou "
                       "Representante, ou se está ativa!");
        EXPECT_TRUE(Recusa([&] { d.DBEdit3Exit(d.DBEdit3); }));
        EXPECT_FALSE(d.Flag("Categoria"));
    });
    EXPECT_EQ(modals.Shown().size(), 1u); // the header window only
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(CabecalhoCategoriaTest, CategoryBarredForTheCompanyIsNotOfferedButAcceptedWhenTyped) {
    // Category 2 now asks for a company permission, and the delete below makes sure no company has
    // one.
    Exec("UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 2");
    Exec("DELETE FROM MORVA_VEN.CATEGORIA_PEDIDO_EMPRESA WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 2");
    NovoComCategorias([&](CabecalhoEspiao& d) {
        d.vFiltroCategoriaVenda = 0;
        // The lookup is cancelled, so the category that the exit checks afterwards is the typed
        // one.
        Pesquisa(0);
        d.B_CategoriaClick(d.B_Categoria);
        EXPECT_EQ(linhasPesquisa, (std::vector<std::string>{"1"}));
        F("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(2);
        // The permission narrows the lookup alone. The exit accepts the barred code, sets its flag
        // and fills in the description.
        EXPECT_FALSE(Recusa([&] { d.DBEdit3Exit(d.DBEdit3); }));
        EXPECT_TRUE(d.Flag("Categoria"));
        EXPECT_EQ(S("DESCRICAO_CATEGORIA"), "Bonificação");
    });
    EXPECT_TRUE(dialogs.Calls().empty());
}

TEST_F(CabecalhoCategoriaTest, ChosenCategoryRunsTheExitAndAcompleteHeaderStartsItemEntry) {
    NovoComCategorias([&](CabecalhoEspiao& d) {
        d.vFiltroCategoriaVenda = 0;
        // With every flag set first, the ones cleared next are the sole gaps in the header.
        d.PoeTodos(true);
        d.Flag("Categoria") = false;
        d.Flag("Secao") = false; // the category's readiness test leaves the section out
        // Filter 0 offers 1 and 2 in that order, so confirming the second row chooses category 2.
        // The test never calls the exit itself; the flag shows that the button's handler did.
        Pesquisa(2);
        d.B_CategoriaClick(d.B_Categoria);
        EXPECT_EQ(F("SEQUENCIAL_CATEGORIA_PEDIDO").AsInteger(), 2);
        EXPECT_TRUE(d.Flag("Categoria"));
        EXPECT_EQ(d.adiciona, 1);
    });
}

TEST_F(CabecalhoCategoriaTest, RetypingTheOrdersOwnCategorySkipsValidationButShowsTheReservedNumber) {
    Lista();
    Altera(1003, [&](CabecalhoEspiao& d) {
        d.vFiltroCategoriaVenda = 1;
        // Opening the window may already have shown the number, so the test counts from here and
        // not from zero.
        const int antes = d.numeroReservado;
        // Cleared so that a validation would show: an accepted category would set it again.
        d.Flag("Categoria") = false;
        // Nothing changed: the category is neither validated nor refused.
        EXPECT_FALSE(Recusa([&] { d.DBEdit3Exit(d.DBEdit3); }));
        EXPECT_FALSE(d.Flag("Categoria"));
        EXPECT_EQ(d.numeroReservado, antes + 1);
        d.B_SairClick(d.B_Sair);
    });
    EXPECT_TRUE(dialogs.Calls().empty());
}

TEST_F(CabecalhoCategoriaTest, ReturnedGoodsCategoryShowsTheInvoicePanelAndHoldsItemEntryBack) {
    Exec("UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET FATURAMENTO_PRODUTO_FALTA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 2");
    NovoComCategorias([&](CabecalhoEspiao& d) {
        d.vFiltroCategoriaVenda = 0;
        // The invoice flag starts out true, so finding it false below proves that the exit cleared
        // it.
        d.PoeTodos(true);
        F("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(2);
        d.DBEdit3Exit(d.DBEdit3);
        EXPECT_TRUE(d.pnlNotaDevolucao->Visible());
        EXPECT_FALSE(d.Flag("Nota"));
        // All the other flags are set, so the missing invoice is what keeps the add-item click
        // from coming.
        EXPECT_EQ(d.adiciona, 0);
        // Another category puts the panel away again.
        F("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(1);
        d.DBEdit3Exit(d.DBEdit3);
        EXPECT_FALSE(d.pnlNotaDevolucao->Visible());
        EXPECT_TRUE(d.Flag("Nota"));
        // The counter runs on over both exits: it stayed at 0 after the first and the second
        // raised it to 1.
        EXPECT_EQ(d.adiciona, 1);
    });
}

// One call of the check. The ceiling is the released price when there is one and the maximum when
// it is 0; the approval flag and the calculation method decide whether exceeding it warns or
// refuses.
struct CasoPreco {
    const char* nome;
    double unitario, liberado, maximo;
    bool aprovacao;
    const char* metodo;
    const char* aviso; // "" when nothing is shown
    bool recusa;
};

class CabecalhoPrecoMaximoTest : public CabecalhoCategoriaTest, public ::testing::WithParamInterface<CasoPreco> {};

TEST_P(CabecalhoPrecoMaximoTest, UnitPriceAgainstTheCeiling) {
    const CasoPreco c = GetParam();
    Exec(std::string("UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = ") + (c.aprovacao ? "1" : "0") +
         " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    Exec(std::string("UPDATE MORVA.CONFIG_MORVA SET CALCULO_FATURAMENTO = '") + c.metodo + "'");
    // A text is queued just for the cases that show one; the others must end with no dialog at
    // all, as checked at the end.
    if (*c.aviso) dialogs.Expect(c.aviso);
    NovoComCategorias([&](CabecalhoEspiao& d) {
        // Category 1 is the one whose approval flag was set above, so the order has to carry it
        // for the flag to count.
        F("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(1);
        EXPECT_EQ(Recusa([&] { d.VerificaPrecoMaximo(c.unitario, c.liberado, c.maximo); }), c.recusa) << c.nome;
    });
    EXPECT_EQ(dialogs.Pending(), 0) << c.nome;
    if (!*c.aviso) {
        EXPECT_TRUE(dialogs.Calls().empty()) << c.nome;
    }
}

// The first price scales to 100000.5 at four places and rounds to the even 100000, which equals
// the ceiling of 10. A price of 11 passes under a released 12, but 12.5 is refused. Over the
// ceiling, approval lets the order go on with a warning under METODO_O, while under METODO_C the
// same flag still ends in a refusal.
INSTANTIATE_TEST_SUITE_P(
    Casos, CabecalhoPrecoMaximoTest,
    ::testing::Values(
        CasoPreco{"equal after half-even rounding", 10.00005, 0, 10.0, false, "METODO_C", "", false},
        CasoPreco{"below the maximum", 9.5, 0, 10, false, "METODO_C", "", false},
        CasoPreco{"released price as ceiling", 11, 12, 10, false, "METODO_C", "", false},
        CasoPreco{"above the released price", 12.5, 12, 10, false, "METODO_C",
                  "O valor máximo permitido é de R$ 12,0000", true},
        CasoPreco{"approval under METODO_O", 11, 0, 10, true, "METODO_O",
                  "O valor máximo permitido é de R$ 10,0000. O Pedido será enviado para Aprovação!", false},
        CasoPreco{"approval without METODO_O", 1234.5, 0, 1000, true, "METODO_C",
                  "O valor máximo permitido é de R$ 1.000,0000", true},
        CasoPreco{"no price", 0, 0, 10, false, "METODO_C", "", false}));

} // namespace
} // namespace kortavo::testing
