// The notice after an item is saved beyond the commercial stock the item window shows, when the
// company cuts orders automatically: a new item typed through the item window.
#include "tests/kortavo/items/produto_fixture.h"

namespace kortavo::testing {
namespace {

const char kEstoqueInsuficiente[] =
    "Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!";

struct CasoEstoque {
    const char* nome;
    int cortes;      // the company's CORTE_AUTOMATICO_PEDIDO
    double alem;     // typed quantity minus the available units shown
    bool aviso;
};

std::ostream& operator<<(std::ostream& os, const CasoEstoque& c) {
    return os << c.nome;
}

class EstoqueCorteTest : public ProdutoFixture, public ::testing::WithParamInterface<CasoEstoque> {};

TEST_P(EstoqueCorteTest, NoticeWhenTheSavedQuantityPassesTheStock) {
    const CasoEstoque c = GetParam();
    Valor("UPDATE MORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = :C WHERE CODIGO_EMPRESA = 1", {{"C", c.cortes}});
    const int antes = ItensGravados();
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Produto_(j, "3001");
        ASSERT_TRUE(j.Q_Estoque_venda->Active());
        ASSERT_FALSE(j.Q_Estoque_venda->IsEmpty());
        const double disponivel = j.Q_Estoque_venda->FieldByName("DISPONIVEL_CAIXA")->AsFloat();
        ASSERT_GT(disponivel, 0);
        // The quantity edit keeps the focus: the save leaves it.
        testsupport::Retype(*j.DBEdit2, rtl::FloatToStr(disponivel + c.alem));
        if (c.aviso) dialogs.Expect(kEstoqueInsuficiente);
        j.B_GravaClick(j.B_Grava);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(Campo(d, "MODO_EMBARQUE")->AsString(), "L");
    });
    for (const auto& chamada : dialogs.Calls())
        if (chamada.Request.Text == kEstoqueInsuficiente) {
            EXPECT_EQ(chamada.Request.Icon, rtl::mtInformation);
        }
    // The notice stops nothing: the item is saved either way.
    EXPECT_EQ(ItensGravados(), antes + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EstoqueCorteTest,
    ::testing::Values(CasoEstoque{"NewItemBeyondTheStock", 1, 1, true},
                      CasoEstoque{"NewItemTakingAllTheStock", 1, 0, false},
                      CasoEstoque{"NoAutomaticCuts", 0, 1, false}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace kortavo::testing
