// Plain-HTTP bindings refused by the call, empty SOAP actions as registrations, text types under a
// name of their own, a dataset's schema kept with the rows after it, an optional array result.
#include "platform/soap/SOAPHTTPClient.h"
#include "platform/soap/XSBuiltIns.h"
#include "tests/support/http/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace rtl;

// Serves both as the namespace of the service and as the start of its SOAP action. Names under
// .invalid are reserved and do not resolve; calls go to the local server's address instead.
const std::string kNs = "http://servico.invalid/Monitor.asmx";

// The arguments of a call, each named as its parameter (moved in: a value may own an object).
inline TSoapArg P(std::string nome, TSoapValue valor) {
    return {std::move(nome), std::move(valor)};
}
// Builds the list by moving each argument in, left to right. A braced list would not do, since the
// elements of an initializer_list are const and can only be copied.
template <class... A> TSoapArgs Args(A... a) {
    TSoapArgs out;
    (out.push_back(std::move(a)), ...);
    return out;
}

// A dataset answer: a required schema held by reference, and a text after it.
class Conjunto : public TRemotable {
public:
    // Built on first use and then shared, so every caller gets the same address. The schema is
    // declared as a reference and without a presence flag; Nome has one.
    static const TRecordInfo& Info() {
        static const TRecordInfo info(
            "Conjunto", Creator<Conjunto>(),
            {Member<&Conjunto::Fschema>("schema", TypeWordInfo(TTypeWord::XMLDocument), mfReference),
             Member<&Conjunto::FNome, &Conjunto::FNome_Specified>("Nome", TypeWordInfo(TTypeWord::String))});
        return info;
    }
    // Lets code holding just the base class reach the same description.
    const TRecordInfo* RecordInfo() const override { return &Info(); }
    // A shared reference: the document lives as long as its last holder, which may be someone
    // other than this record.
    TXMLDocumentRef Fschema;
    std::string FNome;
    bool FNome_Specified = false;
};

// Returned by reference to a static, because the interface below keeps its address.
const TArrayInfo& ArrayOfstring() {
    static const TArrayInfo info("ArrayOfstring", TypeWordInfo(TTypeWord::String));
    return info;
}

// Gives the three interfaces the same operations, so that they differ in name, identifier and
// binding alone. Operations point to their type descriptions, which therefore have to outlive the
// interface; the ones used here are statics.
TInterfaceInfo Declara(const std::string& nome, const std::string& guid, TBinding binding) {
    TInterfaceInfo i{nome, guid, {}};
    i.Binding = binding;
    i.Operations.push_back(
        {"Autenticar", {{"Login", &TypeWordInfo(TTypeWord::String)}}, &TypeWordInfo(TTypeWord::String)});
    i.Operations.push_back({"Dados", {}, &Conjunto::Info()});
    i.Operations.push_back({"Lista", {}, &ArrayOfstring()});
    return i;
}

// The interface is a static, so the registration in the fixture and the calls in the tests refer
// to the same object.
const TInterfaceInfo& Soap() {
    static const TInterfaceInfo i =
        Declara("IMonitorSoap", "{11111111-2222-4333-8444-555555555551}", TBinding::Soap);
    return i;
}
const TInterfaceInfo& Get() {
    static const TInterfaceInfo i =
        Declara("IMonitorHttpGet", "{11111111-2222-4333-8444-555555555552}", TBinding::HttpGet);
    return i;
}
const TInterfaceInfo& Post() {
    static const TInterfaceInfo i =
        Declara("IMonitorHttpPost", "{11111111-2222-4333-8444-555555555553}", TBinding::HttpPost);
    return i;
}

class BindingDataset : public ::testing::Test {
protected:
    // Registers everything before Seal(), which comes last. Tests that need further registrations
    // build a TSoapRegistries of their own instead of adding to this one.
    BindingDataset() {
        auto& inv = registries.Invokable;
        inv.RegisterInterface(Soap(), kNs, "utf-8");
        // The operation's name replaces the placeholder: Autenticar gets the action kNs +
        // "/Autenticar".
        inv.RegisterDefaultSOAPAction(Soap(), kNs + "/%operationName%");
        inv.RegisterInvokeOptions(Soap(), ioDocument | ioLiteral);
        inv.RegisterMethodInfo(Soap(), "Lista", "", "ListaResult", mfOptional);
        // The two plain-HTTP interfaces share the SOAP one's namespace but get an empty action,
        // which is registered all the same.
        for (const auto* i : {&Get(), &Post()}) {
            inv.RegisterInterface(*i, kNs, "utf-8");
            inv.RegisterDefaultSOAPAction(*i, "");
        }
        registries.Remotable.RegisterXSClass(Conjunto::Info(), kNs, "Conjunto");
        registries.Remotable.RegisterXSInfo(ArrayOfstring(), kNs, "ArrayOfstring");
        registries.Seal();
    }
    // Wraps a body in an envelope. Prefixes other than soap must be declared by the body itself.
    std::string Resposta(const std::string& corpo) const {
        return R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope )"
               R"(xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)" +
               corpo + "</soap:Body></soap:Envelope>";
    }
    TSoapRegistries registries;
};

TEST_F(BindingDataset, ACallThroughAPlainHttpBindingIsRefusedAndNothingIsSent) {
    for (const auto* i : {&Get(), &Post()}) {
        SCOPED_TRACE(i->Name);
        // A server for each binding, so the empty request list at the end speaks for that binding
        // alone.
        testsupport::LocalHttpServer servidor;
        // An answer stands ready, so a call that did go out would not be stopped merely by a
        // server with nothing to say.
        servidor.Reply({200, "text/xml", Resposta("<AutenticarResponse/>"), 0});
        THTTPRIO rio(registries);
        rio.SetURL(servidor.Url("/Monitor.asmx"));
        TSoapArgs args = Args(P("Login", TSoapValue("usuario")));
        try {
            rio.Invoke(*i, "Autenticar", args);
            FAIL() << "called";
        } catch (const ESOAPRequestError& e) {
            EXPECT_NE(e.Message().find(i->Name), std::string::npos) << e.Message();
            // The message has to name the HTTP method of the binding in hand; comparing addresses
            // works because the list was built from the same statics.
            EXPECT_NE(e.Message().find(i == &Get() ? "GET" : "POST"), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("nada foi enviado"), std::string::npos) << e.Message();
            EXPECT_EQ(e.Message().find("usuario"), std::string::npos) << "no argument in the message";
        }
        EXPECT_TRUE(servidor.Requests().empty());
    }
}

TEST_F(BindingDataset, TheSoapBindingOfTheSameServiceIsCalled) {
    testsupport::LocalHttpServer servidor;
    servidor.Reply({200, "text/xml",
                    Resposta(R"(<AutenticarResponse xmlns=")" + kNs +
                             R"("><AutenticarResult>ok</AutenticarResult></AutenticarResponse>)"),
                    0});
    THTTPRIO rio(registries);
    rio.SetURL(servidor.Url("/Monitor.asmx"));
    TSoapArgs args = Args(P("Login", TSoapValue("usuario")));
    EXPECT_EQ(*rio.Invoke(Soap(), "Autenticar", args).Text(), "ok");
    // The counterpart of the refusal above: exactly one request arrives.
    ASSERT_EQ(servidor.Requests().size(), 1u);
    // The header's value includes the double quotes around the action.
    EXPECT_EQ(servidor.Requests()[0].Header("SOAPAction"), "\"" + kNs + "/Autenticar\"");
}

TEST_F(BindingDataset, AnEmptySoapActionIsARegistrationOfItsOwn) {
    int vazias = 0;
    // The identity is the interface's name, a space and the action. With an empty action it ends
    // in that space, so the trailing space in both strings is needed for the match.
    for (const auto& e : registries.Journal().Entries())
        if (e.Kind == "soapaction" && (e.Identity == "IMonitorHttpGet " || e.Identity == "IMonitorHttpPost "))
            ++vazias;
    EXPECT_EQ(vazias, 2);
    // The flag tells an action registered as empty from one not registered, which the empty text
    // below could not do.
    EXPECT_TRUE(registries.Invokable.Find(Get())->SOAPActionRegistered);
    EXPECT_EQ(registries.Invokable.SOAPAction(Get(), "Autenticar"), "");
    EXPECT_EQ(registries.Invokable.FindByName("IMonitorHttpPost"), registries.Invokable.Find(Post()));
    EXPECT_EQ(registries.Invokable.FindByName("INenhuma"), nullptr);
}

TEST_F(BindingDataset, AnotherPatternAfterAnEmptyOneIsRefused) {
    // Starts from registries of its own, which are not sealed. Repeating the same empty action is
    // accepted; a different pattern for the same interface is refused, so the empty one counts as
    // a value already set.
    TSoapRegistries r;
    r.Invokable.RegisterInterface(Get(), kNs, "utf-8");
    r.Invokable.RegisterDefaultSOAPAction(Get(), "");
    r.Invokable.RegisterDefaultSOAPAction(Get(), "");
    EXPECT_THROW(r.Invokable.RegisterDefaultSOAPAction(Get(), kNs + "/%operationName%"), ERegistrationError);
}

TEST(NamedText, ATextTypeOfItsOwnRegistersTheSharedWordDoesNot) {
    // Behaves as the string word but carries its own type name, which makes it a separate
    // description with its own address.
    struct Texto : TWordInfo {
        Texto() : TWordInfo(TTypeWord::String, "string") { Name = "ObterDadosResult"; }
    };
    // Static because the registry hands back the very address it was given, as the Find below
    // shows.
    static const Texto texto;
    TSoapRegistries r;
    r.Remotable.RegisterXSInfo(texto, kNs, "ObterDadosResult");
    EXPECT_EQ(r.Remotable.Find(kNs, "ObterDadosResult"), &texto);
    // The shared descriptions stand for the built-in words wherever they are used, so giving one a
    // service name is refused, for text and for numbers alike.
    EXPECT_THROW(r.Remotable.RegisterXSInfo(TypeWordInfo(TTypeWord::String), kNs, "Outro"),
                 ERegistrationError);
    EXPECT_THROW(r.Remotable.RegisterXSInfo(TypeWordInfo(TTypeWord::Int), kNs, "Numero"), ERegistrationError);
}

// The result holds three siblings: the schema, the diffgram with two rows, and Nome. The first two
// belong to the member Fschema, though just the schema bears its name; Nome is a member in its own
// right and ends the dataset.
const char* kDataset =
    R"(<DadosResponse xmlns=")"
    "http://servico.invalid/Monitor.asmx"
    R"("><DadosResult>)"
    R"(<xs:schema id="NewDataSet" xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="Table"/></xs:schema>)"
    R"(<diffgr:diffgram xmlns:diffgr="urn:schemas-microsoft-com:xml-diffgram-v1"><NewDataSet xmlns="">)"
    R"(<Table><CDMONIT>7</CDMONIT></Table><Table><CDMONIT>8</CDMONIT></Table></NewDataSet></diffgr:diffgram>)"
    R"(<Nome>reservas</Nome></DadosResult></DadosResponse>)";

TEST_F(BindingDataset, ADatasetKeepsItsRowsAfterTheSchemaAndWritesThemBackUnchanged) {
    auto resposta = ReadSoapResponse(registries, Soap(), "Dados", Resposta(kDataset), "http://local/");
    auto objeto = resposta.Result.TakeObject();
    ASSERT_TRUE(objeto);
    // The cast can be static because the operation declares Conjunto as its result.
    auto& c = static_cast<Conjunto&>(*objeto);
    ASSERT_TRUE(c.Fschema);
    const std::string xml = c.Fschema->XML();
    // The schema remains the document element although the rows are kept with it.
    EXPECT_EQ(c.Fschema->DocumentElementName(), "xs:schema");
    EXPECT_NE(xml.find("<xs:element name=\"Table\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<CDMONIT>7</CDMONIT>"), std::string::npos) << "rows kept: " << xml;
    EXPECT_NE(xml.find("<CDMONIT>8</CDMONIT>"), std::string::npos) << xml;
    EXPECT_LT(xml.find("xs:schema"), xml.find("diffgr:diffgram")) << "in the order received";
    EXPECT_EQ(xml.find("reservas"), std::string::npos) << "a member after them is no part of the dataset";
    EXPECT_TRUE(c.FNome_Specified);
    EXPECT_EQ(c.FNome, "reservas");

    // Written back as the same schema and rows, then read back to the same document.
    TInterfaceInfo eco{"IEcoConjunto", "{11111111-2222-4333-8444-555555555559}", {}};
    // Parameter and result have the same type, so the request written for Eco can be turned into
    // its own answer and read back.
    eco.Operations.push_back({"Eco", {{"valor", &Conjunto::Info()}}, &Conjunto::Info()});
    TSoapRegistries r;
    r.Invokable.RegisterInterface(eco, kNs, "utf-8");
    r.Invokable.RegisterInvokeOptions(eco, ioDocument | ioLiteral);
    r.Remotable.RegisterXSClass(Conjunto::Info(), kNs, "Conjunto");
    // Borrow leaves the record with objeto, which must stay alive until the request has been
    // built.
    TSoapArgs args = Args(P("valor", TSoapValue::Borrow(&c)));
    const std::string pedido = BuildSoapRequest(r, eco, "Eco", args);
    EXPECT_NE(pedido.find("<CDMONIT>8</CDMONIT></Table></NewDataSet></diffgr:diffgram>"), std::string::npos)
        << pedido;
    std::string volta = pedido;
    // Renames the opening and the closing tag, since both end in "NS1:Eco>", 8 characters long.
    // The search resumes 8 further on, inside the 16 characters just written, and cannot match
    // there because "NS1:EcoResponse>" does not contain the text sought.
    for (auto at = volta.find("NS1:Eco>"); at != std::string::npos; at = volta.find("NS1:Eco>", at + 8))
        volta.replace(at, 8, "NS1:EcoResponse>");
    auto lido = ReadSoapResponse(r, eco, "Eco", volta, "http://local/").Result.TakeObject();
    ASSERT_TRUE(lido);
    // The whole text is compared, so a row lost, moved or written twice on the way out or back
    // would show.
    EXPECT_EQ(static_cast<Conjunto&>(*lido).Fschema->XML(), xml);
}

TEST_F(BindingDataset, FreeingTheRecordDropsItsReferenceToTheDocument) {
    auto resposta = ReadSoapResponse(registries, Soap(), "Dados", Resposta(kDataset), "http://local/");
    auto objeto = resposta.Result.TakeObject();
    // A weak pointer watches the document without keeping it alive.
    std::weak_ptr<const TXMLDocument> documento = static_cast<Conjunto&>(*objeto).Fschema;
    // One owner, the record: neither the reading nor the response still in scope holds another
    // reference.
    EXPECT_EQ(documento.use_count(), 1);
    // Becomes the second owner before the record goes, so the first check shows that freeing the
    // record releases its share and not the document itself. Dropping this last owner then ends
    // the document.
    TXMLDocumentRef outro = documento.lock();
    objeto.reset();
    EXPECT_FALSE(documento.expired()) << "someone else still holds it";
    outro.reset();
    EXPECT_TRUE(documento.expired());
}

} // namespace
