// Answers read: the declared types built, only arrived members present, the result rules, encoded
// multi-references, in-out and out parameters, and the depth limit.
#include "tests/soap/SoapHarness.h"

namespace {

using namespace soaptest;
using rtl::TSoapArgs;
using rtl::TSoapValue;

// Namespace of the record members in the answers below. The fragments bind it to prefix a, while
// the response elements stay in the service's own namespace.
constexpr const char* kDados = "http://schemas.datacontract.org/2004/07/Teste.Dados";

class Answers : public SoapTest {
protected:
    // For operations without parameters. Each test gives the server its answer first, then calls.
    TSoapValue Call(const std::string& op) {
        TSoapArgs none;
        return rio.Invoke(IServicoTeste(), op, none);
    }
    // Takes the object out of the value and hands it on as its concrete type. The cast comes
    // before release(), so ownership passes from one unique_ptr to the other without two owners at
    // any moment. A wrong type or a value without an object records a failure and returns null.
    template <class R> std::unique_ptr<R> Record(TSoapValue v) {
        auto object = v.TakeObject();
        auto* typed = dynamic_cast<R*>(object.get());
        EXPECT_NE(typed, nullptr);
        object.release();
        return std::unique_ptr<R>(typed);
    }
};

TEST_F(Answers, OnlyArrivedMembersArePresentAndUnknownChildrenIgnored) {
    // Ativo, Detalhe and Qualquer are left out on purpose and Desconhecido matches no member.
    // Codigos is one wrapper element around its integers, while Linhas is repeated directly in the
    // record and in no namespace, so both ways of carrying a list are read in one answer.
    Answer(std::string("<CadastroResponse xmlns=\"http://tempuri.org/\"><CadastroResult xmlns:a=\"") +
           kDados +
           "\"><a:Nome>Ana</a:Nome><a:Quantidade>0</a:Quantidade><a:Desconhecido>x</a:Desconhecido>"
           "<a:Conta>Poupança</a:Conta><a:Valor>0.10</a:Valor><a:Total>9007199254740993</a:Total>"
           "<a:Vencimento>2024-05-01T10:20:30-03:00</a:Vencimento>"
           "<a:Anexo><a:Codigo>4</a:Codigo></a:Anexo><a:Codigos><b:int xmlns:b=\"" +
           kNsArrays + "\">1</b:int><b:int xmlns:b=\"" + kNsArrays +
           "\">2</b:int></a:Codigos><Linhas xmlns=\"\">l1</Linhas><Linhas xmlns=\"\">l2</Linhas>"
           "</CadastroResult></CadastroResponse>");
    auto c = Record<Cadastro2>(Call("Cadastro"));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->FNome_Specified);
    EXPECT_EQ(c->FNome, "Ana");
    EXPECT_TRUE(c->FQuantidade_Specified);
    EXPECT_FALSE(c->FAtivo_Specified);
    EXPECT_FALSE(c->FDetalhe_Specified);
    EXPECT_FALSE(c->FQualquer_Specified);
    EXPECT_EQ(c->FConta, TipoConta::Poupanca);
    // The scale survives: 0.10 passed through a binary floating type would come back as 0.1.
    EXPECT_EQ(c->FValor->DecimalString(), "0.10");
    // This is 2^53 + 1, the first whole number a double cannot hold. Read through a double it
    // would become 9007199254740992.
    EXPECT_EQ(c->FTotal, 9007199254740993);
    EXPECT_EQ(c->FVencimento->NativeToXS(), "2024-05-01T10:20:30-03:00");
    ASSERT_TRUE(c->FAnexo);
    // typeid compares the exact dynamic type, where a dynamic_cast would also accept a class
    // derived from Item2.
    EXPECT_EQ(typeid(*c->FAnexo), typeid(Item2)) << "the member's declared type, not its element class";
    EXPECT_TRUE(c->FAnexo->FCodigo_Specified);
    EXPECT_FALSE(c->FAnexo->FNome_Specified);
    EXPECT_EQ(c->FCodigos, (std::vector<int>{1, 2}));
    EXPECT_EQ(c->FLinhas, (std::vector<std::string>{"l1", "l2"}));
}

TEST_F(Answers, ANilIntoAValueMemberMarksItPresentAndEmpty) {
    // The fragment uses xsi without declaring it, so the prefix has to come from the envelope
    // placed around it.
    Answer(std::string("<CadastroResponse xmlns=\"http://tempuri.org/\"><CadastroResult xmlns:a=\"") +
           kDados +
           "\"><a:Quantidade xsi:nil=\"true\"/><a:Nome xsi:nil=\"true\"/><a:Anexo xsi:nil=\"true\"/>"
           "</CadastroResult></CadastroResponse>");
    auto c = Record<Cadastro2>(Call("Cadastro"));
    EXPECT_TRUE(c->FQuantidade_Specified);
    // Zero is also what the number would hold without any element, so the flag above is what tells
    // a nil member from a missing one.
    EXPECT_EQ(c->FQuantidade, 0);
    EXPECT_TRUE(c->FNome_Specified);
    EXPECT_EQ(c->FNome, "");
    EXPECT_TRUE(c->FAnexo_Specified);
    EXPECT_EQ(c->FAnexo, nullptr);
}

// One answer and the number expected from it. The competing elements of a response carry different
// numbers, so the value returned shows which element was taken as the result.
struct ResultRule {
    const char* name;
    std::string op;
    std::string response;
    std::int64_t expected;
};

class ResultRules : public SoapTest, public ::testing::WithParamInterface<ResultRule> {};

TEST_P(ResultRules, TheResultElement) {
    Answer(GetParam().response);
    TSoapArgs args;
    // The arguments follow the operation: Contar takes two integers, the other case a record whose
    // ownership moves into the list.
    if (GetParam().op == "Contar") {
        args.push_back({"inicio", 0});
        args.push_back({"limite", 10});
    } else {
        args.push_back({"cadastro", std::make_unique<Cadastro2>()});
    }
    EXPECT_EQ(*rio.Invoke(IServicoTeste(), GetParam().op, args).Integer(), GetParam().expected);
}

// In the first case Outro comes before EnviarResult, so taking the first child would give 1
// instead of 2. RETURN in capitals and result in small letters show that the fallback names match
// without regard to case, and they stand once after and once before the extra element, so position
// does not decide.
INSTANTIATE_TEST_SUITE_P(
    Soap, ResultRules,
    ::testing::Values(
        ResultRule{
            "RegisteredReturnName", "Enviar",
            "<EnviarResponse xmlns=\"http://tempuri.org/\"><Outro>1</Outro><EnviarResult>2</EnviarResult>"
            "</EnviarResponse>",
            2},
        ResultRule{
            "SingleElement", "Contar",
            "<ContarResponse xmlns=\"http://tempuri.org/\"><ContarResult>3</ContarResult></ContarResponse>",
            3},
        ResultRule{"SeveralOneNamedReturn", "Contar",
                   "<ContarResponse "
                   "xmlns=\"http://tempuri.org/\"><extra>9</extra><RETURN>4</RETURN></ContarResponse>",
                   4},
        ResultRule{"SeveralOneNamedResult", "Contar",
                   "<ContarResponse "
                   "xmlns=\"http://tempuri.org/\"><result>5</result><extra>9</extra></ContarResponse>",
                   5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Answers, SeveralElementsNoneNamedResultIsAnError) {
    // Two children and neither carries a result name: the call fails rather than choosing between
    // 1 and 2.
    Answer("<ContarResponse xmlns=\"http://tempuri.org/\"><a>1</a><b>2</b></ContarResponse>");
    TSoapArgs args;
    args.push_back({"inicio", 0});
    args.push_back({"limite", 10});
    EXPECT_THROW(rio.Invoke(IServicoTeste(), "Contar", args), rtl::ESOAPResponseError);
}

TEST_F(Answers, AnOptionalReturnElementMayBeAbsent) {
    // An empty response element gives an empty value here, not an error and not an empty list.
    Answer("<ListarResponse xmlns=\"http://tempuri.org/\"/>");
    EXPECT_TRUE(Call("Listar").IsEmpty());
}

TEST_F(Answers, ArrayResultBuildsRecordsOfTheItemType) {
    // Each item carries a different member, so a value or flag leaking from one record into the
    // next would show.
    Answer(std::string("<ListarResponse xmlns=\"http://tempuri.org/\"><ListarResult xmlns:a=\"") + kDados +
           "\"><a:Item><a:Codigo>1</a:Codigo></a:Item><a:Item><a:Nome>dois</a:Nome></a:Item></ListarResult>"
           "</ListarResponse>");
    TSoapValue v = Call("Listar");
    ASSERT_NE(v.Items(), nullptr);
    ASSERT_EQ(v.Items()->size(), 2u);
    const auto* first = dynamic_cast<const Item2*>((*v.Items())[0].Object());
    const auto* second = dynamic_cast<const Item2*>((*v.Items())[1].Object());
    // Both casts must succeed before either pointer is used, as a wrong item type gives null.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->FCodigo, 1);
    EXPECT_FALSE(first->FNome_Specified);
    EXPECT_EQ(second->FNome, "dois");
}

TEST_F(Answers, MultiReferencedStructArray) {
    // The references are followed in two steps: return points to #1, the array, whose items point
    // to #2 and #3. All three targets lie beside the response element in the body, not inside it,
    // so they have to be found by id across the whole body.
    server.Reply(
        {200, "text/xml",
         Envelope(
             R"(<NS1:ConsultaResponse xmlns:NS1="urn:Teste-IEncodado" )"
             R"(xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/">)"
             R"(<return href="#1"/></NS1:ConsultaResponse>)"
             R"(<SOAP-ENC:Array id="1" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" )"
             R"(SOAP-ENC:arrayType="NS2:Estrutura[2]" xmlns:NS2="urn:TesteEstruturas">)"
             R"(<item href="#2"/><item href="#3"/></SOAP-ENC:Array>)"
             R"(<NS2:Estrutura id="2" xmlns:NS2="urn:TesteEstruturas"><cep>01001000</cep><uf>SP</uf></NS2:Estrutura>)"
             R"(<NS2:Estrutura id="3" xmlns:NS2="urn:TesteEstruturas"><cep>20040002</cep><uf>RJ</uf></NS2:Estrutura>)"),
         0});
    TSoapArgs args;
    args.push_back({"chave", "k"});
    // An empty list is still passed as a list value, unlike the empty TSoapValue used for an out
    // parameter.
    args.push_back({"itens", TSoapValue(TSoapValue::TItems{})});
    TSoapValue v = rio.Invoke(IEncodado(), "Consulta", args);
    ASSERT_NE(v.Items(), nullptr);
    ASSERT_EQ(v.Items()->size(), 2u);
    // The second item is checked because its values differ from the first: resolving both items to
    // #2 would give SP.
    const auto* b = dynamic_cast<const Estrutura*>((*v.Items())[1].Object());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Fcep, "20040002");
    EXPECT_EQ(b->Fuf, "RJ");
}

TEST_F(Answers, InOutAndOutParametersWithNoResult) {
    // No element here is a result. Both children bear parameter names and are written back into
    // the argument list, which is why the call itself returns an empty value.
    Answer("<TrocarResponse "
           "xmlns=\"http://tempuri.org/\"><texto>novo</texto><contagem>3</contagem></TrocarResponse>");
    TSoapArgs args;
    args.push_back({"texto", "velho"});
    // An out parameter still needs its place in the list, empty before the call and filled by it.
    args.push_back({"contagem", TSoapValue()});
    EXPECT_TRUE(rio.Invoke(IServicoTeste(), "Trocar", args).IsEmpty());
    EXPECT_EQ(*args[0].Value.Text(), "novo");
    EXPECT_EQ(*args[1].Value.Integer(), 3);
    EXPECT_NE(Sent().find("<NS1:Trocar><NS1:texto>velho</NS1:texto></NS1:Trocar>"), std::string::npos)
        << "an out parameter is not sent: " << Sent();
}

TEST_F(Answers, EncodedInOutAnyTypeAndOut) {
    // OwnerData goes out as a string and comes back as a long. The xsi:type of the answer decides
    // what the variant holds, not the type that was sent.
    server.Reply({200, "text/xml",
                  Envelope(R"(<NS1:AplicaResponse xmlns:NS1="urn:Teste-IEncodado">)"
                           R"(<OwnerData xsi:type="xsd:long">9007199254740993</OwnerData>)"
                           R"(<Total xsi:type="xsd:int">12</Total></NS1:AplicaResponse>)"),
                  0});
    TSoapArgs args;
    args.push_back({"valor", 5});
    args.push_back({"OwnerData", rtl::Variant("dono")});
    args.push_back({"Total", TSoapValue()});
    rio.Invoke(IEncodado(), "Aplica", args);
    EXPECT_NE(Sent().find("<OwnerData xsi:type=\"xsd:string\">dono</OwnerData>"), std::string::npos)
        << Sent();
    EXPECT_EQ(args[1].Value.Any()->AsInt64(), 9007199254740993);
    EXPECT_EQ(*args[2].Value.Integer(), 12);
}

// Nests depth Filho elements around a single Valor. Arvore(2) gives the result record, a child and
// a grandchild, with Valor in the grandchild, so the chain has depth + 1 records.
std::string Arvore(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<a:Filho>";
        close += "</a:Filho>";
    }
    return std::string("<ArvoreResponse xmlns=\"http://tempuri.org/\"><ArvoreResult xmlns:a=\"") + kDados +
           "\">" + open + "<a:Valor>1</a:Valor>" + close + "</ArvoreResult></ArvoreResponse>";
}

TEST_F(Answers, DepthLimitMetByASelfNestingRecord) {
    // The limit is lowered to 20 so that one short answer fits below it and another goes well past
    // it: 10 nested children are read, 50 are refused.
    rtl::Settings::Instance().Set("soap.max_depth", "20");
    Answer(Arvore(10));
    auto root = Record<No2>(Call("Arvore"));
    int depth = 0;
    // Counts the links followed, not the records: the root and its 10 descendants give 10.
    for (const No2* n = root.get(); n->FFilho; n = n->FFilho.get())
        ++depth;
    EXPECT_EQ(depth, 10);
    Answer(Arvore(50));
    try {
        // A return from this call means the limit was not applied, and FAIL reports it. The error
        // must also name the depth, so that another response error does not pass for this one.
        Call("Arvore");
        FAIL();
    } catch (const rtl::ESOAPResponseError& e) {
        EXPECT_NE(std::string(e.what()).find("profundidade"), std::string::npos) << e.what();
    }
}

} // namespace
