// The invoice-custody contract: its interface under the cargo contract's target namespace, its two
// text types, and a call answered by the local endpoint.
#include "kortavo/contracts/InvoiceCareServices1.h"
#include "tests/kortavo/contracts/AvulsosFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace avulsostest;
namespace ic = kortavo::InvoiceCareServices1;

class InvoiceCare : public Avulso {};

TEST_F(InvoiceCare, ItsJournalHoldsTheInterfaceActionStyleAndTheTwoTextTypes) {
    // The whole vector is compared, so an extra entry, a missing one or a change of order fails:
    // interface, action, options, then the types.
    EXPECT_EQ(Linhas(Diario("InvoiceCareServices1")),
              (std::vector<std::string>{
                  "interface InvoiceCareServicesSoap http://tempuri.org/",
                  "soapaction InvoiceCareServicesSoap http://tempuri.org/%operationName%",
                  "options InvoiceCareServicesSoap document",
                  "type {http://tempuri.org/}ObterDadosNFeResult = ObterDadosNFeResult",
                  "type {http://tempuri.org/}ObterListagemNFeResult = ObterListagemNFeResult",
              }));
    const auto* dados = registros.Remotable.Find("http://tempuri.org/", "ObterDadosNFeResult");
    ASSERT_NE(dados, nullptr);
    // Addresses are compared, not contents: the registry must hand back the very descriptor the
    // unit defines. The two lines after it show that this descriptor is distinct from the built-in
    // string one although its word is still String.
    EXPECT_EQ(dados, &ic::descritores::ObterDadosNFeResult());
    EXPECT_NE(dados, &rtl::TypeWordInfo(rtl::TTypeWord::String)) << "a text type of its own";
    EXPECT_EQ(static_cast<const rtl::TWordInfo*>(dados)->Word, rtl::TTypeWord::String);
    EXPECT_EQ(Entrada(ic::InvoiceCareServicesSoap::Info()).Methods.size(), 0u);
}

TEST_F(InvoiceCare, ObterDadosNFeSendsTheNamespaceWithTheOperationAppendedAndReadsTheText) {
    rtl::TSoapArgs args =
        Args(P("userName", rtl::TSoapValue("u")), P("Password", rtl::TSoapValue("p")),
             P("chaveNFe", rtl::TSoapValue("35240100000000000000550010000000011000000010")));
    // The answer's text is escaped, so `&lt;nfe/&gt;` must come back as the plain text `<nfe/>`
    // and not be taken for a child element.
    const auto c = Chama(registros, ic::InvoiceCareServicesSoap::Info(), "ObterDadosNFe", args,
                         R"(<ObterDadosNFeResponse xmlns="http://tempuri.org/"><ObterDadosNFeResult>)"
                         R"(&lt;nfe/&gt;</ObterDadosNFeResult></ObterDadosNFeResponse>)");
    ASSERT_EQ(c.Pedidos.size(), 1u);
    // The registered pattern ends in %operationName%, which the call replaces with ObterDadosNFe.
    // The double quotes are part of the header's value.
    EXPECT_EQ(c.Pedidos[0].Header("SOAPAction"), "\"http://tempuri.org/ObterDadosNFe\"");
    ASSERT_NE(c.Resultado.Text(), nullptr);
    EXPECT_EQ(*c.Resultado.Text(), "<nfe/>");
    // The listing operation is checked through its descriptor alone; no call is made for it.
    const auto& op = *ic::InvoiceCareServicesSoap::Info().Operation("ObterListagemNFe");
    EXPECT_EQ(op.Param("tipoNfe")->Type, &rtl::TypeWordInfo(rtl::TTypeWord::Int));
    EXPECT_EQ(op.Result, &ic::descritores::ObterListagemNFeResult());
}

} // namespace
