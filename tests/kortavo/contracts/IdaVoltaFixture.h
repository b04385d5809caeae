// Records filled through their descriptors, echoed through a test interface and read back: the
// round trip of a contract's own record types, with every freed object seen once.
#pragma once

#include "platform/soap/SOAPHTTPClient.h"
#include "platform/soap/XSBuiltIns.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace idavolta {

inline const char* kEco = "http://tempuri.org/";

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

inline std::unique_ptr<rtl::TRemotable> Preenche(const rtl::TRecordInfo& r, int nivel) {
    auto objeto = r.Create();
    for (const auto& m : r.Members) {
        auto v = Valor(*m.Type(), nivel, false);
        if (!v.IsEmpty()) m.Set(*objeto, std::move(v));
    }
    return objeto;
}

inline rtl::TSoapValue Palavra(const rtl::TWordInfo& w) {
    switch (w.Word) {
    case rtl::TTypeWord::String:
        return rtl::TSoapValue("texto & <marca> ç");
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
        return rtl::TSoapValue(rtl::TXSDecimal::FromXS("12.30"));
    case rtl::TTypeWord::AnyType:
        return rtl::TSoapValue(rtl::Variant(std::string("qualquer")));
    case rtl::TTypeWord::Base64Binary:
        return rtl::TSoapValue(rtl::TByteDynArray{0, 1, 255});
    case rtl::TTypeWord::XMLDocument:
        return rtl::TSoapValue(rtl::TXMLDocument::Parse("<x>1</x>"));
    }
    return {};
}

// A value in every member: records one level down filled too, items of arrays two levels down;
// deeper ones left out (chains of records holding their own kind, as trailers and borders, would
// go on forever).
inline rtl::TSoapValue Valor(const rtl::TTypeInfo& t, int nivel, bool item) {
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
        const auto& it = *static_cast<const rtl::TArrayInfo&>(t).Item;
        if (it.Kind == rtl::TTypeKind::Record && nivel >= 1) return {};
        rtl::TSoapValue::TItems itens;
        for (int i = 0; i < 2; ++i)
            itens.push_back(Valor(it, nivel, true));
        return rtl::TSoapValue(std::move(itens));
    }
    }
    return {};
}

// A test interface echoing each record given: operation "Eco<Class>" with the parameter "valor".
inline rtl::TInterfaceInfo InterfaceEco(const std::vector<const rtl::TRecordInfo*>& registros) {
    rtl::TInterfaceInfo i{"IEcoFiscal", "{5B0D7E21-9C3A-4E6F-8B12-A47C3D9E0F58}", {}};
    for (const auto* r : registros)
        i.Operations.push_back({"Eco" + r->Name, {{"valor", r}}, r});
    return i;
}

inline void RegistraEco(rtl::TSoapRegistries& r, const rtl::TInterfaceInfo& intf) {
    r.Invokable.RegisterInterface(intf, kEco, "utf-8");
    r.Invokable.RegisterInvokeOptions(intf, rtl::ioDocument | rtl::ioLiteral);
    for (const auto& op : intf.Operations)
        r.Invokable.RegisterMethodInfo(intf, op.Name, "", op.Name + "Result",
                                       rtl::mfOptional | rtl::mfNillable);
}

// The contract units given, then the echo interface as one more unit of the same load.
inline void RegistraComEco(rtl::TSoapRegistries& r, const std::vector<rtl::TContractUnit>& unidades,
                           const rtl::TInterfaceInfo& eco) {
    static const rtl::TInterfaceInfo* atual = nullptr;
    atual = &eco;
    std::vector<rtl::TContractUnit> todas(unidades.size() + 1);
    std::copy(unidades.begin(), unidades.end(), todas.begin());
    todas.back() = {"Eco", [](rtl::TSoapRegistries& registros) { RegistraEco(registros, *atual); }};
    rtl::RegisterContracts(r, todas);
}

// The request's operation and parameter elements renamed as the answer's.
inline std::string ComoResposta(std::string xml, const std::string& op) {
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

// Each record filled, written, read back as its record type, written again unchanged; every object
// freed exactly once.
inline void IdaEVolta(const rtl::TSoapRegistries& registros, const rtl::TInterfaceInfo& eco,
                      const rtl::TRecordInfo& r) {
    SCOPED_TRACE(r.Name);
    const std::string op = "Eco" + r.Name;
    Liberacoes liberados;
    std::string primeiro, segundo;
    {
        rtl::TRemotable::ObserverScope escopo(liberados);
        auto original = Preenche(r, 0);
        for (const auto& m : r.Members)
            EXPECT_TRUE(m.Stored(*original)) << m.Name;
        rtl::TSoapArgs args;
        args.push_back({"valor", rtl::TSoapValue::Borrow(original.get())});
        primeiro = rtl::BuildSoapRequest(registros, eco, op, args);
        auto resposta =
            rtl::ReadSoapResponse(registros, eco, op, ComoResposta(primeiro, op), "http://local/");
        auto lido = resposta.Result.TakeObject();
        ASSERT_TRUE(lido);
        EXPECT_EQ(lido->RecordInfo(), &r) << "read as the record type, not its element class";
        for (const auto& m : r.Members)
            EXPECT_TRUE(m.Stored(*lido)) << m.Name;
        rtl::TSoapArgs de_novo;
        de_novo.push_back({"valor", rtl::TSoapValue::Borrow(lido.get())});
        segundo = rtl::BuildSoapRequest(registros, eco, op, de_novo);
    }
    EXPECT_EQ(primeiro, segundo);
    EXPECT_EQ(liberados.repetidos, 0);
    EXPECT_GE(liberados.vistos.size(), 2u);
}

} // namespace idavolta
