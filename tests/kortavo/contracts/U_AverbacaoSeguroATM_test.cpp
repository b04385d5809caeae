// The insurance-endorsement contract: interface and action only, RPC style with encoded parameters
// in ISO-8859-1, averbaATM's 49 text parameters in order.
#include "kortavo/contracts/U_AverbacaoSeguroATM.h"
#include "tests/kortavo/contracts/AvulsosFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace avulsostest;
namespace atm = kortavo::U_AverbacaoSeguroATM;

// Checks the contract first on its descriptors and then on the wire. The journal test and the
// parameter test read what registration and the interface description hold, with no call made. The
// other two build arguments, let Chama send them to a local endpoint that gives back the XML
// passed in, and compare the recorded request and the text result. The parameter names matter
// twice, as descriptor entries and as the element names in the body.
class ATM : public Avulso {};

TEST_F(ATM, ItsJournalHoldsTheInterfaceAndActionOnly) {
    // The whole list is compared, so one more line of any kind fails the test. There is no options
    // line, unlike in the journals of contracts that use document style. The placeholder in the
    // action gives way to the operation's name on a call, as with listaErros below.
    EXPECT_EQ(Linhas(Diario("U_AverbacaoSeguroATM")),
              (std::vector<std::string>{
                  "interface ATMWebSvrPortType urn:ATMWebSvr",
                  "soapaction ATMWebSvrPortType urn:ATMWebSvr#%operationName%",
              }));
}

TEST_F(ATM, AverbaATMTakesItsFortyNineTextParametersInOrder) {
    // The spelling and the letter case are part of the contract, because each name becomes an
    // element in the request. ValorContainner is looked for in the body below with just this
    // spelling, so tidying a name here would no longer match what is sent.
    const std::vector<std::string> esperados = {"usuario",
                                                "senha",
                                                "codatm",
                                                "Serie",
                                                "Numero",
                                                "UFOrigem",
                                                "UFDestino",
                                                "Urbano",
                                                "TipoMercadoria",
                                                "ValorMercadoria",
                                                "Placa",
                                                "CodigoLiberacao",
                                                "CPFMotorista",
                                                "CNPJEmissor",
                                                "OCD",
                                                "IC",
                                                "RI",
                                                "TranspProprio",
                                                "DataEmissao",
                                                "TipoDocto",
                                                "TipoTransporte",
                                                "TipoMovimento",
                                                "TaxaRCFDC",
                                                "PercursoComplementar",
                                                "PercursoComplementarTransporte",
                                                "PercursoComplementarUFOrigem",
                                                "PercursoComplementarUFDestino",
                                                "RGMotorista",
                                                "Ramo",
                                                "Filial",
                                                "Rastreado",
                                                "Escolta",
                                                "Observacoes",
                                                "ValorContainner",
                                                "ValorAcessorios",
                                                "MeiosProprios",
                                                "DataEmbarque",
                                                "ValorFrete",
                                                "ValorDespesas",
                                                "ValorImpostos",
                                                "ValorLucrosEsperados",
                                                "ValorAvarias",
                                                "CodigoDaMercadoria",
                                                "HoraEmbarque",
                                                "CEPOrigem",
                                                "CEPDestino",
                                                "CNPJDDR",
                                                "MercadoriaNova",
                                                "TipoDeViagem"};
    const auto& op = *atm::ATMWebSvrPortType::Info().Operation("averbaATM");
    std::vector<std::string> nomes;
    for (const auto& p : op.Params) {
        nomes.push_back(p.Name);
        // Amounts, dates and flags are declared as strings too, so no number or date type takes
        // part in writing them.
        EXPECT_EQ(p.Type, &rtl::TypeWordInfo(rtl::TTypeWord::String)) << p.Name;
    }
    EXPECT_EQ(nomes, esperados);
    // The comparison above would still pass if a name were dropped from both lists; the fixed
    // count catches that.
    EXPECT_EQ(nomes.size(), 49u);
}

TEST_F(ATM, ListaErrosGoesRpcEncodedInLatin1WithItsAction) {
    rtl::TSoapArgs args = Args(P("usuario", rtl::TSoapValue("joão")), P("senha", rtl::TSoapValue("s")),
                               P("codatm", rtl::TSoapValue("123")));
    // The reply follows the RPC form: a wrapper named after the operation in the service
    // namespace, with an unqualified return element that carries its own type.
    const auto c = Chama(registros, atm::ATMWebSvrPortType::Info(), "listaErros", args,
                         R"(<NS1:listaErrosResponse xmlns:NS1="urn:ATMWebSvr"><return xsi:type="xsd:string">)"
                         R"(nenhum</return></NS1:listaErrosResponse>)");
    ASSERT_EQ(c.Pedidos.size(), 1u);
    const auto& p = c.Pedidos[0];
    EXPECT_EQ(p.Header("SOAPAction"), "\"urn:ATMWebSvr#listaErros\"");
    // The character set has to agree in three places: this header, the XML declaration checked
    // next and the bytes of the body.
    EXPECT_EQ(p.Header("Content-Type"), "text/xml; charset=ISO-8859-1");
    EXPECT_NE(p.Body.find("encoding=\"ISO-8859-1\""), std::string::npos);
    EXPECT_NE(p.Body.find("SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\""),
              std::string::npos);
    // In ISO-8859-1 the letter ã is the single byte E3, where UTF-8 would need C3 A3. The escape
    // in the literal ends before the o because that is not a hexadecimal digit; a letter from a to
    // f in its place would be taken into the escape.
    EXPECT_NE(p.Body.find("<usuario xsi:type=\"xsd:string\">jo\xE3o</usuario>"), std::string::npos) << p.Body;
    EXPECT_LT(p.Body.find("<usuario"), p.Body.find("<senha"));
    EXPECT_LT(p.Body.find("<senha"), p.Body.find("<codatm"));
    EXPECT_EQ(*c.Resultado.Text(), "nenhum");
}

TEST_F(ATM, AverbaATMSendsEveryParameterAsTheCallerGivesIt) {
    const auto& op = *atm::ATMWebSvrPortType::Info().Operation("averbaATM");
    rtl::TSoapArgs args;
    // Names and order are taken from the descriptor, so the call covers the full parameter list
    // without repeating it. Two parameters get values that can be recognised in the body.
    for (const auto& p : op.Params)
        args.push_back({p.Name, rtl::TSoapValue(p.Name == "ValorFrete" ? "1.234,50"
                                                : p.Name == "Urbano"   ? "N"
                                                                       : "")});
    const auto c = Chama(registros, atm::ATMWebSvrPortType::Info(), "averbaATM", args,
                         R"(<NS1:averbaATMResponse xmlns:NS1="urn:ATMWebSvr"><return xsi:type="xsd:string">)"
                         R"(ok</return></NS1:averbaATMResponse>)");
    ASSERT_EQ(c.Pedidos.size(), 1u);
    // The amount keeps its point for thousands and its comma for decimals. Parsing it as a number
    // on the way would change the text.
    EXPECT_NE(c.Pedidos[0].Body.find(">1.234,50</ValorFrete>"), std::string::npos);
    // Only the start of the element is looked for. The space after the name shows that an
    // attribute follows it.
    EXPECT_NE(c.Pedidos[0].Body.find("<ValorContainner "), std::string::npos);
    EXPECT_NE(c.Pedidos[0].Body.find(">N</Urbano>"), std::string::npos);
}

} // namespace
