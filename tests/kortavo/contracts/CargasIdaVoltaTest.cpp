// Every record type of the cargo contract filled through its descriptor, written, read back and
// written again unchanged, each object freed once; left empty, written without children.
#include "platform/soap/SOAPHTTPClient.h"
#include "platform/soap/XSBuiltIns.h"
#include "tests/kortavo/contracts/CargasFixture.h"
#include "tests/kortavo/contracts/IdaVoltaFixture.h"

#include <algorithm>
#include <functional>

namespace {

using namespace cargastest;
using idavolta::ComoResposta;
using kortavo::WSCargas::ICargas;

// The records reachable from the operations, in a fixed order.
std::vector<const rtl::TRecordInfo*> TodosOsRegistros() {
    // Walks depth first from each operation's parameters and then its result, adding a record
    // before its members. The set of seen types only answers membership, so the order follows the
    // declarations and not the addresses. It also ends the recursion for types that contain
    // themselves, such as a border holding another border.
    std::vector<const rtl::TRecordInfo*> out;
    std::set<const rtl::TTypeInfo*> vistos;
    std::function<void(const rtl::TTypeInfo*)> visita = [&](const rtl::TTypeInfo* t) {
        // Word types have no members and are dropped first; enumerations are marked as seen but
        // add nothing.
        if (t->Kind == rtl::TTypeKind::Word || !vistos.insert(t).second) return;
        if (t->Kind == rtl::TTypeKind::Array) visita(static_cast<const rtl::TArrayInfo*>(t)->Item);
        if (t->Kind == rtl::TTypeKind::Record) {
            const auto* r = static_cast<const rtl::TRecordInfo*>(t);
            out.push_back(r);
            for (const auto& m : r->Members)
                visita(m.Type());
        }
    };
    for (const auto& op : ICargas::Info().Operations) {
        for (const auto& p : op.Params)
            visita(p.Type);
        visita(op.Result);
    }
    return out;
}

// A test interface echoing each record: operation "Eco<Class>" with the parameter "valor".
const rtl::TInterfaceInfo& IEco() {
    // Built on first use and kept until exit, so each test registers and calls with the same
    // descriptor object.
    static const rtl::TInterfaceInfo info = idavolta::InterfaceEco(TodosOsRegistros());
    return info;
}

// What the parameter element holds.
std::string Conteudo(const std::string& xml) {
    // The 11 is the length of the opening tag. For "<NS1:valor>ab</NS1:valor>" the tags start at 0
    // and 13, which leaves 2 characters from position 11. A missing or self-closed element gives
    // the same empty text as one without content.
    const auto a = xml.find("<NS1:valor>");
    const auto b = xml.find("</NS1:valor>");
    if (a == std::string::npos || b == std::string::npos) return {};
    return xml.substr(a + 11, b - a - 11);
}

bool TemObrigatorio(const rtl::TRecordInfo& r) {
    return std::any_of(r.Members.begin(), r.Members.end(), [](const auto& m) { return !m.Optional(); });
}

class IdaVolta : public ::testing::Test {
protected:
    IdaVolta() { idavolta::RegistraComEco(registros, {kortavo::WSCargas::Unidade()}, IEco()); }
    std::string Escreve(const std::string& op, const rtl::TRemotable& r) {
        rtl::TSoapArgs args;
        // The argument only borrows the record: the caller keeps ownership and the record must
        // outlive this call.
        args.push_back({"valor", rtl::TSoapValue::Borrow(&r)});
        return rtl::BuildSoapRequest(registros, IEco(), op, args);
    }
    // Reads back what Escreve wrote, after ComoResposta has recast the request as the operation's
    // answer. The object read passes to the caller.
    std::unique_ptr<rtl::TRemotable> Le(const std::string& op, const std::string& pedido,
                                        const rtl::TSoapReadLimits& limites = {}) {
        auto resposta =
            rtl::ReadSoapResponse(registros, IEco(), op, ComoResposta(pedido, op), "http://local/", limites);
        return resposta.Result.TakeObject();
    }
    rtl::TSoapRegistries registros;
};

TEST_F(IdaVolta, EveryRecordFilledWritesAndReadsBackEqualAndFreesEachObjectOnce) {
    const auto todos = TodosOsRegistros();
    // Pins how many records the walk reaches, so a type lost from the closure cannot silently
    // shorten the loop.
    ASSERT_EQ(todos.size(), 234u);
    for (const auto* r : todos)
        idavolta::IdaEVolta(registros, IEco(), *r);
}

TEST_F(IdaVolta, EveryRecordLeftEmptyWritesNoChildButTheBookingsRequiredOnes) {
    int comObrigatorios = 0;
    for (const auto* r : TodosOsRegistros()) {
        SCOPED_TRACE(r->Name);
        auto vazio = r->Create();
        const auto xml = Escreve("Eco" + r->Name, *vazio);
        const auto dentro = Conteudo(xml);
        // With no required member the parameter must come out with no content at all; the
        // remaining records take the stricter path below.
        if (!TemObrigatorio(*r)) {
            EXPECT_EQ(dentro, "") << xml;
            continue;
        }
        ++comObrigatorios;
        // The presence of each member must match its being required: a required one is written
        // even when never set, and an optional one is not.
        for (const auto& m : r->Members)
            EXPECT_EQ(dentro.find(":" + std::string(m.Name)) != std::string::npos, !m.Optional())
                << m.Name << " in " << xml;
        auto lido = Le("Eco" + r->Name, xml);
        ASSERT_TRUE(lido);
        EXPECT_EQ(Escreve("Eco" + r->Name, *lido), xml);
    }
    // Guards against a vacuous pass: if no record had a required member, the checks above would
    // never have run.
    EXPECT_GT(comObrigatorios, 0);
}

// A boolean result that was not sent must stay distinct from one sent as false. The descriptor and
// the class accessors are both asked, and writing the object again must leave Objeto out and not
// turn it into a default value.
TEST_F(IdaVolta, AWrapperReadWithStatusAndNoObjetoLeavesObjetoUnspecified) {
    const std::string op = "EcoRetornoOfboolean2";
    const std::string corpo =
        R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" )"
        R"(xmlns:NS1="http://tempuri.org/" xmlns:a="http://schemas.datacontract.org/2004/07/RUD.WebService">)"
        R"(<s:Body><NS1:EcoRetornoOfboolean2><NS1:valor><a:Status>true</a:Status>)"
        R"(</NS1:valor></NS1:EcoRetornoOfboolean2></s:Body></s:Envelope>)";
    auto lido = Le(op, corpo);
    ASSERT_TRUE(lido);
    const auto& info = kortavo::WSCargas::RetornoOfboolean2::Info();
    EXPECT_TRUE(info.Member("Status")->Stored(*lido));
    EXPECT_FALSE(info.Member("Objeto")->Stored(*lido));
    auto* w = dynamic_cast<kortavo::WSCargas::RetornoOfboolean2*>(lido.get());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Status());
    EXPECT_FALSE(w->Objeto_Specified());
    const auto escrito = Escreve(op, *lido);
    EXPECT_EQ(escrito.find("Objeto"), std::string::npos) << escrito;
    EXPECT_NE(escrito.find("Status>true<"), std::string::npos) << escrito;
}

TEST_F(IdaVolta, ABorderChainDeeperThanTheReadersLimitIsAWrongShape) {
    // A border holds the border on its other side; a received chain ends at the reader's depth limit.
    std::string cadeia;
    const int profundidade = 80;
    for (int i = 0; i < profundidade; ++i)
        cadeia += "<a:FronteiraOutroLado>";
    for (int i = 0; i < profundidade; ++i)
        cadeia += "</a:FronteiraOutroLado>";
    const std::string corpo =
        R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" )"
        R"(xmlns:NS1="http://tempuri.org/" )"
        R"(xmlns:a="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Logistica">)"
        R"(<s:Body><NS1:EcoFronteira2><NS1:valor>)" +
        cadeia + "</NS1:valor></NS1:EcoFronteira2></s:Body></s:Envelope>";
    rtl::TSoapReadLimits limites;
    // The chain is 80 elements deep, so a limit of 64 must refuse it and a limit of 200 lets it
    // through with room for the elements around it.
    limites.MaxDepth = 64;
    EXPECT_THROW(Le("EcoFronteira2", corpo, limites), rtl::ESOAPResponseError);
    limites.MaxDepth = 200;
    auto lido = Le("EcoFronteira2", corpo, limites);
    ASSERT_TRUE(lido);
    int n = 0;
    for (auto* f = dynamic_cast<const kortavo::WSCargas::Fronteira2*>(lido.get()); f;
         f = f->FronteiraOutroLado())
        ++n;
    // The object of the parameter itself is the first border and each nested element adds one, so
    // 80 levels give 81.
    EXPECT_EQ(n, profundidade + 1);
}

TEST_F(IdaVolta, ANewBookingSendsItsEmptyReferencesAsNil) {
    auto b = std::make_unique<kortavo::WSCargas::Booking2>();
    b->SetReference("BK-1");
    const auto xml = Escreve("EcoBooking2", *b);
    // Required texts that were never set are written as nil and not left out, while the unset
    // ModeOfTransport goes as its number 0.
    EXPECT_NE(xml.find(":ProtocolReferenceIntegration xsi:nil=\"true\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(":ClientReference xsi:nil=\"true\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(":Reference>BK-1</"), std::string::npos) << xml;
    EXPECT_NE(xml.find(":ModeOfTransport>0</"), std::string::npos) << xml;
    auto lido = Le("EcoBooking2", xml);
    ASSERT_TRUE(lido);
    // The nil comes back as an empty text, which is again written as nil; that is why the second
    // request equals the first.
    EXPECT_EQ(dynamic_cast<kortavo::WSCargas::Booking2&>(*lido).ClientReference(), "");
    EXPECT_EQ(Escreve("EcoBooking2", *lido), xml);
}

TEST_F(IdaVolta, TheCertificatePasswordGoesOnlyIntoTheMessage) {
    auto e = std::make_unique<kortavo::WSCargas::Empresa4>();
    e->SetSenhaCertificado("segredo-123");
    const auto xml = Escreve("EcoEmpresa4", *e);
    EXPECT_NE(xml.find("segredo-123"), std::string::npos);
    // The journal is searched after the write, for the start of the value only, so a shortened
    // copy of it would be found too.
    for (const auto& j : registros.Journal().Entries())
        EXPECT_EQ(j.Identity.find("segredo"), std::string::npos);
}

} // namespace
