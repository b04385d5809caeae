// The meat-traceability contract: "UTF-8" as registered, no SOAP action, document style.
#include "kortavo/contracts/WSIntegracaoSafeTrace.h"
#include "tests/kortavo/contracts/AvulsosFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace avulsostest;
namespace st = kortavo::WSIntegracaoSafeTrace;

// Compares the unit's registration journal, then makes one call to its xml operation against a
// canned answer and reads charset, action header and escaping from the request that was built.
class SafeTrace : public Avulso {};

TEST_F(SafeTrace, ItsJournalHoldsTheInterfaceAnEmptyActionAndTheStyle) {
    EXPECT_EQ(Linhas(Diario("WSIntegracaoSafeTrace")),
              (std::vector<std::string>{
                  "interface LeitorCarnesWS http://safetrace.invalid/",
                  "soapaction LeitorCarnesWS ",
                  "options LeitorCarnesWS document",
              }));
}

TEST_F(SafeTrace, XmlGoesInUtf8AsRegisteredWithNoSoapAction) {
    rtl::TSoapArgs args = Args(P("xml", rtl::TSoapValue("<carga>açougue</carga>")),
                               P("codigoEmpresa", rtl::TSoapValue("10")), P("senha", rtl::TSoapValue("s")));
    const auto c =
        Chama(registros, st::LeitorCarnesWS::Info(), "xml", args,
              R"(<xmlResponse xmlns="http://safetrace.invalid/"><xmlResult>ok</xmlResult></xmlResponse>)");
    ASSERT_EQ(c.Pedidos.size(), 1u);
    // An empty registered action still produces the header, as a pair of quotes with nothing
    // between them.
    EXPECT_EQ(c.Pedidos[0].Header("SOAPAction"), "\"\"");
    EXPECT_EQ(c.Pedidos[0].Header("Content-Type"), "text/xml; charset=UTF-8");
    EXPECT_NE(c.Pedidos[0].Body.find("encoding=\"UTF-8\""), std::string::npos);
    // The load is XML sent as a string, so its angle brackets must arrive escaped while ç stays as
    // it is. Unescaped, carga would become an element of the envelope instead of text.
    EXPECT_NE(c.Pedidos[0].Body.find("&lt;carga&gt;açougue&lt;/carga&gt;"), std::string::npos)
        << c.Pedidos[0].Body;
    EXPECT_EQ(*c.Resultado.Text(), "ok");
}

} // namespace
