// Every record type of the cargo contract filled through its descriptor, written, read back and
// written again unchanged, each object freed once; left empty, written without children.
#include "platform/soap/SOAPHTTPClient.h"
#include "platform/soap/XSBuiltIns.h"
#include "tests/kortavo/contracts/CargasFixture.h"

#include <algorithm>
#include <functional>

namespace {

using namespace cargastest;
using kortavo::WSCargas::ICargas;

const char* kEco = "http://tempuri.org/";

// The records reachable from the operations, in a fixed order.
std::vector<const rtl::TRecordInfo*> TodosOsRegistros() {
    std::vector<const rtl::TRecordInfo*> out;
    std::set<const rtl::TTypeInfo*> vistos;
    std::function<void(const rtl::TTypeInfo*)> visita = [&](const rtl::TTypeInfo* t) {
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
    static const rtl::TInterfaceInfo info = [] {
        rtl::TInterfaceInfo i{"IEco", "{0E5C2B7A-1D44-4C8E-A0F1-6B9D3E2C7A10}", {}};
        for (const auto* r : TodosOsRegistros())
            i.Operations.push_back({"Eco" + r->Name, {{"valor", r}}, r});
        return i;
    }();
    return info;
}

void RegistraEco(rtl::TSoapRegistries& r) {
    const auto& intf = IEco();
    r.Invokable.RegisterInterface(intf, kEco, "utf-8");
    r.Invokable.RegisterInvokeOptions(intf, rtl::ioDocument | rtl::ioLiteral);
    for (const auto& op : intf.Operations)
        r.Invokable.RegisterMethodInfo(intf, op.Name, "", op.Name + "Result",
                                       rtl::mfOptional | rtl::mfNillable);
}

// Counts each object freed; a second release of one address is a fault.
class Liberacoes : public rtl::TReleaseObserver {
public:
    void Released(const rtl::TRemotable* o) override {
        if (!vistos.insert(o).second) ++repetidos;
    }
    std::set<const rtl::TRemotable*> vistos;
    int repetidos = 0;
};

rtl::TSoapValue Valor(const rtl::TTypeInfo& t, int nivel, bool item);

std::unique_ptr<rtl::TRemotable> Preenche(const rtl::TRecordInfo& r, int nivel) {
    auto objeto = r.Create();
    for (const auto& m : r.Members) {
        auto v = Valor(*m.Type(), nivel, false);
        if (!v.IsEmpty()) m.Set(*objeto, std::move(v));
    }
    return objeto;
}

rtl::TSoapValue Palavra(const rtl::TWordInfo& w) {
    switch (w.Word) {
    case rtl::TTypeWord::String:
        return rtl::TSoapValue("texto & <marca>");
    case rtl::TTypeWord::Int:
        return rtl::TSoapValue(std::int64_t{-2147483647});
    case rtl::TTypeWord::Long:
        return rtl::TSoapValue(std::int64_t{9007199254740993});
    case rtl::TTypeWord::Short:
        return rtl::TSoapValue(std::int64_t{-300});
    case rtl::TTypeWord::UnsignedByte:
        return rtl::TSoapValue(std::int64_t{200});
    case rtl::TTypeWord::Double:
        return rtl::TSoapValue(0.1);
    case rtl::TTypeWord::Boolean:
        return rtl::TSoapValue(true);
    case rtl::TTypeWord::DateTime:
        return rtl::TSoapValue(rtl::TXSDateTime::FromXS("2024-05-01T10:20:30-03:00"));
    case rtl::TTypeWord::Decimal:
        return rtl::TSoapValue(rtl::TXSDecimal::FromXS("0.10"));
    case rtl::TTypeWord::AnyType:
        return rtl::TSoapValue(rtl::Variant(std::string("qualquer")));
    case rtl::TTypeWord::Base64Binary:
        return rtl::TSoapValue(rtl::TByteDynArray{1, 2, 255});
    case rtl::TTypeWord::XMLDocument:
        return rtl::TSoapValue(rtl::TXMLDocument::Parse("<x>1</x>"));
    }
    return {};
}

// A value in every member; records one level down filled too, deeper ones left out (the chains of
// trailers and borders would go on forever).
rtl::TSoapValue Valor(const rtl::TTypeInfo& t, int nivel, bool item) {
    switch (t.Kind) {
    case rtl::TTypeKind::Word:
        return Palavra(static_cast<const rtl::TWordInfo&>(t));
    case rtl::TTypeKind::Enumeration:
        return rtl::TSoapValue(
            static_cast<std::int64_t>(static_cast<const rtl::TEnumInfo&>(t).Texts.size() - 1));
    case rtl::TTypeKind::Record:
        if (nivel >= 1 && !item) return {};
        if (nivel >= 2) return {};
        return rtl::TSoapValue(Preenche(static_cast<const rtl::TRecordInfo&>(t), nivel + 1));
    case rtl::TTypeKind::Array: {
        const auto& item = *static_cast<const rtl::TArrayInfo&>(t).Item;
        if (item.Kind == rtl::TTypeKind::Record && nivel >= 1) return {};
        rtl::TSoapValue::TItems itens;
        for (int i = 0; i < 2; ++i)
            itens.push_back(Valor(item, nivel, true));
        return rtl::TSoapValue(std::move(itens));
    }
    }
    return {};
}

// The request's operation and parameter elements renamed as the answer's.
std::string ComoResposta(std::string xml, const std::string& op) {
    auto troca = [&xml](const std::string& de, const std::string& para) {
        for (auto at = xml.find(de); at != std::string::npos; at = xml.find(de, at + para.size()))
            xml.replace(at, de.size(), para);
    };
    troca("NS1:" + op + ">", "NS1:" + op + "Response>");
    troca("<NS1:valor>", "<NS1:" + op + "Result>");
    troca("</NS1:valor>", "</NS1:" + op + "Result>");
    troca("<NS1:valor/>", "<NS1:" + op + "Result/>");
    return xml;
}

// What the parameter element holds.
std::string Conteudo(const std::string& xml) {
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
    IdaVolta() { rtl::RegisterContracts(registros, {kortavo::WSCargas::Unidade(), {"Eco", &RegistraEco}}); }
    std::string Escreve(const std::string& op, const rtl::TRemotable& r) {
        rtl::TSoapArgs args;
        args.push_back({"valor", rtl::TSoapValue::Borrow(&r)});
        return rtl::BuildSoapRequest(registros, IEco(), op, args);
    }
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
    ASSERT_EQ(todos.size(), 234u);
    for (const auto* r : todos) {
        SCOPED_TRACE(r->Name);
        const std::string op = "Eco" + r->Name;
        Liberacoes liberados;
        std::string primeiro, segundo;
        {
            rtl::TRemotable::ObserverScope escopo(liberados);
            auto original = Preenche(*r, 0);
            for (const auto& m : r->Members)
                EXPECT_TRUE(m.Stored(*original)) << m.Name;
            primeiro = Escreve(op, *original);
            auto lido = Le(op, primeiro);
            ASSERT_TRUE(lido);
            EXPECT_EQ(lido->RecordInfo(), r) << "read as the record type, not its element class";
            for (const auto& m : r->Members)
                EXPECT_TRUE(m.Stored(*lido)) << m.Name;
            segundo = Escreve(op, *lido);
        }
        EXPECT_EQ(primeiro, segundo);
        EXPECT_EQ(liberados.repetidos, 0);
        EXPECT_GE(liberados.vistos.size(), 2u);
    }
}

TEST_F(IdaVolta, EveryRecordLeftEmptyWritesNoChildButTheBookingsRequiredOnes) {
    int comObrigatorios = 0;
    for (const auto* r : TodosOsRegistros()) {
        SCOPED_TRACE(r->Name);
        auto vazio = r->Create();
        const auto xml = Escreve("Eco" + r->Name, *vazio);
        const auto dentro = Conteudo(xml);
        if (!TemObrigatorio(*r)) {
            EXPECT_EQ(dentro, "") << xml;
            continue;
        }
        ++comObrigatorios;
        for (const auto& m : r->Members)
            EXPECT_EQ(dentro.find(":" + std::string(m.Name)) != std::string::npos, !m.Optional())
                << m.Name << " in " << xml;
        auto lido = Le("Eco" + r->Name, xml);
        ASSERT_TRUE(lido);
        EXPECT_EQ(Escreve("Eco" + r->Name, *lido), xml);
    }
    EXPECT_GT(comObrigatorios, 0);
}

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
    limites.MaxDepth = 64;
    EXPECT_THROW(Le("EcoFronteira2", corpo, limites), rtl::ESOAPResponseError);
    limites.MaxDepth = 200;
    auto lido = Le("EcoFronteira2", corpo, limites);
    ASSERT_TRUE(lido);
    int n = 0;
    for (auto* f = dynamic_cast<const kortavo::WSCargas::Fronteira2*>(lido.get()); f;
         f = f->FronteiraOutroLado())
        ++n;
    EXPECT_EQ(n, profundidade + 1);
}

TEST_F(IdaVolta, ANewBookingSendsItsEmptyReferencesAsNil) {
    auto b = std::make_unique<kortavo::WSCargas::Booking2>();
    b->SetReference("BK-1");
    const auto xml = Escreve("EcoBooking2", *b);
    EXPECT_NE(xml.find(":ProtocolReferenceIntegration xsi:nil=\"true\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(":ClientReference xsi:nil=\"true\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(":Reference>BK-1</"), std::string::npos) << xml;
    EXPECT_NE(xml.find(":ModeOfTransport>0</"), std::string::npos) << xml;
    auto lido = Le("EcoBooking2", xml);
    ASSERT_TRUE(lido);
    EXPECT_EQ(dynamic_cast<kortavo::WSCargas::Booking2&>(*lido).ClientReference(), "");
    EXPECT_EQ(Escreve("EcoBooking2", *lido), xml);
}

TEST_F(IdaVolta, TheCertificatePasswordGoesOnlyIntoTheMessage) {
    auto e = std::make_unique<kortavo::WSCargas::Empresa4>();
    e->SetSenhaCertificado("segredo-123");
    const auto xml = Escreve("EcoEmpresa4", *e);
    EXPECT_NE(xml.find("segredo-123"), std::string::npos);
    for (const auto& j : registros.Journal().Entries())
        EXPECT_EQ(j.Identity.find("segredo"), std::string::npos);
}

} // namespace
