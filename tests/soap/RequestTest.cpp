// Requests as the local endpoint got them: member order, arrays, the nil cases, UTF-8 texts, the
// encoded style, an operation without parameters; and requests refused before anything is sent.
#include "tests/soap/SoapHarness.h"

namespace {

using namespace soaptest;
using rtl::TSoapArgs;
using rtl::TSoapValue;

// The tests set the answer first, since Invoke waits for one, then make the call and compare the
// request the endpoint received.
class Requests : public SoapTest {
protected:
    // The answer is a fixed 1, checked only to show that the call went through; what matters to
    // the tests is the request body returned.
    std::string SendCadastro(std::unique_ptr<Cadastro2> c) {
        Answer(
            "<EnviarResponse xmlns=\"http://tempuri.org/\"><EnviarResult>1</EnviarResult></EnviarResponse>");
        TSoapArgs args;
        args.push_back({"cadastro", std::move(c)});
        EXPECT_EQ(*rio.Invoke(IServicoTeste(), "Enviar", args).Integer(), 1);
        return Sent();
    }
};

TEST_F(Requests, HeadersAndEnvelopeOfADocumentLiteralCall) {
    Answer("<ContarResponse xmlns=\"http://tempuri.org/\"><ContarResult>7</ContarResult></ContarResponse>");
    TSoapArgs args;
    args.push_back({"inicio", 1});
    args.push_back({"limite", 30});
    EXPECT_EQ(*rio.Invoke(IServicoTeste(), "Contar", args).Integer(), 7);
    // at throws when no request arrived, so the test fails here instead of reading past the end.
    const auto r = server.Requests().at(0);
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Path, "/servico.svc");
    EXPECT_EQ(r.Header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(r.Header("SOAPAction"), "\"http://tempuri.org/IServicoTeste/Contar\"");
    // Compared whole, so a change in spacing, prefixes or declaration order shows at once. No type
    // of the data namespace is used, and NS1 is the only numbered prefix declared.
    EXPECT_EQ(
        r.Body,
        R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:NS1="http://tempuri.org/"><SOAP-ENV:Body><NS1:Contar><NS1:inicio>1</NS1:inicio><NS1:limite>30</NS1:limite></NS1:Contar></SOAP-ENV:Body></SOAP-ENV:Envelope>)");
}

// The setters run as Ativo, Nome, Quantidade, but the text must follow the record's member list:
// Nome, Quantidade, Ativo.
TEST_F(Requests, MembersSetOutOfOrderGoInMemberOrder) {
    auto c = std::make_unique<Cadastro2>();
    c->SetAtivo(true);
    c->SetNome("Ana");
    c->SetQuantidade(3);
    const std::string xml = SendCadastro(std::move(c));
    EXPECT_NE(xml.find("<NS2:Nome>Ana</NS2:Nome><NS2:Quantidade>3</NS2:Quantidade><NS2:Ativo>true</NS2:Ativo>"
                       "<NS2:Obrigatorio>"),
              std::string::npos)
        << xml;
}

// There is no wrapper around the items: each becomes a Linhas element of its own. It has no
// prefix, and the envelope declares no default namespace, so the element is in no namespace.
TEST_F(Requests, AnUnqualifiedUnboundedArrayIsARunOfElements) {
    auto c = std::make_unique<Cadastro2>();
    c->SetLinhas({"um", "dois"});
    const std::string xml = SendCadastro(std::move(c));
    EXPECT_NE(
        xml.find("<NS2:Vencimento xsi:nil=\"true\"/><Linhas>um</Linhas><Linhas>dois</Linhas></NS1:cadastro>"),
        std::string::npos)
        << xml;
}

TEST_F(Requests, TheNilCases) {
    auto c = std::make_unique<Cadastro2>();
    c->SetAnexo(nullptr);   // optional, nillable, no object: nil
    c->SetDetalhe(nullptr); // optional, not nillable, no object: left out
    c->SetCodigos({});      // a set empty array: an empty element
    c->SetValor(nullptr);   // optional decimal, not nillable: left out
    const std::string xml = SendCadastro(std::move(c));
    EXPECT_NE(xml.find("<NS2:Obrigatorio></NS2:Obrigatorio><NS2:Vencimento xsi:nil=\"true\"/>"
                       "<NS2:Anexo xsi:nil=\"true\"/><NS2:Codigos/></NS1:cadastro>"),
              std::string::npos)
        << xml;
    // Searches the whole request for the bare name, so neither an empty nor a nil element may slip
    // in for a member that is to be left out.
    EXPECT_EQ(xml.find("Detalhe"), std::string::npos);
    EXPECT_EQ(xml.find("Valor"), std::string::npos);
}

TEST_F(Requests, ArraysOfRecordsAndValuesWithTheirItemNames) {
    auto c = std::make_unique<Cadastro2>();
    c->SetCodigos({4, 5});
    auto anexo = std::make_unique<Item>(); // an element class goes as its record's type
    anexo->SetCodigo(9);
    c->SetAnexo(std::move(anexo));
    const std::string xml = SendCadastro(std::move(c));
    EXPECT_NE(xml.find("<NS2:Anexo><NS2:Codigo>9</NS2:Codigo></NS2:Anexo>"), std::string::npos) << xml;
    // The int items belong to the arrays namespace and not to the data one, so a third prefix,
    // NS3, is declared, as the last check confirms.
    EXPECT_NE(xml.find("<NS2:Codigos><NS3:int>4</NS3:int><NS3:int>5</NS3:int></NS2:Codigos>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("xmlns:NS3=\"" + kNsArrays + "\""), std::string::npos) << xml;
}

TEST_F(Requests, NonAsciiTextsTravelAsUtf8Bytes) {
    auto c = std::make_unique<Cadastro2>();
    c->SetConta(TipoConta::Poupanca);
    c->SetNome("João & <Cia>");
    const std::string xml = SendCadastro(std::move(c));
    // The literal is split because a is a hexadecimal digit: written together, the escape would
    // swallow it and change the byte.
    EXPECT_NE(xml.find("<NS2:Conta>Poupan\xC3\xA7"
                       "a</NS2:Conta>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<NS2:Nome>Jo\xC3\xA3o &amp; &lt;Cia&gt;</NS2:Nome>"), std::string::npos) << xml;
}

TEST_F(Requests, ExactValuesWriteBackUnchanged) {
    auto c = std::make_unique<Cadastro2>();
    // This is 2^53 + 1, which a double cannot hold; a trip through floating point would write
    // 9007199254740992.
    c->SetTotal(9007199254740993);
    // The trailing zero has to survive, so the decimal must keep its written form and not just its
    // value.
    c->SetValor(rtl::TXSDecimal::FromXS("0.10"));
    // Must come out with its -03:00 offset, neither converted to UTC nor moved to the local zone.
    // This member is assigned directly, with no setter.
    c->FVencimento = rtl::TXSDateTime::FromXS("2024-05-01T10:20:30-03:00");
    // A variant's type is not fixed by the contract, so the element carries xsi:type to tell the
    // receiver that 42 is an xsd:int.
    c->SetQualquer(rtl::Variant(42));
    const std::string xml = SendCadastro(std::move(c));
    EXPECT_NE(xml.find("<NS2:Total>9007199254740993</NS2:Total>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<NS2:Vencimento>2024-05-01T10:20:30-03:00</NS2:Vencimento>"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<NS2:Valor>0.10</NS2:Valor><NS2:Qualquer xsi:type=\"xsd:int\">42</NS2:Qualquer>"),
              std::string::npos)
        << xml;
}

TEST_F(Requests, AnOperationWithoutParameters) {
    Answer("<ListarResponse xmlns=\"http://tempuri.org/\"/>");
    TSoapArgs none;
    // The response element holds no result, which reads as an empty value and not as an error.
    EXPECT_TRUE(rio.Invoke(IServicoTeste(), "Listar", none).IsEmpty());
    EXPECT_NE(Sent().find("<SOAP-ENV:Body><NS1:Listar/></SOAP-ENV:Body>"), std::string::npos) << Sent();
}

TEST_F(Requests, EncodedArrayOfRecords) {
    server.Reply(
        {200, "text/xml",
         Envelope(
             R"(<NS1:ConsultaResponse xmlns:NS1="urn:Teste-IEncodado">)"
             R"(<return xsi:type="SOAP-ENC:Array" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"/>)"
             R"(</NS1:ConsultaResponse>)"),
         0});
    // Each value takes over one Estrutura, and the list then moves into the argument, so nothing
    // is copied or left to free here.
    TSoapValue::TItems itens;
    for (const char* cep : {"01001000", "20040002"}) {
        auto e = std::make_unique<Estrutura>();
        e->Fcep = cep;
        e->Fuf = "SP";
        itens.emplace_back(std::move(e));
    }
    TSoapArgs args;
    args.push_back({"chave", "segredo"});
    args.push_back({"itens", TSoapValue(std::move(itens))});
    rio.Invoke(IEncodado(), "Consulta", args);
    const auto r = server.Requests().at(0);
    EXPECT_EQ(r.Header("SOAPAction"), "\"urn:Teste-IEncodado#Consulta\"");
    // In the encoded style each parameter and member states its xsi:type and the parameters have
    // no prefix. The array also gives its item type and length, Estrutura[2], which must agree
    // with the two items sent.
    EXPECT_EQ(
        r.Body,
        R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/" xmlns:NS1="urn:Teste-IEncodado" xmlns:NS2="urn:TesteEstruturas"><SOAP-ENV:Body><NS1:Consulta><chave xsi:type="xsd:string">segredo</chave><itens xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:Estrutura[2]"><item xsi:type="NS2:Estrutura"><cep xsi:type="xsd:string">01001000</cep><uf xsi:type="xsd:string">SP</uf></item><item xsi:type="NS2:Estrutura"><cep xsi:type="xsd:string">20040002</cep><uf xsi:type="xsd:string">SP</uf></item></itens></NS1:Consulta></SOAP-ENV:Body></SOAP-ENV:Envelope>)");
}

// The arguments come from a function because they can own records through unique_ptr; each test
// builds its own set and moves it on. Names lists what the message must mention.
struct Refusal {
    const char* name;
    std::function<TSoapArgs()> args;
    std::vector<std::string> names;
};

class RefusedRequests : public SoapTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedRequests, NothingIsSent) {
    TSoapArgs args = GetParam().args();
    // The operation is chosen by the number of arguments: one means Enviar, any other count Tipos.
    // MissingArgument still reaches Tipos with three; a new case for Tipos must not have exactly
    // one.
    const std::string op = args.size() == 1 ? "Enviar" : "Tipos";
    try {
        rio.Invoke(IServicoTeste(), op, args);
        FAIL() << "not refused";
    } catch (const rtl::ESOAPRequestError& e) {
        for (const auto& n : GetParam().names)
            EXPECT_NE(std::string(e.what()).find(n), std::string::npos) << e.what();
    }
    // The endpoint saw no request, so the arguments were checked before anything went out.
    EXPECT_TRUE(server.Requests().empty());
}

// Fills the four parameters in declared order with a momento that is always valid, so a case
// spoils just the one value it is about.
TSoapArgs Tipos(TSoapValue inteiro, TSoapValue logico, TSoapValue octeto) {
    TSoapArgs a;
    a.push_back({"inteiro", std::move(inteiro)});
    a.push_back({"logico", std::move(logico)});
    a.push_back({"octeto", std::move(octeto)});
    a.push_back({"momento", rtl::TXSDateTime::FromXS("2024-01-01T00:00:00")});
    return a;
}

TSoapArgs ComNome(std::string nome) {
    auto c = std::make_unique<Cadastro2>();
    c->SetNome(std::move(nome));
    TSoapArgs a;
    a.push_back({"cadastro", std::move(c)});
    return a;
}

// Each case breaks one rule and expects the message to locate it, down to the member as in
// Enviar.cadastro.Nome. In WrongType a text "1" is not converted to an int; in OutOfRange 300 is a
// proper integer but too large for octeto.
INSTANTIATE_TEST_SUITE_P(
    Soap, RefusedRequests,
    ::testing::Values(
        Refusal{"InvalidUtf8", [] { return ComNome("Jo\xC3"); }, {"Enviar.cadastro.Nome", "UTF-8"}},
        Refusal{"CharacterXmlForbids",
                [] {
                    // Valid UTF-8, yet XML 1.0 has no place for U+0001, even escaped. The literal
                    // is split so that b is not read as part of the escape.
                    return ComNome("a\x01"
                                   "b");
                },
                {"Enviar.cadastro.Nome", "XML"}},
        Refusal{"WrongType", [] { return Tipos("1", true, 1); }, {"Tipos.inteiro", "int"}},
        Refusal{"OutOfRange", [] { return Tipos(1, true, 300); }, {"Tipos.octeto", "300"}},
        Refusal{"WrongName",
                [] {
                    TSoapArgs a = Tipos(1, true, 1);
                    // Position and value are still right, so this shows that an argument's name
                    // has to match the declared one as well.
                    a[1].Name = "booleano";
                    return a;
                },
                {"Tipos", "booleano", "logico"}},
        Refusal{"MissingArgument",
                [] {
                    TSoapArgs a = Tipos(1, true, 1);
                    a.pop_back();
                    return a;
                },
                {"Tipos", "3 argumentos", "declara 4"}},
        Refusal{"RecordOfAnotherType",
                [] {
                    TSoapArgs a;
                    // Item2 is a sound record, but Enviar declares a Cadastro2, and the message
                    // must name both types.
                    a.push_back({"cadastro", std::make_unique<Item2>()});
                    return a;
                },
                {"Enviar.cadastro", "Cadastro2", "Item2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The address is refused when it is set, before any call: a /wsdl/ path, ?wsdl and ?singleWsdl all
// lead to a description and not to the service. The same path with /soap/ is taken.
TEST_F(Requests, TheDescriptionDocumentFormIsRefused) {
    for (const char* url : {"http://h/WS/ConsultaCepWS.dll/wsdl/IQDLCep", "http://h/servico.svc?wsdl",
                            "http://h/servico.svc?singleWsdl"})
        EXPECT_THROW(rio.SetURL(url), rtl::ESOAPRequestError) << url;
    EXPECT_NO_THROW(rio.SetURL("http://h/WS/ConsultaCepWS.dll/soap/IQDLCep"));
}

} // namespace

namespace {

// An interface registered in ISO-8859-1 writes its request in those bytes, and refuses a character
// the encoding lacks by name.
TEST(Latin1Requests, WrittenInTheInterfacesEncoding) {
    // Built without the endpoint, straight from registries filled here; the encoding given with
    // the interface decides both the XML declaration and the bytes.
    rtl::TSoapRegistries r;
    r.Invokable.RegisterInterface(soaptest::IEncodado(), soaptest::kNsEncodado, "ISO-8859-1");
    r.Remotable.RegisterXSClass(soaptest::Estrutura::Info(), soaptest::kNsEstruturas, "Estrutura");
    r.Remotable.RegisterXSInfo(soaptest::EstruturaArrayInfo(), soaptest::kNsEstruturas, "EstruturaArray");
    rtl::TSoapArgs args;
    args.push_back({"chave", "Poupança"});
    // An empty array still has to be passed, since a call with too few arguments is refused.
    args.push_back({"itens", rtl::TSoapValue(rtl::TSoapValue::TItems{})});
    const std::string xml = rtl::BuildSoapRequest(r, soaptest::IEncodado(), "Consulta", args);
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << xml;
    // The ç, two bytes in the UTF-8 source, goes out as the single byte E7. The literal is split
    // to keep the a out of the escape.
    EXPECT_NE(xml.find("<chave xsi:type=\"xsd:string\">Poupan\xE7"
                       "a</chave>"),
              std::string::npos)
        << xml;
    // ISO-8859-1 has ç but no euro sign, so only the last character is at fault; it must be
    // refused, not replaced by another.
    args[0].Value = rtl::TSoapValue("preço €");
    try {
        rtl::BuildSoapRequest(r, soaptest::IEncodado(), "Consulta", args);
        FAIL() << "not refused";
    } catch (const rtl::ESOAPRequestError& e) {
        EXPECT_NE(std::string(e.what()).find("Consulta.chave"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("ISO-8859-1"), std::string::npos) << e.what();
    }
}

} // namespace

namespace {

TEST(Latin1Requests, AnAnswerInIso88591ReadsAsUtf8) {
    rtl::TSoapRegistries r;
    r.Invokable.RegisterInterface(soaptest::IEncodado(), soaptest::kNsEncodado, "ISO-8859-1");
    r.Remotable.RegisterXSClass(soaptest::Estrutura::Info(), soaptest::kNsEstruturas, "Estrutura");
    r.Remotable.RegisterXSInfo(soaptest::EstruturaArrayInfo(), soaptest::kNsEstruturas, "EstruturaArray");
    // Byte C3 is Ã in ISO-8859-1, while in UTF-8 it would open a sequence that O cannot continue.
    // The text reads only if the declared encoding is followed.
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
        "<NS1:ConsultaResponse xmlns:NS1=\"urn:Teste-IEncodado\"><return><item><cep>1</cep>"
        "<uf>S\xC3O</uf></item></return></NS1:ConsultaResponse></s:Body></s:Envelope>";
    auto answer = rtl::ReadSoapResponse(r, soaptest::IEncodado(), "Consulta", body, "http://h/");
    // ASSERT, because the next step indexes the first item.
    ASSERT_EQ(answer.Result.Items()->size(), 1u);
    // Ã is U+00C3 and becomes the two bytes C3 83, so texts reach the program as UTF-8 whatever
    // the answer's encoding. The item had no xsi:type, so Estrutura comes from the declared result
    // type.
    EXPECT_EQ(dynamic_cast<const soaptest::Estrutura*>((*answer.Result.Items())[0].Object())->Fuf,
              "S\xC3\x83O");
}

} // namespace
