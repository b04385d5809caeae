// The route-planning contract: its interface, its action and a call answered by the local endpoint.
#include "kortavo/contracts/U_RoterizacaoVisilogWS.h"
#include "tests/kortavo/contracts/AvulsosFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace avulsostest;
namespace vl = kortavo::U_RoterizacaoVisilogWS;

// Compares the registered journal and operation list with fixed text, then makes one call and
// checks its action, a date in the body and the text that comes back. No class or type line is
// expected in the journal.
class VisiLog : public Avulso {};

TEST_F(VisiLog, ItsJournalHoldsTheInterfaceActionAndStyleOnly) {
    EXPECT_EQ(Linhas(Diario("U_RoterizacaoVisilogWS")),
              (std::vector<std::string>{
                  "interface VisiLog_Rotas_PRO_WSSoap http://tempuri.org/",
                  "soapaction VisiLog_Rotas_PRO_WSSoap http://tempuri.org/%operationName%",
                  "options VisiLog_Rotas_PRO_WSSoap document",
              }));
    // The names are compared in the descriptor's order, so moving an operation fails as well as
    // renaming one.
    std::vector<std::string> ops;
    for (const auto& op : vl::VisiLog_Rotas_PRO_WSSoap::Info().Operations)
        ops.push_back(op.Name);
    EXPECT_EQ(ops, (std::vector<std::string>{"getRotas", "deletePedidosLote", "getRotasPer"}));
}

TEST_F(VisiLog, GetRotasSendsTheTargetNamespaceWithItsNameAppended) {
    rtl::TSoapArgs args = Args(P("SeacAut", rtl::TSoapValue("chave")), P("Lote", rtl::TSoapValue("12")),
                               P("status", rtl::TSoapValue("A")), P("codRota", rtl::TSoapValue("R1")),
                               P("date", rtl::TSoapValue("2024-05-01")));
    const auto c = Chama(
        registros, vl::VisiLog_Rotas_PRO_WSSoap::Info(), "getRotas", args,
        R"(<getRotasResponse xmlns="http://tempuri.org/"><getRotasResult>rotas</getRotasResult></getRotasResponse>)");
    ASSERT_EQ(c.Pedidos.size(), 1u);
    // The placeholder from the journal's action line is replaced by getRotas, and the header
    // carries the result in quotes.
    EXPECT_EQ(c.Pedidos[0].Header("SOAPAction"), "\"http://tempuri.org/getRotas\"");
    EXPECT_NE(c.Pedidos[0].Body.find(">2024-05-01<"), std::string::npos) << "dates go as text";
    EXPECT_EQ(*c.Resultado.Text(), "rotas");
}

} // namespace
