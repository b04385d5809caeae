// The transport-monitoring contract: its three bindings, its 51 types in their order with the twins
// and element classes, required members, item names, datasets and the plain-HTTP refusal.
#include "kortavo/contracts/WSIntegracaoRavex.h"
#include "tests/kortavo/contracts/AvulsosFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace avulsostest;
namespace rx = kortavo::WSIntegracaoRavex;

// Checks a contract with one SOAP binding and two plain HTTP ones that share this namespace. The
// first tests read the journal, the type lookups and the member descriptors; the call tests send
// requests to a local endpoint with replies built as text, and look at the body sent and at the
// class of the object returned. Several types come in pairs with one XML name, so the class is
// checked by descriptor address and not by name. Records passed as arguments are borrowed and must
// outlive the call.
const std::string kNs = "http://ravex.invalid/SiviraFullWebService.asmx";

// These are descriptor names in journal order, not XML names, which is why pairs such as Retorno2
// and Retorno both appear. By kind they are 35 records and 16 arrays.
const std::vector<std::string> kTipos = {"sgrRetornaReservasClienteResult2",
                                         "ReturnDataset",
                                         "ReturnDataset2",
                                         "ArrayOfEntrega",
                                         "ArrayOfTable1",
                                         "sgrRetornaReservasCliente",
                                         "sgrRetornaReservasClienteResult",
                                         "ArrayOfDestinatarioProgramacao",
                                         "sgrAdicionarProgramacaoResult",
                                         "Retorno2",
                                         "Retorno",
                                         "Table1",
                                         "sgrCancelaProgramacaoResult2",
                                         "sgrCancelaProgramacaoResult",
                                         "sgrEditarProgramacaoResult",
                                         "programacao",
                                         "DestinatarioProgramacao",
                                         "Viagem",
                                         "ArrayOfAnomalia2",
                                         "ArrayOfAnomalia",
                                         "ArrayOfItemAnomalia",
                                         "Anomalia",
                                         "CoordenadaRoteiro",
                                         "Indicadores",
                                         "ArrayOfCoordenadaRoteiro",
                                         "RoteiroViagem",
                                         "ArrayOfEntregaPlanejada",
                                         "ViagemPlanejada",
                                         "EntregaPlanejada",
                                         "StatusVeiculo2",
                                         "StatusVeiculo",
                                         "ItemAnomalia",
                                         "ArrayOfNotaEntregue2",
                                         "ArrayOfNotaEntregue",
                                         "NotaEntregue",
                                         "ArrayOfIndicadores",
                                         "Pessoa",
                                         "Motorista",
                                         "Item",
                                         "ArrayOfNotaFiscal",
                                         "Entrega",
                                         "ArrayOfItem",
                                         "NotaFiscal",
                                         "ArrayOfItemDevolucao",
                                         "RetornoDevolucao",
                                         "ItemDevolucao",
                                         "ArrayOfRetornoDevolucao2",
                                         "ArrayOfRetornoDevolucao",
                                         "Cliente",
                                         "Transportadora",
                                         "Produto"};

class Ravex : public Avulso {
protected:
    // Starts the argument list with the login pair; the tests that need more arguments append
    // them, so these two stay in front.
    rtl::TSoapArgs Credenciais() const {
        return Args(P("Login", rtl::TSoapValue("u")), P("Senha", rtl::TSoapValue("s")));
    }
};

TEST_F(Ravex, ItsJournalHoldsTheThreeBindingsThenItsTypesInOrder) {
    const auto linhas = Linhas(Diario("WSIntegracaoRavex"));
    // Only the SOAP binding has an options line and a filled action. The two HTTP bindings have an
    // empty action, and the missing options line goes with the default options checked in the
    // refusal test.
    const std::vector<std::string> interfaces = {
        "interface SiviraFullWebServiceSoap " + kNs,
        "soapaction SiviraFullWebServiceSoap " + kNs + "/%operationName%",
        "options SiviraFullWebServiceSoap document",
        "interface SiviraFullWebServiceHttpGet " + kNs,
        "soapaction SiviraFullWebServiceHttpGet ",
        "interface SiviraFullWebServiceHttpPost " + kNs,
        "soapaction SiviraFullWebServiceHttpPost ",
    };
    // Fatal because the next line steps seven entries into the journal and would run past the end
    // of a shorter one.
    ASSERT_GE(linhas.size(), interfaces.size());
    EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + 7), interfaces);
    std::vector<std::string> tipos, itens;
    std::string ultimo;
    for (std::size_t i = 7; i < linhas.size(); ++i) {
        const auto& l = linhas[i];
        // An item name line belongs to the class line before it. With ultimo still empty, one that
        // came before any class would fail the check. Several in a row for the same class are
        // accepted, since ultimo does not change here.
        if (l.starts_with("itemname ")) {
            EXPECT_TRUE(l.starts_with("itemname " + ultimo + ".")) << l << " right after " << ultimo;
            // Nine is the length of the word itemname and its space, so what is left reads like
            // Anomalia.ItensDevolvidos = ItemAnomalia.
            itens.push_back(l.substr(9));
            continue;
        }
        ASSERT_TRUE(l.starts_with("class {" + kNs + "}") || l.starts_with("type {" + kNs + "}")) << l;
        // Takes the descriptor name after the equals sign, three characters past where the
        // separator starts. A line that gives Retorno as the XML name and Retorno2 after the sign
        // yields Retorno2.
        ultimo = l.substr(l.find(" = ") + 3);
        tipos.push_back(ultimo);
    }
    EXPECT_EQ(tipos, kTipos);
    EXPECT_EQ(itens, (std::vector<std::string>{
                         "sgrRetornaReservasCliente.Table = Table1",
                         "programacao.destinatarios = DestinatarioProgramacao",
                         "Anomalia.ItensDevolvidos = ItemAnomalia",
                         "RoteiroViagem.Coordenadas = CoordenadaRoteiro",
                         "ViagemPlanejada.Entregas = EntregaPlanejada",
                         "RetornoDevolucao.ItensDevolvidos = ItemDevolucao",
                     }));
}

TEST_F(Ravex, TwinsAndElementClassesGoUnderOneXmlName) {
    const auto& r = registros.Remotable;
    // A lookup by name can give only one type of a pair. In the six pairs checked here it is the
    // one that kTipos lists first.
    EXPECT_EQ(r.Find(kNs, "ReturnDataset"), &rx::ReturnDataset::Info());
    EXPECT_EQ(r.Find(kNs, "ArrayOfAnomalia"), &rx::descritores::ArrayOfAnomalia2());
    EXPECT_EQ(r.Find(kNs, "ArrayOfNotaEntregue"), &rx::descritores::ArrayOfNotaEntregue2());
    EXPECT_EQ(r.Find(kNs, "ArrayOfRetornoDevolucao"), &rx::descritores::ArrayOfRetornoDevolucao2());
    EXPECT_EQ(r.Find(kNs, "Retorno"), &rx::Retorno2::Info());
    EXPECT_EQ(r.Find(kNs, "StatusVeiculo"), &rx::StatusVeiculo2::Info());
    // The other direction works for both members of a pair: the descriptor that the lookup does
    // not return still knows the shared XML name, which it needs when it is written.
    EXPECT_EQ(r.XMLName(rx::ReturnDataset2::Info()), "ReturnDataset");
    EXPECT_EQ(r.XMLName(rx::descritores::ArrayOfAnomalia()), "ArrayOfAnomalia");
    EXPECT_EQ(r.XMLName(rx::sgrCancelaProgramacaoResult::Info()), "sgrCancelaProgramacaoResult");
    // An element class points to the record class it stands for, while a twin has no such link
    // although it shares its XML name in the same way.
    EXPECT_EQ(rx::Retorno::Info().ElementOf, &rx::Retorno2::Info());
    EXPECT_EQ(rx::ReturnDataset2::Info().ElementOf, nullptr) << "a twin, not an element class";
}

TEST_F(Ravex, OccurrenceFollowsTheMembersType) {
    struct Caso {
        const rtl::TRecordInfo* Registro;
        std::string Membro;
        unsigned Flags;
        std::string Tipo;
    };
    // In these rows plain numbers and booleans are required, strings and arrays are optional, and
    // the nillable ones are values that may be missing. A member name alone decides nothing:
    // Sequencia is an unsignedByte, a short or an int depending on the class, and Serie is
    // nillable in one class and plain in another.
    const std::vector<Caso> casos = {
        {&rx::Cliente::Info(), "Latitude", rtl::mfNone, "decimal"},
        {&rx::Cliente::Info(), "Nome", rtl::mfOptional, "string"},
        {&rx::Item::Info(), "Sequencia", rtl::mfNone, "unsignedByte"},
        {&rx::Entrega::Info(), "Sequencia", rtl::mfNone, "short"},
        {&rx::NotaFiscal::Info(), "Sequencia", rtl::mfNone, "short"},
        {&rx::EntregaPlanejada::Info(), "Sequencia", rtl::mfNone, "int"},
        {&rx::NotaFiscal::Info(), "Serie", rtl::mfNillable, "int"},
        {&rx::NotaEntregue::Info(), "Serie", rtl::mfNone, "int"},
        {&rx::NotaEntregue::Info(), "NotaFiscal", rtl::mfOptional, "string"},
        {&rx::Viagem::Info(), "Entregas", rtl::mfOptional, "ArrayOfEntrega"},
        {&rx::Viagem::Info(), "InicioPreFrio", rtl::mfNillable, "dateTime"},
        {&rx::ReturnDataset::Info(), "schema", rtl::mfReference, "anyType"},
        {&rx::ReturnDataset2::Info(), "schema", rtl::mfReference, "anyType"},
        {&rx::CoordenadaRoteiro::Info(), "Orderm", rtl::mfNone, "int"},
        {&rx::ItemDevolucao::Info(), "CubagemDevolida", rtl::mfNillable, "decimal"},
        {&rx::Transportadora::Info(), "Cooperativa", rtl::mfNone, "boolean"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Registro->Name + "." + c.Membro);
        const auto* m = c.Registro->Member(c.Membro);
        // Stops the test on an unknown member, because the checks below go through the pointer.
        ASSERT_NE(m, nullptr);
        // Compared for equality, so a flag too many fails just like a missing one.
        EXPECT_EQ(m->Flags, c.Flags);
        EXPECT_EQ(m->Type()->Name, c.Tipo);
    }
    // The table above looks at single members; the totals also catch a member that was added or
    // dropped without a row of its own.
    const std::vector<std::pair<const rtl::TRecordInfo*, std::size_t>> contagens = {
        {&rx::Viagem::Info(), 32},         {&rx::Entrega::Info(), 21},        {&rx::NotaFiscal::Info(), 37},
        {&rx::Table1::Info(), 24},         {&rx::Motorista::Info(), 24},      {&rx::Anomalia::Info(), 21},
        {&rx::Transportadora::Info(), 20}, {&rx::ViagemPlanejada::Info(), 24}};
    for (const auto& [r, n] : contagens)
        EXPECT_EQ(r->Members.size(), n) << r->Name;
}

TEST_F(Ravex, AnEmptyRecordStillCarriesItsRequiredMembers) {
    struct Caso {
        std::string Operacao, Parametro;
        std::unique_ptr<rtl::TRemotable> Valor;
        std::vector<std::string> Elementos;
        long Marcas; // the tags inside the parameter's element
    };
    // Filled with push_back because each case owns its value through a unique_ptr, and an
    // initializer list would have to copy it.
    std::vector<Caso> casos;
    // The two coordinates are required but have no value yet, so they are written as nil. Each is
    // one self-closing tag, which makes 2.
    casos.push_back({"ImportarCliente",
                     "Cliente",
                     std::make_unique<rx::Cliente>(),
                     {":Latitude xsi:nil=\"true\"/>", ":Longitude xsi:nil=\"true\"/>"},
                     2});
    // A required boolean has a default and is written as false. Each of the two takes an opening
    // and a closing tag, which makes 4.
    casos.push_back({"ImportarTransportadora",
                     "Transportadora",
                     std::make_unique<rx::Transportadora>(),
                     {":Unidade>false</", ":Cooperativa>false</"},
                     4});
    for (auto& c : casos) {
        SCOPED_TRACE(c.Operacao);
        rtl::TSoapArgs args = Credenciais();
        // The value is only lent to the argument list; the case keeps it and lives until the end
        // of the loop.
        args.push_back({c.Parametro, rtl::TSoapValue::Borrow(c.Valor.get())});
        const auto chamada =
            Chama(registros, rx::SiviraFullWebServiceSoap::Info(), c.Operacao, args,
                  "<" + c.Operacao + "Response xmlns=\"" + kNs + "\"><" + c.Operacao + "Result><Id>1</Id></" +
                      c.Operacao + "Result></" + c.Operacao + "Response>");
        ASSERT_EQ(chamada.Pedidos.size(), 1u);
        const std::string& corpo = chamada.Pedidos[0].Body;
        EXPECT_EQ(chamada.Pedidos[0].Header("SOAPAction"), "\"" + kNs + "/" + c.Operacao + "\"");
        // The colon keeps this from matching the operation's own element: in ImportarCliente there
        // is no colon right before Cliente. The first hit is therefore the opening tag of the
        // parameter.
        const auto abre = corpo.find(":" + c.Parametro + ">");
        ASSERT_NE(abre, std::string::npos) << corpo;
        // The last hit of the name lies in the closing tag, and the search back from there finds
        // where that tag starts.
        const auto fecha = corpo.rfind("</", corpo.rfind(":" + c.Parametro + ">"));
        // The 2 stands for the colon and the closing bracket around the name. For Cliente, 7 + 2 =
        // 9 characters are skipped, and what remains is the content without the parameter's own
        // tags.
        const std::string dentro =
            corpo.substr(abre + c.Parametro.size() + 2, fecha - abre - c.Parametro.size() - 2);
        for (const auto& el : c.Elementos)
            EXPECT_NE(dentro.find(el), std::string::npos) << el << " in " << dentro;
        // The expected elements are found above; the count makes sure that no optional member was
        // written next to them.
        EXPECT_EQ(std::count(dentro.begin(), dentro.end(), '<'), c.Marcas) << "nothing else: " << dentro;
        const rtl::TSoapValue& resultado = chamada.Resultado;
        ASSERT_NE(resultado.Object(), nullptr);
        // Retorno2 and Retorno share an XML name, so the reply alone does not tell them apart; the
        // class has to come from the operation's declared result.
        EXPECT_EQ(resultado.Object()->RecordInfo(), &rx::Retorno2::Info())
            << "the SOAP binding answers the record class";
    }
}

// The local name of the first element that opens after the text.
std::string Seguinte(const std::string& corpo, const std::string& depois) {
    // For a body with the tags ns:Entregas and then ns:Entrega, and the text :Entregas>, the
    // search goes on behind that text, cuts out ns:Entrega and returns Entrega. When the text is
    // missing the result is empty. It is also empty when a closing tag comes next, because the
    // slash ends the name at once.
    auto at = corpo.find(depois);
    if (at == std::string::npos) return {};
    at = corpo.find('<', at + depois.size());
    const auto fim = corpo.find_first_of(" />", at);
    std::string nome = corpo.substr(at + 1, fim - at - 1);
    // Without a prefix the search gives npos, and adding one wraps it to zero, so the whole name
    // is kept.
    return nome.substr(nome.find(':') + 1);
}

TEST_F(Ravex, DeliveriesInvoicesAndItemsGoUnderTheirTypesXmlNames) {
    // The tree is filled from the inside out, since each list is moved into its parent: the item
    // goes into the invoice, the invoice into the delivery and the delivery into the trip. After
    // that only viagem owns anything, and it has to live until the call is done.
    auto viagem = std::make_unique<rx::Viagem>();
    auto entrega = std::make_unique<rx::Entrega>();
    auto nota = std::make_unique<rx::NotaFiscal>();
    rx::ArrayOfItem itens;
    itens.push_back(std::make_unique<rx::Item>());
    nota->SetItens(std::move(itens));
    rx::ArrayOfNotaFiscal notas;
    notas.push_back(std::move(nota));
    entrega->SetNotasFiscais(std::move(notas));
    rx::ArrayOfEntrega entregas;
    entregas.push_back(std::move(entrega));
    viagem->SetEntregas(std::move(entregas));
    rtl::TSoapArgs args = Credenciais();
    args.push_back({"Viagem", rtl::TSoapValue::Borrow(viagem.get())});
    const auto c =
        Chama(registros, rx::SiviraFullWebServiceSoap::Info(), "ImportarViagem", args,
              "<ImportarViagemResponse xmlns=\"" + kNs +
                  "\"><ImportarViagemResult><Id>3</Id></ImportarViagemResult></ImportarViagemResponse>");
    ASSERT_EQ(c.Pedidos.size(), 1u);
    const std::string& corpo = c.Pedidos[0].Body;
    // The closing bracket in the search text picks the opening tag of a list that has content; a
    // self-closing one would not match. The name that follows is that of the first item.
    EXPECT_EQ(Seguinte(corpo, ":Entregas>"), "Entrega") << corpo;
    EXPECT_EQ(Seguinte(corpo, ":NotasFiscais>"), "NotaFiscal") << corpo;
    EXPECT_EQ(Seguinte(corpo, ":Itens>"), "Item") << corpo;
}

// Builds a reply in the form of a .NET dataset: the schema comes first, then a diffgram with one
// row. The value 77 is what the tests look for to know that the row was kept along with the
// schema.
std::string RespostaDataset(const std::string& op) {
    return "<" + op + "Response xmlns=\"" + kNs + "\"><" + op +
           "Result><ReturnID>0</ReturnID><ReturnDataset>"
           R"(<xs:schema id="NewDataSet" xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="NewDataSet"/></xs:schema>)"
           R"(<diffgr:diffgram xmlns:diffgr="urn:schemas-microsoft-com:xml-diffgram-v1"><NewDataSet xmlns="">)"
           R"(<Table><CDPROGRAMACAO>77</CDPROGRAMACAO></Table></NewDataSet></diffgr:diffgram>)"
           "</ReturnDataset></" +
           op + "Result></" + op + "Response>";
}

// The record is lent by address, so the caller must keep it alive for as long as the arguments are
// in use. Both callers declare it before the argument list, which means it is destroyed after it.
rtl::TSoapArgs ArgsProgramacao(const rx::programacao& p) {
    return Args(P("Login", rtl::TSoapValue("u")), P("Senha", rtl::TSoapValue("s")),
                P("CNPJUnidade", rtl::TSoapValue("1")), P("IdUnidade", rtl::TSoapValue(2)),
                P("programacao", rtl::TSoapValue::Borrow(&p)));
}

TEST_F(Ravex, EachScheduleAnswerReadsItsDatasetIntoItsMembersClassAndKeepsTheRows) {
    // The three operations share one parameter list and one form of reply, and differ in the class
    // of their answer: the first has its own, the other two share sgrAdicionarProgramacaoResult.
    for (const std::string op :
         {"sgrEditarProgramacao", "sgrAdicionarProgramacao", "sgrImportarProgramacao"}) {
        SCOPED_TRACE(op);
        rx::programacao programacao;
        rtl::TSoapArgs args = ArgsProgramacao(programacao);
        auto c = Chama(registros, rx::SiviraFullWebServiceSoap::Info(), op, args, RespostaDataset(op));
        auto objeto = c.Resultado.TakeObject();
        ASSERT_TRUE(objeto);
        if (op == "sgrEditarProgramacao") {
            auto* r = dynamic_cast<rx::sgrEditarProgramacaoResult*>(objeto.get());
            ASSERT_NE(r, nullptr);
            ASSERT_NE(r->ReturnDataset(), nullptr);
            // The element in the reply is called ReturnDataset, and a lookup by that name gives
            // the other twin. Here the type declared for the member has to win, or the object
            // would be of the wrong class.
            EXPECT_EQ(r->ReturnDataset()->RecordInfo(), &rx::ReturnDataset2::Info());
            // The row is found through the schema member because that member holds the XML of the
            // whole dataset, rows included.
            EXPECT_NE(r->ReturnDataset()->schema()->XML().find("<CDPROGRAMACAO>77</CDPROGRAMACAO>"),
                      std::string::npos);
        } else {
            auto* r = dynamic_cast<rx::sgrAdicionarProgramacaoResult*>(objeto.get());
            ASSERT_NE(r, nullptr);
            ASSERT_NE(r->ReturnDataset(), nullptr);
            EXPECT_EQ(r->ReturnDataset()->RecordInfo(), &rx::ReturnDataset::Info());
            EXPECT_NE(r->ReturnDataset()->schema()->XML().find("<CDPROGRAMACAO>77</CDPROGRAMACAO>"),
                      std::string::npos);
        }
    }
}

TEST_F(Ravex, FreeingAResultWithADatasetReleasesItsDocumentOnce) {
    rx::programacao programacao;
    rtl::TSoapArgs args = ArgsProgramacao(programacao);
    auto c = Chama(registros, rx::SiviraFullWebServiceSoap::Info(), "sgrEditarProgramacao", args,
                   RespostaDataset("sgrEditarProgramacao"));
    // Takes the object out of the call's result, so that the reset below is what frees it.
    auto objeto = c.Resultado.TakeObject();
    auto* r = dynamic_cast<rx::sgrEditarProgramacaoResult*>(objeto.get());
    ASSERT_NE(r, nullptr);
    // A weak reference watches the document without keeping it alive. The count of 1 then shows
    // that the dataset is its only owner before anything is freed.
    std::weak_ptr<const rtl::TXMLDocument> documento = r->ReturnDataset()->schema();
    EXPECT_EQ(documento.use_count(), 1);
    idavolta::Liberacoes liberados;
    {
        // The observer starts only now, so objects released during the call are not counted.
        rtl::TRemotable::ObserverScope escopo(liberados);
        objeto.reset();
    }
    // The document is checked through the weak reference because the tally below covers only the
    // result and the dataset, 2 objects in all.
    EXPECT_TRUE(documento.expired());
    EXPECT_EQ(liberados.vistos.size(), 2u) << "the result and its dataset";
    EXPECT_EQ(liberados.repetidos, 0);
}

TEST_F(Ravex, ACallThroughEitherHttpBindingIsRefusedAndNothingIsSent) {
    for (const auto* intf :
         {&rx::SiviraFullWebServiceHttpGet::Info(), &rx::SiviraFullWebServiceHttpPost::Info()}) {
        SCOPED_TRACE(intf->Name);
        EXPECT_EQ(Entrada(*intf).Options, rtl::ioDefault) << "RPC/encoded, as the service lists it";
        testsupport::LocalHttpServer servidor;
        // A valid reply is waiting, so a request that did get through would be answered. The
        // exception therefore has to come from the client's own refusal and not from a failed
        // connection.
        servidor.Reply({200, "text/xml", Envelope("<AutenticarResponse/>"), 0});
        rtl::THTTPRIO rio(registros);
        rio.SetURL(servidor.Url("/SiviraFullWebService.asmx"));
        rtl::TSoapArgs args =
            Args(P("Login", rtl::TSoapValue("usuario")), P("Senha", rtl::TSoapValue("segredo")));
        try {
            rio.Invoke(*intf, "Autenticar", args);
            // Reached only when no exception was thrown. It records a failure without ending the
            // test, so the second binding is still tried.
            ADD_FAILURE() << "called";
        } catch (const rtl::ESOAPRequestError& e) {
            // The message has to name the binding so that the caller can see which one was
            // refused, and it must not repeat the password that was among the arguments.
            EXPECT_NE(e.Message().find(intf->Name), std::string::npos) << e.Message();
            EXPECT_EQ(e.Message().find("segredo"), std::string::npos);
        }
        // An exception alone would not show when the call was stopped; the empty request list
        // shows that it was before anything went out.
        EXPECT_TRUE(servidor.Requests().empty());
    }
}

TEST_F(Ravex, GravarLogReturnsNothing) {
    rtl::TSoapArgs args = Credenciais();
    args.push_back({"Texto", rtl::TSoapValue("t")});
    args.push_back({"Arquivo", rtl::TSoapValue("a.txt")});
    auto c = Chama(registros, rx::SiviraFullWebServiceSoap::Info(), "GravarLog", args,
                   "<GravarLogResponse xmlns=\"" + kNs + "\"/>");
    // A reply element without content gives an empty value, not an empty string or object. This
    // goes with the null result type in the description, checked next.
    EXPECT_TRUE(c.Resultado.IsEmpty());
    EXPECT_EQ(rx::SiviraFullWebServiceSoap::Info().Operation("GravarLog")->Result, nullptr);
}

TEST_F(Ravex, TheHttpBindingsTakeEveryParameterAsTextAndAnswerTheElementClasses) {
    const auto& get = rx::SiviraFullWebServiceHttpGet::Info();
    const auto& post = rx::SiviraFullWebServiceHttpPost::Info();
    // The loop below reads both lists by the same index, so a difference in length has to stop the
    // test first.
    ASSERT_EQ(get.Operations.size(), post.Operations.size());
    EXPECT_NE(get.GUID, post.GUID);
    for (std::size_t i = 0; i < get.Operations.size(); ++i) {
        EXPECT_EQ(get.Operations[i].Name, post.Operations[i].Name);
        // Only the GET side has its parameter types checked; for POST the loop compares the
        // operation names.
        for (const auto& p : get.Operations[i].Params)
            EXPECT_EQ(p.Type, &rtl::TypeWordInfo(rtl::TTypeWord::String)) << p.Name;
    }
    // The HTTP bindings answer Retorno and ArrayOfAnomalia, while the SOAP binding uses the types
    // with a 2 at the end. Each pair shares one XML name, so mixing them up would show only in the
    // descriptor address.
    EXPECT_EQ(get.Operation("Autenticar")->Result, &rx::Retorno::Info());
    EXPECT_EQ(get.Operation("RetornarAnomalias")->Result, &rx::descritores::ArrayOfAnomalia());
    // Asking for an operation that the binding does not have gives null, so a caller has to test
    // the pointer before using it.
    EXPECT_EQ(get.Operation("ConsultaIndicadores"), nullptr);
    const auto& soap = rx::SiviraFullWebServiceSoap::Info();
    EXPECT_EQ(soap.Operation("RetornarAnomalias")->Result, &rx::descritores::ArrayOfAnomalia2());
    EXPECT_EQ(soap.Operation("sgrCancelaProgramacao")->Result, &rx::sgrCancelaProgramacaoResult2::Info());
    EXPECT_EQ(soap.Operation("RetornarViagemDevolucao")->Param("periodoHoras")->Type,
              &rtl::TypeWordInfo(rtl::TTypeWord::Int));
}

TEST(RavexIdaVolta, EachRecordTypeWritesReadsBackEqualAndFreesEachObjectOnce) {
    // Lists the record types by hand, without the fixture. The four element classes Retorno,
    // StatusVeiculo, sgrCancelaProgramacaoResult and sgrRetornaReservasClienteResult are not in
    // it, but both dataset twins are.
    const std::vector<const rtl::TRecordInfo*> registros = {&rx::programacao::Info(),
                                                            &rx::DestinatarioProgramacao::Info(),
                                                            &rx::sgrAdicionarProgramacaoResult::Info(),
                                                            &rx::sgrEditarProgramacaoResult::Info(),
                                                            &rx::ReturnDataset::Info(),
                                                            &rx::ReturnDataset2::Info(),
                                                            &rx::sgrCancelaProgramacaoResult2::Info(),
                                                            &rx::sgrRetornaReservasClienteResult2::Info(),
                                                            &rx::sgrRetornaReservasCliente::Info(),
                                                            &rx::Table1::Info(),
                                                            &rx::Retorno2::Info(),
                                                            &rx::Viagem::Info(),
                                                            &rx::Entrega::Info(),
                                                            &rx::NotaFiscal::Info(),
                                                            &rx::Item::Info(),
                                                            &rx::ViagemPlanejada::Info(),
                                                            &rx::EntregaPlanejada::Info(),
                                                            &rx::RoteiroViagem::Info(),
                                                            &rx::CoordenadaRoteiro::Info(),
                                                            &rx::Pessoa::Info(),
                                                            &rx::Motorista::Info(),
                                                            &rx::Cliente::Info(),
                                                            &rx::Transportadora::Info(),
                                                            &rx::Produto::Info(),
                                                            &rx::RetornoDevolucao::Info(),
                                                            &rx::ItemDevolucao::Info(),
                                                            &rx::Anomalia::Info(),
                                                            &rx::ItemAnomalia::Info(),
                                                            &rx::NotaEntregue::Info(),
                                                            &rx::Indicadores::Info(),
                                                            &rx::StatusVeiculo2::Info()};
    // Agrees with kTipos: its 51 names less 16 arrays and the 4 element classes leave 31. A new
    // record type has to be added here as well, or it goes through no round trip.
    ASSERT_EQ(registros.size(), 31u);
    IdaEVoltaDe({rx::Unidade()}, registros);
}

} // namespace
