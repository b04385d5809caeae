// The received-invoice contract IQDL: RPC style with encoded parameters, NFeStruct with every member
// required, in-out and out parameters, operations without a result and the one-byte answer.
#include "kortavo/contracts/WS_MDE.h"
#include "tests/kortavo/contracts/AvulsosFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace avulsostest;
namespace mde = kortavo::WS_MDE;

// Exercises the invoice contract at three levels: the journal its registration leaves, the
// descriptors that declare directions and result types, and whole calls through Chama with canned
// answers. A call test builds its arguments, lets Resposta wrap the answer body, then inspects
// both the request that went out and what came back in the result or in the arguments. The
// NFeStruct write test works on registries of its own instead of the fixture's. The last test runs
// outside the fixture and covers the record's round trip.
class IQDLTest : public Avulso {
protected:
    // Wraps an answer body in the operation's response element, so AS_Execute becomes
    // NS1:AS_ExecuteResponse in the interface namespace. The body goes in unescaped, which lets
    // callers pass elements but obliges them to supply well-formed XML with the prefixes it uses.
    std::string Resposta(const std::string& op, const std::string& corpo) const {
        return "<NS1:" + op + R"(Response xmlns:NS1="urn:U_QDL-IQDL">)" + corpo + "</NS1:" + op + "Response>";
    }
};

TEST_F(IQDLTest, ItsJournalHoldsTheInterfaceActionAndTypesAndNoInvokeOption) {
    // The comparison covers order as well as content. No options line appears in the list, which
    // agrees with the default options checked below.
    EXPECT_EQ(Linhas(Diario("WS_MDE")), (std::vector<std::string>{
                                            "interface IQDL urn:U_QDL-IQDL",
                                            "soapaction IQDL urn:U_QDL-IQDL#%operationName%",
                                            "class {urn:U_QDL}NFeStruct = NFeStruct",
                                            "type {urn:U_QDL}NFeStructArray = NFeStructArray",
                                        }));
    EXPECT_EQ(Entrada(mde::IQDL::Info()).Options, rtl::ioDefault);
    for (const auto& m : mde::NFeStruct::Info().Members)
        EXPECT_FALSE(m.Optional()) << m.Name;
    // The count also keeps the loop above honest, since over an empty member list it would pass
    // without checking anything.
    EXPECT_EQ(mde::NFeStruct::Info().Members.size(), 14u);
}

TEST_F(IQDLTest, DirectionsAndResultsAreAsDeclared) {
    const auto& i = mde::IQDL::Info();
    using D = rtl::TParamDirection;
    EXPECT_EQ(i.Operation("AS_ApplyUpdates")->Param("OwnerData")->Direction, D::InOut);
    EXPECT_EQ(i.Operation("AS_ApplyUpdates")->Param("ErrorCount")->Direction, D::Out);
    EXPECT_EQ(i.Operation("AS_GetRecords")->Param("RecsOut")->Direction, D::Out);
    EXPECT_EQ(i.Operation("AS_GetRecords")->Param("Params")->Direction, D::InOut);
    EXPECT_EQ(i.Operation("AS_GetRecords")->Param("CommandText")->Direction, D::In);
    // A null result descriptor marks an operation that returns nothing; its answers come back
    // through parameters alone, as the AS_Execute call further down shows.
    EXPECT_EQ(i.Operation("AS_Execute")->Result, nullptr);
    EXPECT_TRUE(i.Operation("AS_GetProviderNames")->Params.empty());
    // These two compare addresses, not contents, so the operation has to point at the shared
    // descriptor itself; an equal copy would fail.
    EXPECT_EQ(i.Operation("XmlArmazenado")->Result, &rtl::TypeWordInfo(rtl::TTypeWord::UnsignedByte));
    EXPECT_EQ(i.Operation("ConsultaNotasDestinadas")->Result, &mde::descritores::NFeStructArray());
}

TEST_F(IQDLTest, AnUnassignedNFeStructWritesAllFourteenElements) {
    // A small echo interface, made up for this test, takes one NFeStruct and returns one, so a
    // single call shows both how the record is written and how it is read.
    rtl::TInterfaceInfo eco{"IEcoQDL", "{9A0B1C2D-3E4F-4A5B-8C6D-7E8F90A1B2C3}", {}};
    eco.Operations.push_back({"Eco", {{"valor", &mde::NFeStruct::Info()}}, &mde::NFeStruct::Info()});
    rtl::TSoapRegistries r2;
    r2.Invokable.RegisterInterface(eco, "urn:U_QDL-IQDL", "utf-8");
    // The canned answer types its return as NFeStruct in urn:U_QDL, the same pair of names
    // registered here.
    r2.Remotable.RegisterXSClass(mde::NFeStruct::Info(), "urn:U_QDL", "NFeStruct");
    mde::NFeStruct vazio;
    // The record lives on the stack, so the argument may only borrow it, and it has to outlive the
    // call.
    rtl::TSoapArgs args = Args(P("valor", rtl::TSoapValue::Borrow(&vazio)));
    const auto c = Chama(r2, eco, "Eco", args,
                         R"(<NS1:EcoResponse xmlns:NS1="urn:U_QDL-IQDL"><return xsi:type="NS2:NFeStruct" )"
                         R"(xmlns:NS2="urn:U_QDL"><chave>k</chave><nnf>7</nnf></return></NS1:EcoResponse>)");
    ASSERT_EQ(c.Pedidos.size(), 1u);
    const std::string& corpo = c.Pedidos[0].Body;
    for (const auto& m : mde::NFeStruct::Info().Members) {
        const std::string nome(m.Name);
        // Integers are matched whole, so an untouched nnf must appear typed as xsd:int with the
        // text 0. The other members are matched only up to their xsd:string type, leaving open how
        // an empty element is closed.
        const bool inteiro = nome == "nnf" || nome == "codnf" || nome == "eventos";
        const std::string esperado = inteiro ? "<" + nome + " xsi:type=\"xsd:int\">0</" + nome + ">"
                                             : "<" + nome + " xsi:type=\"xsd:string\"";
        EXPECT_NE(corpo.find(esperado), std::string::npos) << esperado << " in " << corpo;
    }
    // The result hands out a base pointer; the cast gives null for any other class, and the
    // assertion then stops the test before the pointer is used. The answer carries just chave and
    // nnf, so reading accepts a record whose other members are absent, although they are declared
    // required.
    const auto* lido = dynamic_cast<const mde::NFeStruct*>(c.Resultado.Object());
    ASSERT_NE(lido, nullptr);
    EXPECT_EQ(lido->chave(), "k");
    EXPECT_EQ(lido->nnf(), 7);
}

TEST_F(IQDLTest, GetProviderNamesSendsNoParameter) {
    rtl::TSoapArgs args;
    const auto c =
        Chama(registros, mde::IQDL::Info(), "AS_GetProviderNames", args,
              Resposta("AS_GetProviderNames", R"(<return xsi:type="xsd:string">dspNotas</return>)"));
    ASSERT_EQ(c.Pedidos.size(), 1u);
    EXPECT_EQ(c.Pedidos[0].Header("SOAPAction"), "\"urn:U_QDL-IQDL#AS_GetProviderNames\"");
    // The self-closed operation element proves that nothing was written inside it.
    EXPECT_NE(c.Pedidos[0].Body.find(":AS_GetProviderNames/>"), std::string::npos) << c.Pedidos[0].Body;
    EXPECT_NE(c.Pedidos[0].Body.find("SOAP-ENV:encodingStyle"), std::string::npos) << "encoded";
    ASSERT_NE(c.Resultado.Any(), nullptr);
    EXPECT_EQ(c.Resultado.Any()->AsString(), "dspNotas");
}

TEST_F(IQDLTest, ExecuteReadsBackParamsAndOwnerDataAndYieldsNoResult) {
    rtl::TSoapArgs args = Args(P("ProviderName", rtl::TSoapValue("dspNotas")),
                               P("CommandText", rtl::TSoapValue("update notas set lida = 1")),
                               P("Params", rtl::TSoapValue(rtl::Variant(1))),
                               P("OwnerData", rtl::TSoapValue(rtl::Variant(std::string("a")))));
    const auto c = Chama(registros, mde::IQDL::Info(), "AS_Execute", args,
                         Resposta("AS_Execute", R"(<Params xsi:type="xsd:int">5</Params>)"
                                                R"(<OwnerData xsi:type="xsd:string">b</OwnerData>)"));
    ASSERT_EQ(c.Pedidos.size(), 1u);
    EXPECT_TRUE(c.Resultado.IsEmpty());
    // Positions follow the order given to Args: Params is 2 and OwnerData is 3. The call
    // overwrites both in place, 1 becoming 5 and a becoming b, while the result stays empty
    // because neither is mistaken for a return value.
    EXPECT_EQ(args[2].Value.Any()->AsInteger(), 5);
    EXPECT_EQ(args[3].Value.Any()->AsString(), "b");
}

TEST_F(IQDLTest, XmlArmazenadoAnsweredOutsideOneByteIsAWrongShape) {
    // One value above 255, one below 0, one far too long, and a marker. The marker is not sent as
    // it stands: it is swapped below for text followed by a child element, a shape that cannot be
    // a plain number.
    for (const std::string resposta : {"300", "-1", "1234567", "<xml/>"}) {
        SCOPED_TRACE(resposta);
        rtl::TSoapArgs args = Args(P("grupo", rtl::TSoapValue("g")), P("chave", rtl::TSoapValue("c")));
        EXPECT_THROW(
            Chama(registros, mde::IQDL::Info(), "XmlArmazenado", args,
                  Resposta("XmlArmazenado", "<return xsi:type=\"xsd:unsignedByte\">" +
                                                (resposta == "<xml/>" ? std::string("a<b/>") : resposta) +
                                                "</return>")),
            rtl::ESOAPResponseError);
    }
    // The upper bound 255 passes with the same envelope and arguments, so the failures above come
    // from the value and not from the way the answer is built.
    rtl::TSoapArgs args = Args(P("grupo", rtl::TSoapValue("g")), P("chave", rtl::TSoapValue("c")));
    const auto c = Chama(registros, mde::IQDL::Info(), "XmlArmazenado", args,
                         Resposta("XmlArmazenado", R"(<return xsi:type="xsd:unsignedByte">255</return>)"));
    EXPECT_EQ(*c.Resultado.Integer(), 255);
}

TEST_F(IQDLTest, ConsultaNotasDestinadasReadsAnEncodedArray) {
    rtl::TSoapArgs args =
        Args(P("grupo", rtl::TSoapValue("g")), P("cnpj", rtl::TSoapValue("1")),
             P("datainicial", rtl::TSoapValue("01/05/2024")), P("datafinal", rtl::TSoapValue("31/05/2024")),
             P("limit", rtl::TSoapValue(10)), P("customwhere", rtl::TSoapValue("")));
    // The items carry no xsi:type, so their class has to come from the declared array type. Each
    // leaves out different members: the first has no eventos, the second no nnf.
    const auto c = Chama(
        registros, mde::IQDL::Info(), "ConsultaNotasDestinadas", args,
        Resposta(
            "ConsultaNotasDestinadas",
            R"(<return xsi:type="SOAP-ENC:Array" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/">)"
            R"(<item><chave>a</chave><nnf>1</nnf></item><item><chave>b</chave><eventos>2</eventos></item></return>)"));
    ASSERT_NE(c.Resultado.Items(), nullptr);
    ASSERT_EQ(c.Resultado.Items()->size(), 2u);
    const auto* segundo = dynamic_cast<const mde::NFeStruct*>((*c.Resultado.Items())[1].Object());
    ASSERT_NE(segundo, nullptr);
    EXPECT_EQ(segundo->chave(), "b");
    EXPECT_EQ(segundo->eventos(), 2);
    // The period is passed as strings and must reach the body unchanged, with no conversion to an
    // XML date.
    EXPECT_NE(c.Pedidos[0].Body.find(">01/05/2024<"), std::string::npos) << "dates go as text";
}

// Needs no fixture: the helper receives the unit and the record's descriptor directly.
TEST(IQDLIdaVolta, NFeStructWritesReadsBackEqualAndFreesOnce) {
    IdaEVoltaDe({mde::Unidade()}, {&mde::NFeStruct::Info()});
}

} // namespace
