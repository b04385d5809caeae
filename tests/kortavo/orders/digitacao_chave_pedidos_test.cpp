// The orders the list hands on under id-list key 2: after each search that lists orders the key
// holds exactly them (none of an earlier search), the items are read through it, and filling it sends
// the same statements for one order as for every order of the month, without running the list's
// query a second time.
#include "tests/kortavo/orders/digitacao_fixture.h"

#include <algorithm>
#include <set>

namespace kortavo::testing {
namespace {

class ChavePedidos : public DigitacaoFixture {
protected:
    std::set<std::int64_t> Listados() {
        std::set<std::int64_t> out;
        rtl::TDataSet& m = *janela->MainTable;
        for (m.First(); !m.Eof(); m.Next())
            out.insert(static_cast<std::int64_t>(m.FieldByName("SEQUENCIAL_PEDIDO")->AsFloat()));
        m.First();
        return out;
    }
    std::set<std::int64_t> NaChave() {
        std::set<std::int64_t> out;
        const auto r = sessao->execute("SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2");
        for (const auto& linha : r.result.rows)
            out.insert(static_cast<std::int64_t>(linha[0].asReal()));
        return out;
    }
    std::size_t ComandosDaChave() {
        const auto s = spy.Statements();
        return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](const std::string& t) {
            return t.find("MORVA.CLAUSULA_IN") != std::string::npos && t.find("SELECT IT.") == std::string::npos;
        }));
    }
};

struct CasoBusca {
    const char* name;
    int campo;
    const char* operador;
    const char* texto;
};

class ChavePorBusca : public ChavePedidos, public ::testing::WithParamInterface<CasoBusca> {};

TEST_P(ChavePorBusca, KeyTwoHoldsExactlyTheListedOrders) {
    const CasoBusca& c = GetParam();
    Abre(1);
    Busca(); // every order of the month first: the narrower search must not keep them
    Busca(c.campo, c.operador, c.texto);
    const std::set<std::int64_t> listados = Listados();
    if (listados.empty()) { // an empty list only closes the items
        EXPECT_FALSE(janela->Q_ItemPedido->Active());
        return;
    }
    EXPECT_EQ(NaChave(), listados);
    ASSERT_TRUE(janela->Q_ItemPedido->Active());
    EXPECT_EQ(janela->Q_ItemPedido->RecordCount(),
              Valor("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO I, MORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = "
                    "I.SEQUENCIAL_PEDIDO AND P.CODIGO_EMPRESA = 1 AND I.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM "
                    "MORVA.CLAUSULA_IN WHERE CHAVE = 2)")
                  .asInteger());
}

INSTANTIATE_TEST_SUITE_P(Casos, ChavePorBusca,
                         ::testing::Values(CasoBusca{"TodoOMes", 0, "=", ""},
                                           CasoBusca{"UmNumero", 0, "=", "1004"},
                                           CasoBusca{"ClienteContendo", 3, "Contendo", "2"},
                                           CasoBusca{"TextoComAspas", 4, "Contendo", "1' OR '1'='1"},
                                           CasoBusca{"Nenhum", 0, "Iniciado", "1000"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ChavePedidos, FillingTheKeySendsAsManyStatementsForOneOrderAsForAll) {
    Abre(1);
    spy.Reset();
    Busca(0, "=", "1004");
    ASSERT_EQ(Listados().size(), 1u);
    const std::size_t um = ComandosDaChave();
    spy.Reset();
    Busca();
    ASSERT_GT(Listados().size(), 5u);
    EXPECT_EQ(ComandosDaChave(), um);
    EXPECT_LE(um, 2u) << "one clearing and one filling statement";
}

TEST_F(ChavePedidos, EachSearchRunsTheListsQueryOnce) {
    Abre(1);
    for (const char* texto : {"", "1004"}) {
        spy.Reset();
        Busca(0, "=", texto);
        ASSERT_FALSE(Listados().empty()) << texto;
        const auto s = spy.Statements();
        EXPECT_EQ(std::count_if(s.begin(), s.end(),
                                [](const std::string& t) { return t.find("VALOR_TOTAL_GERAL") != std::string::npos; }),
                  1)
            << texto;
    }
}

} // namespace
} // namespace kortavo::testing
